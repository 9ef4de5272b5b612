#pragma once

#include <filesystem>
#include <map>
#include <utility>

#include "engine/backend/font_device.h"

struct _TTF_Font;

namespace engine {

// The game's font, DejaVu Sans regular and bold, through SDL_ttf. Needs no video device, so
// headless measures exactly as the window does. Fonts open on first use; a missing font file
// is a std::runtime_error naming it.
class RasterFonts : public FontDevice {
public:
    static constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    RasterFonts();
    ~RasterFonts() override;
    RasterFonts(const RasterFonts&) = delete;
    RasterFonts& operator=(const RasterFonts&) = delete;

    FontMetrics Metrics(int pixelSize, FontStyle style) override;
    float MeasureWidth(std::string_view utf8, int pixelSize, FontStyle style) override;
    TextBitmap Rasterise(std::string_view utf8, int pixelSize, FontStyle style) override;

    // The open font at this size, for drawing straight to a renderer.
    _TTF_Font* Font(int pixelSize, FontStyle style);

private:
    std::map<std::pair<int, FontStyle>, _TTF_Font*> _open;
    bool _initialised = false;
};

}  // namespace engine
