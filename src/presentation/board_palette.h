#pragma once

#include <array>

#include "engine/color.h"
#include "presentation/colors.h"

namespace marchbrute::presentation {

// The colours of the board's squares and of the threat marks on them, in two schemes: the
// game's own, and a high-contrast one (the "HighContrast" preference) with a stronger
// checkerboard and amber-on-black threats that keep their contrast for every kind of colour
// vision. Colour is never the only cue: threatened squares are also striped and carry a count.
struct BoardPalette {
    engine::Color lightSquare;
    engine::Color darkSquare;
    // Wash, stripes and edge of the attack marks, and the badge's swords.
    engine::Color threat;
    // The wash's opacity for one, two and three or more hits.
    std::array<float, 3> washAlpha;
    float hatchAlpha;
    engine::Color badgeFill;
    engine::Color badgeText;

    static const BoardPalette& Of(bool highContrast);
};

inline const BoardPalette& BoardPalette::Of(bool highContrast) {
    static constexpr BoardPalette standard{
        engine::Color::FromRgba8(76, 58, 70),
        engine::Color::FromRgba8(58, 43, 54),
        Colors::Red,
        {0.16f, 0.24f, 0.32f},
        0.34f,
        engine::Color::FromRgba8(26, 14, 22, 235),
        Colors::White,
    };
    static constexpr BoardPalette contrast{
        engine::Color::FromRgba8(112, 112, 124),
        engine::Color::FromRgba8(34, 34, 42),
        engine::Color::FromRgba8(255, 196, 0),
        {0.22f, 0.32f, 0.42f},
        0.55f,
        engine::Color::FromRgba8(0, 0, 0, 245),
        engine::Color::FromRgba8(255, 214, 10),
    };
    return highContrast ? contrast : standard;
}

}  // namespace marchbrute::presentation
