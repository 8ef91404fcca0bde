/*
 * Turns the canvas's safe area into bottom and top insets during layout and re-stretches the node
 * by them when they differ from the last ones.
 */
#include "presentation/safe_area_sizer.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace marchbrute::presentation {

// For height 1000 and a safe area 900 high from y 40, bottom is 40 and top 60; an overhang counts
// as 0.
SafeAreaSizer::Insets SafeAreaSizer::InsetsFor(float screenHeight, engine::RectF safeArea) {
    const float bottom = std::max(0.0f, safeArea.y);
    const float top = std::max(0.0f, screenHeight - safeArea.h - safeArea.y);
    return {bottom, top};
}

SafeAreaSizer::SafeAreaSizer(engine::Vec2 referenceResolution, std::string name)
    : Node(std::move(name)), referenceResolution_(referenceResolution) {
    Stretch();
}

void SafeAreaSizer::ArrangeChildren() {
    engine::ui::Canvas* canvas = GetCanvas();
    if (canvas == nullptr)
        return;
    const engine::RectF area = canvas->SafeArea();
    // Before the canvas knows its screen, the whole of it is safe.
    const Insets insets = area.w > 0 && area.h > 0 ? InsetsFor(canvas->Size().y, area) : Insets{};
    if (insets == insets_)
        return;
    insets_ = insets;
    Stretch(0, 0, insets_.bottom, insets_.top);
}

}  // namespace marchbrute::presentation
