#pragma once

#include "engine/input/input_action_map.h"

#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::engine {

class InputSystem;

// Raised when an action asset's text is not a valid asset; the message names the source, the
// place in it and the fault ("actions.json: maps[0].bindings[3].path: unknown control ...").
class InputAssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    // Device layouts the scheme asks for; empty when it asks for none.
    std::vector<std::string> devices;
};

// A set of action maps and control schemes loaded from a JSON text asset
// ("assets/input/actions.json"). The asset owns its maps; added to an InputSystem, its enabled
// actions receive input until the asset is removed or destroyed.
//
// Text layout (every key is checked; unknown keys are errors, so typos fail at load):
//   {"name": "...",
//    "maps": [{"name": "Main", "id": "...",
//              "actions": [{"name": "Move", "id": "...", "type": "Value|Button|PassThrough",
//                           "expectedControlType": "Vector2", "initialStateCheck": true}],
//              "bindings": [{"id": "...", "path": "<Gamepad>/leftStick", "action": "Move",
//                            "processors": "StickDeadzone", "groups": "ControlScheme"}]}],
//    "controlSchemes": [{"name": "...", "bindingGroup": "...", "devices": []}]}
// Action and binding ids must be unique in the asset; names unique in their map.
//
// A binding is active when its effective path is set, it belongs to the binding mask's group
// (when a mask is set) and its device is among the asset's devices (when those are set).
class InputActionAsset {
  public:
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view text,
                                                      std::string_view sourceName = "input asset");
    // Reads and parses a file; a file that cannot be read is an InputAssetError too.
    static std::unique_ptr<InputActionAsset> LoadFile(const std::string& path);

    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& Name() const { return name_; }
    std::span<const std::unique_ptr<InputActionMap>> Maps() const { return maps_; }
    InputActionMap* FindActionMap(std::string_view nameOrId) const;
    const std::vector<InputControlScheme>& ControlSchemes() const { return controlSchemes_; }
    // The index of the scheme with that name, or -1.
    int FindControlSchemeIndex(std::string_view name) const;

    // Every action of every map, in asset order.
    std::vector<InputAction*> Actions() const;
    // Every binding of every map, in asset order.
    std::vector<const InputBinding*> Bindings() const;
    bool Contains(const InputAction& action) const;
    // "Map/Action", a bare action name (the first map that has it) or an action id. With
    // throwIfNotFound, a miss is an std::out_of_range naming what was looked for.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;

    // The first binding that matches every field the mask sets (id, path, action, group), and
    // through action the action it belongs to; the result is the binding's index among that
    // action's bindings, or -1.
    struct BindingMask {
        std::string id;
        std::string path;
        std::string action;
        std::string group;
    };
    int FindBinding(const BindingMask& mask, InputAction** action) const;

    // Only bindings in this group are active while it is set.
    const std::optional<std::string>& BindingMaskGroup() const { return bindingMask_; }
    void SetBindingMask(std::optional<std::string> group);
    // Only controls of these devices reach the actions while it is set.
    const std::optional<std::vector<DeviceLayout>>& Devices() const { return devices_; }
    void SetDevices(std::optional<std::vector<DeviceLayout>> devices);

    void Enable();
    void Disable();
    bool IsEnabled() const;

    // Every override of every action, in the per-action format (see InputAction).
    std::string SaveBindingOverridesAsJson() const;
    bool LoadBindingOverridesFromJson(std::string_view json, bool removeExisting = true);

    // The input system feeding the asset, or nullptr.
    InputSystem* System() const { return system_; }

  private:
    friend class InputSystem;
    friend class InputAction;

    InputActionAsset() = default;
    void BindingsChanged();

    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> controlSchemes_;
    std::optional<std::string> bindingMask_;
    std::optional<std::vector<DeviceLayout>> devices_;
    InputSystem* system_ = nullptr;
    // Expires when the asset dies, so code raising events can tell whether a handler
    // destroyed the asset under it.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace marchbrute::engine
