#pragma once

#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace marchbrute::engine {
class Resources;
struct Sprite;
}  // namespace marchbrute::engine

namespace marchbrute::engine::ui {

class Canvas;
class DrawList;
class Node;

// What a node needs to draw itself: the renderer, the shared resources, the canvas scale
// (pixels per reference unit) and the group alpha of the subtree being drawn. Quads go
// through SDL_RenderGeometry, so rotated, scaled and tinted pictures cost the same as plain
// ones; upright pictures are snapped to whole pixels to stay crisp. With a draw list the
// geometry and clips go to the list, which the canvas then draws; without one, straight to
// the renderer.
struct DrawContext {
    SDL_Renderer* renderer = nullptr;
    DrawList* list = nullptr;
    Resources* resources = nullptr;
    Canvas* canvas = nullptr;
    float scale = 1;
    float alpha = 1;
    // Nodes are numbered in drawing order as they are drawn; those numbered below `firstShown`
    // lie under an opaque picture that hides the whole window, and skip their own drawing.
    int drawn = 0;
    int firstShown = 0;
    // While set, nodes are walked but not drawn until this one: an opaque cover hides them.
    // Whether the cover was then drawn at full alpha (else the canvas draws everything).
    const Node* hiddenUntil = nullptr;
    bool coverOpaque = false;

    // A textured (or, with a null texture, solid) quad covering `rect` in local space.
    void DrawQuad(SDL_Texture* texture, const Affine2& toPixels, const RectF& rect, Color color,
                  RectF uv = {0, 0, 1, 1}) const;
    // Triangles already in pixels, blended normally or added.
    void DrawTriangles(SDL_Texture* texture, bool additive, const SDL_Vertex* vertices,
                       int vertexCount, const int* indices, int indexCount) const;
    // A node replaced a texture of its own by a new one (which may reuse the old one's
    // address): the picture can't be told apart from the last one by what was submitted.
    void TextureReplaced() const;
    // A nine-sliced texture: `border` are the insets in local units, `uvBorder` the same insets
    // as fractions of the texture.
    void DrawSliced(SDL_Texture* texture, const Affine2& toPixels, const RectF& rect, Color color,
                    float left, float right, float bottom, float top, RectF uvBorder) const;
    // Pixels per local unit of a transform, with the scales of the nodes above rounded up to
    // quarter octaves (anything near 1 counts as 1): pictures and text are rasterised at this
    // scale, so they are sharp in scaled containers while a scale tween only makes a handful
    // of sizes.
    float RasterScale(const Affine2& toPixels) const;
    // The texture of a sprite for a local size drawn with this transform, at RasterScale.
    SDL_Texture* SpriteTexture(const Sprite& sprite, Vec2 localSize, const Affine2& toPixels) const;
    // The same for an upright picture over `rect` that may reach past the window: only what
    // shows of it is rasterised when that is a small part (TextureCache::Get). `shown` is the
    // part of `rect` the texture covers, to be drawn with the whole texture.
    SDL_Texture* ShownSpriteTexture(const Sprite& sprite, const Affine2& toPixels,
                                    const RectF& rect, RectF& shown) const;

    // The pixel rectangle an upright quad over `rect` fills, snapped as DrawQuad snaps it; empty
    // for a rotated or mirrored one.
    static RectF UprightPixels(const Affine2& toPixels, const RectF& rect);

    // Scissor rectangles of clipping nodes, in pixels.
    void PushClip(const Affine2& toPixels, const RectF& rect);
    void PopClip();

  private:
    struct PixelRect {
        int x, y, w, h;
    };
    std::vector<PixelRect> clips_;
};

// Multiplies two colours channel by channel.
constexpr Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace marchbrute::engine::ui
