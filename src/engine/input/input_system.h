#pragma once

#include "engine/input/input_control.h"
#include "goodies/event.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace marchbrute::engine {

class InputAction;
class InputActionAsset;
class RebindingOperation;

// The families of gamepad whose face buttons are labelled differently: the hints draw the
// labels of the family of the pad in use. `Generic` pads are shown with the letter layout.
enum class GamepadKind : std::uint8_t { Generic, Xbox, PlayStation, Nintendo };
const char* GamepadKindName(GamepadKind kind);
// The family of an SDL game-controller type (an `SDL_GameControllerType`).
GamepadKind GamepadKindOfType(int sdlControllerType);

// The input hub: it keeps the state of the keyboard, the mouse, the pointer and every
// connected gamepad, and turns their changes into the phases of the actions of the assets
// added to it. The frame loop hands it every SDL event with HandleEvent and calls Update once
// per frame before the game's own update; events are queued and applied in Update, in order,
// so a press and release within one frame are both seen, and WasPressedThisFrame means this
// frame's Update.
//
// Conventions of the values: pointer and mouse positions and motion are in window pixels with
// y down, as SDL reports them; stick and d-pad vectors have up as +y; scroll is +y away from the
// player; motion and scroll are per frame and return to zero at the next Update. Touch moves and
// presses the pointer alone, never the mouse: SDL's finger events (the first finger down drives
// it) as well as SDL's mouse events made from touch, where a platform sends those.
//
// Gamepads come and go through SDL's game-controller events; EnableGamepads starts SDL's
// game-controller support, after which SDL reports the pads already connected as added.
// Removing a pad releases its controls first, so nothing stays held. Any number of pads may be
// connected; they all drive the `<Gamepad>` controls, and the one used last is the active pad
// whose family the button hints show.
//
// Handlers may enable and disable actions, apply overrides, start or cancel rebindings and
// destroy assets from inside any callback; the system checks what is still alive after each.
class InputSystem {
  public:
    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Starts SDL's game-controller support, with face buttons by position (south is the
    // bottom button on every pad, whatever its label). SDL's own database and the mappings of
    // the SDL_GAMECONTROLLERCONFIG variable (and of the file SDL_GAMECONTROLLERCONFIG_FILE
    // names) come with it; each existing file of `mappingFiles` (SDL's "gamecontrollerdb.txt"
    // format) is read on top, so a pad SDL does not know can be taught. The pads already
    // connected are opened at once. Returns false (logged) when SDL cannot.
    bool EnableGamepads(const std::vector<std::filesystem::path>& mappingFiles = {});
    // Reads SDL game-controller mappings from a file; returns how many were read, or -1 (logged)
    // when the file cannot be read.
    int AddGamepadMappings(const std::filesystem::path& file);

    void HandleEvent(const SDL_Event& event);
    void Update();
    // The number of Updates so far.
    std::uint64_t FrameCount() const { return frame_; }

    void AddAsset(InputActionAsset& asset);
    void RemoveAsset(InputActionAsset& asset);

    // A control's current value; for gamepads, the strongest among the connected pads.
    ControlValue ReadControl(DeviceLayout layout, int control) const;
    std::vector<int> GamepadIds() const;
    std::string GamepadName(int id) const;
    GamepadKind GamepadKindOf(int id) const;
    // The pad pressed or moved last (or, before any use, connected last); -1 without pads.
    int ActiveGamepad() const { return activeGamepad_; }
    GamepadKind ActiveGamepadKind() const { return GamepadKindOf(activeGamepad_); }

    goodies::Event<int, const std::string&> GamepadAdded;
    goodies::Event<int> GamepadRemoved;
    // The active pad changed (another pad was used, or it was unplugged): its id, or -1.
    goodies::Event<int> ActiveGamepadChanged;

  private:
    friend class RebindingOperation;

    struct Device {
        DeviceLayout layout = DeviceLayout::Keyboard;
        int id = 0;
        std::vector<ControlValue> values;
        _SDL_GameController* controller = nullptr;
        std::string name;
        GamepadKind kind = GamepadKind::Generic;
    };

    void Process(const SDL_Event& event);
    void ProcessKey(int scancode, bool down);
    void ProcessMouseMotion(const SDL_Event& event);
    void ProcessMouseButton(const SDL_Event& event, bool down);
    void ProcessFinger(const SDL_Event& event);
    void ProcessGamepadAxis(int id, int axis, std::int16_t raw);
    void ProcessGamepadButton(int id, int button, bool down);
    void AddGamepad(int deviceIndex);
    void RemoveGamepad(int id);
    void ReportUnmappedJoystick(int deviceIndex);
    void SetActiveGamepad(int id);
    void ReleaseEverything();
    Device& Gamepad(int id);

    // Stores a control's new value and lets rebindings and actions react to the change.
    // candidate: the control is one a rebinding may pick (not an alias fed by another control).
    void SetControl(Device& device, int control, ControlValue value, bool candidate = true);
    void SetStick(Device& device, int stick, ControlValue value);
    void OnControlChanged(DeviceLayout layout, int control, ControlValue previous,
                          ControlValue current, bool candidate);

    void Register(RebindingOperation& operation);
    void Unregister(RebindingOperation& operation);

    std::uint64_t frame_ = 0;
    std::vector<SDL_Event> queue_;
    Device keyboard_;
    Device mouse_;
    Device pointer_;
    std::map<int, Device> gamepads_;
    int activeGamepad_ = -1;
    // The finger that drives the pointer while it touches.
    std::optional<std::int64_t> touchFinger_;
    int pressedKeys_ = 0;
    // Set once a rebinding has used up a change of the event being processed, so the event's
    // other changes (the aliases of a press) do not reach the actions either.
    bool eventConsumed_ = false;
    bool ownsGamepadSubsystem_ = false;
    std::vector<InputActionAsset*> assets_;
    std::vector<RebindingOperation*> rebindings_;
};

}  // namespace marchbrute::engine
