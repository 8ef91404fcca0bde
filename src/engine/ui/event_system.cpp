/*
 * Turns SDL mouse, touch, key and gamepad events into calls on the nodes of one canvas. Pointer
 * input is hit-tested, then compared with the chain of nodes that pointer hovered before, and the
 * press, drag, release and click calls follow from the handler stored at press time. Key and pad
 * steps move a single selection, which pointer presses share. Node handlers may call back in and
 * change this state, so the fields are generally updated before a handler runs and read again
 * after it. Nodes are held as plain pointers, so a subtree must be passed to Forget before its
 * nodes go away.
 */
#include "engine/ui/event_system.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"

namespace marchbrute::engine::ui {

namespace {
// The hit node comes first and the root last; a null hit gives an empty chain, which UpdateHover
// treats as hovering nothing.
std::vector<Node*> ChainOf(Node* hit) {
    std::vector<Node*> chain;
    for (Node* n = hit; n; n = n->Parent())
        chain.push_back(n);
    return chain;
}

// Climbs from the hit node, so a press on a label inside a button finds the button.
Selectable* SelectableFrom(Node* hit) {
    for (Node* n = hit; n; n = n->Parent())
        if (auto* s = dynamic_cast<Selectable*>(n))
            return s;
    return nullptr;
}
}  // namespace

Node* EventSystem::HandlerFrom(Node* hit) {
    for (Node* n = hit; n; n = n->Parent())
        if (n->HandlesPointerEvents())
            return n;
    return nullptr;
}

// Layout is settled first because the hit test works on node rectangles.
Node* EventSystem::Raycast(Vec2 position) const {
    canvas_.EnsureLayout();
    return canvas_.Root().HitRecursive(position);
}

// Uses find rather than operator[], so asking about an unknown pointer adds no entry for it.
Node* EventSystem::Hovered(std::int64_t id) const {
    const auto it = pointers_.find(id);
    return it == pointers_.end() || it->second.hovered.empty() ? nullptr
                                                               : it->second.hovered.front();
}

// Sends only the difference between two chains. Going from [A, P, Root] to [B, P, Root] exits A
// and enters B, while P and Root hear nothing. Exits run from the hit node outwards, then enters
// run from the root inwards, so a parent is entered before its child.
void EventSystem::UpdateHover(std::int64_t, PointerState& state, Node* hit, const PointerEvent& e) {
    std::vector<Node*> chain = ChainOf(hit);
    if (chain == state.hovered)
        return;
    const std::vector<Node*> old = std::move(state.hovered);
    // Stored before any handler runs, so Hovered already answers with the new node. The loops
    // below walk local copies, so a handler that edits state.hovered doesn't disturb them.
    state.hovered = chain;
    for (Node* n : old)
        if (std::find(chain.begin(), chain.end(), n) == chain.end())
            n->OnPointerExit(e);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (std::find(old.begin(), old.end(), *it) == old.end())
            (*it)->OnPointerEnter(e);
}

void EventSystem::PointerMoved(std::int64_t id, Vec2 position, bool isTouch) {
    PointerState& state = pointers_[id];
    state.position = position;
    state.isTouch = isTouch;
    state.inside = true;
    if (isTouch && !state.pressed && state.hovered.empty())
        return;  // a finger that is not down hovers nothing
    // With no button held pressedButton is -1, and the event then carries Left.
    const PointerEvent e{
        position, state.pressedButton < 0 ? PointerEvent::Left : state.pressedButton, isTouch, id};
    UpdateHover(id, state, Raycast(position), e);
    // Looked up again after the hover handlers: a press they dropped through Forget gets no drag.
    // The drag goes to the node that was pressed, wherever the pointer is now.
    if (Node* pressed = pointers_[id].pressed)
        pressed->OnPointerDrag(e);
}

void EventSystem::PointerDown(std::int64_t id, Vec2 position, int button, bool isTouch) {
    PointerState& state = pointers_[id];
    state.position = position;
    state.isTouch = isTouch;
    const PointerEvent e{position, button, isTouch, id};
    Node* hit = Raycast(position);
    UpdateHover(id, state, hit, e);
    Node* handler = HandlerFrom(hit);
    // Recorded before the selection changes, because a selection handler may call Forget on this
    // node. That nulls state.pressed, and the test at the end then withholds OnPointerDown.
    state.pressed = handler;
    state.pressedButton = button;
    // Only the left button touches the selection. An interactable selectable takes it, a press
    // that finds no selectable clears it, and one that finds a selectable that isn't interactable
    // leaves it as it was.
    if (button == PointerEvent::Left) {
        Selectable* selectable = SelectableFrom(hit);
        if (selectable && selectable->IsInteractable())
            SetSelected(selectable, SelectionCause::Pointer);
        else if (!selectable)
            ClearSelection(SelectionCause::Pointer);
    }
    if (handler && state.pressed == handler)
        handler->OnPointerDown(e);
}

void EventSystem::PointerUp(std::int64_t id, Vec2 position, int button, bool isTouch) {
    PointerState& state = pointers_[id];
    state.position = position;
    const PointerEvent e{position, button, isTouch, id};
    // The node under the release is found before any handler can move the tree; a click needs it
    // to be the pressed handler, and the button to be the one pressed.
    Node* handlerNow = HandlerFrom(Raycast(position));
    Node* pressed = state.pressed;
    const int pressedButton = state.pressedButton;
    state.pressed = nullptr;
    state.pressedButton = -1;
    if (pressed) {
        pressed->OnPointerUp(e);
        // The handler may have been forgotten (destroyed) by its own release handler.
        if (handlerNow == pressed && pressedButton == button)
            pressed->OnPointerClick(e);
    }
    // A lifted finger hovers nothing, so its whole chain is exited and its entry removed. The
    // mouse is tested again, since the release handlers may have changed what lies under it.
    if (isTouch)
        PointerLeft(id);
    else
        UpdateHover(id, pointers_[id], Raycast(position), e);
}

// An unknown pointer is ignored. A mouse keeps its entry, and with it any press, so a drag can go
// on when it returns.
void EventSystem::PointerLeft(std::int64_t id) {
    const auto it = pointers_.find(id);
    if (it == pointers_.end())
        return;
    PointerState& state = it->second;
    state.inside = false;
    const PointerEvent e{state.position, PointerEvent::Left, state.isTouch, id};
    UpdateHover(id, state, nullptr, e);
    // Comes last because state refers into the entry being erased.
    if (state.isTouch)
        pointers_.erase(id);
}

void EventSystem::RefreshHover() {
    for (auto& [id, state] : pointers_) {
        // A still mouse sees what moved under it; a lifted finger and a mouse outside do not.
        if (state.isTouch || !state.inside)
            continue;
        UpdateHover(id, state, Raycast(state.position),
                    {state.position, PointerEvent::Left, false, id});
    }
}

void EventSystem::SetSelected(Selectable* selectable, SelectionCause cause) {
    if (selectable == selected_)
        return;
    Selectable* old = selected_;
    // Changed before OnDeselect runs, so that handler sees the new selection. If it selects
    // something else, the test below fails and the superseded control gets no OnSelect.
    selected_ = selectable;
    if (old)
        old->OnDeselect(cause);
    if (selected_ == selectable && selectable)
        selectable->OnSelect(cause);
}

// The order is that of Visit, and Navigate relies on it when it takes the front one.
std::vector<Selectable*> EventSystem::Candidates() const {
    std::vector<Selectable*> result;
    Node& root = scope_ != nullptr ? *scope_ : canvas_.Root();
    root.Visit([&](Node& n) {
        if (auto* s = dynamic_cast<Selectable*>(&n))
            if (s->IsActiveInHierarchy() && s->IsInteractable())
                result.push_back(s);
    });
    return result;
}

// With no active selection, the step only picks a starting control and the direction is unused:
// firstSelected_ if it is active and interactable, otherwise the first candidate.
bool EventSystem::Navigate(MoveDirection direction) {
    canvas_.EnsureLayout();
    if (!selected_ || !selected_->IsActiveInHierarchy()) {
        Selectable* first = firstSelected_;
        if (!first || !first->IsActiveInHierarchy() || !first->IsInteractable()) {
            const auto candidates = Candidates();
            first = candidates.empty() ? nullptr : candidates.front();
        }
        if (!first)
            return false;
        SetSelected(first, SelectionCause::Navigation);
        return true;
    }
    Selectable* next = selected_->OnMove(direction);
    if (next && next != selected_)
        SetSelected(next, SelectionCause::Navigation);
    // True even when there was no neighbour to move to: a step with a live selection counts as
    // used.
    return true;
}

bool EventSystem::NavigateFrom(MoveDirection direction, NavigationSource source) {
    if (navigationHook_ && navigationHook_(direction, source))
        return true;
    return Navigate(direction);
}

bool EventSystem::Submit() {
    if (!selected_ || !selected_->IsActiveInHierarchy())
        return false;
    selected_->OnSubmit();
    return true;
}

// The selection is dropped without OnDeselect, unlike in SetSelected. Exits are sent only if asked
// for, each with its pointer's last position.
void EventSystem::Forget(Node* subtree, bool sendExits) {
    std::vector<std::pair<Node*, PointerEvent>> exited;
    for (auto& [id, state] : pointers_) {
        const PointerEvent e{state.position, PointerEvent::Left, state.isTouch, id};
        std::erase_if(state.hovered, [&](Node* n) {
            if (!n->IsDescendantOf(subtree))
                return false;
            if (sendExits)
                exited.emplace_back(n, e);
            return true;
        });
        if (state.pressed && state.pressed->IsDescendantOf(subtree))
            state.pressed = nullptr;
    }
    if (selected_ && selected_->IsDescendantOf(subtree))
        selected_ = nullptr;
    if (firstSelected_ && firstSelected_->IsDescendantOf(subtree))
        firstSelected_ = nullptr;
    if (scope_ && scope_->IsDescendantOf(subtree))
        scope_ = nullptr;
    if (keyboardHolder_ && keyboardHolder_->IsDescendantOf(subtree))
        keyboardHolder_ = nullptr;
    // Told last: an exit handler may change the tree or the pointers.
    for (const auto& [node, e] : exited)
        node->OnPointerExit(e);
}

void EventSystem::SetTextSink(TextSink sink) {
    // Read before the move overwrites the sink. Replacing one sink by another leaves text input
    // running.
    const bool wasOn = static_cast<bool>(textSink_);
    textSink_ = std::move(sink);
    // The system's input method (and an on-screen keyboard) is up only while text is wanted.
    if (textSink_ && !wasOn)
        SDL_StartTextInput();
    else if (!textSink_ && wasOn)
        SDL_StopTextInput();
}

bool EventSystem::HandleSdlEvent(const SDL_Event& event, float pixelRatio) {
    auto toCanvas = [&](float x, float y) {
        // Window coordinates become pixels first: with a ratio of 2, (100, 50) is pixel (200,
        // 100).
        return canvas_.PixelToCanvas({x * pixelRatio, y * pixelRatio});
    };
    auto button = [](Uint8 b) {
        return b == SDL_BUTTON_RIGHT    ? PointerEvent::Right
               : b == SDL_BUTTON_MIDDLE ? PointerEvent::Middle
                                        : PointerEvent::Left;
    };
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // SDL can also report a touch as mouse events under this id; taking them would handle
            // one tap twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                return false;
            PointerMoved(0, toCanvas(static_cast<float>(event.motion.x),
                                     static_cast<float>(event.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID)
                return false;
            PointerDown(
                0, toCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                button(event.button.button));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID)
                return false;
            PointerUp(
                0, toCanvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
                button(event.button.button));
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                PointerLeft(0);
                return true;
            }
            return false;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const Vec2 pixels = canvas_.PixelSize();
            // SDL gives finger positions as fractions of the window, so 0.5 across 1920 pixels is
            // 960; pixelRatio plays no part.
            const Vec2 at =
                canvas_.PixelToCanvas({event.tfinger.x * pixels.x, event.tfinger.y * pixels.y});
            // Shifted by one because id 0 is the mouse: finger 0 becomes pointer 1.
            const std::int64_t id = static_cast<std::int64_t>(event.tfinger.fingerId) + 1;
            if (event.type == SDL_FINGERDOWN)
                PointerDown(id, at, PointerEvent::Left, true);
            else if (event.type == SDL_FINGERUP)
                PointerUp(id, at, PointerEvent::Left, true);
            else
                PointerMoved(id, at, true);
            return true;
        }
        case SDL_TEXTINPUT:
            if (!textSink_)
                return false;
            textSink_({event.text.text, false, false});
            return true;
        case SDL_KEYDOWN: {
            // The sink's keys are tested before the navigation rules, so they work even with the
            // default keys off or reserved.
            if (textSink_ && event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) {
                textSink_({"", true, false});
                return true;
            }
            // With a control selected this is passed over, and Enter can go on to Submit below. A
            // held key ends the text just once.
            if (textSink_ && selected_ == nullptr && !event.key.repeat &&
                (event.key.keysym.scancode == SDL_SCANCODE_RETURN ||
                 event.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
                textSink_({"", false, true});
                return true;
            }
            if (textSink_ && event.key.keysym.scancode == SDL_SCANCODE_V &&
                (event.key.keysym.mod & KMOD_CTRL) != 0) {
                if (char* pasted = SDL_GetClipboardText()) {
                    // Copied so that SDL's buffer can be freed before the sink runs. Ctrl+V counts
                    // as used even when there is nothing to paste.
                    const std::string text = pasted;
                    SDL_free(pasted);
                    if (!text.empty())
                        textSink_({text, false, false});
                }
                return true;
            }
            // Must follow the Ctrl+V test, since it turns away keys held with Ctrl, Alt or the GUI
            // key.
            if (!defaultKeys_ || keyboardHolder_ != nullptr ||
                (event.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) != 0)
                return false;
            if (reservedKeys_ && reservedKeys_(event.key.keysym.scancode))
                return false;
            constexpr auto keys = NavigationSource::Keyboard;
            // By the keys' places, as the game's actions read them.
            switch (event.key.keysym.scancode) {
                case SDL_SCANCODE_LEFT:
                    return NavigateFrom(MoveDirection::Left, keys);
                case SDL_SCANCODE_RIGHT:
                    return NavigateFrom(MoveDirection::Right, keys);
                case SDL_SCANCODE_UP:
                    return NavigateFrom(MoveDirection::Up, keys);
                case SDL_SCANCODE_DOWN:
                    return NavigateFrom(MoveDirection::Down, keys);
                case SDL_SCANCODE_RETURN:
                case SDL_SCANCODE_KP_ENTER:
                    // A held Enter submits once, while held arrows keep stepping.
                    return !event.key.repeat && Submit();
                default:
                    return false;
            }
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            // The pad heeds just this switch; the reserved-key test and the keyboard holder apply
            // to keys.
            if (!defaultKeys_)
                return false;
            constexpr auto pad = NavigationSource::Gamepad;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    return NavigateFrom(MoveDirection::Left, pad);
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    return NavigateFrom(MoveDirection::Right, pad);
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    return NavigateFrom(MoveDirection::Up, pad);
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    return NavigateFrom(MoveDirection::Down, pad);
                case SDL_CONTROLLER_BUTTON_A:
                    return Submit();
                default:
                    return false;
            }
        }
        default:
            return false;
    }
}

}  // namespace marchbrute::engine::ui
