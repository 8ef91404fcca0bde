#pragma once

#include "engine/color.h"

namespace marchbrute::presentation {

// The game's palette: eight fixed colours every view tints with. The toolkit's theme uses the
// same values for the menus, so the screens and the board match.
namespace Colors {
inline constexpr engine::Color Dark = engine::Color::FromRgba8(56, 57, 97);
inline constexpr engine::Color MidDark = engine::Color::FromRgba8(99, 105, 136);
inline constexpr engine::Color Mid = engine::Color::FromRgba8(141, 153, 174);
inline constexpr engine::Color Light = engine::Color::FromRgba8(219, 233, 238);
inline constexpr engine::Color White = engine::Color::FromRgba8(255, 255, 255);
inline constexpr engine::Color Red = engine::Color::FromRgba8(238, 66, 102);
inline constexpr engine::Color Gold = engine::Color::FromRgba8(255, 181, 63);
// White with no opacity: what a mark fades to, so its colour never darkens on the way out.
inline constexpr engine::Color TransparentWhite = engine::Color::FromRgba8(255, 255, 255, 0);
}  // namespace Colors

}  // namespace marchbrute::presentation
