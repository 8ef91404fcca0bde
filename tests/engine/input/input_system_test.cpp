/*
 * Drives the input system with made-up SDL events and checks which phases the actions raise. Frame
 * passes its events to the system and updates it, and TakePhases returns and clears the phases
 * recorded so far, so a test that leaves it out sees them in the next call. Control state carries
 * over from frame to frame: a key stays down until an event, a lost device or lost focus lets it
 * go. Later tests change bindings or destroy objects while input is held. The last two build their
 * own system and asset, without the fixture.
 */
#include "engine/input/input_system.h"

#include "engine/input/input_test_fixture.h"

#include <gtest/gtest.h>

namespace marchbrute::engine {
namespace {

using namespace sdl_events;

TEST_F(InputTest, ButtonStartsAndPerformsOnPressAndCancelsOnRelease) {
    auto& endTurn = Action("EndTurn");
    endTurn.Enable();
    Frame({Key(SDL_SCANCODE_SPACE, true)});
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn started", "EndTurn performed"}));
    EXPECT_TRUE(endTurn.IsPressed());
    EXPECT_TRUE(endTurn.WasPressedThisFrame());
    EXPECT_TRUE(endTurn.WasPerformedThisFrame());
    // Names the binding behind the action, which matters for actions with several.
    EXPECT_EQ(endTurn.ActiveControlPath(), "<Keyboard>/space");

    // The operating system repeats a held key. If the repeats counted, EndTurn would fire again
    // and again while space is down.
    Frame({Key(SDL_SCANCODE_SPACE, true, /*repeat=*/true)});
    EXPECT_TRUE(TakePhases().empty()) << "key repeat is not a press";
    EXPECT_FALSE(endTurn.WasPressedThisFrame());
    EXPECT_EQ(endTurn.Phase(), InputActionPhase::Performed);

    // Waiting means enabled and ready for the next press, as opposed to Disabled.
    Frame({Key(SDL_SCANCODE_SPACE, false)});
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn cancelled"}));
    EXPECT_TRUE(endTurn.WasReleasedThisFrame());
    EXPECT_EQ(endTurn.Phase(), InputActionPhase::Waiting);

    // A tap within one frame is seen whole.
    Frame({Key(SDL_SCANCODE_SPACE, true), Key(SDL_SCANCODE_SPACE, false)});
    // Both events arrive before one update, so looking only at the final state would miss the
    // press. That is why WasPressedThisFrame is true while IsPressed is already false.
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn started", "EndTurn performed", "EndTurn cancelled"}));
    EXPECT_TRUE(endTurn.WasPressedThisFrame());
    EXPECT_FALSE(endTurn.IsPressed());
}

TEST_F(InputTest, EnablingAndDisablingWorkPerActionAndPerMap) {
    auto& main = *asset_->FindActionMap("Main");
    auto& endTurn = Action("EndTurn");
    Frame({Key(SDL_SCANCODE_SPACE, true)});
    EXPECT_TRUE(TakePhases().empty()) << "disabled actions hear nothing";

    // A key already held when a button action is enabled counts only once pressed again.
    endTurn.Enable();
    // A frame without events gives the enabled action the chance to notice the held key, which it
    // must not take as a press.
    Frame();
    // The action never started, so letting go of the key raises no cancel either.
    Frame({Key(SDL_SCANCODE_SPACE, false)});
    EXPECT_TRUE(TakePhases().empty());
    Frame({Key(SDL_SCANCODE_SPACE, true)});
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn started", "EndTurn performed"}));

    // Disabling an action in progress cancels it, and it reads nothing more.
    main.Disable();
    // The cancel is raised inside Disable, with no Frame in between.
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn cancelled"}));
    EXPECT_EQ(endTurn.Phase(), InputActionPhase::Disabled);
    EXPECT_FALSE(endTurn.ReadButton());
    EXPECT_FALSE(main.IsEnabled());

    // All off, then the one that stays on while overlays are shown.
    main.Enable();
    EXPECT_TRUE(main.IsEnabled());
    main.Disable();
    Action("ExitScreen").Enable();
    // Escape is bound to OpenMenu as well, but only ExitScreen is enabled, so only that one
    // reacts.
    Frame({Key(SDL_SCANCODE_SPACE, false), Key(SDL_SCANCODE_ESCAPE, true)});
    EXPECT_EQ(TakePhases(), (Phases{"ExitScreen started", "ExitScreen performed"}));
    EXPECT_TRUE(main.IsEnabled()) << "a map is enabled while any action of it is";
}

TEST_F(InputTest, MoveTakesTheStrongestOfStickAndDpadThroughTheDeadzone) {
    auto& move = Action("Move");
    move.Enable();
    // 0.1 is below the deadzone's lower limit of 0.125, so the stick counts as centred.
    Frame({PadAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.1f)});
    EXPECT_TRUE(TakePhases().empty()) << "stick noise inside the deadzone";
    EXPECT_EQ(move.ReadVector2(), (goodies::Vector2{0, 0}));

