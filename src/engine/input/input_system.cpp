/*
 * Queues SDL events as they arrive and, once per Update, replays them in order into one table of
 * control values per device, from which actions and rebindings are driven. Value changes pass
 * through SetControl, which stores the new value and reports it to OnControlChanged only if it
 * differs; rebindings are offered the change first, and enabled actions with a matching binding
 * are evaluated if none takes it. Code run by these steps may remove assets, rebindings or
 * gamepads, so loops walk copies and look entries up again. Assets and rebindings are borrowed
 * pointers; SDL controller handles are owned and closed here.
 */
#include "engine/input/input_system.h"

#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/rebinding_operation.h"
#include "goodies/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace marchbrute::engine {

namespace {

// SDL axes run from -32768 to 32767, so full negative deflection divides to slightly below -1 and
// needs the clamp.
float NormalizedAxis(std::int16_t raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

int GamepadButtonControl(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return gamepad::ButtonSouth;
        case SDL_CONTROLLER_BUTTON_B:
            return gamepad::ButtonEast;
        case SDL_CONTROLLER_BUTTON_X:
            return gamepad::ButtonWest;
        case SDL_CONTROLLER_BUTTON_Y:
            return gamepad::ButtonNorth;
        case SDL_CONTROLLER_BUTTON_BACK:
            return gamepad::Select;
        case SDL_CONTROLLER_BUTTON_START:
            return gamepad::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return gamepad::LeftStickPress;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return gamepad::RightStickPress;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return gamepad::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return gamepad::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return gamepad::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return gamepad::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return gamepad::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return gamepad::DpadRight;
        default:
            return -1;  // the guide button, paddles and touchpads are not the game's
    }
}

// One zero value per control, in layout order, so a control's index is also its index into the
// device's values.
std::vector<ControlValue> RestingValues(DeviceLayout layout) {
    return std::vector<ControlValue>(ControlsOf(layout).size());
}

}  // namespace

const char* GamepadKindName(GamepadKind kind) {
    switch (kind) {
        case GamepadKind::Xbox:
            return "Xbox";
        case GamepadKind::PlayStation:
            return "PlayStation";
        case GamepadKind::Nintendo:
            return "Nintendo";
        case GamepadKind::Generic:
            break;
    }
    return "Generic";
}

GamepadKind GamepadKindOfType(int sdlControllerType) {
    switch (static_cast<SDL_GameControllerType>(sdlControllerType)) {
        case SDL_CONTROLLER_TYPE_XBOX360:
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return GamepadKind::Xbox;
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5:
            return GamepadKind::PlayStation;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            return GamepadKind::Nintendo;
        default:
            return GamepadKind::Generic;
    }
}

InputSystem::InputSystem() {
    keyboard_ = {DeviceLayout::Keyboard, 0, RestingValues(DeviceLayout::Keyboard), nullptr,
                 "Keyboard"};
    mouse_ = {DeviceLayout::Mouse, 0, RestingValues(DeviceLayout::Mouse), nullptr, "Mouse"};
    pointer_ = {DeviceLayout::Pointer, 0, RestingValues(DeviceLayout::Pointer), nullptr, "Pointer"};
}

