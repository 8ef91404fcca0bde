/*
 * Checks how control paths are parsed and how they are compared with single controls. A text
 * becomes a ControlPath, or nothing if it is malformed, and the path is then asked whether it
 * covers a control of a given device. The two questions differ: FilterMatches also accepts
 * controls beneath the path, while MatchesControl wants the control itself unless the path ends in
 * a wildcard.
 */
#include "engine/input/input_control.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

namespace marchbrute::engine {
namespace {

TEST(ControlPathTest, ParsesWithoutRegardToCaseAndPrintsCanonically) {
    const std::pair<const char*, const char*> cases[] = {
        {"<Keyboard>/space", "<Keyboard>/space"},
        {"<keyboard>/BACKQUOTE", "<Keyboard>/backquote"},
        {"<Gamepad>/dpad/up", "<Gamepad>/dpad/up"},
        {"<Gamepad>/*", "<Gamepad>/*"},
        {"<Pointer>", "<Pointer>"},
    };
    for (const auto& [text, canonical] : cases) {
        const auto path = ControlPath::Parse(text);
        ASSERT_TRUE(path) << text;
        EXPECT_EQ(path->ToString(), canonical);
    }
    // The last two are well formed but name an unknown device and a control the mouse does not
    // have.
    for (const char* bad : {"", "Keyboard/space", "<Keyboard", "<Keyboard>space", "<Keyboard>/",
                            "<Joystick>/trigger", "<Mouse>/space"})
        EXPECT_FALSE(ControlPath::Parse(bad)) << bad;
}

TEST(ControlPathTest, FiltersMatchTheControlsBeneathThem) {
    // Dereferences the result unchecked, so every text passed in must parse.
    const auto filter = [](const char* text) { return *ControlPath::Parse(text); };
    EXPECT_TRUE(filter("<Keyboard>")
                    .FilterMatches(DeviceLayout::Keyboard, keyboard::FromScancode(SDL_SCANCODE_E)));
    EXPECT_FALSE(filter("<Keyboard>").FilterMatches(DeviceLayout::Gamepad, gamepad::ButtonSouth));
    EXPECT_TRUE(filter("<Gamepad>/dpad").FilterMatches(DeviceLayout::Gamepad, gamepad::DpadUp));
    EXPECT_FALSE(filter("<Gamepad>/dpad/up").FilterMatches(DeviceLayout::Gamepad, gamepad::Dpad));
    EXPECT_FALSE(
        filter("<Gamepad>/leftStick").FilterMatches(DeviceLayout::Gamepad, gamepad::LeftStickPress))
        << "a name that merely starts the same is not beneath it";
    EXPECT_TRUE(filter("<Pointer>/press").FilterMatches(DeviceLayout::Mouse, mouse::Press))
        << "the mouse is a pointer too";
    // The relation runs one way: a pointer filter takes in the mouse, but a mouse filter does not
    // take in other pointers.
    EXPECT_FALSE(filter("<Mouse>").FilterMatches(DeviceLayout::Pointer, pointer::Press));
    // A binding, unlike a filter, names exactly one control.
    EXPECT_FALSE(filter("<Gamepad>/dpad").MatchesControl(DeviceLayout::Gamepad, gamepad::DpadUp));
    EXPECT_TRUE(filter("<Gamepad>/*").MatchesControl(DeviceLayout::Gamepad, gamepad::Start));
}

}  // namespace
}  // namespace marchbrute::engine