    // SDL's stick y grows downwards; pushing the stick up reads +y.
    Frame({PadAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.0f),
           PadAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -1.0f)});
    EXPECT_EQ(TakePhases(), (Phases{"Move started", "Move performed"}));
    EXPECT_NEAR(move.ReadVector2().y, 1.0f, 1e-4f);
    EXPECT_EQ(move.ActiveControlPath(), "<Gamepad>/leftStick");

    Frame({PadAxis(0, SDL_CONTROLLER_AXIS_LEFTY, -0.5f)});
    EXPECT_EQ(TakePhases(), (Phases{"Move performed"})) << "every change of value performs";
    // A half-pushed stick reads 0.375 / 0.8, about 0.469. The tolerance leaves room for SDL's
    // whole-number axis values.
    const float expected = (0.5f - 0.125f) / (0.925f - 0.125f);
    EXPECT_NEAR(move.ReadVector2().y, expected, 1e-3f);

    // The d-pad pressed fully outweighs the half-pushed stick.
    Frame({PadButton(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)});
    EXPECT_EQ(move.ReadVector2(), (goodies::Vector2{1, 0}));
    EXPECT_EQ(move.ActiveControlPath(), "<Gamepad>/dpad");

    Frame({PadButton(0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false),
           PadAxis(0, SDL_CONTROLLER_AXIS_LEFTY, 0.0f)});
    // The first performed is left over from pressing the d-pad. The second comes as its release
    // hands Move back to the half-pushed stick, and the cancel as the stick returns to the centre.
    EXPECT_EQ(TakePhases(), (Phases{"Move performed", "Move performed", "Move cancelled"}));
    EXPECT_EQ(move.Phase(), InputActionPhase::Waiting);
}

// Unlike the button action above, a value action takes up what is already held when it is enabled.
TEST_F(InputTest, ValueActionsCheckTheInitialStateWhenEnabled) {
    // No action is enabled yet, but the system must still record the state of the controls for the
    // check to find it later.
    Frame({PadButton(3, SDL_CONTROLLER_BUTTON_DPAD_UP, true), MouseMotion(40, 30, 4, 3)});
    Action("Move").Enable();
    Action("Point").Enable();
    EXPECT_TRUE(TakePhases().empty()) << "the check waits for the next update";
    Frame();
    // Nothing happens in this frame itself, so these phases come from the recorded state alone.
    EXPECT_EQ(TakePhases(),
              (Phases{"Move started", "Move performed", "Point started", "Point performed"}));
    EXPECT_EQ(Action("Move").ReadVector2(), (goodies::Vector2{0, 1}));
    EXPECT_EQ(Action("Point").ReadVector2(), (goodies::Vector2{40, 30}));
}

TEST_F(InputTest, PointerFollowsMouseAndTouchButTouchLeavesTheMouseAlone) {
    asset_->Enable();
    Frame({MouseMotion(100, 50, 2, 0)});
    EXPECT_EQ(TakePhases(), (Phases{"Point started", "Point performed"}));
    EXPECT_EQ(Action("Point").ReadVector2(), (goodies::Vector2{100, 50}));

    // Click passes every change through: press and release alike.
    std::vector<float> clicks;
    auto clickSubscription = Action("Click").Performed.Subscribe(
        [&](const InputActionContext& context) { clicks.push_back(context.ReadFloat()); });
    // Performed is raised for the release too, with the value 0. A handler that wants only presses
    // has to look at the value.
    Frame({MouseButton(SDL_BUTTON_LEFT, true, 100, 50),
           MouseButton(SDL_BUTTON_LEFT, false, 100, 50)});
    EXPECT_EQ(clicks, (std::vector<float>{1, 0}));
    // Drops the phases of the left click, so the check after the touch sees only what the touch
    // caused.
    TakePhases();

    Frame({MouseMotion(10, 20, 0, 0, /*touch=*/true),
           MouseButton(SDL_BUTTON_LEFT, true, 10, 20, true)});
    EXPECT_EQ(Action("Point").ReadVector2(), (goodies::Vector2{10, 20}));
    // The mouse still reads 100, 50 from the motion at the start of the test, while Point has
    // moved to 10, 20.
    EXPECT_EQ(system_.ReadControl(DeviceLayout::Mouse, mouse::Position), (ControlValue{100, 50}))
        << "touch moves the pointer, not the mouse";
    EXPECT_EQ(clicks.back(), 1.0f);
    EXPECT_EQ(TakePhases(), (Phases{"Point performed", "Click performed"}));

    // The pointer is already at 10, 20, so Point adds no phase of its own.
    Frame({MouseButton(SDL_BUTTON_RIGHT, true, 10, 20)});
    EXPECT_EQ(TakePhases(), (Phases{"DeselectCard started", "DeselectCard performed",
                                    "DeselectEverything started", "DeselectEverything performed"}))
        << "one control may drive several actions, in asset order";
}

