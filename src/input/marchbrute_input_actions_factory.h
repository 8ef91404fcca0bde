#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/input_actions.h"

namespace marchbrute::engine {
class InputSystem;
}

namespace marchbrute::input {

class MarchbruteInputActions;

// Makes the game's input actions for every scene load from the asset the program ships with
// ("input/actions.json" in the assets folder), read and checked once when the factory is made,
// so a broken asset stops the program at start-up rather than at the first scene load. The
// input system must outlive the factory and every game; the factory outlives every game.
class MarchbruteInputActionsFactory final : public InputActionsFactory {
  public:
    static constexpr std::string_view AssetFile = "input/actions.json";

    // Throws engine::InputAssetError when the asset cannot be read or is not a valid asset, and
    // std::out_of_range when it lacks an action of "Main" or the control scheme.
    MarchbruteInputActionsFactory(engine::InputSystem& system,
                                  const std::filesystem::path& assetsFolder);
    // From the asset's text; `sourceName` names it in error messages (tests, tools).
    MarchbruteInputActionsFactory(engine::InputSystem& system, std::string assetText,
                                  std::string sourceName);

    ~MarchbruteInputActionsFactory() override;

    // Makes now the input actions that the next game will receive, so a scene can hand their
    // asset to the views it builds before that game loads (and makes its actions). The factory
    // keeps them until `CreateInputActions` hands them over; asking again returns the same ones.
    MarchbruteInputActions& Prepare();
    // The prepared input actions, or new ones.
    std::unique_ptr<InputActions> CreateInputActions() override;

  private:
    engine::InputSystem& system_;
    std::string text_;
    std::string sourceName_;
    std::unique_ptr<MarchbruteInputActions> prepared_;
};

}  // namespace marchbrute::input
