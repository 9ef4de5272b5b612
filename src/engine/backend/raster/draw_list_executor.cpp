#include "engine/backend/raster/draw_list_executor.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/backend/raster/raster_fonts.h"
#include "engine/core/log.h"
#include "engine/core/output_file.h"

namespace engine {

static_assert(sizeof(SDL_Vertex) == sizeof(DrawVertex));
static_assert(offsetof(SDL_Vertex, color) == offsetof(DrawVertex, r));
static_assert(offsetof(SDL_Vertex, tex_coord) == offsetof(DrawVertex, u));

DrawListExecutor::DrawListExecutor(SDL_Renderer* renderer, RasterFonts& fonts)
    : _renderer(renderer), _fonts(fonts) {}

DrawListExecutor::~DrawListExecutor() {
    DropTextures();
}

void DrawListExecutor::DropTextures() {
    for (auto& [key, sprite] : _sprites) {
        if (sprite.texture)
            SDL_DestroyTexture(sprite.texture);
    }
    _sprites.clear();
    _spriteBytes = 0;
    for (TextEntry& entry : _lru) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
    }
    _lru.clear();
    _texts.clear();
    _textBytes = 0;
}

namespace {

// Larger rasters are refused: one side of 8192 pixels is already 256 MiB square.
constexpr int kMaxRasterSide = 8192;

// The SVG drawn at width x height. Touches no shared state, so several can be drawn at once.
// Only a regular file is handed to SDL_image: a folder opens as a stream too (an empty name
// gives the content folder itself) and crashes the SVG reader.
DrawListExecutor::Rasterised RasteriseSvg(const std::string& file, int width, int height) {
    if (file.empty() || file.back() == '/')
        return {nullptr, "it names no file"};
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {nullptr, std::filesystem::exists(file, error) ? "not a file" : "no such file"};
    if (width > kMaxRasterSide || height > kMaxRasterSide) {
        return {nullptr, "too large to draw at " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels"};
    }
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in)
        return {nullptr, SDL_GetError()};
    DrawListExecutor::Rasterised raster{IMG_LoadSizedSVG_RW(in, width, height), {}};
    if (!raster.surface)
        raster.why = SDL_GetError();
    SDL_RWclose(in);
    return raster;
}

void SpriteKey(std::string& key, const std::string& file, int width, int height) {
    key.assign(file);
    key += '|';
    key += std::to_string(width);
    key += 'x';
    key += std::to_string(height);
}

}  // namespace

SDL_Texture* DrawListExecutor::Sprite(const std::string& file, int width, int height) {
    SyncRasterScale();
    return CachedSprite(file, width, height);
}

SDL_Texture* DrawListExecutor::CachedSprite(const std::string& file, int width, int height) {
    SpriteKey(_key, file, width, height);
    if (auto it = _sprites.find(_key); it != _sprites.end())
        return it->second.texture;
    return AddSprite(_key, {file, width, height},
                     RasteriseSvg(file, Raster(width), Raster(height)));
}

int DrawListExecutor::Raster(int logical) const {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(logical) * _rasterScale)));
}

void DrawListExecutor::SyncRasterScale() {
    int outputW = 0, outputH = 0;
    if (SDL_GetRendererOutputSize(_renderer, &outputW, &outputH) == 0) {
        _textByteLimit =
            std::max(kTextTextureMinBytes, std::size_t{2} * static_cast<std::size_t>(outputW) *
                                               static_cast<std::size_t>(outputH) * 4);
    }
    float scale = 1;
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(_renderer, &logicalW, &logicalH);
    if (logicalW > 0 && logicalH > 0) {
        float scaleX = 1, scaleY = 1;
        SDL_RenderGetScale(_renderer, &scaleX, &scaleY);
        // In steps of 1/64, so that a window dragged a pixel wider does not redraw everything.
        scale = std::clamp(std::round(std::min(scaleX, scaleY) * 64) / 64, 1.0f / 64, 2.0f);
    }
    if (scale == _rasterScale)
        return;
    _rasterScale = scale;
    // Everything kept was drawn for the old scale; the sprites are made again at the next
    // preparation, all at once, rather than one by one as hidden popups first show.
    for (const auto& [key, sprite] : _sprites)
        _rewarm.push_back(sprite.source);
    DropTextures();
}

SDL_Texture* DrawListExecutor::AddSprite(const std::string& key, const SpriteRaster& source,
                                         Rasterised raster) {
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* surface = raster.surface) {
        texture = SDL_CreateTextureFromSurface(_renderer, surface);
        if (texture)
            _spriteBytes += static_cast<std::size_t>(surface->w) * surface->h * 4;
        else
            raster.why = SDL_GetError();
        SDL_FreeSurface(surface);
    }
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        Log::Warning("cannot draw the sprite '{}': {}", source.file, raster.why);
    }
    _sprites.emplace(key, SpriteEntry{texture, source});
    return texture;
}

