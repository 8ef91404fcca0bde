#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace marchbrute::engine {

// The kinds of device a control path can name. `Pointer` is the one screen pointer, moved and
// pressed by the mouse and by touch alike; `Mouse` is the mouse alone. Every connected gamepad
// answers to `Gamepad`.
enum class DeviceLayout : std::uint8_t { Keyboard, Mouse, Pointer, Gamepad };

enum class ControlKind : std::uint8_t {
    Button,   // 0 or 1
    Axis,     // one float: -1 to 1 for stick axes, 0 to 1 for triggers and stick directions
    Vector2,  // two floats: sticks and the d-pad (up is +y), pointer position and motion, scroll
};

// A control's current value. Buttons and axes use x alone.
struct ControlValue {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const ControlValue&) const = default;
    // How far the control is actuated: |x| for buttons and axes, the length for vectors.
    float Magnitude(ControlKind kind) const;
};

// A button counts as pressed from this actuation on, and as released again below 75% of it,
// so an analog trigger or stick hovering at the threshold does not chatter.
constexpr float PressPoint = 0.5f;
constexpr float ReleasePoint = PressPoint * 0.75f;

struct ControlInfo {
    std::string_view name;  // as written in paths, such as "leftStick/up"
    ControlKind kind;
    // Positions and motion change all the time; an interactive rebinding never picks them.
    bool noisy = false;
};

// Control indexes of the fixed layouts, for the code that feeds them.
namespace mouse {
enum : int {
    Position,
    Delta,
    Scroll,
    LeftButton,
    RightButton,
    MiddleButton,
    ForwardButton,
    BackButton,
    Press,  // the left button, seen as the pointer's press
};
}
namespace pointer {
enum : int { Position, Delta, Press };
}
namespace gamepad {
enum : int {
    ButtonSouth,
    ButtonEast,
    ButtonWest,
    ButtonNorth,
    LeftShoulder,
    RightShoulder,
    LeftTrigger,
    RightTrigger,
    Start,
    Select,
    LeftStickPress,
    RightStickPress,
    Dpad,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStick,  // followed by its up, down, left, right, x and y children
    RightStick = LeftStick + 7,
    Count = RightStick + 7,
};
// Offsets of a stick's children from the stick itself.
enum : int { StickUp = 1, StickDown, StickLeft, StickRight, StickX, StickY };
}  // namespace gamepad
namespace keyboard {
// "anyKey" is index 0: pressed while any key is down. The keys follow.
constexpr int AnyKey = 0;
// The control index of a physical key (an SDL scancode), or -1 for keys the game does not name.
int FromScancode(int scancode);
}  // namespace keyboard

std::span<const ControlInfo> ControlsOf(DeviceLayout layout);
std::string_view LayoutName(DeviceLayout layout);
// Case-insensitive, as paths are.
std::optional<DeviceLayout> FindLayout(std::string_view name);
// The control's index in its layout, or -1.
int FindControl(DeviceLayout layout, std::string_view name);

// A parsed control path: "<Keyboard>/space", "<Gamepad>/dpad/up", "<Gamepad>/*" (every control
// of the device) or, as a filter, "<Keyboard>" alone. Names compare without regard to case;
// ToString gives the canonical spelling.
// How a key reads on screen: the control name of a keyboard path ("<Keyboard>/space") in upper
// case ("SPACE"), or a symbol for the controls that read badly that way ("backquote" is "`",
// the arrows are arrows; `KeyDisplayNames` lists them).
std::string KeyDisplayName(std::string_view path);
const std::map<std::string, std::string, std::less<>>& KeyDisplayNames();

struct ControlPath {
    static constexpr int AnyControl = -1;

    DeviceLayout layout = DeviceLayout::Keyboard;
    int control = AnyControl;
    // False for "<Keyboard>": a device with no control part, which only filters accept.
    bool hasControl = false;

    // On failure, error (when given) says what is wrong with text.
    static std::optional<ControlPath> Parse(std::string_view text, std::string* error = nullptr);
    static std::string Format(DeviceLayout layout, int control);
    std::string ToString() const;

    // A binding matches a control of its own layout exactly, or any control for "*".
    bool MatchesControl(DeviceLayout otherLayout, int otherControl) const;
    // A filter also matches the controls beneath it ("<Gamepad>/dpad" matches its "up"), and a
    // "<Pointer>" filter matches the mouse, which is a pointer too.
    bool FilterMatches(DeviceLayout otherLayout, int otherControl) const;

    bool operator==(const ControlPath&) const = default;
};

}  // namespace marchbrute::engine
