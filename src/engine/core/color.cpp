/*
 * Converts six or eight hexadecimal digits to a Color, two digits per channel.
 */
#include "engine/core/color.h"

#include "engine/core/hex.h"

namespace engine {

std::optional<Color> Color::FromHexDigits(std::string_view digits) {
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    // Alpha starts at 1, so six digits give an opaque color.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigitValue(digits[i]);
        const int low = HexDigitValue(digits[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, about 0.502; "FF" gives exactly 1.
        channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace engine
