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
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class RasterFonts;

// A sprite file (absolute, or from the working folder) at a raster size in pixels.
struct SpriteRaster {
    std::string file;
    int width = 0, height = 0;
};

// Draws draw lists with an SDL renderer (a window's, or a software one on a surface): one
// geometry call per command, sprite textures kept per (file, size) for the renderer's life,
// text textures kept by (text, size, style) up to a bound in number and in bytes, least
// recently used going first.
// Colour and alpha come from the vertex colours, which modulate the textures.
class DrawListExecutor {
public:
    static constexpr std::size_t kTextTextureLimit = 512;
    // Counters change their text all game long, and 512 texts alone could hold tens of MiB.
    // The bytes kept are two screens' worth of the renderer's output (so a frame's texts never
    // push each other out), and at least this.
    static constexpr std::size_t kTextTextureMinBytes = 4u << 20;

    // A sprite as SDL_image drew it; without a surface, why not.
    struct Rasterised {
        SDL_Surface* surface = nullptr;
        std::string why;
    };

    DrawListExecutor(SDL_Renderer* renderer, RasterFonts& fonts);
    ~DrawListExecutor();
    DrawListExecutor(const DrawListExecutor&) = delete;
    DrawListExecutor& operator=(const DrawListExecutor&) = delete;

    // Clears to the list's clear colour and draws it. The caller presents.
    void Execute(const DrawList& list);
    // Rasterises a sprite now (for the loading screen), so the first frame that shows it
    // does not wait. Null if the file cannot be read (logged once).
    SDL_Texture* Sprite(const std::string& file, int width, int height);
    // Rasterises the sprites of `list` that are not made yet, several at a time; Execute
    // does this first.
    void Prepare(const DrawList& list);
    // The same for sprites a scene will show (its popups while still hidden), so that they
    // are made while it loads rather than when they first appear.
    void PrepareSprites(const std::vector<SpriteRaster>& sprites, std::size_t atLeast = 1);
    // Threads that rasterise new sprites (1: on the drawing thread only). A window, whose
    // first frames wait for them, uses a few; one-off offscreen drawing keeps to one, as each
    // extra thread keeps memory of its own.
    void SetRasterThreads(std::size_t threads) { _rasterThreads = threads < 1 ? 1 : threads; }

    std::size_t SpriteTextureCount() const { return _sprites.size(); }
    std::size_t TextTextureCount() const { return _texts.size(); }
    // Pixels held, at 4 bytes a pixel.
    std::size_t SpriteTextureBytes() const { return _spriteBytes; }
    std::size_t TextTextureBytes() const { return _textBytes; }
    std::size_t TextTextureByteLimit() const { return _textByteLimit; }
    // Raster pixels per logical pixel of the draw lists (1 without a logical size).
    float RasterScale() const { return _rasterScale; }

private:
    struct TextEntry {
        std::string key;
        SDL_Texture* texture = nullptr;  // null: nothing to draw (an empty or unreadable text)
        std::size_t bytes = 0;
    };
    SDL_Texture* TextureFor(const DrawList& list, const TextureKey& key);
    SDL_Texture* CachedSprite(const std::string& file, int width, int height);
    // Sprites and texts are drawn at the size they reach the screen: a renderer that scales a
    // logical size down to a smaller window (or up to a denser one) gets rasters to match,
    // sharper than scaled ones and, below 1, a fraction of the memory. A change of scale
    // drops what was drawn for the old one. Also sets the text bytes kept from the output size.
    void SyncRasterScale();
    // Every sprite and text texture, destroyed and forgotten.
    void DropTextures();
    int Raster(int logical) const;
    static std::string SpriteFile(const DrawList& list, const TextureKey& key);
    // Keeps the surface (null: unreadable) as the texture of `key`, and frees it.
    SDL_Texture* AddSprite(const std::string& key, const SpriteRaster& source, Rasterised raster);
    // Plain or textured triangles, opaque runs without blending.
    void DrawTriangles(SDL_Texture* texture, const DrawVertex* vertices, std::uint32_t count);
    // Draws a run of straight rectangles as copies or fills; false (nothing drawn) when the
    // run holds anything else.
    bool DrawRectangles(SDL_Texture* texture, const DrawVertex* vertices, std::uint32_t count);
    SDL_Texture* Text(std::string_view text, int pixelSize, FontStyle style);

    SDL_Renderer* _renderer;
    RasterFonts& _fonts;
    struct SpriteEntry {
        SDL_Texture* texture = nullptr;  // null: unreadable
        SpriteRaster source;             // what it is made from, to make again at a new scale
    };
    std::unordered_map<std::string, SpriteEntry> _sprites;  // "file|w|h"
    std::list<TextEntry> _lru;                              // most recent first
    std::unordered_map<std::string, std::list<TextEntry>::iterator> _texts;
    std::string _key;
    struct Quad {
        float x, y, w, h, u0, v0, u1, v1;
        std::uint8_t r, g, b, a;
    };
    std::vector<Quad> _quads;
    std::vector<SpriteRaster> _wantedSprites;
    std::size_t _rasterThreads = 1;
    std::size_t _spriteBytes = 0;
    std::size_t _textBytes = 0;
    std::size_t _textByteLimit = kTextTextureMinBytes;
    float _rasterScale = 1;
    std::vector<SpriteRaster> _rewarm;  // to make again at the new scale
};

// Writes `surface` as a PNG file. Throws std::runtime_error naming the file when it cannot be
// written.
void SavePng(SDL_Surface* surface, const std::filesystem::path& file);

// A software renderer on a surface in memory: draws without any display.
class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height, RasterFonts& fonts);
    // Draws lists laid out at logicalWidth x logicalHeight, scaled to fit (as a window does).
    OffscreenRenderer(int width, int height, RasterFonts& fonts, int logicalWidth,
                      int logicalHeight);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    void Draw(const DrawList& list);
    // As a resized window changes it; 0 x 0 draws a list's pixels one to one.
    void SetLogicalSize(int width, int height);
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
