#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/ui/node.h"

namespace marchbrute::presentation {

// Keeps the game's interface clear of a screen's cut-outs: a notch or camera at the top, a
// gesture bar at the bottom. It stretches over its parent (the full screen) less the cut-outs,
// so what it holds stays inside the safe area; the sides are left alone. The design height the
// interface is composed for grows by the cut-outs (`ReferenceResolution`), so a screen scaled
// from it keeps the design height inside the safe area. It follows the canvas's safe area
// whenever the layout runs (a resize, a rotation).
class SafeAreaSizer final : public engine::ui::Node {
  public:
    struct Insets {
        float bottom = 0;
        float top = 0;
        bool operator==(const Insets&) const = default;
    };
    // The cut-outs of a screen `screenHeight` units high whose safe area, in the same units
    // with y from the bottom, is `safeArea`.
    static Insets InsetsFor(float screenHeight, engine::RectF safeArea);

    SafeAreaSizer(engine::Vec2 referenceResolution, std::string name = "SafeArea");

    const Insets& CurrentInsets() const { return insets_; }
    // The authored design size, grown by the cut-outs.
    engine::Vec2 ReferenceResolution() const {
        return {referenceResolution_.x, referenceResolution_.y + insets_.bottom + insets_.top};
    }
    void ArrangeChildren() override;

  private:
    engine::Vec2 referenceResolution_;
    Insets insets_;
};

}  // namespace marchbrute::presentation
