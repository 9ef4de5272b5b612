#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class OffscreenRenderer;

// Pixels in memory: rows top to bottom, four bytes each (R, G, B, A), straight alpha.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4) {}
    std::uint8_t* At(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// Throw std::runtime_error naming the file when it cannot be read or written.
RgbaImage ReadPng(const std::filesystem::path& file);
void WritePng(const RgbaImage& image, const std::filesystem::path& file);
// What the renderer has drawn.
RgbaImage Capture(const OffscreenRenderer& renderer);

}  // namespace engine
