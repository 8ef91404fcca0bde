#include "input/input_method_swapper.h"

#include "engine/application.h"
#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "game/game_restarter.h"
#include "goodies/cached_waits.h"
#include "goodies/log.h"

namespace marchbrute::input {

namespace {
// The activity actions. Pass-through, so every change counts, not only presses; the pointer's
// position is left out (it changes only with its delta, or when the window moves under a still
// mouse). The deadzone keeps a resting stick's drift from claiming the gamepad.
constexpr std::string_view ActivityAsset = R"({
  "name": "InputMethodActivity",
  "maps": [{
    "name": "Activity", "id": "5d0c1f4e-2a43-4a8e-9b7b-4f1e6c0d2a11",
    "actions": [
      {"name": "Pointer", "id": "9a3e7c52-61d4-4f0b-8e2a-c7b51d9f3e60", "type": "PassThrough"},
      {"name": "Gamepad", "id": "e41b8d07-3c9f-4a65-b2d1-08f6a3c7e594", "type": "PassThrough"}
    ],
    "bindings": [
      {"id": "0f6c2b9e-7d41-4e3a-a5c8-91b2e4d7f031", "path": "<Pointer>/delta", "action": "Pointer"},
      {"id": "3b8e5d12-9c07-4f6a-b1e4-d2a7c5f80b63", "path": "<Pointer>/press", "action": "Pointer"},
      {"id": "6d2f9a41-0e8b-4c75-93d6-a4b1e7c2f958", "path": "<Mouse>/scroll", "action": "Pointer"},
      {"id": "8c4a1e7f-5b20-4d93-a6f8-e3c9b0d4a217", "path": "<Mouse>/rightButton", "action": "Pointer"},
      {"id": "a7e3c6b0-2f95-4e18-8d4b-5c1f9e2a7d36", "path": "<Mouse>/middleButton", "action": "Pointer"},
      {"id": "c2b7f4d9-8e16-4a30-9f5c-b6d3a1e8c745", "path": "<Gamepad>/*", "action": "Gamepad",
       "processors": "AxisDeadzone"}
    ]
  }],
  "controlSchemes": []
})";

void ClearSelection() {
    if (engine::Application* app = engine::Application::Current())
        if (engine::ui::Canvas* canvas = app->GetCanvas())
            canvas->Events().ClearSelection();
}
}  // namespace

InputMethodSwapper::InputMethodSwapper(engine::InputSystem& input, GameRestarter* restarter,
                                       SchedulerSource scheduler)
    : restarter_(restarter),
      scheduler_(std::move(scheduler)),
      activity_(engine::InputActionAsset::FromJson(ActivityAsset, "input method activity")) {
    instance_ = this;
    if (restarter_ != nullptr)
        method_ = restarter_->inputMethod == static_cast<std::int32_t>(InputMethod::Gamepad)
                      ? InputMethod::Gamepad
                      : InputMethod::Pointer;
    engine::Application::ShowCursor(method_ == InputMethod::Pointer);

    pointerAction_ = activity_->FindAction("Pointer", true);
    gamepadAction_ = activity_->FindAction("Gamepad", true);
    input.AddAsset(*activity_);
    pointerAction_->Enable();
    gamepadAction_->Enable();
    subscriptions_ += pointerAction_->Performed.Subscribe(
        [this](const engine::InputActionContext&) { OnPointerActivity(); });
    subscriptions_ += gamepadAction_->Performed.Subscribe(
        [this](const engine::InputActionContext&) { OnGamepadActivity(); });
    // The last pad unplugged: the pointer is what is left to play with.
    subscriptions_ += input.GamepadRemoved.Subscribe([this, &input](int) {
        if (input.GamepadIds().empty())
            OnPointerActivity();
    });
}

InputMethodSwapper::~InputMethodSwapper() {
    // The restarter already holds the method (every change writes it), and is not touched
    // here: a scene may let it go before this tracker.
    subscriptions_.Clear();
    activity_.reset();
    if (instance_ == this)
        instance_ = nullptr;
}

void InputMethodSwapper::OnGamepadActivity() {
    if (method_ == InputMethod::Gamepad)
        return;
    Swap(InputMethod::Gamepad);
    goodies::Log::Info("Input method swapped to {}", InputMethodName(method_));
    engine::Application::ShowCursor(false);
    if (goodies::Scheduler* scheduler = scheduler_ ? scheduler_() : nullptr)
        scheduler->Start(DelayedRaise(lifetime_));
    else
        RaiseInputMethodSwapped(method_);
}

void InputMethodSwapper::OnPointerActivity() {
    if (method_ == InputMethod::Pointer)
        return;
    Swap(InputMethod::Pointer);
    goodies::Log::Info("Input method performed to {}", InputMethodName(method_));
    engine::Application::ShowCursor(true);
    if (goodies::Scheduler* scheduler = scheduler_ ? scheduler_() : nullptr)
        scheduler->Start(DelayedRaise(lifetime_));
    else
        RaiseInputMethodSwapped(method_);
    ClearSelection();
}

void InputMethodSwapper::Swap(InputMethod method) {
    method_ = method;
    // Written at once, so whatever reload comes next finds it, however the scene tears down.
    if (restarter_ != nullptr)
        restarter_->inputMethod = static_cast<std::int32_t>(method_);
}

goodies::Sequence InputMethodSwapper::DelayedRaise(std::weak_ptr<int> alive) {
    co_await goodies::CachedWaits::WaitForEndOfFrame();
    if (alive.expired())
        co_return;
    RaiseInputMethodSwapped(method_);
}

}  // namespace marchbrute::input
