/*
 * Draws a node's rectangle along one of three paths: a plain quad without a sprite, a nine-slice
 * for a sliced sprite with a border, or a single quad for the rest. The setters store a value and
 * mark the node dirty, and DrawSelf reads those values on the next draw. HidesArea repeats the
 * choices DrawSelf makes, so a change to one has to be matched in the other.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/ui/draw_context.h"

namespace marchbrute::engine::ui {

Image::Image(std::string name, const Sprite* sprite) : Node(std::move(name)), sprite_(sprite) {
    SetRaycastTarget(true);
}

void Image::SetSprite(const Sprite* sprite) {
    // Pointers are compared, not contents: setting the same sprite again after editing it in place
    // does not mark the node dirty.
    if (sprite == sprite_)
        return;
    sprite_ = sprite;
    MarkDirty();
}

void Image::SetType(Type type) {
    type_ = type;
    MarkDirty();
}

void Image::SetPreserveAspect(bool preserve) {
    preserveAspect_ = preserve;
    MarkDirty();
}

void Image::SetBorderScale(float scale) {
    borderScale_ = scale;
    MarkDirty();
}

float Image::PreferredWidth() {
    if (Layout().preferredWidth)
        return *Layout().preferredWidth;
    return sprite_ && type_ == Type::Simple ? sprite_->nativeSize.x : Rect().w;
}

float Image::PreferredHeight(float width) {
    if (Layout().preferredHeight)
        return *Layout().preferredHeight;
    // The width is ignored for a simple sprite: a 200 by 100 sprite asked at width 50 still
    // reports 100.
    return sprite_ && type_ == Type::Simple ? sprite_->nativeSize.y : Node::PreferredHeight(width);
}

void Image::DrawSelf(DrawContext& context, const Affine2& toPixels) {
    const Color color = Multiply(GetColor(), StateTint());
    RectF rect = Rect();
    if (!sprite_) {
        context.DrawQuad(nullptr, toPixels, rect, color);
        return;
    }
    if (type_ == Type::Sliced && !sprite_->border.IsZero()) {
        const SpriteBorder& b = sprite_->border;
        // Corners are borderScale_ times their native size, so the texture is requested at that
        // scale too. The fractions passed last are of the native size and do not change with it: a
        // left border of 10 on a sprite 40 wide is 0.25 at any scale.
        SDL_Texture* texture =
            context.SpriteTexture(*sprite_, sprite_->nativeSize * borderScale_, toPixels);
        const Vec2 n = sprite_->nativeSize;
        context.DrawSliced(texture, toPixels, rect, color, b.left * borderScale_,
                           b.right * borderScale_, b.bottom * borderScale_, b.top * borderScale_,
                           {b.left / n.x, b.bottom / n.y, b.right / n.x, b.top / n.y});
        return;
    }
    if (preserveAspect_ && rect.w > 0 && rect.h > 0) {
        const float aspect = sprite_->Aspect();
        // A 200 by 100 rectangle and a square sprite give 2 > 1, so the width becomes 100 and x
        // moves by 50.
        if (rect.w / rect.h > aspect) {
            const float w = rect.h * aspect;
            rect = {rect.x + (rect.w - w) * 0.5f, rect.y, w, rect.h};
        } else {
            const float h = rect.w / aspect;
            rect = {rect.x, rect.y + (rect.h - h) * 0.5f, rect.w, h};
        }
    }
    RectF shown;
    SDL_Texture* texture = context.ShownSpriteTexture(*sprite_, toPixels, rect, shown);
    context.DrawQuad(texture, toPixels, shown, color);
}

bool Image::HidesArea(const DrawContext& context, const Affine2& toPixels, const RectF& area) {
    // An aspect-fitted sprite can leave strips of the rectangle bare, so false is the cautious
    // answer.
    if (preserveAspect_ || (type_ == Type::Sliced && sprite_ && !sprite_->border.IsZero()))
        return false;
    // Drawn at 255 of 255, the picture replaces what is under it.
    if (Multiply(GetColor(), StateTint()).a * context.alpha < 254.5f / 255)
        return false;
    const RectF rect = Rect();
    const RectF pixels = DrawContext::UprightPixels(toPixels, rect);
    if (pixels.w <= 0 || pixels.x > area.x || pixels.y > area.y ||
        pixels.x + pixels.w < area.x + area.w || pixels.y + pixels.h < area.y + area.h)
        return false;
    RectF shown;
    return !sprite_ ||
           TextureCache::IsOpaque(context.ShownSpriteTexture(*sprite_, toPixels, rect, shown));
}

}  // namespace marchbrute::engine::ui