void DrawListExecutor::Prepare(const DrawList& list) {
    _wantedSprites.clear();
    for (const DrawCommand& command : list.commands) {
        if (command.texture.kind == TextureKind::Sprite && command.vertexCount != 0) {
            _wantedSprites.push_back(
                {SpriteFile(list, command.texture), command.texture.width, command.texture.height});
        }
    }
    PrepareSprites(_wantedSprites, 2);
}

void DrawListExecutor::PrepareSprites(const std::vector<SpriteRaster>& sprites,
                                      std::size_t atLeast) {
    SyncRasterScale();
    struct Wanted {
        std::string key, file;
        int width, height;
        Rasterised raster;
    };
    std::vector<Wanted> wanted;
    std::vector<SpriteRaster> again;
    again.swap(_rewarm);
    for (const std::vector<SpriteRaster>* list :
         std::initializer_list<const std::vector<SpriteRaster>*>{&sprites, &again}) {
        for (const SpriteRaster& sprite : *list) {
            if (sprite.width < 1 || sprite.height < 1)
                continue;
            SpriteKey(_key, sprite.file, sprite.width, sprite.height);
            if (_sprites.count(_key) != 0)
                continue;
            bool listed = false;
            for (const Wanted& w : wanted)
                listed = listed || w.key == _key;
            if (!listed)
                wanted.push_back({_key, sprite.file, sprite.width, sprite.height, {}});
        }
    }
    if (wanted.size() < atLeast && again.empty())
        return;  // one is drawn where it is needed
    // Largest first: the slowest one sets how long the frame waits.
    std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
        return std::int64_t{a.width} * a.height > std::int64_t{b.width} * b.height;
    });
    // Rasterising an SVG is slow (a large one takes several milliseconds): a frame that
    // brings many new ones (the first, a loading screen) spreads them over a few threads.
    const std::size_t threads = std::min<std::size_t>(wanted.size(), _rasterThreads);
    if (threads <= 1) {
        // One at a time, each made a texture at once: the rasterised copies never pile up.
        for (Wanted& w : wanted)
            AddSprite(w.key, {w.file, w.width, w.height},
                      RasteriseSvg(w.file, Raster(w.width), Raster(w.height)));
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < threads; ++t) {
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < wanted.size();)
                wanted[i].raster =
                    RasteriseSvg(wanted[i].file, Raster(wanted[i].width), Raster(wanted[i].height));
        });
    }
    for (std::size_t i; (i = next++) < wanted.size();)
        wanted[i].raster =
            RasteriseSvg(wanted[i].file, Raster(wanted[i].width), Raster(wanted[i].height));
    for (std::thread& worker : workers)
        worker.join();
    for (Wanted& w : wanted)
        AddSprite(w.key, {w.file, w.width, w.height}, std::move(w.raster));
}

std::string DrawListExecutor::SpriteFile(const DrawList& list, const TextureKey& key) {
    std::string file = list.assetRoot;
    if (!file.empty() && file.back() != '/')
        file += '/';
    file.append(list.Name(key));
    return file;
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
    std::size_t bytes = 0;
    if (!text.empty()) {
        const std::string terminated(text);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(_fonts.Font(Raster(pixelSize), style),
                                                      terminated.c_str(), {255, 255, 255, 255});
        if (surface) {
            texture = SDL_CreateTextureFromSurface(_renderer, surface);
            if (texture) {
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                bytes = static_cast<std::size_t>(surface->w) * surface->h * 4;
            }
            SDL_FreeSurface(surface);
        }
    }
    _lru.push_front({_key, texture, bytes});
    _texts.emplace(_key, _lru.begin());
    _textBytes += bytes;
    // The newest always stays, however large: it is drawn this frame.
    while (_lru.size() > 1 && (_lru.size() > kTextTextureLimit || _textBytes > _textByteLimit)) {
        TextEntry& oldest = _lru.back();
        if (oldest.texture)
            SDL_DestroyTexture(oldest.texture);
        _textBytes -= oldest.bytes;
        _texts.erase(oldest.key);
        _lru.pop_back();
    }
    return texture;
}

SDL_Texture* DrawListExecutor::TextureFor(const DrawList& list, const TextureKey& key) {
    switch (key.kind) {
        case TextureKind::None:
            return nullptr;
        case TextureKind::Sprite:
            return CachedSprite(SpriteFile(list, key), key.width, key.height);
        case TextureKind::Text:
            return Text(list.Name(key), key.pixelSize, key.style);
    }
    return nullptr;
}

