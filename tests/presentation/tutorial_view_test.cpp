// The tutorial panel beside the board: the steps' texts and their fades, the continue button and
// the input actions around it, and the victory floor's run summary in other runs.
#include "presentation/tutorial_view.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/traits/test_traits.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "game/tutorial.h"
#include "platform/input_actions.h"
#include "platform/input_method.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_list_view.h"
#include "presentation/views_fixture.h"
#include "support/raise_as_owner.h"

namespace marchbrute::presentation {
namespace {

using views_testing::ViewsWorld;

// The game's actions, reduced to a record of whether they are on.
class FakeActions final : public InputActions {
  public:
    // The log is held by reference, so the factory that owns it must outlive the actions made from
    // it.
    explicit FakeActions(std::vector<std::string>& log) : log_(log) {}
    RebindableAction* FindRebindableAction(std::string_view) override { return nullptr; }
    void EnableAll() override { log_.push_back("on"); }
    void DisableAll() override { log_.push_back("off"); }
    void Enable(std::string_view) override {}

  private:
    std::vector<std::string>& log_;
};

class FakeActionsFactory final : public InputActionsFactory {
  public:
    // Actions made here all write to the factory's one log, so its entries keep the order of the
    // calls even when two worlds share the factory.
    std::unique_ptr<InputActions> CreateInputActions() override {
        return std::make_unique<FakeActions>(log);
    }
    std::vector<std::string> log;
};

class FakeInputMethod final : public InputMethodSource {
  public:
    InputMethod Method() const override { return method; }
    // The field changes before the event goes out, so a listener that asks `Method()` while
    // handling it already reads the new value.
    void SwapTo(InputMethod next) {
        method = next;
        RaiseInputMethodSwapped(next);
    }
    InputMethod method = InputMethod::Pointer;
};

// A tutorial key is its own phrase, so a test can compare the panel's text with the key. The
// summary phrases keep their placeholders, and the tests look for the fixed words around them.
std::map<std::string, std::string> Phrases() {
    std::map<std::string, std::string> phrases;
    for (const auto key :
         {Tutorial::WelcomeKey, Tutorial::DamageKey, Tutorial::PromotionKey, Tutorial::LootKey,
          Tutorial::ShopKey, Tutorial::FinalKey, Tutorial::FinalGamepadKey})
        phrases.emplace(key, key);
    phrases.emplace("Menu/DungeonConquered", "Conquered");
    phrases.emplace("Main/TotalTurns", "Turns {[TOTAL_TURNS]}");
    phrases.emplace("Main/TotalKills", "Kills {[TOTAL_KILLS]}");
    // With nothing taken and nothing shielded this reads "Hits 0/0", which the victory test looks
    // for.
    phrases.emplace("Main/TotalDamage", "Hits {[TOTAL_DAMAGE_TAKEN]}/{[TOTAL_DAMAGE_SHIELDED]}");
    phrases.emplace("Main/UnlockedCharacters", "New heroes");
    phrases.emplace("Main/UnlockedChain", "{[CHARACTER]} opened {[CHAIN]}");
    phrases.emplace("Chain/0", "Chain 0");
    phrases.emplace("Chain/1", "Chain 1");
    return phrases;
}

class TutorialViewTest : public ::testing::Test {
  protected:
    // The world comes last among the members: the phrases and both fakes exist before its
    // constructor loads the scene, and they outlive it. `false` leaves out the real action asset.
    TutorialViewTest() : phrases(Phrases()), world(false, &actions, &input) {}

    TutorialView& View() { return *world.views->tutorialView; }
    Game& game() { return world.CurrentGame(); }
    float TextAlpha() { return View().Tooltip()->Alpha(); }
    bool DiscardShown() { return world.views->discardView->IsActiveSelf(); }

