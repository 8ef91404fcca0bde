#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace marchbrute {

// The actions whose key the player may rebind, in the order the settings walk them.
inline constexpr std::array<std::string_view, 5> RebindableActionNames{
    "SelectCard1", "SelectCard2", "SelectCard3", "EndTurn", "HeroAction"};

// One input action whose key the player may rebind, as the settings see it. Such an action has
// a single binding; an override laid over that binding replaces its authored path until it is
// removed. Paths are the input facility's control paths ("<Keyboard>/space").
class RebindableAction {
  public:
    virtual ~RebindableAction() = default;

    virtual std::string Name() const = 0;
    // The authored path of the action's first binding.
    virtual std::string DefaultBindingPath() const = 0;
    // The override of the first binding; empty when there is none.
    virtual std::string OverrideBindingPath() const = 0;
    // Lays `path` over the first binding. False (and the binding unchanged) when the facility
    // cannot read the path.
    virtual bool ApplyBindingOverride(std::string_view path) = 0;
    virtual void RemoveAllBindingOverrides() = 0;
};

// The rebindable actions of one game, by action name.
using RebindableActionMap = std::map<std::string, RebindableAction*, std::less<>>;

// The game's input actions as the rules side uses them: made anew at every scene load and
// destroyed with the game that made them. The input layer implements it over the action
// asset.
class InputActions {
  public:
    virtual ~InputActions() = default;

    // The named action when it is one of the rebindable ones; null otherwise. The action lives
    // as long as this object.
    virtual RebindableAction* FindRebindableAction(std::string_view name) = 0;
    virtual void EnableAll() = 0;
    virtual void DisableAll() = 0;
    virtual void Enable(std::string_view actionName) = 0;
};

// Makes the input actions of each new game. Outlives every game.
class InputActionsFactory {
  public:
    virtual ~InputActionsFactory() = default;
    virtual std::unique_ptr<InputActions> CreateInputActions() = 0;
};

}  // namespace marchbrute
