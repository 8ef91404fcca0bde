#pragma once

#include <filesystem>
#include <string>

#include "engine/geometry.h"

namespace marchbrute::engine {

// The insets of a nine-sliced sprite, in the sprite's own units: the corners keep their size
// and the edges and middle stretch.
struct SpriteBorder {
    float left = 0, right = 0, bottom = 0, top = 0;
    constexpr bool IsZero() const { return left == 0 && right == 0 && bottom == 0 && top == 0; }
};

// An immutable picture asset: an SVG (rasterised at the size it is drawn) or a PNG. Sprites are
// owned by the SpriteLibrary and shared by const pointer; they hold no texture, so the same
// sprite can be drawn sharp at any size.
struct Sprite {
    std::string name;            // "icons/chess-knight": the path under sprites/ without extension
    std::filesystem::path file;  // the file on disk
    bool isSvg = false;
    std::string svgText;        // the SVG source, kept to rasterise at new sizes
    Vec2 nativeSize{100, 100};  // the SVG's width and height, or the PNG's pixel size
    SpriteBorder border;        // nine-slice insets, zero for a simple sprite
    // A soft SVG (gradients and faint shapes, no sharp detail) is rasterised at this fraction of
    // the pixels it covers and stretched by the renderer: it looks the same and its texture
    // holds a quarter of the memory at one half.
    float rasterScale = 1;
    float Aspect() const { return nativeSize.y > 0 ? nativeSize.x / nativeSize.y : 1.0f; }
};

}  // namespace marchbrute::engine
