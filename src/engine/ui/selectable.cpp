/*
 * Keeps a control's hover, press and interactable state and shows it as a tint, and finds the
 * neighbour that navigation should go to. Pointer and selection handlers change the state and then
 * call RefreshState, which picks a tint and either applies it at once or starts a fade that Tick
 * carries on. The selection itself is held by the canvas's event system, so IsSelected asks there.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace marchbrute::engine::ui {

Selectable::Selectable(std::string name) : Node(std::move(name)) {
    SetRaycastTarget(true);
}

Selectable::~Selectable() = default;

void Selectable::SetInteractable(bool interactable) {
    if (interactable_ == interactable)
        return;
    interactable_ = interactable;
    // A selected control keeps the selection while it cannot be used (a button disabled for
    // the enemies' turn is still where the gamepad left it).
    if (!interactable)
        pressed_ = false;
    RefreshState();
    OnInteractableChanged();
}

bool Selectable::IsInteractable() const {
    if (!interactable_)
        return false;
    // A group that ignores its parents still counts itself, as its own state is tested before the
    // walk stops.
    for (const Node* n = Parent(); n; n = n->Parent()) {
        if (const auto* group = dynamic_cast<const CanvasGroup*>(n)) {
            if (!group->Interactable())
                return false;
            if (group->IgnoreParentGroups())
                break;
        }
    }
    return true;
}

bool Selectable::IsSelected() const {
    const Canvas* canvas = GetCanvas();
    return canvas && const_cast<Canvas*>(canvas)->Events().CurrentSelected() == this;
}

void Selectable::Select(SelectionCause cause) {
    if (Canvas* canvas = GetCanvas())
        canvas->Events().SetSelected(this, cause);
}

Selectable* Selectable::FindSelectable(MoveDirection direction) {
    switch (navigation_.mode) {
        case Navigation::Mode::None:
            return nullptr;
        // Explicit links are returned as they are, null included, with no search to fall back on.
        case Navigation::Mode::Explicit:
            switch (direction) {
                case MoveDirection::Up:
                    return navigation_.up;
                case MoveDirection::Down:
                    return navigation_.down;
                case MoveDirection::Left:
                    return navigation_.left;
                case MoveDirection::Right:
                    return navigation_.right;
            }
            return nullptr;
        // The one-axis modes only refuse the other axis; along their own they search as Automatic
        // does.
        case Navigation::Mode::Horizontal:
            if (direction == MoveDirection::Up || direction == MoveDirection::Down)
                return nullptr;
            break;
        case Navigation::Mode::Vertical:
            if (direction == MoveDirection::Left || direction == MoveDirection::Right)
                return nullptr;
            break;
        case Navigation::Mode::Automatic:
            break;
    }
    Canvas* canvas = GetCanvas();
    if (!canvas)
        return nullptr;
    const Vec2 dir = direction == MoveDirection::Left    ? Vec2{-1, 0}
                     : direction == MoveDirection::Right ? Vec2{1, 0}
                     : direction == MoveDirection::Up    ? Vec2{0, 1}
                                                         : Vec2{0, -1};
    // Start from the edge of this rectangle that faces the direction, so a wide neighbour
    // beside a tall control is preferred over one far ahead.
    const RectF rect = Rect();
    const Vec2 localEdge{rect.Center().x + dir.x * rect.w * 0.5f,
                         rect.Center().y + dir.y * rect.h * 0.5f};
    const Vec2 origin = TransformPoint(localEdge);
    Selectable* best = nullptr;
    float bestScore = 0;
    Selectable* farthest = nullptr;
    float farthestDot = 0;
    float farthestAcross = 0;
    for (Selectable* candidate : canvas->Events().Candidates()) {
        if (candidate == this || candidate->navigation_.mode == Navigation::Mode::None)
            continue;
        const Vec2 delta = candidate->WorldCenter() - origin;
        const float dot = Vec2::Dot(dir, delta);
        if (dot > 0) {
            // Nearer and more straight ahead scores higher: dot / distance squared.
            const float score = dot / delta.SqrLength();
            // Going right, a control at (100, 0) scores 100 / 10000 = 0.01 and one at (100, 100)
            // scores 100 / 20000 = 0.005, so the straight one wins. On a tie the earlier candidate
            // stays.
            if (score > bestScore) {
                bestScore = score;
                best = candidate;
            }
        } else if (navigation_.wrapAround) {
            // Wrapping goes to the far side, to the control most in line with this one.
            const float back = -dot;
            const float across = std::abs(dir.x != 0 ? delta.y : delta.x);
            // Distances within half a unit count as the same column or row, where the smaller
            // sideways offset decides. With 300 held, 300.3 wins only if it is more in line, while
            // 301 wins outright.
            if (!farthest || back > farthestDot + 0.5f ||
                (back > farthestDot - 0.5f && across < farthestAcross)) {
                farthestDot = back;
                farthestAcross = across;
                farthest = candidate;
            }
        }
    }
    // A control ahead beats wrapping, however far away it is.
    return best ? best : farthest;
}

// Only names the destination and leaves moving the selection to the caller. Moved is raised even
// when there is no neighbour.
Selectable* Selectable::OnMove(MoveDirection direction) {
    Moved.Raise(direction);
    return FindSelectable(direction);
}

// Listeners run before the tint is chosen, so a state they change is already counted in it.
void Selectable::OnSelect(SelectionCause cause) {
    Selected.Raise(cause);
    RefreshState();
}

void Selectable::OnDeselect(SelectionCause cause) {
    Deselected.Raise(cause);
    RefreshState();
}

void Selectable::OnSubmit() {
    Submitted.Raise();
}

void Selectable::OnPointerEnter(const PointerEvent& e) {
    // Recorded for a disabled control as well, so one that is enabled under the pointer shows its
    // highlight.
    hovered_ = true;
    Node::OnPointerEnter(e);
    RefreshState();
}

void Selectable::OnPointerExit(const PointerEvent& e) {
    // The press is left alone, so a control held while the pointer slides off keeps its pressed
    // tint.
    hovered_ = false;
    Node::OnPointerExit(e);
    RefreshState();
}

void Selectable::OnPointerDown(const PointerEvent& e) {
    if (e.button == PointerEvent::Left && IsInteractable())
        pressed_ = true;
    Node::OnPointerDown(e);
    RefreshState();
}

void Selectable::OnPointerUp(const PointerEvent& e) {
    // Not tied to being interactable, unlike the press, so a release can't leave the control stuck
    // as pressed.
    if (e.button == PointerEvent::Left)
        pressed_ = false;
    Node::OnPointerUp(e);
    RefreshState();
}

void Selectable::OnDisable() {
    hovered_ = false;
    pressed_ = false;
    RefreshState(true);
}

// The order of the tests is the priority: a control that is both hovered and selected shows the
// highlighted tint, and a disabled one shows no other.
Color Selectable::TintForState() const {
    if (!IsInteractable())
        return tints_.disabled;
    if (pressed_)
        return tints_.pressed;
    if (hovered_)
        return tints_.highlighted;
    if (IsSelected())
        return tints_.selected;
    return tints_.normal;
}

void Selectable::RefreshState(bool instant) {
    const Color target = TintForState();
    Node* graphic = TargetGraphic();
    if (instant || tints_.fadeDuration <= 0 || !GetCanvas()) {
        tintTo_ = target;
        // Marks the fade as finished, so a tick still to come lands on the target and ends instead
        // of resuming the old fade.
        tintTime_ = tints_.fadeDuration;
        graphic->SetStateTint(target);
        return;
    }
    // A fade to this tint is running or done; starting again would only stretch it.
    if (target == tintTo_)
        return;
    // Starting from the tint on show keeps an interrupted fade from jumping.
    tintFrom_ = graphic->StateTint();
    tintTo_ = target;
    tintTime_ = 0;
    GetCanvas()->AddTicker(this);
}

// With a fade of 0.1 seconds, 0.05 seconds in gives t = 0.5, halfway between the tints. The result
// is false once t reaches 1.
bool Selectable::Tick(double delta) {
    tintTime_ += static_cast<float>(delta);
    const float t =
        tints_.fadeDuration > 0 ? std::min(1.0f, tintTime_ / tints_.fadeDuration) : 1.0f;
    TargetGraphic()->SetStateTint(Color::Lerp(tintFrom_, tintTo_, t));
    return t < 1.0f;
}

}  // namespace marchbrute::engine::ui
