#pragma once

#include "engine/input/input_binding.h"
#include "engine/input/input_control.h"
#include "goodies/event.h"
#include "goodies/vector2.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::engine {

class InputAction;
class InputActionMap;
class InputSystem;

// How an action turns its controls into phases:
// - Button: started and performed the moment a bound control is pressed past the press point,
//   cancelled when it is released; a control already held when the action is enabled counts
//   only after it is released and pressed again (unless the action checks its initial state).
// - Value: started and performed when the strongest bound control leaves zero, performed again
//   on every change of value, cancelled when it returns to zero.
// - PassThrough: performed on every change of any bound control, with that control's value
//   (except changes that stay at zero after processing); it never starts and is cancelled only
//   when disabled.
enum class InputActionType { Value, Button, PassThrough };

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Cancelled };

// What a phase event tells its handlers.
struct InputActionContext {
    InputAction* action = nullptr;
    InputActionPhase phase = InputActionPhase::Waiting;
    // The control that caused the phase, such as "<Keyboard>/space"; empty when none did
    // (a cancel because the action was disabled).
    std::string controlPath;
    ControlValue value;
    ControlKind kind = ControlKind::Button;

    bool ReadButton() const { return value.Magnitude(kind) >= PressPoint; }
    float ReadFloat() const;
    goodies::Vector2 ReadVector2() const { return {value.x, value.y}; }
};

// A named action of an action map: the bindings that feed it, its phase and its current value.
// It is owned by its map and lives as long as the asset. Its phase events are raised on the
// frame thread from InputSystem::Update (and from Disable and binding changes, which cancel an
// action in progress).
//
// Invariants: a disabled action is in phase Disabled and reads zero; an enabled action that is
// not in progress is Waiting. Reads reflect the last Update.
class InputAction {
  public:
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Id() const { return id_; }
    InputActionType Type() const { return type_; }
    // "Button", "Axis", "Vector2", or empty for any: what an interactive rebinding may pick.
    const std::string& ExpectedControlType() const { return expectedControlType_; }
    bool InitialStateCheck() const { return initialStateCheck_; }
    InputActionMap& ActionMap() const { return *map_; }
    // "Main/EndTurn".
    std::string FullName() const;

    // The action's bindings in asset order; binding 0 is its first binding.
    std::size_t BindingCount() const { return bindingIndexes_.size(); }
    const InputBinding& Binding(std::size_t index) const;
    // The index among this action's bindings of the binding with that id, or -1.
    int BindingIndexOf(std::string_view bindingId) const;

    bool IsEnabled() const { return enabled_; }
    void Enable();
    void Disable();

    InputActionPhase Phase() const { return phase_; }
    bool InProgress() const {
        return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    }
    bool IsPressed() const { return pressed_; }
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    bool WasPerformedThisFrame() const;

    bool ReadButton() const { return pressed_; }
    // The value's x, or the length of a vector.
    float ReadFloat() const;
    goodies::Vector2 ReadVector2() const { return {value_.x, value_.y}; }
    // The control that drives the action now, or empty.
    const std::string& ActiveControlPath() const { return activeControl_; }

    goodies::Event<const InputActionContext&> Started;
    goodies::Event<const InputActionContext&> Performed;
    goodies::Event<const InputActionContext&> Cancelled;

    // Lays path over the binding's authored path. A path that does not parse is refused
    // (logged, false). An empty path removes the override. An action in progress is cancelled,
    // since the control that drove it may no longer be bound.
    bool ApplyBindingOverride(std::size_t bindingIndex, std::string_view path);
    // Overrides the first binding.
    bool ApplyBindingOverride(std::string_view path) { return ApplyBindingOverride(0, path); }
    void RemoveBindingOverride(std::size_t bindingIndex);
    void RemoveAllBindingOverrides();
    std::string GetBindingEffectivePath(std::size_t bindingIndex) const {
        return Binding(bindingIndex).EffectivePath();
    }

    // This action's overrides as JSON: {"bindings":[{"action":"Main/EndTurn","id":"…",
    // "path":"<Keyboard>/e"}]}. Loading takes the entries of this action (by binding id), and
    // first removes the overrides it has unless told otherwise; malformed text is logged and
    // changes nothing (false).
    std::string SaveBindingOverridesAsJson() const;
    bool LoadBindingOverridesFromJson(std::string_view json, bool removeExisting = true);

  private:
    friend class InputActionMap;
    friend class InputActionAsset;
    friend class InputSystem;

    struct Reading {
        ControlValue value;
        ControlKind kind = ControlKind::Button;
        float magnitude = 0.0f;
        std::string controlPath;
    };

    struct OverrideEntry {
        std::string action;
        std::string id;
        std::string path;
    };
    // Reads the override format; false (logged under logTag) when the text is malformed.
    static bool ParseOverrides(std::string_view json, std::string_view logTag,
                               std::vector<OverrideEntry>& entries);

    InputAction() = default;
    InputBinding& MutableBinding(std::size_t index);
    InputSystem* System() const;
    bool IsBindingActive(const InputBinding& binding) const;
    Reading ReadStrongest() const;
    // Re-reads the controls after one changed (or after enabling) and moves the phase on.
    void Evaluate(const InputBinding* triggerBinding, DeviceLayout layout, int control,
                  ControlValue rawValue);
    void EvaluateInitialState();
    void Transition(Reading reading);
    void Raise(goodies::Event<const InputActionContext&>& event, InputActionPhase phase,
               const std::string& controlPath, ControlValue value, ControlKind kind);
    // Back to Waiting without a trace of held controls: cancels an action in progress and takes
    // a fresh baseline, as enabling does.
    void Rebaseline(bool cancelInProgress);
    void TakeBaseline();
    void ClearValue();

    static constexpr std::uint64_t NoFrame = std::numeric_limits<std::uint64_t>::max();

    InputActionMap* map_ = nullptr;
    std::string name_;
    std::string id_;
    InputActionType type_ = InputActionType::Button;
    std::string expectedControlType_;
    bool initialStateCheck_ = false;
    std::vector<std::size_t> bindingIndexes_;

    bool enabled_ = false;
    bool pendingInitialCheck_ = false;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    ControlValue value_;
    ControlKind valueKind_ = ControlKind::Button;
    float actuation_ = 0.0f;
    bool pressed_ = false;
    std::string activeControl_;
    std::uint64_t pressedFrame_ = NoFrame;
    std::uint64_t releasedFrame_ = NoFrame;
    std::uint64_t performedFrame_ = NoFrame;
};

}  // namespace marchbrute::engine