// Assets and rebindings can outlive the system, so their pointers back to it are cleared.
// Controllers are closed before the subsystem they belong to is shut down.
InputSystem::~InputSystem() {
    for (auto* operation : rebindings_) {
        operation->Abandon();
        operation->system_ = nullptr;
    }
    rebindings_.clear();
    for (auto* asset : assets_)
        asset->system_ = nullptr;
    assets_.clear();
    for (auto& [id, pad] : gamepads_)
        if (pad.controller != nullptr)
            SDL_GameControllerClose(pad.controller);
    gamepads_.clear();
    // Only a subsystem that EnableGamepads started itself is shut down; one that was already
    // running is left to its owner.
    if (ownsGamepadSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool InputSystem::EnableGamepads(const std::vector<std::filesystem::path>& mappingFiles) {
    // Positional face buttons: "buttonSouth" is the bottom button on every pad, as the default
    // bindings mean it, not whichever button happens to be labelled A.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            goodies::Log::Warning("[InputSystem.EnableGamepads] No gamepad support: {}",
                                  SDL_GetError());
            return false;
        }
        ownsGamepadSubsystem_ = true;
    }
    // Mappings must be loaded before the scan below, because SDL_IsGameController accepts only
    // joysticks that have one. Missing files are skipped quietly.
    for (const auto& file : mappingFiles) {
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            AddGamepadMappings(file);
    }
    // SDL also announces these pads with events; opening one twice is harmless.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index))
            AddGamepad(index);
        else
            ReportUnmappedJoystick(index);
    }
    return true;
}

int InputSystem::AddGamepadMappings(const std::filesystem::path& file) {
    const int added = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
    if (added < 0) {
        goodies::Log::Warning("[InputSystem.AddGamepadMappings] Can't read {}: {}", file.string(),
                              SDL_GetError());
        return -1;
    }
    goodies::Log::Info("[InputSystem.AddGamepadMappings] {} gamepad mappings from {}", added,
                       file.string());
    return added;
}

void InputSystem::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_JOYDEVICEADDED:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            queue_.push_back(event);
            break;
        case SDL_WINDOWEVENT:
            // Loss of focus is the one window event let through, so Process can take any
            // SDL_WINDOWEVENT as a reason to release everything.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                queue_.push_back(event);
            break;
        default:
            break;
    }
}

// Replays the queued events one by one rather than keeping just the final state, so a key pressed
// and released within one frame still shows its actions both changes. Actions waiting for an
// initial check are evaluated last, against the values that the events have left.
void InputSystem::Update() {
    ++frame_;
    // Motion and scroll are per frame.
    for (const auto control : {mouse::Delta, mouse::Scroll})
        SetControl(mouse_, control, {}, false);
    // These resets go through SetControl too, so an action bound to motion sees it return to zero
    // before this frame's events are replayed.
    SetControl(pointer_, pointer::Delta, {}, false);

    // The queue is emptied before the events run, so events queued while they are processed wait
    // for the next Update. A moved-from vector has unspecified contents, hence the clear.
    auto events = std::move(queue_);
    queue_.clear();
    for (const auto& event : events) {
        eventConsumed_ = false;
        Process(event);
    }
    // Changes made outside an event, such as the resets of the next Update, must not count as used
    // up by the last one.
    eventConsumed_ = false;

    const auto assets = assets_;
    for (auto* asset : assets) {
        if (std::find(assets_.begin(), assets_.end(), asset) == assets_.end())
            continue;
        // Expires when the asset is destroyed. An action may cause that, and then the maps and
        // actions being walked are gone too, so the loop leaves at once without touching them.
        const std::weak_ptr<int> alive = asset->lifetime_;
        for (const auto& map : asset->maps_) {
            for (const auto& action : map->actions_) {
                if (action->pendingInitialCheck_)
                    action->EvaluateInitialState();
                if (alive.expired())
                    goto nextAsset;
            }
        }
    nextAsset:;
    }
}

