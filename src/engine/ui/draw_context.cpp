/*
 * Turns a node's local rectangles into pixel quads and clips, and picks the size at which sprites
 * are rasterised. A quad goes through the node's transform, takes on the group alpha, and ends in
 * the draw list when there is one, else at the renderer. Nine-sliced pictures are made of such
 * quads, and both sprite lookups get their texture size from RasterScale. Clips form a stack that
 * must be pushed and popped in pairs.
 */
#include "engine/ui/draw_context.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/resources.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

namespace marchbrute::engine::ui {

namespace {
SDL_Color ToSdl(Color c) {
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}
}  // namespace

void DrawContext::DrawQuad(SDL_Texture* texture, const Affine2& toPixels, const RectF& rect,
                           Color color, RectF uv) const {
    color.a *= alpha;
    if (color.a <= 0.002f || rect.w <= 0 || rect.h <= 0)
        return;
    Vec2 tl = toPixels.Apply({rect.x, rect.y + rect.h});
    Vec2 tr = toPixels.Apply({rect.x + rect.w, rect.y + rect.h});
    Vec2 br = toPixels.Apply({rect.x + rect.w, rect.y});
    Vec2 bl = toPixels.Apply({rect.x, rect.y});
    // The canvas flips y, so an upright picture has a == -d in the pixel transform.
    const bool upright = std::abs(toPixels.b) < 1e-4f && std::abs(toPixels.c) < 1e-4f &&
                         toPixels.a > 0 && toPixels.d < 0;
    if (upright) {
        // Edges are rounded, not sizes, so neighbours that share an edge meet without gap or
        // overlap: 10.4 to 20.6 becomes 10 to 21, and a quad starting at 20.6 starts at 21.
        tl = {std::round(tl.x), std::round(tl.y)};
        br = {std::round(br.x), std::round(br.y)};
        tr = {br.x, tl.y};
        bl = {tl.x, br.y};
    }
    const SDL_Color c = ToSdl(color);
    const SDL_Vertex vertices[4] = {
        {{tl.x, tl.y}, c, {uv.x, uv.y}},
        {{tr.x, tr.y}, c, {uv.x + uv.w, uv.y}},
        {{br.x, br.y}, c, {uv.x + uv.w, uv.y + uv.h}},
        {{bl.x, bl.y}, c, {uv.x, uv.y + uv.h}},
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    // An opaque picture drawn at full alpha replaces what is under it, which is cheaper than
    // blending; every other texture blends, and a solid quad takes the renderer's blending.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (texture && TextureCache::IsOpaque(texture))
        blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    else if (!texture && renderer)
        SDL_GetRenderDrawBlendMode(renderer, &blend);
    if (list) {
        list->Add(texture, blend, vertices, 4, kIndices, 6);
        return;
    }
    if (texture && TextureCache::IsOpaque(texture))
        SDL_SetTextureBlendMode(texture, blend);
    SDL_RenderGeometry(renderer, texture, vertices, 4, kIndices, 6);
}

void DrawContext::DrawTriangles(SDL_Texture* texture, bool additive, const SDL_Vertex* vertices,
                                int vertexCount, const int* indices, int indexCount) const {
    const SDL_BlendMode blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (list) {
        list->Add(texture, blend, vertices, vertexCount, indices, indexCount);
        return;
    }
    // A list of one draw sets the blend mode on the texture or the renderer, and restores the
    // renderer's. No clip is set on it, so Draw leaves the one PushClip gave the renderer in
    // force.
    DrawList once;
    once.Add(texture, blend, vertices, vertexCount, indices, indexCount);
    once.Draw(renderer);
}

// The list digests a texture's address and not its pixels, so equal digests prove nothing once an
// address is reused.
void DrawContext::TextureReplaced() const {
    if (list)
        list->ForgetPrevious();
}

RectF DrawContext::UprightPixels(const Affine2& toPixels, const RectF& rect) {
    // This test and the rounding must stay the same as in DrawQuad, or the rectangle would differ
    // from the pixels drawn.
    const bool upright = std::abs(toPixels.b) < 1e-4f && std::abs(toPixels.c) < 1e-4f &&
                         toPixels.a > 0 && toPixels.d < 0;
    if (!upright)
        return {};
    const Vec2 tl = toPixels.Apply({rect.x, rect.y + rect.h});
    const Vec2 br = toPixels.Apply({rect.x + rect.w, rect.y});
    const float left = std::round(tl.x);
    const float top = std::round(tl.y);
    return {left, top, std::round(br.x) - left, std::round(br.y) - top};
}

void DrawContext::DrawSliced(SDL_Texture* texture, const Affine2& toPixels, const RectF& rect,
                             Color color, float left, float right, float bottom, float top,
                             RectF uvBorder) const {
    // Borders larger than the rectangle shrink together, as the corners must not overlap.
    const float fx = left + right > rect.w && left + right > 0 ? rect.w / (left + right) : 1.0f;
    const float fy = bottom + top > rect.h && bottom + top > 0 ? rect.h / (bottom + top) : 1.0f;
    // One factor for both axes keeps the corners' proportions: borders of 40 and 40 in a width of
    // 60 give 60 / 80 = 0.75, and top and bottom shrink by it too, unless fy is smaller.
    const float f = std::min(fx, fy);
    left *= f;
    right *= f;
    bottom *= f;
    top *= f;
    const float xs[4] = {rect.x, rect.x + left, rect.x + rect.w - right, rect.x + rect.w};
    const float ys[4] = {rect.y + rect.h, rect.y + rect.h - top, rect.y + bottom,
                         rect.y};  // top to bottom
    // The texture fractions are not shrunk with the borders, so a smaller corner still shows its
    // whole part of the texture.
    const float us[4] = {0, uvBorder.x, 1 - uvBorder.w, 1};
    const float vs[4] = {0, uvBorder.h, 1 - uvBorder.y,
                         1};  // uvBorder: x=left, y=bottom, w=right, h=top
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const RectF cell{xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]};
            if (cell.w <= 0.01f || cell.h <= 0.01f)
                continue;
            const RectF uv{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            DrawQuad(texture, toPixels, cell, color, uv);
        }
    }
}

