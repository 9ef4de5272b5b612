#include "engine/backend/raster/draw_list_executor.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

#include "engine/backend/raster/raster_fonts.h"
#include "engine/core/log.h"

namespace engine {

static_assert(sizeof(SDL_Vertex) == sizeof(DrawVertex));
static_assert(offsetof(SDL_Vertex, color) == offsetof(DrawVertex, r));
static_assert(offsetof(SDL_Vertex, tex_coord) == offsetof(DrawVertex, u));

DrawListExecutor::DrawListExecutor(SDL_Renderer* renderer, RasterFonts& fonts)
    : _renderer(renderer), _fonts(fonts) {}

DrawListExecutor::~DrawListExecutor() {
    for (auto& [key, texture] : _sprites) {
        if (texture)
            SDL_DestroyTexture(texture);
    }
    for (TextEntry& entry : _lru) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    }
}

SDL_Texture* DrawListExecutor::Sprite(const std::string& file, int width, int height) {
    _key.assign(file);
    _key += '|';
    _key += std::to_string(width);
    _key += 'x';
    _key += std::to_string(height);
    if (auto it = _sprites.find(_key); it != _sprites.end())
        return it->second;
    SDL_Texture* texture = nullptr;
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    SDL_Surface* surface = in ? IMG_LoadSizedSVG_RW(in, width, height) : nullptr;
    if (in)
        SDL_RWclose(in);
    if (surface) {
        texture = SDL_CreateTextureFromSurface(_renderer, surface);
        SDL_FreeSurface(surface);
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        Log::Warning("cannot draw the sprite {}: {}", file, SDL_GetError());
    }
    _sprites.emplace(_key, texture);
    return texture;
}

SDL_Texture* DrawListExecutor::Text(std::string_view text, int pixelSize, FontStyle style) {
    _key.assign(text);
    _key += '|';
    _key += std::to_string(pixelSize);
    _key += style == FontStyle::Bold ? 'b' : 'r';
    if (auto it = _texts.find(_key); it != _texts.end()) {
        _lru.splice(_lru.begin(), _lru, it->second);
        return it->second->texture;
    }
    SDL_Texture* texture = nullptr;
    if (!text.empty()) {
        const std::string terminated(text);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(_fonts.Font(pixelSize, style),
                                                      terminated.c_str(), {255, 255, 255, 255});
        if (surface) {
            texture = SDL_CreateTextureFromSurface(_renderer, surface);
            SDL_FreeSurface(surface);
            if (texture)
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    }
    _lru.push_front({_key, texture});
    _texts.emplace(_key, _lru.begin());
    while (_lru.size() > kTextTextureLimit) {
        TextEntry& oldest = _lru.back();
        if (oldest.texture)
            SDL_DestroyTexture(oldest.texture);
        _texts.erase(oldest.key);
        _lru.pop_back();
    }
    return texture;
}

SDL_Texture* DrawListExecutor::TextureFor(const DrawList& list, const TextureKey& key) {
    switch (key.kind) {
        case TextureKind::None:
            return nullptr;
        case TextureKind::Sprite: {
            std::string file = list.assetRoot;
            if (!file.empty() && file.back() != '/')
                file += '/';
            file.append(list.Name(key));
            return Sprite(file, key.width, key.height);
        }
        case TextureKind::Text:
            return Text(list.Name(key), key.pixelSize, key.style);
    }
    return nullptr;
}

void DrawListExecutor::Execute(const DrawList& list) {
    SDL_SetRenderDrawColor(_renderer, list.clearR, list.clearG, list.clearB, 255);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderClear(_renderer);
    bool clipped = false;
    for (const DrawCommand& command : list.commands) {
        if (command.vertexCount == 0)
            continue;
        SDL_Texture* texture = TextureFor(list, command.texture);
        // A texture that cannot be made is left out rather than drawn as a plain box.
        if (!texture && command.texture.kind != TextureKind::None)
            continue;
        if (command.clipped) {
            const SDL_Rect clip{command.clip.x, command.clip.y, command.clip.width,
                                command.clip.height};
            SDL_RenderSetClipRect(_renderer, &clip);
            clipped = true;
        } else if (clipped) {
            SDL_RenderSetClipRect(_renderer, nullptr);
            clipped = false;
        }
        SDL_RenderGeometry(
            _renderer, texture,
            reinterpret_cast<const SDL_Vertex*>(list.vertices.data() + command.firstVertex),
            static_cast<int>(command.vertexCount), nullptr, 0);
    }
    if (clipped)
        SDL_RenderSetClipRect(_renderer, nullptr);
}

OffscreenRenderer::OffscreenRenderer(int width, int height, RasterFonts& fonts)
    : _width(width), _height(height) {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface)
        throw std::runtime_error(std::string("cannot make an image to draw on: ") + SDL_GetError());
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        SDL_FreeSurface(_surface);
        throw std::runtime_error(std::string("cannot start the software renderer: ") +
                                 SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    _executor = std::make_unique<DrawListExecutor>(_renderer, fonts);
}

OffscreenRenderer::~OffscreenRenderer() {
    _executor.reset();
    SDL_DestroyRenderer(_renderer);
    SDL_FreeSurface(_surface);
}

void OffscreenRenderer::Draw(const DrawList& list) {
    _executor->Execute(list);
    SDL_RenderPresent(_renderer);
}

std::uint32_t OffscreenRenderer::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return 0;
    const auto* p =
        static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch + x * 4;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void OffscreenRenderer::SavePng(const std::filesystem::path& file) const {
    if (IMG_SavePNG(_surface, file.string().c_str()) != 0)
        throw std::runtime_error("cannot write the screenshot " + file.string() + ": " +
                                 IMG_GetError());
}

}  // namespace engine