void InputSystem::Process(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat == 0)
                ProcessKey(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            ProcessMouseMotion(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ProcessMouseButton(event, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            // SDL negates the amounts when the system scrolls in the flipped direction;
            // multiplying by -1 undoes it.
            const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // Several wheel events in one frame add up: two steps of 1 reach the actions as 1 and
            // then 2.
            auto scroll = mouse_.values[mouse::Scroll];
            scroll.x += event.wheel.preciseX * flip;
            scroll.y += event.wheel.preciseY * flip;
            SetControl(mouse_, mouse::Scroll, scroll);
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            ProcessGamepadAxis(event.caxis.which, event.caxis.axis, event.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ProcessGamepadButton(event.cbutton.which, event.cbutton.button,
                                 event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL passes the device index, for a removed one the instance id;
            // the two are not interchangeable.
            AddGamepad(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveGamepad(event.cdevice.which);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            ProcessFinger(event);
            break;
        case SDL_JOYDEVICEADDED:
            // Pads SDL can map arrive as controllers too; the rest are only worth a line.
            if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 &&
                !SDL_IsGameController(event.jdevice.which))
                ReportUnmappedJoystick(event.jdevice.which);
            break;
        case SDL_WINDOWEVENT:
            // Keys released while another window has the focus never reach us.
            ReleaseEverything();
            break;
        default:
            break;
    }
}

void InputSystem::ProcessKey(int scancode, bool down) {
    const int control = keyboard::FromScancode(scancode);
    if (control < 0)
        return;
    const float value = down ? 1.0f : 0.0f;
    // A key already in this state is ignored, which keeps pressedKeys_ exact: when a key was held
    // through ReleaseEverything, its late key-up must not be counted down again.
    if (keyboard_.values[static_cast<std::size_t>(control)].x == value)
        return;
    pressedKeys_ += down ? 1 : -1;
    SetControl(keyboard_, control, {value});
    // anyKey changes only when the first key goes down or the last comes up. It is passed with
    // candidate false, since the key itself was offered just before.
    SetControl(keyboard_, keyboard::AnyKey, {pressedKeys_ > 0 ? 1.0f : 0.0f}, false);
}

void InputSystem::ProcessMouseMotion(const SDL_Event& event) {
    const ControlValue position{static_cast<float>(event.motion.x),
                                static_cast<float>(event.motion.y)};
    // Relative motion adds up over the frame, so steps of 3 and 4 pixels end as a delta of 7,
    // while the position just takes the latest value.
    const auto moved = [&](Device& device, int positionControl, int deltaControl, bool candidate) {
        auto delta = device.values[static_cast<std::size_t>(deltaControl)];
        delta.x += static_cast<float>(event.motion.xrel);
        delta.y += static_cast<float>(event.motion.yrel);
        SetControl(device, positionControl, position, candidate);
        SetControl(device, deltaControl, delta, candidate);
    };
    // Motion that SDL made from touch drives the pointer alone. Real mouse motion drives both
    // devices, and only its mouse side is a rebinding candidate.
    const bool touch = event.motion.which == SDL_TOUCH_MOUSEID;
    if (!touch)
        moved(mouse_, mouse::Position, mouse::Delta, true);
    moved(pointer_, pointer::Position, pointer::Delta, touch);
}

void InputSystem::ProcessMouseButton(const SDL_Event& event, bool down) {
    const ControlValue value{down ? 1.0f : 0.0f};
    const ControlValue position{static_cast<float>(event.button.x),
                                static_cast<float>(event.button.y)};
    if (event.button.which == SDL_TOUCH_MOUSEID) {
        if (event.button.button != SDL_BUTTON_LEFT)
            return;
        SetControl(pointer_, pointer::Position, position, false);
        SetControl(pointer_, pointer::Press, value, true);
        return;
    }
    int control = -1;
    switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            control = mouse::LeftButton;
            break;
        case SDL_BUTTON_RIGHT:
            control = mouse::RightButton;
            break;
        case SDL_BUTTON_MIDDLE:
            control = mouse::MiddleButton;
            break;
        case SDL_BUTTON_X1:
            control = mouse::BackButton;
            break;
        case SDL_BUTTON_X2:
            control = mouse::ForwardButton;
            break;
        default:
            return;
    }
    // Position is stored before the button, so an action triggered by the press already reads
    // where it happened.
    SetControl(mouse_, mouse::Position, position, false);
    SetControl(pointer_, pointer::Position, position, false);
    SetControl(mouse_, control, value);
    // One left click changes three controls. The two aliases are passed with candidate false, and
    // if a rebinding takes leftButton, eventConsumed_ keeps them from reaching actions, though
    // their values are still stored.
    if (control == mouse::LeftButton) {
        SetControl(mouse_, mouse::Press, value, false);
        SetControl(pointer_, pointer::Press, value, false);
    }
}

void InputSystem::ProcessFinger(const SDL_Event& event) {
    // Touch arrives as touch (the application asks SDL for no mouse events made from it): the
    // first finger down moves and presses the pointer, and the others are left to the canvas.
    if (event.type == SDL_FINGERDOWN && touchFinger_ == std::nullopt)
        touchFinger_ = event.tfinger.fingerId;
    // Also drops motion and release when no finger is tracked, as an empty optional never equals
    // an id.
    if (touchFinger_ != event.tfinger.fingerId)
        return;
    // SDL gives finger positions as fractions of the window, while the mouse uses window
    // coordinates: 0.5 in a window 1280 wide becomes 640. If the window isn't found, the size of 1
    // leaves the fractions as they are.
    int width = 1;
    int height = 1;
    if (SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID))
        SDL_GetWindowSize(window, &width, &height);
    const ControlValue position{event.tfinger.x * static_cast<float>(width),
                                event.tfinger.y * static_cast<float>(height)};
    if (event.type == SDL_FINGERMOTION) {
        auto delta = pointer_.values[pointer::Delta];
        delta.x += event.tfinger.dx * static_cast<float>(width);
        delta.y += event.tfinger.dy * static_cast<float>(height);
        SetControl(pointer_, pointer::Position, position, false);
        SetControl(pointer_, pointer::Delta, delta, true);
        return;
    }
    const bool down = event.type == SDL_FINGERDOWN;
    SetControl(pointer_, pointer::Position, position, false);
    SetControl(pointer_, pointer::Press, {down ? 1.0f : 0.0f}, true);
    // Fingers still down do not take over the pointer; only a later SDL_FINGERDOWN claims it.
    if (!down)
        touchFinger_.reset();
}

// Finds the device or creates it at rest. A device made here has no controller handle until
// AddGamepad fills it in.
InputSystem::Device& InputSystem::Gamepad(int id) {
    auto it = gamepads_.find(id);
    if (it == gamepads_.end()) {
        // Events of a pad we were not told about (opened elsewhere) still count.
        it = gamepads_
                 .emplace(id, Device{DeviceLayout::Gamepad, id,
                                     RestingValues(DeviceLayout::Gamepad), nullptr, "Gamepad"})
                 .first;
    }
    return it->second;
}

// Spreads one stick position over its seven controls. (0.6, -0.8) gives down 0.8, right 0.6, x
// 0.6, y -0.8, and zero for up and left. SetControl stays silent for those that do not change.
void InputSystem::SetStick(Device& device, int stick, ControlValue value) {
    SetControl(device, stick, value);
    SetControl(device, stick + gamepad::StickUp, {std::max(value.y, 0.0f)});
    SetControl(device, stick + gamepad::StickDown, {std::max(-value.y, 0.0f)});
    SetControl(device, stick + gamepad::StickLeft, {std::max(-value.x, 0.0f)});
    SetControl(device, stick + gamepad::StickRight, {std::max(value.x, 0.0f)});
    SetControl(device, stick + gamepad::StickX, {value.x});
    SetControl(device, stick + gamepad::StickY, {value.y});
}

void InputSystem::ProcessGamepadAxis(int id, int axis, std::int16_t raw) {
    auto& pad = Gamepad(id);
    const float value = NormalizedAxis(raw);
    // Small drift from a resting stick must not switch the active pad; half deflection or more
    // does.
    if (std::abs(value) >= PressPoint)
        SetActiveGamepad(id);
    // SDL reports x and y in separate events, so one component is replaced and the other kept from
    // the stored stick. Pushed fully up, raw y is -32768, which normalizes to -1 and is stored as
    // 1.
    const auto stick = [&](int control, bool isX) {
        auto vector = pad.values[static_cast<std::size_t>(control)];
        // SDL's stick y grows downwards; ours grows upwards, like the board's rows.
        (isX ? vector.x : vector.y) = isX ? value : -value;
        SetStick(pad, control, vector);
    };
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            stick(gamepad::LeftStick, true);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            stick(gamepad::LeftStick, false);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            stick(gamepad::RightStick, true);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            stick(gamepad::RightStick, false);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            SetControl(pad, gamepad::LeftTrigger, {std::max(value, 0.0f)});
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            SetControl(pad, gamepad::RightTrigger, {std::max(value, 0.0f)});
            break;
        default:
            break;
    }
}

