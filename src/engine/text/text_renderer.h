#pragma once

struct SDL_Surface;

namespace marchbrute::engine::text {

class FontLibrary;
struct TextLayout;

// Draws the glyph runs of a layout into a new ARGB surface with straight (not premultiplied)
// alpha: outlines first, then the glyphs over them. The surface is the layout's size plus its
// ink padding on every side; `padding` receives how far up and left of the text block the
// surface's corner lies. Inline sprites are not drawn here: they are textures of their own, drawn
// over the text, so they stay sharp and shared. Returns null for a layout without visible glyphs.
SDL_Surface* RenderTextLayout(const TextLayout& layout, FontLibrary& fonts, int* padding = nullptr);

// Composites src over dst at (x, y), both ARGB8888 with straight alpha.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y);

}  // namespace marchbrute::engine::text
