/*
 * Maps whole steps to a share of the slider's width and back. Pointer and navigation input both
 * end in SetValue, which clamps, moves the parts through Arrange and then raises ValueChanged.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/image.h"

namespace marchbrute::engine::ui {

// The bounds may come in either order: (10, 0) gives the range 0 to 10, starting at 0.
Slider::Slider(int minimum, int maximum, std::string name)
    : Selectable(std::move(name)),
      minimum_(std::min(minimum, maximum)),
      maximum_(std::max(minimum, maximum)),
      value_(minimum_) {
    track_ = AddChild<Image>("Track");
    track_->SetAnchors({0, 0.5f}, {1, 0.5f});
    track_->SetSizeDelta({0, 10});
    fill_ = AddChild<Image>("Fill");
    fill_->SetAnchors({0, 0.5f}, {0, 0.5f});
    fill_->SetPivot({0, 0.5f});
    handle_ = AddChild<Image>("Handle");
    handle_->SetAnchors({0, 0.5f}, {0, 0.5f});
    handle_->SetSizeDelta({34, 34});
    Arrange();
}

void Slider::SetValue(int value) {
    // Clamped before the comparison, so asking for 15 when the value is already at a maximum of 10
    // raises nothing.
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_)
        return;
    SetValueWithoutNotify(value);
    ValueChanged.Raise(value_);
}

void Slider::SetValueWithoutNotify(int value) {
    value_ = std::clamp(value, minimum_, maximum_);
    Arrange();
}

void Slider::Arrange() {
    // A range of one value would divide by zero, so its handle rests at the left. In 0 to 10, a
    // value of 4 gives 0.4.
    const float share = maximum_ == minimum_ ? 0.0f
                                             : static_cast<float>(value_ - minimum_) /
                                                   static_cast<float>(maximum_ - minimum_);
    // The anchors follow the value, so the parts keep their place however the slider is sized.
    fill_->SetAnchors({0, 0.5f}, {share, 0.5f});
    fill_->SetSizeDelta({0, 10});
    handle_->SetAnchors({share, 0.5f}, {share, 0.5f});
    handle_->SetAnchoredPosition({0, 0});
}

void Slider::TakeValueAt(Vec2 world) {
    const RectF rect = Rect();
    if (rect.w <= 0)
        return;
    // With a rect from -100 and 200 wide, a local x of 25 gives 125 / 200 = 0.625; in 5 to 15 that
    // is 5 + round(6.25) = 11.
    const float share = std::clamp((InverseTransformPoint(world).x - rect.x) / rect.w, 0.0f, 1.0f);
    SetValue(minimum_ +
             static_cast<int>(std::lround(share * static_cast<float>(maximum_ - minimum_))));
}

void Slider::OnPointerDown(const PointerEvent& e) {
    // The base sets the press that OnPointerDrag relies on.
    Selectable::OnPointerDown(e);
    if (e.button == PointerEvent::Left && IsInteractable())
        TakeValueAt(e.position);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
    if (e.button == PointerEvent::Left && IsPressed() && IsInteractable())
        TakeValueAt(e.position);
}

Selectable* Slider::OnMove(MoveDirection direction) {
    if ((direction == MoveDirection::Left || direction == MoveDirection::Right) &&
        IsInteractable()) {
        Moved.Raise(direction);
        SetValue(value_ + (direction == MoveDirection::Right ? 1 : -1));
        // Returning itself keeps the selection here, even at the end of the range.
        return this;
    }
    return Selectable::OnMove(direction);
}

}  // namespace marchbrute::engine::ui