void InputSystem::ProcessGamepadButton(int id, int button, bool down) {
    const int control = GamepadButtonControl(button);
    if (control < 0)
        return;
    auto& pad = Gamepad(id);
    if (down)
        SetActiveGamepad(id);
    SetControl(pad, control, {down ? 1.0f : 0.0f});
    // Relies on the four directions being consecutive in the enum. The d-pad vector is worked out
    // after the button is stored: up and right held give (1, 1), while left and right cancel to 0.
    if (control >= gamepad::DpadUp && control <= gamepad::DpadRight) {
        const auto& v = pad.values;
        SetControl(pad, gamepad::Dpad,
                   {v[gamepad::DpadRight].x - v[gamepad::DpadLeft].x,
                    v[gamepad::DpadUp].x - v[gamepad::DpadDown].x});
    }
}

// A device index shifts as devices come and go, so it serves only to open the pad; the instance
// id, fixed for the connection, is the key in gamepads_.
void InputSystem::AddGamepad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        goodies::Log::Warning("[InputSystem.AddGamepad] Can't open gamepad {}: {}", deviceIndex,
                              SDL_GetError());
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    auto& pad = Gamepad(id);
    if (pad.controller != nullptr) {
        SDL_GameControllerClose(controller);  // already ours: SDL counts every open
        return;
    }
    pad.controller = controller;
    const char* name = SDL_GameControllerName(controller);
    pad.name = name != nullptr ? name : "Gamepad";
    pad.kind = GamepadKindOfType(SDL_GameControllerGetType(controller));
    // Copied because a GamepadAdded handler could remove the pad, and pad would then dangle; the
    // check for the id below has the same reason.
    const std::string shownName = pad.name;
    goodies::Log::Info("[InputSystem.AddGamepad] Connected {} ({}, {} buttons)", shownName, id,
                       GamepadKindName(pad.kind));
    GamepadAdded.Raise(id, shownName);
    // A pad just plugged in is the one the player is about to use.
    if (gamepads_.contains(id))
        SetActiveGamepad(id);
}

