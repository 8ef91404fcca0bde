#pragma once

#include "engine/ui/selectable.h"

namespace marchbrute::engine::ui {

// A selectable that performs an action: a left click or tap released over it, or a submit
// while it is selected, raises Clicked (when interactable). Its look is whatever children it
// has (an image, a label); the state tint goes to the target graphic.
class Button : public Selectable {
  public:
    explicit Button(std::string name = "Button") : Selectable(std::move(name)) {}

    goodies::Event<> Clicked;
    // Performs the click as if the button had been pressed (input actions use this).
    void Press();

    void OnPointerClick(const PointerEvent& e) override;
    void OnSubmit() override;
};

}  // namespace marchbrute::engine::ui
