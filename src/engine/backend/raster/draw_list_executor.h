#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/backend/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class RasterFonts;

// Draws draw lists with an SDL renderer (a window's, or a software one on a surface): one
// geometry call per command, sprite textures kept per (file, size) for the renderer's life,
// text textures kept by (text, size, style) up to a bound, least recently used going first.
// Colour and alpha come from the vertex colours, which modulate the textures.
class DrawListExecutor {
public:
    static constexpr std::size_t kTextTextureLimit = 512;

    DrawListExecutor(SDL_Renderer* renderer, RasterFonts& fonts);
    ~DrawListExecutor();
    DrawListExecutor(const DrawListExecutor&) = delete;
    DrawListExecutor& operator=(const DrawListExecutor&) = delete;

    // Clears to the list's clear colour and draws it. The caller presents.
    void Execute(const DrawList& list);
    // Rasterises a sprite now (for the loading screen), so the first frame that shows it
    // does not wait. Null if the file cannot be read (logged once).
    SDL_Texture* Sprite(const std::string& file, int width, int height);

    std::size_t SpriteTextureCount() const { return _sprites.size(); }
    std::size_t TextTextureCount() const { return _texts.size(); }

private:
    struct TextEntry {
        std::string key;
        SDL_Texture* texture = nullptr;  // null: nothing to draw (an empty or unreadable text)
    };
    SDL_Texture* TextureFor(const DrawList& list, const TextureKey& key);
    SDL_Texture* Text(std::string_view text, int pixelSize, FontStyle style);

    SDL_Renderer* _renderer;
    RasterFonts& _fonts;
    std::unordered_map<std::string, SDL_Texture*> _sprites;  // "file|w|h"; null: unreadable
    std::list<TextEntry> _lru;                               // most recent first
    std::unordered_map<std::string, std::list<TextEntry>::iterator> _texts;
    std::string _key;
};

// A software renderer on a surface in memory: draws without any display.
class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height, RasterFonts& fonts);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    void Draw(const DrawList& list);
    // The pixel at x, y from the top-left, as 0xRRGGBBAA.
    std::uint32_t Pixel(int x, int y) const;
    // Throws std::runtime_error naming the file when it cannot be written.
    void SavePng(const std::filesystem::path& file) const;
    int Width() const { return _width; }
    int Height() const { return _height; }
    const DrawListExecutor& Executor() const { return *_executor; }

private:
    int _width, _height;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<DrawListExecutor> _executor;
};

}  // namespace engine
