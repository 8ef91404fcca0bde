/*
 * A plain constexpr colour value with conversion from 8-bit channels and linear blending.
 */
#pragma once

#include <cstdint>

namespace marchbrute::engine {

// A colour with float channels in [0, 1], as the toolkit, tweens and particles use it.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color FromRgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                     std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static constexpr Color Lerp(Color x, Color y, float t) {
        // Neither t nor the result is clamped, so an overshooting curve extrapolates: from 0 to 1
        // at t = 1.1, a channel gives 1.1. Alpha blends independently of the colour channels.
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace marchbrute::engine