namespace {

// An axis-aligned rectangle drawn as two triangles with one colour, its texture mapped
// straight (u grows with x, v with y): the common case of images and text runs, which the
// software renderer copies far faster as a rectangle than it fills as triangles.
struct StraightQuad {
    SDL_FRect dst;
    float u0, v0, u1, v1;
    std::uint8_t r, g, b, a;
};

bool AsStraightQuad(const DrawVertex* v, StraightQuad& quad) {
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < 6; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    if (!(maxX > minX && maxY > minY))
        return false;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    int missing[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int i = t * 3; i < t * 3 + 3; ++i) {
            const DrawVertex& p = v[i];
            if (p.r != v[0].r || p.g != v[0].g || p.b != v[0].b || p.a != v[0].a)
                return false;
            const bool right = p.x == maxX, bottom = p.y == maxY;
            if ((!right && p.x != minX) || (!bottom && p.y != minY))
                return false;
            const int corner = (right ? 1 : 0) | (bottom ? 2 : 0);
            if (seen & (1 << corner))
                return false;
            seen |= 1 << corner;
            float& u = right ? u1 : u0;
            float& w = bottom ? v1 : v0;
            u = p.u;
            w = p.v;
        }
        missing[t] = 15 & ~seen;
    }
    // The two triangles leave out opposite corners, so together they cover the rectangle.
    if ((missing[0] | missing[1]) != 0b1001 && (missing[0] | missing[1]) != 0b0110)
        return false;
    // Every vertex must agree with the straight mapping.
    for (int i = 0; i < 6; ++i) {
        const DrawVertex& p = v[i];
        if (p.u != (p.x == maxX ? u1 : u0) || p.v != (p.y == maxY ? v1 : v0))
            return false;
    }
    if (!(u1 > u0 && v1 > v0) && !(u1 == u0 && v1 == v0))
        return false;
    quad = {{minX, minY, maxX - minX, maxY - minY}, u0, v0, u1, v1, v[0].r, v[0].g, v[0].b, v[0].a};
    return true;
}

// Whether every vertex of the command lies beyond one edge of the output or of its clip.
bool OffScreen(const DrawList& list, const DrawCommand& command, const DrawVertex* v) {
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (std::uint32_t i = 1; i < command.vertexCount; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    float left = 0, top = 0, right = static_cast<float>(list.width),
          bottom = static_cast<float>(list.height);
    if (command.clipped) {
        left = std::max(left, static_cast<float>(command.clip.x));
        top = std::max(top, static_cast<float>(command.clip.y));
        right = std::min(right, static_cast<float>(command.clip.x + command.clip.width));
        bottom = std::min(bottom, static_cast<float>(command.clip.y + command.clip.height));
    }
    return maxX <= left || minX >= right || maxY <= top || minY >= bottom;
}

}  // namespace

bool DrawListExecutor::DrawRectangles(SDL_Texture* texture, const DrawVertex* vertices,
                                      std::uint32_t count) {
    if (count % 6 != 0)
        return false;
    _quads.clear();
    for (std::uint32_t i = 0; i < count; i += 6) {
        StraightQuad quad;
        if (!AsStraightQuad(vertices + i, quad))
            return false;
        _quads.push_back({quad.dst.x, quad.dst.y, quad.dst.w, quad.dst.h, quad.u0, quad.v0, quad.u1,
                          quad.v1, quad.r, quad.g, quad.b, quad.a});
    }
    int width = 0, height = 0;
    if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0)
        return false;
    for (const Quad& q : _quads) {
        const SDL_FRect dst{q.x, q.y, q.w, q.h};
        if (!texture) {
            SDL_SetRenderDrawColor(_renderer, q.r, q.g, q.b, q.a);
            SDL_RenderFillRectF(_renderer, &dst);
            continue;
        }
        const SDL_Rect src{
            static_cast<int>(std::lround(q.u0 * static_cast<float>(width))),
            static_cast<int>(std::lround(q.v0 * static_cast<float>(height))),
            static_cast<int>(std::lround((q.u1 - q.u0) * static_cast<float>(width))),
            static_cast<int>(std::lround((q.v1 - q.v0) * static_cast<float>(height)))};
        if (src.w <= 0 || src.h <= 0)
            continue;
        SDL_SetTextureColorMod(texture, q.r, q.g, q.b);
        SDL_SetTextureAlphaMod(texture, q.a);
        SDL_RenderCopyF(_renderer, texture, &src, &dst);
    }
    return true;
}

