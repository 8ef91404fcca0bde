/*
 * Defines which controls each device layout has and translates between control path text and a
 * layout plus control number. That number is an index into the layout's table, so Parse, Format,
 * the scancode lookup and the matching functions all depend on the order of the tables. The
 * gamepad, mouse and pointer tables are compile-time constants, while the keyboard's is built on
 * first use from the key list. Parse turns text into a ControlPath, and the two match functions
 * then compare it with a layout and control number.
 */
#include "engine/input/input_control.h"

#include <cctype>

#include <SDL_scancode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace marchbrute::engine {

namespace {

// Folds only A to Z, by arithmetic, so the result does not depend on the C locale: 'Q' - 'A' + 'a'
// is 'q'. Other characters must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

constexpr ControlKind B = ControlKind::Button;
constexpr ControlKind A = ControlKind::Axis;
constexpr ControlKind V = ControlKind::Vector2;

// An entry's place is its control number: "position" is 0 and "press" is 8. Inserting or moving an
// entry renumbers those behind it.
constexpr ControlInfo MouseControls[] = {
    {"position", V, true}, {"delta", V, true}, {"scroll", V},
    {"leftButton", B},     {"rightButton", B}, {"middleButton", B},
    {"forwardButton", B},  {"backButton", B},  {"press", B},
};

// These three names also occur in the mouse table but not all at the same index: "press" is 2 here
// and 8 there. FilterMatches therefore compares names when a pointer path meets a mouse control.
constexpr ControlInfo PointerControls[] = {
    {"position", V, true},
    {"delta", V, true},
    {"press", B},
};

// A part of a control is named after its parent plus '/', as in "dpad/up"; FilterMatches relies on
// this form to let a parent stand for its parts.
constexpr ControlInfo GamepadControls[] = {
    {"buttonSouth", B},
    {"buttonEast", B},
    {"buttonWest", B},
    {"buttonNorth", B},
    {"leftShoulder", B},
    {"rightShoulder", B},
    {"leftTrigger", A},
    {"rightTrigger", A},
    {"start", B},
    {"select", B},
    {"leftStickPress", B},
    {"rightStickPress", B},
    {"dpad", V},
    {"dpad/up", B},
    {"dpad/down", B},
    {"dpad/left", B},
    {"dpad/right", B},
    {"leftStick", V},
    {"leftStick/up", A},
    {"leftStick/down", A},
    {"leftStick/left", A},
    {"leftStick/right", A},
    {"leftStick/x", A},
    {"leftStick/y", A},
    {"rightStick", V},
    {"rightStick/up", A},
    {"rightStick/down", A},
    {"rightStick/left", A},
    {"rightStick/right", A},
    {"rightStick/x", A},
    {"rightStick/y", A},
};
// Catches an entry added or removed without a matching change to gamepad::Count. It does not
// notice two entries that have swapped places.
static_assert(std::size(GamepadControls) == gamepad::Count);

// Pairs a physical key with the name that follows "<Keyboard>/" in a path.
struct Key {
    SDL_Scancode scancode;
    std::string_view name;
};

// Keys are named by their place on the keyboard (the names of a US layout), so a binding means
// the same key whatever the player's layout prints on it.
constexpr Key Keys[] = {
    {SDL_SCANCODE_A, "a"},
    {SDL_SCANCODE_B, "b"},
    {SDL_SCANCODE_C, "c"},
    {SDL_SCANCODE_D, "d"},
    {SDL_SCANCODE_E, "e"},
    {SDL_SCANCODE_F, "f"},
    {SDL_SCANCODE_G, "g"},
    {SDL_SCANCODE_H, "h"},
    {SDL_SCANCODE_I, "i"},
    {SDL_SCANCODE_J, "j"},
    {SDL_SCANCODE_K, "k"},
    {SDL_SCANCODE_L, "l"},
    {SDL_SCANCODE_M, "m"},
    {SDL_SCANCODE_N, "n"},
    {SDL_SCANCODE_O, "o"},
    {SDL_SCANCODE_P, "p"},
    {SDL_SCANCODE_Q, "q"},
    {SDL_SCANCODE_R, "r"},
    {SDL_SCANCODE_S, "s"},
    {SDL_SCANCODE_T, "t"},
    {SDL_SCANCODE_U, "u"},
    {SDL_SCANCODE_V, "v"},
    {SDL_SCANCODE_W, "w"},
    {SDL_SCANCODE_X, "x"},
    {SDL_SCANCODE_Y, "y"},
    {SDL_SCANCODE_Z, "z"},
    {SDL_SCANCODE_1, "1"},
    {SDL_SCANCODE_2, "2"},
    {SDL_SCANCODE_3, "3"},
    {SDL_SCANCODE_4, "4"},
    {SDL_SCANCODE_5, "5"},
    {SDL_SCANCODE_6, "6"},
    {SDL_SCANCODE_7, "7"},
    {SDL_SCANCODE_8, "8"},
    {SDL_SCANCODE_9, "9"},
    {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_RETURN, "enter"},
    {SDL_SCANCODE_ESCAPE, "escape"},
    {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_SPACE, "space"},
    {SDL_SCANCODE_MINUS, "minus"},
    {SDL_SCANCODE_EQUALS, "equals"},
    {SDL_SCANCODE_LEFTBRACKET, "leftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "rightBracket"},
    {SDL_SCANCODE_BACKSLASH, "backslash"},
    {SDL_SCANCODE_SEMICOLON, "semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "quote"},
    {SDL_SCANCODE_GRAVE, "backquote"},
    {SDL_SCANCODE_COMMA, "comma"},
    {SDL_SCANCODE_PERIOD, "period"},
    {SDL_SCANCODE_SLASH, "slash"},
    {SDL_SCANCODE_NONUSBACKSLASH, "intlBackslash"},
    {SDL_SCANCODE_CAPSLOCK, "capsLock"},
    {SDL_SCANCODE_F1, "f1"},
    {SDL_SCANCODE_F2, "f2"},
    {SDL_SCANCODE_F3, "f3"},
    {SDL_SCANCODE_F4, "f4"},
    {SDL_SCANCODE_F5, "f5"},
    {SDL_SCANCODE_F6, "f6"},
    {SDL_SCANCODE_F7, "f7"},
    {SDL_SCANCODE_F8, "f8"},
    {SDL_SCANCODE_F9, "f9"},
    {SDL_SCANCODE_F10, "f10"},
    {SDL_SCANCODE_F11, "f11"},
    {SDL_SCANCODE_F12, "f12"},
    {SDL_SCANCODE_PRINTSCREEN, "printScreen"},
    {SDL_SCANCODE_SCROLLLOCK, "scrollLock"},
    {SDL_SCANCODE_PAUSE, "pause"},
    {SDL_SCANCODE_INSERT, "insert"},
    {SDL_SCANCODE_HOME, "home"},
    {SDL_SCANCODE_PAGEUP, "pageUp"},
    {SDL_SCANCODE_DELETE, "delete"},
    {SDL_SCANCODE_END, "end"},
    {SDL_SCANCODE_PAGEDOWN, "pageDown"},
    {SDL_SCANCODE_RIGHT, "rightArrow"},
    {SDL_SCANCODE_LEFT, "leftArrow"},
    {SDL_SCANCODE_DOWN, "downArrow"},
    {SDL_SCANCODE_UP, "upArrow"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "numLock"},
    {SDL_SCANCODE_KP_DIVIDE, "numpadDivide"},
    {SDL_SCANCODE_KP_MULTIPLY, "numpadMultiply"},
    {SDL_SCANCODE_KP_MINUS, "numpadMinus"},
    {SDL_SCANCODE_KP_PLUS, "numpadPlus"},
    {SDL_SCANCODE_KP_ENTER, "numpadEnter"},
    {SDL_SCANCODE_KP_EQUALS, "numpadEquals"},
    {SDL_SCANCODE_KP_PERIOD, "numpadPeriod"},
    {SDL_SCANCODE_KP_0, "numpad0"},
    {SDL_SCANCODE_KP_1, "numpad1"},
    {SDL_SCANCODE_KP_2, "numpad2"},
    {SDL_SCANCODE_KP_3, "numpad3"},
    {SDL_SCANCODE_KP_4, "numpad4"},
    {SDL_SCANCODE_KP_5, "numpad5"},
    {SDL_SCANCODE_KP_6, "numpad6"},
    {SDL_SCANCODE_KP_7, "numpad7"},
    {SDL_SCANCODE_KP_8, "numpad8"},
    {SDL_SCANCODE_KP_9, "numpad9"},
    {SDL_SCANCODE_APPLICATION, "contextMenu"},
    {SDL_SCANCODE_LCTRL, "leftCtrl"},
    {SDL_SCANCODE_LSHIFT, "leftShift"},
    {SDL_SCANCODE_LALT, "leftAlt"},
    {SDL_SCANCODE_LGUI, "leftMeta"},
    {SDL_SCANCODE_RCTRL, "rightCtrl"},
    {SDL_SCANCODE_RSHIFT, "rightShift"},
    {SDL_SCANCODE_RALT, "rightAlt"},
    {SDL_SCANCODE_RGUI, "rightMeta"},
};

// Holds the keyboard's control list and the reverse map from scancode to index in that list. Both
// are filled in one pass, so they agree with each other.
struct KeyboardTables {
    std::vector<ControlInfo> controls;
    std::array<int, SDL_NUM_SCANCODES> byScancode{};

    KeyboardTables() {
        // -1 marks a scancode without an entry. The array's initial zeros would not do, because 0
        // is the index of "anyKey".
        byScancode.fill(-1);
        // "anyKey" goes first and takes index 0. It has no scancode of its own, so FromScancode
        // does not return it.
        controls.push_back({"anyKey", B});
        for (const auto& key : Keys) {
            // The size before the push is the index the key is about to get: "a", first in Keys,
            // becomes 1 and "b" becomes 2.
            byScancode[key.scancode] = static_cast<int>(controls.size());
            controls.push_back({key.name, B});
        }
    }
};

// The tables are built on the first call and never change afterwards, so the spans that ControlsOf
// hands out stay valid.
const KeyboardTables& Keyboard() {
    static const KeyboardTables tables;
    return tables;
}

}  // namespace

float ControlValue::Magnitude(ControlKind kind) const {
    return kind == ControlKind::Vector2 ? std::hypot(x, y) : std::abs(x);
}

// The range check keeps the array access in bounds. A scancode within range that is not in Keys
// also gives -1, so callers have a single "no control" result to test.
int keyboard::FromScancode(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return -1;
    return Keyboard().byScancode[static_cast<std::size_t>(scancode)];
}

std::span<const ControlInfo> ControlsOf(DeviceLayout layout) {
    switch (layout) {
        case DeviceLayout::Keyboard:
            return Keyboard().controls;
        case DeviceLayout::Mouse:
            return MouseControls;
        case DeviceLayout::Pointer:
            return PointerControls;
        case DeviceLayout::Gamepad:
            return GamepadControls;
    }
    // Reached only by a value outside the four layouts; with the empty span, FindControl then
    // finds nothing and returns -1.
    return {};
}

// These spellings are used both to recognise a device when parsing and to write it when
// formatting, so the two directions stay in step.
std::string_view LayoutName(DeviceLayout layout) {
    switch (layout) {
        case DeviceLayout::Keyboard:
            return "Keyboard";
        case DeviceLayout::Mouse:
            return "Mouse";
        case DeviceLayout::Pointer:
            return "Pointer";
        case DeviceLayout::Gamepad:
            return "Gamepad";
    }
    return "?";
}

// The layouts are listed by hand, so a new one has to be added here as well as in LayoutName and
// ControlsOf before a path can name it.
std::optional<DeviceLayout> FindLayout(std::string_view name) {
    for (const auto layout : {DeviceLayout::Keyboard, DeviceLayout::Mouse, DeviceLayout::Pointer,
                              DeviceLayout::Gamepad})
        if (EqualsIgnoringCase(name, LayoutName(layout)))
            return layout;
    return std::nullopt;
}

// Returns the index in the layout's table, ignoring case: "A" on the keyboard finds "a" and gives
// 1.
int FindControl(DeviceLayout layout, std::string_view name) {
    const auto controls = ControlsOf(layout);
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (EqualsIgnoringCase(controls[i].name, name))
            return static_cast<int>(i);
    return -1;
}

std::optional<ControlPath> ControlPath::Parse(std::string_view text, std::string* error) {
    // Writes the message only if the caller passed a place for it. On success error is left
    // untouched, so the returned optional, not the string, tells whether parsing worked.
    const auto fail = [&](std::string message) -> std::optional<ControlPath> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    if (text.empty() || text.front() != '<')
        return fail("a control path starts with a device in angle brackets, such as <Keyboard>");
    const auto close = text.find('>');
    if (close == std::string_view::npos)
        return fail("the device name is not closed with '>'");
    // The text starts with '<', so close is at least 1 and the length can't wrap. "<>" gives an
    // empty name and fails as an unknown device.
    const auto deviceName = text.substr(1, close - 1);
    const auto layout = FindLayout(deviceName);
    if (!layout)
        return fail("unknown device <" + std::string(deviceName) + ">");
    ControlPath path;
    path.layout = *layout;
    const auto rest = text.substr(close + 1);
    if (rest.empty())
        return path;
    // Refuses both "<Gamepad>x", which has no separator, and "<Gamepad>/", which has nothing after
    // it.
    if (rest.front() != '/' || rest.size() == 1)
        return fail("expected '/' and a control name after <" + std::string(deviceName) + ">");
    const auto controlName = rest.substr(1);
    path.hasControl = true;
    // The wildcard is not looked up in the table; control keeps the value a new ControlPath starts
    // with.
    if (controlName == "*")
        return path;
    path.control = FindControl(*layout, controlName);
    if (path.control < 0)
        return fail("unknown control \"" + std::string(controlName) + "\" on <" +
                    std::string(LayoutName(*layout)) + ">");
    return path;
}

// The control must be AnyControl or a valid index for the layout, as it is not range-checked.
// Names come out in the table's spelling, so "<gamepad>/DPAD/UP" parsed and formatted again reads
// "<Gamepad>/dpad/up".
std::string ControlPath::Format(DeviceLayout layout, int control) {
    std::string text = "<" + std::string(LayoutName(layout)) + ">/";
    if (control == AnyControl)
        return text + "*";
    return text + std::string(ControlsOf(layout)[static_cast<std::size_t>(control)].name);
}

std::string ControlPath::ToString() const {
    if (!hasControl)
        return "<" + std::string(LayoutName(layout)) + ">";
    return Format(layout, control);
}

// Lists only the keys whose label is not simply their name in capitals; KeyDisplayName works out
// the rest.
const std::map<std::string, std::string, std::less<>>& KeyDisplayNames() {
    static const std::map<std::string, std::string, std::less<>> names{{"backquote", "`"},
                                                                       {"leftArrow", "\u2190"},
                                                                       {"upArrow", "\u2191"},
                                                                       {"rightArrow", "\u2192"},
                                                                       {"downArrow", "\u2193"}};
    return names;
}

// Takes the text after the last '/', or all of it if there is none, and does not check that it
// names a real key. "<Keyboard>/leftArrow" gives the arrow sign, "<Keyboard>/space" gives "SPACE".
std::string KeyDisplayName(std::string_view path) {
    const auto slash = path.rfind('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Scanned rather than looked up with find(), because the map's ordering is case-sensitive and
    // the name may come in any case.
    for (const auto& [control, shown] : KeyDisplayNames())
        if (EqualsIgnoringCase(control, name))
            return shown;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The strict test: the device must be the same, and a path that names only a device matches no
// control.
bool ControlPath::MatchesControl(DeviceLayout otherLayout, int otherControl) const {
    return hasControl && layout == otherLayout &&
           (control == AnyControl || control == otherControl);
}

// Broader than MatchesControl: a path with only a device covers all its controls, and a pointer
// path also covers the mouse, though a mouse path does not cover the pointer.
bool ControlPath::FilterMatches(DeviceLayout otherLayout, int otherControl) const {
    const bool sameDevice = layout == otherLayout ||
                            (layout == DeviceLayout::Pointer && otherLayout == DeviceLayout::Mouse);
    if (!sameDevice)
        return false;
    if (!hasControl || control == AnyControl)
        return true;
    // Names are compared because the two layouts may number the same control differently. From
    // here on otherControl must be a valid index of otherLayout.
    const auto mine = ControlsOf(layout)[static_cast<std::size_t>(control)].name;
    const auto theirs = ControlsOf(otherLayout)[static_cast<std::size_t>(otherControl)].name;
    // A parent also matches its parts: "leftStick" matches "leftStick/up". The '/' test keeps it
    // from matching "leftStickPress", and the size test before it keeps the index in range.
    return EqualsIgnoringCase(mine, theirs) ||
           (theirs.size() > mine.size() && theirs[mine.size()] == '/' &&
            EqualsIgnoringCase(theirs.substr(0, mine.size()), mine));
}

}  // namespace marchbrute::engine
