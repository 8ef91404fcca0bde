#pragma once

#include <string>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/text/style_sheet.h"

namespace marchbrute::engine {
class SpriteLibrary;
}

namespace marchbrute::engine::ui {

class Node;
class Image;
class Label;
class Button;
class Selectable;

// The game's look for the toolkit: the palette and ready-made panels, buttons and labels, so
// screens share one style. The palette's named colours are the game's own (Colors); the
// warm darks around them are the screens' backgrounds and panels.
namespace Theme {
inline constexpr Color Dark = Color::FromRgba8(56, 57, 97);
inline constexpr Color MidDark = Color::FromRgba8(99, 105, 136);
inline constexpr Color Mid = Color::FromRgba8(141, 153, 174);
inline constexpr Color Light = Color::FromRgba8(219, 233, 238);
inline constexpr Color White = Color::FromRgba8(255, 255, 255);
inline constexpr Color Red = Color::FromRgba8(238, 66, 102);
inline constexpr Color Gold = Color::FromRgba8(255, 181, 63);
inline constexpr Color Night = Color::FromRgba8(18, 13, 18);  // behind everything
inline constexpr Color Ink = Color::FromRgba8(33, 24, 32);    // text on gold
inline constexpr Color TileLight = Color::FromRgba8(74, 56, 66);
inline constexpr Color TileDark = Color::FromRgba8(52, 39, 48);

// A sliced panel filling `parent` at the given rectangle (anchored at the bottom left).
Image* Panel(Node& parent, SpriteLibrary& sprites, RectF rect, std::string name = "Panel");
// A label with the look of body text.
Label* Text(Node& parent, std::string text, float size, Color color = Light,
            text::TextAlign align = text::TextAlign::Left, std::string name = "Text");
// A button with a caption: primary buttons are gold with dark ink, others dark with light ink.
// The button's size is `size`; its caption is its child "Caption".
Button* TextButton(Node& parent, SpriteLibrary& sprites, std::string caption, Vec2 size,
                   bool primary = false, std::string name = "Button");
// A round button with an icon.
Button* IconButton(Node& parent, SpriteLibrary& sprites, const std::string& icon, float size,
                   std::string name = "IconButton");
// The selection frame every selectable of the game shows while it is selected by keyboard or
// gamepad (added as the last child, hidden until selected).
Image* SelectionFrame(Selectable& button, SpriteLibrary& sprites);
}  // namespace Theme

}  // namespace marchbrute::engine::ui
