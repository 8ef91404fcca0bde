#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ui/node.h"
#include "goodies/event.h"

union SDL_Event;

namespace marchbrute::engine::ui {

class Canvas;
class Selectable;

enum class MoveDirection { Left, Right, Up, Down };
// Where a navigation step came from.
enum class NavigationSource { Keyboard, Gamepad };
// Why the selection changed: buttons react to navigation but not to a pointer's selection.
enum class SelectionCause { Pointer, Navigation, Code };

// Routes pointer input to the nodes of one canvas and keeps the current selection.
//
// Pointers (the mouse and each touch) are hit-tested against node rectangles, topmost first.
// Enter and exit go to every node of the hovered chain that changed (from the hit node up to
// the root); down, up and click go to the nearest node of the chain that handles pointer
// events, and a click happens when the press and the release land on the same handler. A
// touch enters on down and exits after up. Pressing on a selectable selects it; pressing on
// anything else clears the selection.
//
// The selection is one Selectable at a time; Navigate moves it to the neighbour in a
// direction (explicit links or, automatically, the best candidate by geometry) and Submit
// submits it. By default the canvas feeds arrow keys, Enter and a game controller's directional
// pad and south button in here; the input actions may switch that off and call Navigate and
// Submit themselves. Space is left to the game (it ends the turn), and so is every key the
// reserved-key test claims: one press never does two things. A navigation hook sees each
// step first and may take it (the board's square cursor does).
class EventSystem {
  public:
    explicit EventSystem(Canvas& canvas) : canvas_(canvas) {}

    // Pointer input, in canvas units.
    void PointerMoved(std::int64_t id, Vec2 position, bool isTouch = false);
    void PointerDown(std::int64_t id, Vec2 position, int button = PointerEvent::Left,
                     bool isTouch = false);
    void PointerUp(std::int64_t id, Vec2 position, int button = PointerEvent::Left,
                   bool isTouch = false);
    // The pointer left the window (or a touch was cancelled): everything it hovered is exited.
    void PointerLeft(std::int64_t id);
    // Re-tests every hovering pointer where it is (the tree moved under a still mouse).
    void RefreshHover();

    // The topmost raycast target at a point, or null.
    Node* Raycast(Vec2 position) const;
    // The node a pointer currently hovers (the hit node), or null.
    Node* Hovered(std::int64_t id = 0) const;

    // Selection.
    Selectable* CurrentSelected() const { return selected_; }
    void SetSelected(Selectable* selectable, SelectionCause cause = SelectionCause::Code);
    void ClearSelection(SelectionCause cause = SelectionCause::Code) {
        SetSelected(nullptr, cause);
    }
    // Moves the selection; with nothing selected, selects the first selectable. False when
    // nothing could be selected.
    bool Navigate(MoveDirection direction);
    // Submits the selected control; false when nothing is selected.
    bool Submit();
    // Selected when navigation starts from nothing.
    void SetFirstSelected(Selectable* selectable) { firstSelected_ = selectable; }
    // Keyboard and gamepad navigation stays among the selectables under this node (a screen
    // shown over others); null for the whole canvas.
    void SetNavigationScope(Node* scope) { scope_ = scope; }
    Node* NavigationScope() const { return scope_; }

    bool DefaultNavigationKeys() const { return defaultKeys_; }
    void SetDefaultNavigationKeys(bool on) { defaultKeys_ = on; }
    // Keys (SDL scancodes) the game uses for its own actions; they never navigate or submit.
    using ReservedKeyTest = std::function<bool(int scancode)>;
    void SetReservedKeys(ReservedKeyTest isReserved) { reservedKeys_ = std::move(isReserved); }
    // While a control waits for a key of its own (a key binder), the keys neither navigate nor
    // submit: the next key pressed is that control's. Only the holder releases it; a holder
    // deactivated or removed lets go of it.
    void TakeKeyboard(const Node* holder) { keyboardHolder_ = holder; }
    void ReleaseKeyboard(const Node* holder) {
        if (keyboardHolder_ == holder)
            keyboardHolder_ = nullptr;
    }
    bool IsKeyboardTaken() const { return keyboardHolder_ != nullptr; }
    // Sees every navigation step of the keys and the pad first; true when it handled the step.
    using NavigationHook = std::function<bool(MoveDirection, NavigationSource)>;
    void SetNavigationHook(NavigationHook hook) { navigationHook_ = std::move(hook); }
    // Text entry: while a sink is set, typed text (already composed by the system's input
    // method) and the erase key (Backspace) go to it, and the system's text input is on; Enter
    // submits the selection, or with nothing selected tells the sink the text is done. Ctrl+V
    // pastes the clipboard's text into the sink.
    struct TextEdit {
        std::string text;
        bool erase = false;
        bool submit = false;
    };
    using TextSink = std::function<void(const TextEdit&)>;
    void SetTextSink(TextSink sink);
    bool HasTextSink() const { return static_cast<bool>(textSink_); }
    // Feeds an SDL event in (window coordinates are converted by the canvas). True when the
    // event was used.
    bool HandleSdlEvent(const SDL_Event& event, float pixelRatio);

    // Lets go of every pointer, the selection, the first selection and the scope without telling
    // anyone: for a canvas going down, whose nodes and what they show may be gone already.
    void Abandon() {
        pointers_.clear();
        selected_ = nullptr;
        firstSelected_ = nullptr;
        scope_ = nullptr;
        keyboardHolder_ = nullptr;
        textSink_ = nullptr;
    }

    // Every selectable of the canvas that can take the selection now.
    std::vector<Selectable*> Candidates() const;
    // Drops every pointer's hold on a subtree. A subtree that stays on the canvas but can no
    // longer be hit (deactivated) tells its hovered nodes they were exited, hit node first.
    void Forget(Node* subtree, bool sendExits = false);

  private:
    struct PointerState {
        Vec2 position;
        bool isTouch = false;
        bool inside = true;          // over the window (the mouse may leave it)
        std::vector<Node*> hovered;  // hit node first, then its ancestors
        Node* pressed = nullptr;
        int pressedButton = -1;
    };
    void UpdateHover(std::int64_t id, PointerState& state, Node* hit, const PointerEvent& e);
    bool NavigateFrom(MoveDirection direction, NavigationSource source);
    static Node* HandlerFrom(Node* hit);

    Canvas& canvas_;
    std::map<std::int64_t, PointerState> pointers_;
    Selectable* selected_ = nullptr;
    Selectable* firstSelected_ = nullptr;
    Node* scope_ = nullptr;
    bool defaultKeys_ = true;
    ReservedKeyTest reservedKeys_;
    NavigationHook navigationHook_;
    const Node* keyboardHolder_ = nullptr;
    TextSink textSink_;
};

}  // namespace marchbrute::engine::ui
