/*
 * Moves pixels between PNG files, RgbaImage and the offscreen renderer. Reading and writing go
 * through a temporary SDL surface, freed before return or throw once pixels are copied or the file
 * is written. Both directions use SDL_PIXELFORMAT_RGBA32, whose bytes lie in memory as R, G, B, A
 * on either endianness, matching RgbaImage.
 */
#include "engine/backend/raster/png_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/backend/raster/draw_list_executor.h"

namespace engine {

RgbaImage ReadPng(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded)
        throw std::runtime_error("cannot read the image " + file.string() + ": " + IMG_GetError());
    // Files decode to various layouts (palette, no alpha), so everything is brought to four bytes
    // a pixel before copying.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        throw std::runtime_error("cannot read the image " + file.string() + ": " + SDL_GetError());
    RgbaImage image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad each row, making pitch larger than width * 4, while RgbaImage has no
        // padding; one copy of the whole block could skew the rows.
        std::memcpy(image.At(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}

void WritePng(const RgbaImage& image, const std::filesystem::path& file) {
    // The surface only borrows the pixels; SavePng does not change them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        throw std::runtime_error("cannot write the image " + file.string() + ": " + SDL_GetError());
    try {
        SavePng(surface, file);
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
    SDL_FreeSurface(surface);
}

RgbaImage Capture(const OffscreenRenderer& renderer) {
    RgbaImage image(renderer.Width(), renderer.Height());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = renderer.Pixel(x, y);
            std::uint8_t* out = image.At(x, y);
            // Pixel gives 0xRRGGBBAA as a number, so shifts take it apart independently of
            // endianness: 0x11223344 is stored as 0x11, 0x22, 0x33, 0x44.
            out[0] = static_cast<std::uint8_t>(p >> 24);
            out[1] = static_cast<std::uint8_t>(p >> 16);
            out[2] = static_cast<std::uint8_t>(p >> 8);
            out[3] = static_cast<std::uint8_t>(p);
        }
    }
    return image;
}

}  // namespace engine
