#pragma once

#include "engine/ui/node.h"

namespace marchbrute::engine {
struct Sprite;
}

namespace marchbrute::engine::ui {

// A picture: a sprite drawn over the rectangle and tinted by the colour (times the state tint
// and the group alpha), or a solid rectangle of the colour when there is no sprite. Simple
// images stretch or, with preserveAspect, fit the sprite inside the rectangle; sliced images
// keep the sprite's nine-slice corners at their size (times borderScale) and stretch the rest.
// SVG sprites are rasterised at the drawn size, so they stay sharp at any window size.
class Image : public Node {
  public:
    enum class Type { Simple, Sliced };

    explicit Image(std::string name = "Image", const Sprite* sprite = nullptr);

    const Sprite* GetSprite() const { return sprite_; }
    void SetSprite(const Sprite* sprite);
    Type GetType() const { return type_; }
    void SetType(Type type);
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool preserve);
    float BorderScale() const { return borderScale_; }
    void SetBorderScale(float scale);
    // Sizes the rectangle to the sprite's own size.

    float PreferredWidth() override;
    float PreferredHeight(float width) override;
    void DrawSelf(DrawContext& context, const Affine2& toPixels) override;
    // A plain rectangle or an upright picture without transparent pixels, at full opacity.
    bool HidesArea(const DrawContext& context, const Affine2& toPixels, const RectF& area) override;

  private:
    const Sprite* sprite_ = nullptr;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    float borderScale_ = 1;
};

}  // namespace marchbrute::engine::ui
