#pragma once

#include "engine/ui/selectable.h"

namespace marchbrute::engine::ui {

class Image;

// A horizontal slider over whole steps from a minimum to a maximum: a track, the filled part of
// it and a handle. Pressing anywhere on it takes the value under the pointer and dragging
// follows the pointer; while it is selected, left and right step the value (up and down navigate
// away as usual). `ValueChanged` is raised with the new value whenever it changes, by the player
// or by `SetValue`; `SetValueWithoutNotify` only moves the handle.
//
// Invariant: Minimum() <= Value() <= Maximum().
class Slider : public Selectable {
  public:
    Slider(int minimum, int maximum, std::string name = "Slider");

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Value() const { return value_; }
    // Clamped into the range.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);

    Image& Track() const { return *track_; }
    Image& Fill() const { return *fill_; }
    Image& Handle() const { return *handle_; }

    goodies::Event<int> ValueChanged;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    Selectable* OnMove(MoveDirection direction) override;

  private:
    void TakeValueAt(Vec2 world);
    void Arrange();

    int minimum_;
    int maximum_;
    int value_;
    Image* track_;
    Image* fill_;
    Image* handle_;
};

}  // namespace marchbrute::engine::ui
