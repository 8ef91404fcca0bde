#pragma once

#include "engine/ui/event_system.h"
#include "engine/ui/node.h"

namespace marchbrute::engine::ui {

// How a selectable finds its neighbours for keyboard and gamepad navigation.
struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    Selectable* up = nullptr;
    Selectable* down = nullptr;
    Selectable* left = nullptr;
    Selectable* right = nullptr;
    // Automatic and one-axis modes: from the last control, go round to the first.
    bool wrapAround = false;
};

// A control that can take the selection: it reacts to the pointer (hover, press) and to
// keyboard and gamepad navigation (select, deselect, submit), and shows its state by tinting a
// target node (itself unless set): normal, highlighted (hovered), pressed, selected and
// disabled tints, faded over a short time. It is interactable only while it and every
// canvas group above it (up to one that ignores its parents) are interactable.
class Selectable : public Node {
  public:
    explicit Selectable(std::string name = "Selectable");
    ~Selectable() override;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // Interactable here and in every group above.
    bool IsInteractable() const;
    bool IsSelected() const;
    // A canvas group above changed its interactable state.
    void OnGroupChanged() {
        RefreshState();
        OnInteractableChanged();
    }
    bool IsHovered() const { return hovered_; }
    bool IsPressed() const { return pressed_; }

    Navigation& GetNavigation() { return navigation_; }
    void SetNavigation(Navigation navigation) { navigation_ = navigation; }
    // The neighbour in a direction, or null.
    Selectable* FindSelectable(MoveDirection direction);
    // Selects this control through the canvas's event system.
    void Select(SelectionCause cause = SelectionCause::Code);

    struct Tints {
        Color normal = Color::White();
        Color highlighted = Color::FromRgba8(245, 245, 245);
        Color pressed = Color::FromRgba8(200, 200, 200);
        Color selected = Color::FromRgba8(245, 245, 245);
        Color disabled = Color::FromRgba8(200, 200, 200, 128);
        float fadeDuration = 0.1f;
    };
    Tints& GetTints() { return tints_; }
    void SetTints(Tints tints) {
        tints_ = tints;
        RefreshState(true);
    }
    void SetTargetGraphic(Node* target) {
        target_ = target;
        RefreshState(true);
    }
    Node* TargetGraphic() const { return target_ ? target_ : const_cast<Selectable*>(this); }

    goodies::Event<SelectionCause> Selected;
    goodies::Event<SelectionCause> Deselected;
    goodies::Event<> Submitted;
    goodies::Event<MoveDirection> Moved;

    virtual void OnSelect(SelectionCause cause);
    virtual void OnDeselect(SelectionCause cause);
    virtual void OnSubmit();
    // Navigation from this control; returns the control the selection should move to.
    virtual Selectable* OnMove(MoveDirection direction);
    // This control, or a group above it, became interactable or stopped being so.
    virtual void OnInteractableChanged() {}

    bool HandlesPointerEvents() const override { return true; }
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    bool Tick(double delta) override;
    void OnDisable() override;

  protected:
    void RefreshState(bool instant = false);

  private:
    Color TintForState() const;

    bool interactable_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
    Navigation navigation_;
    Tints tints_;
    Node* target_ = nullptr;
    Color tintFrom_ = Color::White();
    Color tintTo_ = Color::White();
    float tintTime_ = 0;
};

}  // namespace marchbrute::engine::ui