void DrawListExecutor::DrawTriangles(SDL_Texture* texture, const DrawVertex* vertices,
                                     std::uint32_t count) {
    const auto draw = [&](std::uint32_t first, std::uint32_t end, bool opaque) {
        if (first == end)
            return;
        if (opaque)
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(_renderer, texture,
                           reinterpret_cast<const SDL_Vertex*>(vertices + first),
                           static_cast<int>(end - first), nullptr, 0);
        if (opaque)
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    };
    if (texture || count % 3 != 0) {
        draw(0, count, false);
        return;
    }
    // Opaque plain triangles (the 3D pass) are drawn without blending: the software renderer
    // blends a triangle through a scratch surface the size of its bounds, which costs far more
    // than the triangle itself, in time and (for a ground plane reaching past the screen) in
    // memory. A list mixing both is drawn in runs, in its order.
    std::uint32_t runStart = 0;
    bool runOpaque = true;
    for (std::uint32_t i = 0; i < count; i += 3) {
        const bool opaque =
            vertices[i].a == 255 && vertices[i + 1].a == 255 && vertices[i + 2].a == 255;
        if (i == 0) {
            runOpaque = opaque;
        } else if (opaque != runOpaque) {
            draw(runStart, i, runOpaque);
            runStart = i;
            runOpaque = opaque;
        }
    }
    draw(runStart, count, runOpaque);
}

void DrawListExecutor::Execute(const DrawList& list) {
    Prepare(list);  // which first follows the renderer's scale and size
    SDL_SetRenderDrawColor(_renderer, list.clearR, list.clearG, list.clearB, 255);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_RenderClear(_renderer);
    bool clipped = false;
    for (const DrawCommand& command : list.commands) {
        if (command.vertexCount == 0)
            continue;
        const DrawVertex* vertices = list.vertices.data() + command.firstVertex;
        // Nothing of it on the screen (a long list scrolled away): not drawn, and its texture
        // not even made.
        if (OffScreen(list, command, vertices))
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
        if (DrawRectangles(texture, vertices, command.vertexCount))
            continue;
        DrawTriangles(texture, vertices, command.vertexCount);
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

OffscreenRenderer::OffscreenRenderer(int width, int height, RasterFonts& fonts, int logicalWidth,
                                     int logicalHeight)
    : OffscreenRenderer(width, height, fonts) {
    SetLogicalSize(logicalWidth, logicalHeight);
}

void OffscreenRenderer::SetLogicalSize(int width, int height) {
    SDL_RenderSetLogicalSize(_renderer, width, height);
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
    engine::SavePng(_surface, file);
}

namespace {

// SDL_image's file writer does not report a write that fails (a full disk): the PNG is made in
// memory and written to the file with every write checked.
std::string& Written(SDL_RWops* context) {
    return *static_cast<std::string*>(context->hidden.unknown.data1);
}

size_t SDLCALL AppendToString(SDL_RWops* context, const void* data, size_t size, size_t count) {
    Written(context).append(static_cast<const char*>(data), size * count);
    return count;
}

size_t SDLCALL ReadNothing(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

// Only appending: the one place to seek to is the end.
Sint64 SDLCALL SeekToEnd(SDL_RWops* context, Sint64 offset, int whence) {
    const auto end = static_cast<Sint64>(Written(context).size());
    const Sint64 target = whence == RW_SEEK_SET ? offset : end + offset;
    if (target != end)
        return SDL_SetError("a PNG made in memory is only appended to");
    return end;
}

Sint64 SDLCALL WrittenSize(SDL_RWops* context) {
    return static_cast<Sint64>(Written(context).size());
}

int SDLCALL FreeStringWriter(SDL_RWops* context) {
    SDL_FreeRW(context);
    return 0;
}

}  // namespace

void SavePng(SDL_Surface* surface, const std::filesystem::path& file) {
    std::string png;
    SDL_RWops* writer = SDL_AllocRW();
    if (!writer)
        throw std::runtime_error("cannot write the screenshot " + file.string() + ": " +
                                 SDL_GetError());
    writer->type = SDL_RWOPS_UNKNOWN;
    writer->hidden.unknown.data1 = &png;
    writer->read = ReadNothing;
    writer->write = AppendToString;
    writer->seek = SeekToEnd;
    writer->size = WrittenSize;
    writer->close = FreeStringWriter;
    if (IMG_SavePNG_RW(surface, writer, 1) != 0)
        throw std::runtime_error("cannot write the screenshot " + file.string() + ": " +
                                 IMG_GetError());
    WriteOutputFile(file, png, "the screenshot");
}

}  // namespace engine