void InputSystem::ReportUnmappedJoystick(int deviceIndex) {
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
    const char* name = SDL_JoystickNameForIndex(deviceIndex);
    goodies::Log::Info(
        "[InputSystem.AddGamepad] {} (GUID {}) has no gamepad mapping; add one to "
        "SDL_GAMECONTROLLERCONFIG or gamecontrollerdb.txt to play with it",
        name != nullptr ? name : "A joystick", guid);
}

// An id of -1 means that no pad is active. The new id is stored before the event is raised, so
// handlers see it, and repeating the same id raises nothing.
void InputSystem::SetActiveGamepad(int id) {
    if (activeGamepad_ == id)
        return;
    activeGamepad_ = id;
    ActiveGamepadChanged.Raise(id);
}

void InputSystem::RemoveGamepad(int id) {
    if (gamepads_.find(id) == gamepads_.end())
        return;
    // Release what the pad held while it still counts, so its actions are cancelled.
    for (std::size_t control = 0; control < ControlsOf(DeviceLayout::Gamepad).size(); ++control) {
        const auto it = gamepads_.find(id);
        if (it == gamepads_.end())
            return;
        SetControl(it->second, static_cast<int>(control), {}, false);
    }
    const auto it = gamepads_.find(id);
    if (it == gamepads_.end())
        return;
    if (it->second.controller != nullptr)
        SDL_GameControllerClose(it->second.controller);
    // Erased before the events below are raised, so handlers no longer find the pad in GamepadIds.
    gamepads_.erase(it);
    goodies::Log::Info("[InputSystem.RemoveGamepad] Disconnected gamepad {}", id);
    // Falls back to the highest remaining id, which is the pad connected last since SDL hands out
    // rising ids, or to -1 when none is left.
    if (activeGamepad_ == id)
        SetActiveGamepad(gamepads_.empty() ? -1 : gamepads_.rbegin()->first);
    GamepadRemoved.Raise(id);
}

