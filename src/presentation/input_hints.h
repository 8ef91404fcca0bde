#pragma once

#include <string>
#include <string_view>

#include "engine/input/input_system.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::engine {
class InputActionAsset;
}

namespace marchbrute::presentation {

// What the screen's button hints should show: nothing when the settings turn them off, the
// keys while the player uses the mouse and keyboard, the pad's buttons while they use a pad,
// drawn as the family of the pad in use labels them, and the keys as they are bound now.
// `Changed` is raised whenever any of that changes.
class InputHints {
  public:
    // Follows the game's settings, input method and key bindings, and the active pad of the
    // input system (null: the running application's, if any).
    void Bind(Game& game, engine::InputActionAsset* actions, engine::InputSystem* input = nullptr);

    bool Enabled() const { return enabled_; }
    bool ShowsPad() const { return enabled_ && gamepad_; }
    bool ShowsKeys() const { return enabled_ && !gamepad_; }
    engine::GamepadKind Kind() const { return kind_; }
    // The label of the key the action is bound to now ("SPACE", "E", "`"); empty when it has
    // no key.
    std::string KeyLabel(std::string_view actionName) const;

    // The state set directly (tests, screenshots); each raises `Changed`.
    void SetEnabled(bool enabled);
    void SetGamepad(bool gamepad);
    void SetKind(engine::GamepadKind kind);

    goodies::Event<> Changed;

  private:
    Game* game_ = nullptr;
    engine::InputActionAsset* actions_ = nullptr;
    bool enabled_ = true;
    bool gamepad_ = false;
    engine::GamepadKind kind_ = engine::GamepadKind::Generic;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
