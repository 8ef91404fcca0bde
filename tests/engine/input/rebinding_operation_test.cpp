/*
 * Runs RebindingOperation against the fixture's input system and action asset. Each test sets up
 * an operation on one action, calls Start(), feeds synthetic events through Frame() and then reads
 * the result from the operation, from the action's binding and from the recorded phases. The asset
 * is enabled where a test also looks at what the actions themselves heard. Handlers count into
 * locals of the test, so a count that stays put shows that a stopped operation no longer reacts.
 */
#include "engine/input/rebinding_operation.h"

#include "engine/input/input_test_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace marchbrute::engine {
namespace {

using namespace sdl_events;

// The key binder's set-up: keyboard keys only, and never any-key, escape or print screen.
std::unique_ptr<RebindingOperation> KeyboardRebinding(InputSystem& system, InputAction& action) {
    // Handed back set up but not started, so a test can still attach its handlers before Start().
    auto operation = std::make_unique<RebindingOperation>(system, action);
    operation->WithControlsHavingToMatchPath("<Keyboard>")
        .WithControlsExcluding("<Keyboard>/anyKey")
        .WithControlsExcluding("<Keyboard>/escape")
        .WithControlsExcluding("<Keyboard>/printScreen");
    return operation;
}

TEST_F(InputTest, RebindingTakesTheFirstKeyThatPassesTheFilters) {
    asset_->Enable();
    auto& endTurn = Action("EndTurn");
    int completions = 0;
    // The filters name whole paths, so a key has to match <Keyboard> and also miss the three
    // exclusions.
    auto operation = KeyboardRebinding(system_, endTurn);
    operation->OnComplete([&](RebindingOperation&) { ++completions; }).Start();

    // Gamepad, mouse, escape and print screen are passed over; they still reach the actions.
    Frame({PadButton(0, SDL_CONTROLLER_BUTTON_A, true), MouseButton(SDL_BUTTON_RIGHT, true, 5, 5),
           Key(SDL_SCANCODE_ESCAPE, true), Key(SDL_SCANCODE_PRINTSCREEN, true)});
    // The pad and mouse buttons fail the <Keyboard> match; escape and print screen pass it but are
    // excluded. With no candidate left, the operation keeps waiting.
    EXPECT_TRUE(operation->IsStarted());
    // Taking the phases also empties the record, so the emptiness check after the next frame sees
    // that frame alone.
    const auto passedOver = TakePhases();
    EXPECT_NE(std::find(passedOver.begin(), passedOver.end(), "Submit performed"),
              passedOver.end());
    EXPECT_NE(std::find(passedOver.begin(), passedOver.end(), "OpenMenu performed"),
              passedOver.end());

    // E and R in the same frame: E was first.
    Frame({Key(SDL_SCANCODE_E, true), Key(SDL_SCANCODE_R, true)});
    EXPECT_TRUE(operation->IsCompleted());
    EXPECT_EQ(operation->SelectedControlPath(), "<Keyboard>/e");
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(endTurn.GetBindingEffectivePath(0), "<Keyboard>/e");
    EXPECT_TRUE(TakePhases().empty()) << "the press that chose the key is used up";

    // E is still held from the frame that chose it, so it has to go up before it can count as a
    // new press. Both events fit in one frame and still give started and performed.
    Frame({Key(SDL_SCANCODE_E, false), Key(SDL_SCANCODE_E, true)});
    EXPECT_EQ(TakePhases(), (Phases{"EndTurn started", "EndTurn performed"}))
        << "E ends the turn at once";
    // T would pass the filters, so a rebinding that was still listening would raise the count to
    // 2.
    Frame({Key(SDL_SCANCODE_T, true)});
    EXPECT_EQ(completions, 1) << "a finished rebinding hears nothing more";
}

TEST_F(InputTest, CancelPathsAndCancelStopWithoutBinding) {
    asset_->Enable();
    auto& heroAction = Action("HeroAction");
    int cancels = 0;
    int completions = 0;
    RebindingOperation operation(system_, heroAction);
    operation.WithControlsHavingToMatchPath("<Keyboard>")
        .WithCancelingThrough("<Keyboard>/escape")
        .OnCancel([&](RebindingOperation&) { ++cancels; })
        .OnComplete([&](RebindingOperation&) { ++completions; })
        .Start();
    // Escape also matches <Keyboard>, so this press could be taken as the new key; the cancel path
    // has to win over the choice.
    Frame({Key(SDL_SCANCODE_ESCAPE, true)});
    EXPECT_TRUE(operation.IsCancelled());
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(TakePhases().empty()) << "the cancelling press does not open the menu too";
    // Q passes the filter, so a rebinding still running after the cancel would bind it here.
    Frame({Key(SDL_SCANCODE_ESCAPE, false), Key(SDL_SCANCODE_Q, true)});
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(heroAction.Binding(0).HasOverride());

    // Started again and cancelled by the code: the handler runs, nothing is bound.
    operation.Start();
    EXPECT_TRUE(operation.IsStarted());
    // The second call finds the operation already stopped and must not run the handler again:
    // cancels goes from 1 to 2, not 3.
    operation.Cancel();
    operation.Cancel();
    EXPECT_EQ(cancels, 2);
    // Q has been down since the earlier frame; the release makes the next event a fresh press that
    // a live rebinding would take.
    Frame({Key(SDL_SCANCODE_Q, false), Key(SDL_SCANCODE_Q, true)});
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(heroAction.Binding(0).HasOverride());
}

TEST_F(InputTest, ASecondBinderTakesOverFromTheFirst) {
    // Focusing a second binder cancels (and drops) the first binder's rebinding.
    std::optional<std::string> applied;
    auto first = KeyboardRebinding(system_, Action("SelectCard1"));
    first->OnApplyBinding([&](RebindingOperation&, const std::string& path) { applied = path; })
        .Start();
    // Cancelled while still waiting, so its apply handler has had no path to report and applied is
    // still empty when the second binder starts.
    first->Cancel();
    first.reset();
    auto second = KeyboardRebinding(system_, Action("SelectCard2"));
    // Writes to the same variable as the first handler; the check on Action() tells which
    // operation made the call.
    second->OnApplyBinding([&](RebindingOperation& operation, const std::string& path) {
        applied = path;
        EXPECT_EQ(operation.Action(), &Action("SelectCard2"));
    });
    second->Start();
    Frame({Key(SDL_SCANCODE_W, true)});
    EXPECT_EQ(applied, "<Keyboard>/w");
    EXPECT_FALSE(Action("SelectCard1").Binding(0).HasOverride());
    EXPECT_FALSE(Action("SelectCard2").Binding(0).HasOverride())
        << "an apply handler applies the path itself";
}

TEST_F(InputTest, RebindingPicksControlsOfTheExpectedType) {
    // A Vector2 action takes a whole stick; a button action the stick's direction.
    RebindingOperation move(system_, Action("Move"));
    // Aims at the binding with index 1, and the effective path is read back from that same index
    // below.
    move.WithTargetBinding(1).Start();
    Frame({PadButton(0, SDL_CONTROLLER_BUTTON_A, true),
           PadAxis(0, SDL_CONTROLLER_AXIS_RIGHTY, -0.9f)});
    EXPECT_EQ(move.SelectedControlPath(), "<Gamepad>/rightStick");
    EXPECT_EQ(Action("Move").GetBindingEffectivePath(1), "<Gamepad>/rightStick");

    // The same kind of axis event as above, but for a button: a left X of 1.0 resolves to the
    // stick's right direction instead of the whole stick.
    RebindingOperation submit(system_, Action("Submit"));
    submit.Start();
    Frame({MouseMotion(300, 300, 50, 50), PadAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 1.0f)});
    EXPECT_EQ(submit.SelectedControlPath(), "<Gamepad>/leftStick/right")
        << "pointer motion is never picked";

