/*
 * Measures and rasterises text with SDL_ttf. Metrics, MeasureWidth and Rasterise get their font
 * from Font, which starts the library and opens a file on first need, then keeps the font per
 * (size, style) until destruction. Pointers it returns are therefore owned here and must not be
 * closed by callers.
 */
#include "engine/backend/raster/raster_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

RasterFonts::RasterFonts() = default;

RasterFonts::~RasterFonts() {
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, font] : _open)
        TTF_CloseFont(font);
    if (_initialised)
        TTF_Quit();
}

TTF_Font* RasterFonts::Font(int pixelSize, FontStyle style) {
    // Clamping before the key is built makes sizes such as 0 and -3 share the entry for 1.
    pixelSize = std::max(pixelSize, 1);
    const auto key = std::make_pair(pixelSize, style);
    if (auto it = _open.find(key); it != _open.end())
        return it->second;
    if (!_initialised) {
        // Counted by SDL_ttf, so several of these may live side by side.
        if (TTF_Init() != 0)
            throw std::runtime_error(std::string("cannot start the font renderer: ") +
                                     TTF_GetError());
        // Set only after TTF_Init succeeds, so that the destructor gives back exactly the one
        // start this object made.
        _initialised = true;
    }
    const char* file = style == FontStyle::Bold ? kBoldFile : kRegularFile;
    TTF_Font* font = TTF_OpenFont(file, pixelSize);
    if (!font) {
        throw std::runtime_error(std::string("cannot open the font ") + file + ": " +
                                 TTF_GetError() + " (it comes with the package fonts-dejavu-core)");
    }
    // Hinting moves glyphs to whole pixels at each size, which would make widths jump when a
    // text shrinks to fit; light hinting keeps the outlines' own proportions.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    _open.emplace(key, font);
    return font;
}

FontMetrics RasterFonts::Metrics(int pixelSize, FontStyle style) {
    TTF_Font* font = Font(pixelSize, style);
    // SDL_ttf gives the descent as a negative offset from the baseline; it is negated into a
    // distance, so -5 becomes 5.
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(-TTF_FontDescent(font)),
            static_cast<float>(TTF_FontLineSkip(font))};
}

float RasterFonts::MeasureWidth(std::string_view utf8, int pixelSize, FontStyle style) {
    // An empty text returns before Font is called, so it neither opens a font nor throws for a
    // missing one.
    if (utf8.empty())
        return 0;
    TTF_Font* font = Font(pixelSize, style);
    // SDL_ttf wants a terminated string.
    std::string text(utf8);
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0)
        return 0;
    return static_cast<float>(width);
}

TextBitmap RasterFonts::Rasterise(std::string_view utf8, int pixelSize, FontStyle style) {
    TextBitmap bitmap;
    if (utf8.empty())
        return bitmap;
    TTF_Font* font = Font(pixelSize, style);
    const std::string text(utf8);
    // Drawn in white, so that a colour multiplied in later comes out unchanged; the glyph shapes
    // are in the alpha.
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!drawn)
        return bitmap;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba)
        return bitmap;
    bitmap.width = rgba->w;
    bitmap.height = rgba->h;
    // The bitmap has no row padding, so each row is copied from its pitch offset to a width * 4
    // offset.
    bitmap.rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(bitmap.rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return bitmap;
}

}  // namespace engine
