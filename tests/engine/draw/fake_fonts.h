#pragma once

#include <string_view>

#include "engine/backend/font_device.h"

namespace engine::testing {

// A font whose every byte is half the size wide: layouts come out in round numbers.
// Ascent 0.8 and descent 0.2 of the size, lines 1.25 sizes apart.
class FakeFonts : public FontDevice {
public:
    FontMetrics Metrics(int size, FontStyle) override {
        return {0.8f * size, 0.2f * size, 1.25f * size};
    }
    float MeasureWidth(std::string_view text, int size, FontStyle style) override {
        ++measured;
        return static_cast<float>(text.size()) * 0.5f * size *
               (style == FontStyle::Bold ? 1.2f : 1);
    }
    TextBitmap Rasterise(std::string_view, int, FontStyle) override { return {}; }

    int measured = 0;
};

}  // namespace engine::testing
