#pragma once

#include "engine/input/input_action.h"
#include "engine/input/input_binding.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::engine {

class InputActionAsset;

// A named group of actions enabled and disabled together (the game has one, "Main"). It owns
// its actions and their bindings, in asset order; both lists are fixed once the asset is
// loaded, so pointers to them stay valid for the asset's life.
class InputActionMap {
  public:
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Id() const { return id_; }
    InputActionAsset& Asset() const { return *asset_; }

    std::span<const std::unique_ptr<InputAction>> Actions() const { return actions_; }
    const std::vector<InputBinding>& Bindings() const { return bindings_; }
    // By name (case-insensitive) or id; nullptr when there is none.
    InputAction* FindAction(std::string_view nameOrId) const;

    void Enable();
    void Disable();
    // True while any of its actions is enabled.
    bool IsEnabled() const;

  private:
    friend class InputActionAsset;
    friend class InputAction;
    friend class InputSystem;

    InputActionMap() = default;

    InputActionAsset* asset_ = nullptr;
    std::string name_;
    std::string id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
};

}  // namespace marchbrute::engine
