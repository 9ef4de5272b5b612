#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Linear RGBA, each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1)
        : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    bool operator==(const Color&) const = default;

    // "RRGGBB" or "RRGGBBAA" in hexadecimal, either case; nothing for any other text.
    static std::optional<Color> FromHexDigits(std::string_view digits);
};

}  // namespace engine