void InputSystem::ReleaseEverything() {
    // Starts at 1 because anyKey, at index 0, is set once afterwards, when the counter is back to
    // zero.
    for (std::size_t key = 1; key < keyboard_.values.size(); ++key)
        SetControl(keyboard_, static_cast<int>(key), {}, false);
    pressedKeys_ = 0;
    SetControl(keyboard_, keyboard::AnyKey, {}, false);
    for (const auto button : {mouse::LeftButton, mouse::RightButton, mouse::MiddleButton,
                              mouse::ForwardButton, mouse::BackButton, mouse::Press})
        SetControl(mouse_, button, {}, false);
    SetControl(pointer_, pointer::Press, {}, false);
    std::vector<int> ids;
    for (const auto& [id, pad] : gamepads_)
        ids.push_back(id);
    for (const int id : ids) {
        for (std::size_t control = 0; control < ControlsOf(DeviceLayout::Gamepad).size();
             ++control) {
            const auto it = gamepads_.find(id);
            if (it == gamepads_.end())
                break;
            SetControl(it->second, static_cast<int>(control), {}, false);
        }
    }
}

// The single gate for value changes. control must be a valid index of the device's layout, as it
// isn't checked here. candidate is only handed on to rebindings; callers pass false for resets and
// for changes that merely accompany another.
void InputSystem::SetControl(Device& device, int control, ControlValue value, bool candidate) {
    auto& slot = device.values[static_cast<std::size_t>(control)];
    if (slot == value)
        return;
    // The new value is stored before anyone is told, so ReadControl agrees with the change during
    // callbacks.
    const ControlValue previous = slot;
    slot = value;
    OnControlChanged(device.layout, control, previous, value, candidate);
}

void InputSystem::OnControlChanged(DeviceLayout layout, int control, ControlValue previous,
                                   ControlValue current, bool candidate) {
    if (!rebindings_.empty() && !eventConsumed_) {
        const auto operations = rebindings_;
        for (auto* operation : operations) {
            // Compares the pointer only: an operation removed by an earlier one may already be
            // destroyed and must not be touched.
            if (std::find(rebindings_.begin(), rebindings_.end(), operation) == rebindings_.end())
                continue;
            if (operation->Offer(layout, control, previous, current, candidate)) {
                // The rest of this event (a press's aliases) is used up with it.
                eventConsumed_ = true;
                break;
            }
        }
    }
    // The value itself is stored already, but actions don't react, so a key picked in a rebinding
    // does not also trigger what it was bound to.
    if (eventConsumed_)
        return;
    const auto assets = assets_;
    for (auto* asset : assets) {
        if (std::find(assets_.begin(), assets_.end(), asset) == assets_.end())
            continue;
        const std::weak_ptr<int> alive = asset->lifetime_;
        for (const auto& map : asset->maps_) {
            for (const auto& action : map->actions_) {
                if (!action->enabled_)
                    continue;
                const InputBinding* trigger = nullptr;
                for (std::size_t i = 0; i < action->BindingCount() && trigger == nullptr; ++i) {
                    const auto& binding = action->Binding(i);
                    if (binding.Control().MatchesControl(layout, control) &&
                        action->IsBindingActive(binding))
                        trigger = &binding;
                }
                if (trigger == nullptr)
                    continue;
                action->Evaluate(trigger, layout, control, current);
                if (alive.expired())
                    goto nextAsset;
            }
        }
    nextAsset:;
    }
}

