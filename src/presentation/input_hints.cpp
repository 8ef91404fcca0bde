/*
 * Gathers the settings, input method, active pad and key bindings into one state that hint widgets
 * can read. Bind takes the current values and then subscribes to their changes; the handlers pass
 * through the setters or raise Changed directly. Listeners get no details with the event, so they
 * read the state again.
 */
#include "presentation/input_hints.h"

#include <cctype>

#include "engine/application.h"
#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_binding.h"
#include "engine/input/input_control.h"
#include "game/game.h"
#include "game/settings.h"
#include "platform/input_actions.h"
#include "platform/input_method.h"

namespace marchbrute::presentation {

// May be called again for a new run: the old subscriptions go first, so the former game no longer
// changes the hints.
void InputHints::Bind(Game& game, engine::InputActionAsset* actions, engine::InputSystem* input) {
    subscriptions_.Clear();
    game_ = &game;
    actions_ = actions;
    enabled_ = game.GetSettings().ShowGamepadHints();
    subscriptions_ += game.GetSettings().ShowGamepadHintsChanged.Subscribe(
        [this](bool show) { SetEnabled(show); });
    subscriptions_ += game.GetSettings().KeyBindingChanged.Subscribe(
        [this](RebindableAction&, const std::string&) { Changed.Raise(); });
    if (InputMethodSource* methods = game.InputMethods()) {
        gamepad_ = methods->Method() == InputMethod::Gamepad;
        subscriptions_ += methods->InputMethodSwapped.Subscribe(
            [this](InputMethod method) { SetGamepad(method == InputMethod::Gamepad); });
    }
    if (input == nullptr)
        if (engine::Application* app = engine::Application::Current(); app && app->IsOpen())
            input = &app->Input();
    if (input != nullptr) {
        kind_ = input->ActiveGamepadKind();
        // The handler keeps the `input` pointer, so the input system must outlive this
        // subscription.
        subscriptions_ += input->ActiveGamepadChanged.Subscribe([this, input](int id) {
            // With the last pad gone, the hints keep drawing the family last seen.
            if (id >= 0)
                SetKind(input->GamepadKindOf(id));
        });
    }
    // Raised once after everything has been read, so listeners attached before Bind see the
    // complete state.
    Changed.Raise();
}

// Looks first at the player's own binding, then at that action's default, and last at the first
// keyboard binding in the asset.
std::string InputHints::KeyLabel(std::string_view actionName) const {
    std::string path;
    if (game_ != nullptr) {
        const auto& rebindable = game_->rebindableInputActionByName;
        if (const auto it = rebindable.find(actionName); it != rebindable.end() && it->second) {
            path = it->second->OverrideBindingPath();
            if (path.empty())
                path = it->second->DefaultBindingPath();
        }
    }
    if (path.empty() && actions_ != nullptr)
        if (const engine::InputAction* action = actions_->FindAction(actionName))
            for (std::size_t i = 0; i < action->BindingCount() && path.empty(); ++i)
                if (action->Binding(i).Control().layout == engine::DeviceLayout::Keyboard)
                    path = action->Binding(i).EffectivePath();
    // A prefix test: a path such as "<Gamepad>/buttonSouth", or none at all, gives an empty label.
    if (path.rfind("<Keyboard>", 0) != 0)
        return {};
    return engine::KeyDisplayName(path);
}

void InputHints::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed.Raise();
}

void InputHints::SetGamepad(bool gamepad) {
    gamepad_ = gamepad;
    Changed.Raise();
}

// Unlike the two setters above, an unchanged value raises nothing here.
void InputHints::SetKind(engine::GamepadKind kind) {
    if (kind_ == kind)
        return;
    kind_ = kind;
    Changed.Raise();
}

}  // namespace marchbrute::presentation
