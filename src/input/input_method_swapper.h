#pragma once

#include <functional>
#include <memory>

#include "goodies/sequence.h"
#include "platform/input_method.h"

namespace marchbrute {
class GameRestarter;
}

namespace marchbrute::engine {
class InputAction;
class InputActionAsset;
class InputSystem;
}  // namespace marchbrute::engine

namespace marchbrute::input {

// Tracks whether the player is playing with a pointer (mouse or touch) or with a gamepad, from
// two activity actions of its own, outside the game's asset: any pointer motion, press, scroll
// or mouse button means the pointer; any gamepad control outside a resting stick's deadzone
// means the gamepad. The keyboard leaves the method as it is.
//
// On a change the method switches at once (the views read it directly), the mouse cursor is
// hidden for the gamepad and shown for the pointer, a swap back to the pointer clears the
// interface's selection so no button stays highlighted under the mouse, and
// `InputMethodSwapped` is raised at the end of that frame with the method then in use.
// Unplugging the last gamepad swaps back to the pointer as well.
//
// The method survives scene reloads through the restarter: it is read from there when the
// tracker is made and written there on every change (never from the destructor, so the
// restarter need only outlive the input the tracker hears). One tracker is the `Instance()` at
// a time: the latest made. It owns its activity actions; the input system must outlive it, and
// a scheduler handed out by the source must outlive it or drop the delayed raise with itself
// (a scene's scheduler does).
class InputMethodSwapper final : public InputMethodSource {
  public:
    // The scheduler that runs this frame's end pass (the live game's); null when there is none,
    // and the swap is then raised at once.
    using SchedulerSource = std::function<goodies::Scheduler*()>;

    InputMethodSwapper(engine::InputSystem& input, GameRestarter* restarter,
                       SchedulerSource scheduler = {});
    ~InputMethodSwapper() override;
    InputMethodSwapper(const InputMethodSwapper&) = delete;
    InputMethodSwapper& operator=(const InputMethodSwapper&) = delete;

    // The live tracker, or null.
    static InputMethodSwapper* Instance() { return instance_; }

    InputMethod Method() const override { return method_; }

  private:
    void OnGamepadActivity();
    void OnPointerActivity();
    void Swap(InputMethod method);
    goodies::Sequence DelayedRaise(std::weak_ptr<int> alive);

    static inline InputMethodSwapper* instance_ = nullptr;

    GameRestarter* restarter_;
    SchedulerSource scheduler_;
    InputMethod method_ = InputMethod::Pointer;
    std::unique_ptr<engine::InputActionAsset> activity_;
    engine::InputAction* pointerAction_ = nullptr;
    engine::InputAction* gamepadAction_ = nullptr;
    goodies::Subscriptions subscriptions_;
    // Expires with the tracker, so a delayed raise still waiting in a scheduler that outlives it
    // ends quietly.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace marchbrute::input