float DrawContext::RasterScale(const Affine2& toPixels) const {
    // The root of the determinant's size is the geometric mean of the two axes' scales, untouched
    // by rotation or mirroring.
    const float pixelsPerUnit = std::sqrt(std::abs(toPixels.Determinant()));
    // With a canvas scale of 1.5 and a node scaled by 1.3, factor is 1.3; log2 gives 0.379, times
    // 4 is 1.51, rounded up 2, and exp2(0.5) = 1.41, so the result is about 2.12.
    float factor = scale > 0 ? pixelsPerUnit / scale : 1.0f;
    if (factor > 0.9f && factor < 1.12f)
        factor = 1;
    else if (factor > 0)
        factor = std::exp2(std::ceil(std::log2(factor) * 4.0f) / 4.0f);
    else
        return 0;
    return scale * factor;
}

SDL_Texture* DrawContext::SpriteTexture(const Sprite& sprite, Vec2 localSize,
                                        const Affine2& toPixels) const {
    if (!resources || !resources->Textures())
        return nullptr;
    const float px = RasterScale(toPixels);
    if (px <= 0)
        return nullptr;
    const int w = std::max(1, static_cast<int>(std::lround(localSize.x * px)));
    const int h = std::max(1, static_cast<int>(std::lround(localSize.y * px)));
    return resources->Textures()->Get(sprite, w, h);
}

SDL_Texture* DrawContext::ShownSpriteTexture(const Sprite& sprite, const Affine2& toPixels,
                                             const RectF& rect, RectF& shown) const {
    shown = rect;
    if (!resources || !resources->Textures() || canvas == nullptr)
        return SpriteTexture(sprite, rect.Size(), toPixels);
    const float px = RasterScale(toPixels);
    const RectF pixels = UprightPixels(toPixels, rect);
    const Vec2 window = canvas->PixelSize();
    if (px <= 0 || pixels.w <= 0 || pixels.h <= 0)
        return SpriteTexture(sprite, rect.Size(), toPixels);
    // The window's part of the picture, as fractions from its top left.
    const float left = std::max(0.0f, -pixels.x) / pixels.w;
    const float top = std::max(0.0f, -pixels.y) / pixels.h;
    // A picture 2000 pixels wide at x = -500 in a window 1000 wide has left = 500 / 2000 = 0.25
    // and right = 1500 / 2000 = 0.75, so half of it shows.
    const float right = std::min(pixels.w, window.x - pixels.x) / pixels.w;
    const float bottom = std::min(pixels.h, window.y - pixels.y) / pixels.h;
    RectF visible{left, top, right - left, bottom - top};
    if (visible.w <= 0 || visible.h <= 0)
        visible = {0, 0, 1, 1};
    const int w = std::max(1, static_cast<int>(std::lround(rect.w * px)));
    const int h = std::max(1, static_cast<int>(std::lround(rect.h * px)));
    SDL_Texture* texture = resources->Textures()->Get(sprite, w, h, visible);
    // Local y runs up, the picture's rows down.
    shown = {rect.x + visible.x * rect.w, rect.y + (1 - visible.y - visible.h) * rect.h,
             visible.w * rect.w, visible.h * rect.h};
    return texture;
}

void DrawContext::PushClip(const Affine2& toPixels, const RectF& rect) {
    const Vec2 a = toPixels.Apply(rect.Min());
    const Vec2 b = toPixels.Apply(rect.Max());
    // Rounded outwards, so a pixel the rectangle covers in part stays drawable. The minimum and
    // maximum are needed as the canvas flips y.
    PixelRect r{static_cast<int>(std::floor(std::min(a.x, b.x))),
                static_cast<int>(std::floor(std::min(a.y, b.y))), 0, 0};
    r.w = static_cast<int>(std::ceil(std::max(a.x, b.x))) - r.x;
    r.h = static_cast<int>(std::ceil(std::max(a.y, b.y))) - r.y;
    if (!clips_.empty()) {
        const PixelRect& o = clips_.back();
        const int x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const int x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        // A clip outside the enclosing one becomes empty but is still pushed, so that PopClip
        // stays in step.
        r = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    clips_.push_back(r);
    const SDL_Rect sdl{r.x, r.y, r.w, r.h};
    if (list)
        list->SetClip(&sdl);
    else
        SDL_RenderSetClipRect(renderer, &sdl);
}

void DrawContext::PopClip() {
    if (!clips_.empty())
        clips_.pop_back();
    // Each entry is already cut to those below it, so the top one alone restores the clip; null
    // turns clipping off.
    const SDL_Rect* clip = nullptr;
    SDL_Rect sdl{};
    if (!clips_.empty()) {
        const PixelRect& r = clips_.back();
        sdl = {r.x, r.y, r.w, r.h};
        clip = &sdl;
    }
    if (list)
        list->SetClip(clip);
    else
        SDL_RenderSetClipRect(renderer, clip);
}

}  // namespace marchbrute::engine::ui
