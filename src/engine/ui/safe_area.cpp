/*
 * Turns the canvas's safe rectangle into anchors, as shares of the canvas size: an x of 40 on a
 * width of 800 gives 0.05.
 */
#include "engine/ui/safe_area.h"

#include "engine/ui/canvas.h"

namespace marchbrute::engine::ui {

void SafeArea::ArrangeChildren() {
    Canvas* canvas = GetCanvas();
    if (!canvas)
        return;
    const Vec2 size = canvas->Size();
    const RectF area = canvas->SafeArea();
    SetAnchors({area.x / size.x, area.y / size.y},
               {(area.x + area.w) / size.x, (area.y + area.h) / size.y});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

}  // namespace marchbrute::engine::ui
