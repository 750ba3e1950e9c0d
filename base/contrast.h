// How legible a colour is on another (0x00BBGGRR values, as the drawing
// layer and the colour properties hold them): the contrast ratio of their
// relative luminance in sRGB, and the colour to draw in where a chosen one
// would be too faint on a dark background.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace base {

// Below this a text is not legible on its background.
inline constexpr double kLegibleContrast = 3.0;

inline double RelativeLuminance(uint32_t color) {
    auto linear = [](uint32_t channel) {
        const double v = static_cast<double>(channel & 0xFF) / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color) + 0.7152 * linear(color >> 8) + 0.0722 * linear(color >> 16);
}

// 1 (the same) to 21 (black on white).
inline double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour to draw color in on back. Legible, it stays. On a dark
// background (one white text is legible on) a colour with a hue becomes the
// first of its lighter variants, mixed with white in sixteenths, that is
// legible, so a blue Saturday stays blue; one without a hue (black, a grey)
// has nothing to keep and becomes text, the background's own text colour
// (or, where that is no better, a lighter grey).
// On a light background the colour stays as chosen: no lighter variant helps
// there, and the light schemes keep their pixels.
inline uint32_t LegibleOn(uint32_t color, uint32_t back, uint32_t text) {
    color &= 0xFFFFFF;
    if (ContrastRatio(color, back) >= kLegibleContrast ||
        ContrastRatio(0xFFFFFF, back) < kLegibleContrast)
        return color;
    const uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    if (r == g && g == b && ContrastRatio(text, back) >= kLegibleContrast)
        return text & 0xFFFFFF;
    constexpr uint32_t kSteps = 16;
    uint32_t lighter = 0xFFFFFF;
    for (uint32_t step = 1; step <= kSteps; ++step) {
        auto mix = [step](uint32_t channel) { return channel + (255 - channel) * step / kSteps; };
        lighter = mix(r) | mix(g) << 8 | mix(b) << 16;
        if (ContrastRatio(lighter, back) >= kLegibleContrast)
            break;
    }
    return lighter;
}

} // namespace base
