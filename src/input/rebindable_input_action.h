#pragma once

#include <string>
#include <string_view>

#include "platform/input_actions.h"

namespace marchbrute::engine {
class InputAction;
}

namespace marchbrute::input {

// One of the game's rebindable actions as the settings see it: the engine's action, its first
// binding and the override laid over it. It belongs to the input actions that made it and
// refers to their asset's action, which it does not own; once the asset is disposed it reads
// as an action with no bindings and refuses overrides.
class RebindableInputAction final : public RebindableAction {
  public:
    explicit RebindableInputAction(engine::InputAction& action);

    std::string Name() const override { return name_; }
    std::string DefaultBindingPath() const override;
    std::string OverrideBindingPath() const override;
    // Refuses empty and blank paths as well as the ones the facility cannot read, so an empty
    // preference never silently unbinds a key.
    bool ApplyBindingOverride(std::string_view path) override;
    void RemoveAllBindingOverrides() override;

    // The engine's action, for interactive rebinding; null once the asset is gone.
    engine::InputAction* Action() const { return action_; }
    // The asset is going away.
    void Release();

  private:
    engine::InputAction* action_;
    // Kept so the name outlives the asset (log lines and labels may still ask).
    std::string name_;
};

}  // namespace marchbrute::input