    RebindingOperation click(system_, Action("Click"));
    click.Start();
    Frame({MouseButton(SDL_BUTTON_LEFT, true, 300, 300)});
    EXPECT_EQ(click.SelectedControlPath(), "<Mouse>/leftButton")
        << "the real control, not its alias";
    // The device part is never closed with '>', and the path is rejected while the operation is
    // being set up, without any Start().
    EXPECT_THROW(RebindingOperation(system_, Action("Click")).WithControlsExcluding("<Mouse/x"),
                 std::invalid_argument);
    // Click has no binding at index 4. The check spans both calls, so it does not pin down which
    // of them throws.
    EXPECT_THROW(RebindingOperation(system_, Action("Click")).WithTargetBinding(4).Start(),
                 std::out_of_range);
}

TEST_F(InputTest, RebindingOutlivesNeitherItsAssetNorItsHandlers) {
    // The operation destroyed by its own completion handler.
    auto operation = KeyboardRebinding(system_, Action("EndTurn"));
    // The handler captures the owning pointer by reference and resets it, so the operation dies
    // while its own call is still on the stack. It must not touch its members once the handler
    // returns.
    operation->OnComplete([&](RebindingOperation&) { operation.reset(); }).Start();
    Frame({Key(SDL_SCANCODE_K, true)});
    EXPECT_EQ(operation, nullptr);
    EXPECT_EQ(Action("EndTurn").GetBindingEffectivePath(0), "<Keyboard>/k");

    // The asset destroyed while a rebinding waits on one of its actions.
    RebindingOperation orphan(system_, Action("EndTurn"));
    int calls = 0;
    orphan.OnCancel([&](RebindingOperation&) { ++calls; }).Start();
    // The subscriptions belong to events of the asset's actions, so they go first. The fixture's
    // member order does this at the end of a test, since subscriptions_ is declared after asset_;
    // an early reset has to repeat it by hand.
    subscriptions_.Clear();
    asset_.reset();
    EXPECT_TRUE(orphan.IsCancelled());
    EXPECT_EQ(orphan.Action(), nullptr);
    // The system has to go on handling events with the asset gone, and the orphaned operation must
    // stay silent.
    Frame({Key(SDL_SCANCODE_J, true)});
    EXPECT_EQ(calls, 0) << "no handler runs while the asset is being torn down";
}

}  // namespace
}  // namespace marchbrute::engine
