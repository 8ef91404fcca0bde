#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/text/font_library.h"
#include "engine/text/style_sheet.h"

namespace marchbrute::engine {
struct Sprite;
class SpriteLibrary;
}  // namespace marchbrute::engine

namespace marchbrute::engine::text {

// What a label asks of the layout. Sizes are in pixels: the label multiplies its reference
// sizes by the canvas scale first, so the layout matches the glyphs that will be drawn.
struct LayoutSettings {
    float fontSize = 36;
    float scale = 1;     // pixels per reference unit, for absolute <size=N> tags
    float maxWidth = 0;  // wrapping width; <= 0 lays every line out at its natural width
    TextAlign align = TextAlign::Left;
    std::string family = "sans";
    bool bold = false;
    bool italic = false;
    float lineSpacing = 1;  // multiplier of the fonts' line height
};

// A piece of text drawn with one font and colour. x is its left edge and baseline its
// baseline, both in pixels from the top left of the text block (y grows downwards).
struct GlyphRun {
    std::string text;
    FontKey font;
    float x = 0;
    float baseline = 0;
    float width = 0;
    int ascent = 0;
    Color color = Color::White();  // white unless a tag or style gave a colour
    Color outlineColor = Color::Black();
    int outlinePixels = 0;
    int line = 0;
};

// An inline sprite (<sprite="upgrades" name="shield">), with its box in the same space.
struct InlineSprite {
    const Sprite* sprite = nullptr;
    std::string name;
    RectF rect;  // x, y is the top left corner
    int line = 0;
};

struct LineBox {
    float top = 0;
    float height = 0;
    float baseline = 0;
    float left = 0;
    float width = 0;
};

// A laid-out rich text: runs, inline sprites and lines, ready to be drawn or measured.
struct TextLayout {
    std::vector<GlyphRun> runs;
    std::vector<InlineSprite> sprites;
    // Glyphs written over inline sprites (the kanji on a shogi tile): drawn after the sprites,
    // in their own ink.
    std::vector<GlyphRun> overlayRuns;
    std::vector<LineBox> lines;
    float width = 0;     // the widest line
    float height = 0;    // from the first line's top to the last line's bottom
    int inkPadding = 0;  // how far outlines reach beyond the boxes

    // The text of one line, inline sprites written as "{name}" (for tests and logs).
    std::string LineText(int line) const;
    std::vector<std::string> LineTexts() const;
};

// Lays out the game's rich text. Tags: <style="Name"> ... </style> (from the style sheet; a
// spacer style stands alone), <size=125%> or <size=40> ... </size>, <b>, <i>, <nobr>,
// <align="center"|"left"|"right"> ... </align>, <color=#rrggbb> ... </color>,
// <sprite="atlas" name="name"> (with the glyph its atlas entry writes over it), <zwsp>, <br>
// and line feeds. Anything else between angle
// brackets is shown as it stands.
//
// Lines wrap at spaces, at <zwsp>, and between CJK characters (except before closing and after
// opening punctuation), never inside <nobr>; a word longer than a whole line is broken between
// characters. Each character is drawn with the first font of its family's fallback chain that
// has its glyph.
class TextLayouter {
  public:
    TextLayouter(FontLibrary& fonts, const StyleSheet& styles, SpriteLibrary* sprites = nullptr)
        : fonts_(fonts), styles_(styles), sprites_(sprites) {}

    TextLayout Layout(std::string_view richText, const LayoutSettings& settings) const;

    // The height of an inline sprite as a fraction of the font size, and how far it sits below
    // the baseline.
    static constexpr float kSpriteHeight = 1.15f;
    static constexpr float kSpriteDrop = 0.14f;
    static constexpr float kSpritePadding = 0.05f;
    // The size of a glyph written over an inline sprite, as a fraction of the sprite's height.
    static constexpr float kSpriteGlyphSize = 0.62f;

  private:
    FontLibrary& fonts_;
    const StyleSheet& styles_;
    SpriteLibrary* sprites_;
};

// Whether a code point belongs to a script written without spaces, between whose characters
// a line may break (CJK ideographs, kana, CJK punctuation and full-width forms).
bool IsCjkBreakable(char32_t cp);
// Characters a line must not start with, and must not end with (line-breaking rules of
// Japanese and Chinese).
bool IsNoLineStart(char32_t cp);
bool IsNoLineEnd(char32_t cp);

}  // namespace marchbrute::engine::text
