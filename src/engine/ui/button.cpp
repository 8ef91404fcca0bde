/*
 * Funnels a left click or a submit, after the base class's own handling, through Press, which
 * ignores both while inactive or not interactable.
 */
#include "engine/ui/button.h"

namespace marchbrute::engine::ui {

void Button::Press() {
    if (!IsActiveInHierarchy() || !IsInteractable())
        return;
    Clicked.Raise();
}

void Button::OnPointerClick(const PointerEvent& e) {
    Node::OnPointerClick(e);
    if (e.button == PointerEvent::Left)
        Press();
}

void Button::OnSubmit() {
    Selectable::OnSubmit();
    Press();
}

}  // namespace marchbrute::engine::ui