    fakes::ScopedPhrases phrases;
    FakeActionsFactory actions;
    FakeInputMethod input;
    ViewsWorld world;
};

TEST_F(TutorialViewTest, AStepFadesTheOldTextOutAndTheNewOneInWithTheActionsLeftOn) {
    world.StartNewRun("Dungeon/Tutorial");
    EXPECT_TRUE(View().IsActiveSelf());
    EXPECT_FALSE(DiscardShown()) << "the panel takes the discard pile's place";
    world.RunFor(0.5);
    EXPECT_EQ(View().Tooltip()->Text(), Tutorial::WelcomeKey);
    world.RunFor(0.5);
    EXPECT_NEAR(TextAlpha(), 1.0f, 0.01f);

    // Drops what the start of the run logged, so the last check covers the two steps below alone.
    actions.log.clear();
    game().GetTutorial()->Step2(false);
    world.RunFor(0.25);
    const float midway = TextAlpha();
    EXPECT_GT(midway, 0.0f) << "half way through the fade out";
    EXPECT_LT(midway, 1.0f);
    EXPECT_EQ(View().Tooltip()->Text(), Tutorial::WelcomeKey);
    // A step arriving meanwhile starts over from where the fade has got to.
    game().GetTutorial()->Step3(false);
    // Both bounds matter. Had the fade from Step2 simply run on, the alpha would be 0 by now, and
    // had it restarted from full it would be back at `midway`.
    world.RunFor(0.25);
    EXPECT_GT(TextAlpha(), 0.0f);
    EXPECT_LT(TextAlpha(), midway);
    // Half a second after Step3 the fade out is over and the text is swapped. Step2's text has
    // been passed over.
    world.RunFor(0.25);
    EXPECT_EQ(View().Tooltip()->Text(), Tutorial::PromotionKey);
    // Three seconds is longer than the two a continue button waits, so a button that was merely
    // late would be caught here.
    world.RunFor(3.0);
    EXPECT_NEAR(TextAlpha(), 1.0f, 0.01f);
    EXPECT_FALSE(View().Button()->IsActiveSelf());
    EXPECT_TRUE(actions.log.empty()) << "a step without the button leaves the actions on";
}

TEST_F(TutorialViewTest, TheContinueButtonIsTheOnlyWayOnUntilItIsPressed) {
    world.StartNewRun("Dungeon/Tutorial");
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    actions.log.clear();
    // Winning the floor brings on the loot step, the one in this test that shows the button and
    // locks the tutorial.
    world.WinFloorNow();
    world.RunFor(0.5);
    EXPECT_EQ(View().Tooltip()->Text(), Tutorial::LootKey);
    BouncyButton& button = *View().Button();
    EXPECT_TRUE(button.IsActiveSelf());
    EXPECT_EQ(button.Scale().x, 0.0f) << "the button waits two seconds before it grows in";
    // This brackets the moment the actions go off: nothing is logged 2.4 s after the win, and
    // "off" is there at 2.6 s.
    world.RunFor(1.9);
    EXPECT_TRUE(actions.log.empty());
    world.RunFor(0.2);
    EXPECT_EQ(actions.log, (std::vector<std::string>{"off"}));
    world.RunFor(0.5);
    EXPECT_NEAR(button.Scale().x, 1.0f, 0.01f);
    // No time limit lifts the lock: ten idle seconds change nothing, only the press below does.
    world.RunFor(10);
    EXPECT_TRUE(game().IsTutorialLocked) << "the shop waits";

    // No frame runs between the press and the next two checks, so the unlock and the actions'
    // return must happen inside the press itself.
    button.Press();
    EXPECT_FALSE(game().IsTutorialLocked);
    EXPECT_EQ(actions.log, (std::vector<std::string>{"off", "on"}));
    world.RunFor(0.5);
    EXPECT_FALSE(button.IsActiveSelf());
    ASSERT_TRUE(world.RunUntil([&] { return View().Tooltip()->Text() == Tutorial::ShopKey; }));
}

TEST_F(TutorialViewTest, AGamepadPlayerFindsTheButtonSelected) {
    world.StartNewRun("Dungeon/Tutorial");
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    // Long enough for the button's two-second wait to pass, so it is already up when the input
    // method changes. A pointer player must not find it selected.
    world.RunFor(3.0);
    engine::ui::EventSystem& events = world.canvas.Events();
    EXPECT_NE(events.CurrentSelected(), View().Button());
    // The swap selects the button at once, without a frame in between.
    input.SwapTo(InputMethod::Gamepad);
    EXPECT_EQ(events.CurrentSelected(), View().Button());
    ASSERT_TRUE(events.Submit()) << "the pad's south button presses it";
    EXPECT_FALSE(game().IsTutorialLocked);

    // Once the pad is in use, the next button is selected as it appears.
    ViewsWorld again(false, &actions, &input);
    // The second world shares `input`, which still says Gamepad, so no swap happens in it and the
    // selection must come from the button's own appearance.
    again.StartNewRun("Dungeon/Tutorial");
    ASSERT_TRUE(again.RunUntilHeroCanFight());
    again.WinFloorNow();
    again.RunFor(3.0);
    EXPECT_EQ(again.canvas.Events().CurrentSelected(), again.views->tutorialView->Button());
}

// Other runs: the panel appears on the victory floor with the run's summary.
TEST_F(TutorialViewTest, TheVictoryFloorShowsTheRunSummaryUntilTheFirstFloorBeyond) {
    world.StartNewRun();
    EXPECT_FALSE(View().IsActiveSelf());
    EXPECT_TRUE(DiscardShown());
    const int floors = game().FloorCount();
    for (int floor = 0; floor < floors; ++floor) {
        ASSERT_TRUE(world.RunUntilHeroCanFight()) << "floor " << floor;
        world.WinFloorNow();
        ASSERT_TRUE(world.RunUntil([&] {
            return game().State == core::GameState::Shopping && world.Hero().IsAcceptingInput();
        }));
        // The last floor is not left: with three floors the exit is taken twice, and the loop ends
        // with the hero still on the victory floor. On the earlier floors the panel must stay
        // hidden.
        if (floor + 1 < floors) {
            EXPECT_FALSE(View().IsActiveSelf());
            world.Hero().Move(game().GetBoard().FloorExitTile());
        }
    }
    world.RunFor(1.0);
    ASSERT_TRUE(View().IsActiveSelf());
    EXPECT_FALSE(DiscardShown());
    const std::string& text = View().Tooltip()->Text();
    // Turns and kills are matched without their numbers, which depend on how the run went. The
    // hits are exact because this run is expected to take none.
    for (const char* line : {"Conquered", "Turns ", "Kills ", "Hits 0/0", "Chain 0"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    EXPECT_NE(text.find("New heroes"), std::string::npos) << "the first victory unlocks heroes";
    EXPECT_NE(text.find("opened Chain 1"), std::string::npos) << text;

    world.Hero().Move(game().GetBoard().FloorExitTile());
    // The discard pile returns first, while the panel is still active and fading, so for a moment
    // both are shown.
    ASSERT_TRUE(world.RunUntil([&] { return DiscardShown(); }));
    EXPECT_TRUE(View().IsActiveSelf()) << "the text fades out over a second first";
    world.RunFor(1.1);
    EXPECT_FALSE(View().IsActiveSelf());
}

TEST_F(TutorialViewTest, AVictoryWithoutUnlocksNamesNone) {
    // Unlocking comes before the run starts, so the victory has no hero left to unlock.
    game().UnlockAllCharacters();
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // The summary of a run that unlocked nothing.
    fakes::RaiseAsOwner(game().SpawnedVictoryFloor);
    // The text is read without running a frame: the summary must be written while the event is
    // being raised.
    const std::string& text = View().Tooltip()->Text();
    EXPECT_NE(text.find("Conquered"), std::string::npos);
    EXPECT_EQ(text.find("New heroes"), std::string::npos) << text;
    // "opened" comes from the phrase used for each unlocked chain, so its absence shows that no
    // such line was added, even without the heading.
    EXPECT_EQ(text.find("opened"), std::string::npos) << text;
}

}  // namespace
}  // namespace marchbrute::presentation
