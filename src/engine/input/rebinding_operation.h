#pragma once

#include "engine/input/input_control.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::engine {

class InputAction;
class InputSystem;

// An interactive rebinding: waits for the player to press a control, and binds it to one
// binding of an action. Set it up, Start it, and keep it alive while it waits; destroying it
// cancels it without callbacks.
//
// The first control pressed past the press point that passes every filter wins: it must match
// one of the include paths (when any are given), none of the exclusions, and the action's
// expected control type (a Button action takes buttons, triggers and stick directions; a
// Vector2 action takes sticks and the d-pad). Positions and motion are never picked. A press
// on a cancel path cancels instead. The press that completes or cancels the operation is
// consumed: no action sees it.
//
// On completion the chosen path is applied as an override of the target binding, unless an
// OnApplyBinding handler is set, which then applies it itself; OnComplete follows. Cancel (or a
// cancel path) calls OnCancel. Handlers run on the frame thread, inside InputSystem::Update or
// inside Cancel, and may destroy the operation.
class RebindingOperation {
  public:
    RebindingOperation(InputSystem& system, InputAction& action);
    ~RebindingOperation();
    RebindingOperation(const RebindingOperation&) = delete;
    RebindingOperation& operator=(const RebindingOperation&) = delete;

    // The binding to rebind, by its index among the action's bindings; the first by default.
    RebindingOperation& WithTargetBinding(std::size_t bindingIndex);
    // Paths are control paths ("<Keyboard>", "<Keyboard>/escape", "<Gamepad>/dpad"); a path
    // that does not parse is a programming error (std::invalid_argument).
    RebindingOperation& WithControlsHavingToMatchPath(std::string_view path);
    RebindingOperation& WithControlsExcluding(std::string_view path);
    RebindingOperation& WithCancelingThrough(std::string_view path);
    // "Button", "Axis", "Vector2", or empty for any; the action's own type by default.
    RebindingOperation& WithExpectedControlType(std::string type);
    RebindingOperation& OnApplyBinding(
        std::function<void(RebindingOperation&, const std::string& path)> handler);
    RebindingOperation& OnComplete(std::function<void(RebindingOperation&)> handler);
    RebindingOperation& OnCancel(std::function<void(RebindingOperation&)> handler);

    // Starts waiting. Starting a running operation does nothing; a finished one starts anew.
    RebindingOperation& Start();
    void Cancel();

    bool IsStarted() const { return started_; }
    bool IsCompleted() const { return completed_; }
    bool IsCancelled() const { return cancelled_; }
    // The chosen control's path, such as "<Keyboard>/e", once completed.
    const std::string& SelectedControlPath() const { return selectedPath_; }
    InputAction* Action() const { return action_; }
    std::size_t TargetBinding() const { return bindingIndex_; }

  private:
    friend class InputSystem;

    // A control changed; returns true when the change was used up.
    bool Offer(DeviceLayout layout, int control, ControlValue previous, ControlValue current,
               bool candidate);
    bool KindAccepted(ControlKind kind) const;
    void Finish();
    // The asset or system went away: stop without callbacks.
    void Abandon();

    InputSystem* system_;
    InputAction* action_;
    std::size_t bindingIndex_ = 0;
    std::vector<ControlPath> includes_;
    std::vector<ControlPath> excludes_;
    std::vector<ControlPath> cancels_;
    std::string expectedType_;
    std::function<void(RebindingOperation&, const std::string&)> onApply_;
    std::function<void(RebindingOperation&)> onComplete_;
    std::function<void(RebindingOperation&)> onCancel_;
    bool started_ = false;
    bool completed_ = false;
    bool cancelled_ = false;
    std::string selectedPath_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace marchbrute::engine