// control must be an index within the layout, not ControlPath::AnyControl.
ControlValue InputSystem::ReadControl(DeviceLayout layout, int control) const {
    const auto index = static_cast<std::size_t>(control);
    switch (layout) {
        case DeviceLayout::Keyboard:
            return keyboard_.values[index];
        case DeviceLayout::Mouse:
            return mouse_.values[index];
        case DeviceLayout::Pointer:
            return pointer_.values[index];
        case DeviceLayout::Gamepad: {
            const auto kind = ControlsOf(layout)[index].kind;
            // All pads act as one: the value with the greatest magnitude wins, sign kept, so 0.2
            // on one and -0.9 on another reads -0.9. A tie goes to the pad met first, and without
            // pads the result is zero.
            ControlValue strongest;
            for (const auto& [id, pad] : gamepads_)
                if (pad.values[index].Magnitude(kind) > strongest.Magnitude(kind))
                    strongest = pad.values[index];
            return strongest;
        }
    }
    return {};
}

std::vector<int> InputSystem::GamepadIds() const {
    std::vector<int> ids;
    for (const auto& [id, pad] : gamepads_)
        ids.push_back(id);
    return ids;
}

std::string InputSystem::GamepadName(int id) const {
    const auto it = gamepads_.find(id);
    return it == gamepads_.end() ? std::string() : it->second.name;
}

GamepadKind InputSystem::GamepadKindOf(int id) const {
    const auto it = gamepads_.find(id);
    return it == gamepads_.end() ? GamepadKind::Generic : it->second.kind;
}

// An asset belongs to one system at a time: adding it twice does nothing, and adding it here takes
// it out of another system first.
void InputSystem::AddAsset(InputActionAsset& asset) {
    if (asset.system_ == this)
        return;
    if (asset.system_ != nullptr)
        asset.system_->RemoveAsset(asset);
    assets_.push_back(&asset);
    asset.system_ = this;
    // Enabled actions take this system's current state as their starting point.
    for (auto* action : asset.Actions())
        if (action->IsEnabled())
            action->Rebaseline(false);
}

void InputSystem::RemoveAsset(InputActionAsset& asset) {
    const auto it = std::find(assets_.begin(), assets_.end(), &asset);
    if (it == assets_.end())
        return;
    // Erased first, so dispatch loops still running over a copy see that the asset is gone.
    assets_.erase(it);
    // Rebindings of the asset's actions stop without callbacks: the asset may be mid-destruction.
    const auto operations = rebindings_;
    for (auto* operation : operations) {
        if (operation->action_ != nullptr && &operation->action_->ActionMap().Asset() == &asset) {
            Unregister(*operation);
            operation->Abandon();
        }
    }
    // Without input the actions can never be released; they rest quietly instead.
    for (auto* action : asset.Actions()) {
        // Sets the phase field directly instead of going through an evaluation; disabled actions
        // keep the phase they have.
        if (action->IsEnabled())
            action->phase_ = InputActionPhase::Waiting;
        action->ClearValue();
        action->pendingInitialCheck_ = false;
    }
    asset.system_ = nullptr;
}

// Registering twice has no effect, so no operation is offered a change twice. The pointer is not
// owned and must be unregistered before the operation is destroyed.
void InputSystem::Register(RebindingOperation& operation) {
    if (std::find(rebindings_.begin(), rebindings_.end(), &operation) == rebindings_.end())
        rebindings_.push_back(&operation);
}

void InputSystem::Unregister(RebindingOperation& operation) {
    std::erase(rebindings_, &operation);
}

}  // namespace marchbrute::engine