TEST_F(InputTest, ScrollLastsOneFrame) {
    auto& cycle = Action("SelectNextOrPreviousCard");
    cycle.Enable();
    // A wheel reports steps and has no release event, so the system itself must return the value
    // to zero.
    Frame({Wheel(1.0f)});
    EXPECT_EQ(TakePhases(),
              (Phases{"SelectNextOrPreviousCard started", "SelectNextOrPreviousCard performed"}));
    EXPECT_EQ(cycle.ReadVector2(), (goodies::Vector2{0, 1}));
    // No event is sent here: the start of a new frame is enough to end the scroll.
    Frame();
    EXPECT_EQ(TakePhases(), (Phases{"SelectNextOrPreviousCard cancelled"}));
    // Two notches of -1 read as -2, so code using this value must not expect only -1, 0 or 1.
    Frame({Wheel(-1.0f), Wheel(-1.0f)});
    EXPECT_EQ(cycle.ReadVector2(), (goodies::Vector2{0, -2})) << "notches add up within a frame";
}

TEST_F(InputTest, ReleasingDevicesCancelsWhatTheyHeld) {
    asset_->Enable();
    // Two pads press the same button, yet Submit starts once, as the second press finds it already
    // held.
    Frame(
        {PadButton(7, SDL_CONTROLLER_BUTTON_A, true), PadButton(8, SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_EQ(TakePhases(), (Phases{"Submit started", "Submit performed"}));
    // Only button events were sent, so a pad is known from its first event even without a notice
    // that it was added.
    EXPECT_EQ(system_.GamepadIds(), (std::vector<int>{7, 8}));

    std::vector<int> removed;
    auto removedSubscription =
        system_.GamepadRemoved.Subscribe([&](int id) { removed.push_back(id); });
    Frame({PadRemoved(7)});
    EXPECT_TRUE(TakePhases().empty()) << "the other pad still holds its button";
    // Pad 99 was never seen. Its removal is ignored, so GamepadRemoved reports only 7 and 8.
    Frame({PadRemoved(8), PadRemoved(99)});
    EXPECT_EQ(TakePhases(), (Phases{"Submit cancelled"}));
    EXPECT_EQ(removed, (std::vector<int>{7, 8}));
    EXPECT_TRUE(system_.GamepadIds().empty());

    // Keys let go of while the window is away would otherwise stay held.
    Frame({Key(SDL_SCANCODE_2, true), MouseButton(SDL_BUTTON_RIGHT, true)});
    TakePhases();
    // Losing focus lets go of keys and mouse buttons alike. The right button drives two actions,
    // hence three cancels for two controls.
    Frame({FocusLost()});
    EXPECT_EQ(TakePhases(), (Phases{"SelectCard2 cancelled", "DeselectCard cancelled",
                                    "DeselectEverything cancelled"}));
    // The late release changes nothing, since the key already counts as up, and the press after it
    // starts the action afresh.
    Frame({Key(SDL_SCANCODE_2, false), Key(SDL_SCANCODE_2, true)});
    EXPECT_EQ(TakePhases(), (Phases{"SelectCard2 started", "SelectCard2 performed"}));
}

TEST_F(InputTest, OverridesTakeEffectAtOnceAndCancelWhatWasHeld) {
    auto& endTurn = Action("EndTurn");
    endTurn.Enable();
    Frame({Key(SDL_SCANCODE_SPACE, true)});
    TakePhases();
    // Space is held at this point. The cancel comes from the call itself, as its release will no
    // longer reach the action.
    ASSERT_TRUE(endTurn.ApplyBindingOverride("<Keyboard>/e"));
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn cancelled"}));
    // Releasing and pressing space anew makes sure the silence comes from the override and not
    // from the key having stayed down.
    Frame({Key(SDL_SCANCODE_SPACE, false), Key(SDL_SCANCODE_SPACE, true)});
    EXPECT_TRUE(TakePhases().empty()) << "space no longer ends the turn";
    Frame({Key(SDL_SCANCODE_E, true)});
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn started", "EndTurn performed"}));
    // E is still held, so removing the override cancels just as applying it did.
    endTurn.RemoveAllBindingOverrides();
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn cancelled"}));
    // Space has been down since the earlier frame and must go up first to count as a new press.
    Frame({Key(SDL_SCANCODE_SPACE, false), Key(SDL_SCANCODE_SPACE, true)});
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn started", "EndTurn performed"}));
}

// Guards the path on which the system is still handling an event when the asset, its actions and
// the subscriptions disappear. The system may not touch them again once the handler returns.
TEST_F(InputTest, HandlersMayTearDownWhatRaisedThem) {
    asset_->Enable();
    // A handler that ends the scene: the asset goes away in the middle of a raise.
    auto subscription = Action("OpenMenu").Started.Subscribe([&](const InputActionContext&) {
        // The fixture's recording subscriptions are dropped before the asset whose actions they
        // listen to.
        subscriptions_.Clear();
        asset_.reset();
    });
    // The space press comes after escape in the same frame and has to pass through a system that
    // no longer has this asset.
    Frame({Key(SDL_SCANCODE_ESCAPE, true), Key(SDL_SCANCODE_SPACE, true)});
    EXPECT_EQ(asset_, nullptr);
    Frame({Key(SDL_SCANCODE_ESCAPE, false)});  // and the system carries on
}

// A wildcard binding on a pass-through action hears every gamepad control. The deadzone keeps it
// from reacting to a stick that merely drifts.
TEST(InputSystemAssetTest, PassThroughReportsActivityButNotRestingNoise) {
    // The kind of action that tells the game a gamepad is in use.
    auto asset = InputActionAsset::FromJson(R"({"maps": [{"name": "Devices", "id": "m",
        "actions": [{"name": "Gamepad", "id": "a", "type": "PassThrough"}],
        "bindings": [{"id": "b", "path": "<Gamepad>/*", "action": "Gamepad",
                      "processors": "AxisDeadzone"}]}]})");
    // Declared after the asset, so the system is destroyed first, the order the next test looks at
    // more closely.
    InputSystem system;
    system.AddAsset(*asset);
    auto& gamepad = *asset->FindAction("Gamepad");
    gamepad.Enable();
    std::vector<std::string> controls;
    auto subscription = gamepad.Performed.Subscribe(
        [&](const InputActionContext& context) { controls.push_back(context.controlPath); });
    // Does the work of the fixture's Frame for this test's own system: all events first, then one
    // update.
    const auto frame = [&](std::initializer_list<SDL_Event> events) {
        for (const auto& event : events)
            system.HandleEvent(event);
        system.Update();
    };
    // The two axis values differ, but both lie below 0.125 and become 0, so there is no change to
    // report.
    frame({PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.05f),
           PadAxis(1, SDL_CONTROLLER_AXIS_LEFTX, 0.1f)});
    EXPECT_TRUE(controls.empty()) << "a resting stick drifts inside its deadzone";
    // Press and release are both activity, so the same control is reported twice. SDL's Y button
    // goes by the name buttonNorth.
    frame({PadButton(1, SDL_CONTROLLER_BUTTON_Y, true),
           PadButton(1, SDL_CONTROLLER_BUTTON_Y, false)});
    EXPECT_EQ(controls,
              (std::vector<std::string>{"<Gamepad>/buttonNorth", "<Gamepad>/buttonNorth"}));
}

// An asset may live longer than the system it was added to, even while its actions are enabled.
TEST(InputSystemAssetTest, AnAssetOutlivingItsSystemIsLeftQuiet) {
    auto asset = InputActionAsset::LoadFile(MARCHBRUTE_SOURCE_ASSETS "/input/actions.json");
    {
        InputSystem system;
        system.AddAsset(*asset);
        asset->Enable();
    }
    // The system has to detach itself when it is destroyed, or the asset would keep a dangling
    // pointer.
    EXPECT_EQ(asset->System(), nullptr);
    // Asking about the current frame needs a system. Without one the answer is plainly false.
    EXPECT_FALSE(asset->FindAction("EndTurn")->WasPressedThisFrame());
}

}  // namespace
}  // namespace marchbrute::engine
