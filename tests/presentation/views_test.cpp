// The views hub: the order it binds the screen's views in, the controls that come with the
// hero's extra actions, the stuck and trapped hints, the floor-won message, and the end-turn
// control pressed by key or gamepad.
#include "presentation/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/player.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_action_asset.h"
#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_list_view.h"
#include "presentation/effects/victory_pop_message.h"
#include "presentation/extra_action_button.h"
#include "presentation/game_sound.h"
#include "presentation/hand_view.h"
#include "presentation/loot_bar_view.h"
#include "presentation/tile_view.h"
#include "presentation/tooltip_panel.h"
#include "presentation/views_fixture.h"
#include "support/raise_as_owner.h"

namespace marchbrute::presentation {
namespace {

using views_testing::ViewsWorld;

TEST(ViewsTest, ViewsBindInTheListedOrderWhateverOrderTheyWereAddedIn) {
    ViewsWorld world;
    std::vector<std::string> bound;
    Views& views = *world.views;
    views.AddView(Views::BindOrder::BerserkerCounter, [&](Game&) { bound.push_back("counter"); });
    views.AddView(Views::BindOrder::Tutorial, [&](Game&) { bound.push_back("tutorial"); });
    views.AddView(Views::BindOrder::Board, [&](Game&) {
        // The hub's own board binding comes first: its squares are paired already.
        EXPECT_FALSE(views.boardView->ViewsByTile.empty());
        bound.push_back("after the board");
    });
    views.AddView(Views::BindOrder::Tutorial, [&](Game&) { bound.push_back("second tutorial"); });
    world.StartNewRun();
    EXPECT_EQ(bound, (std::vector<std::string>{"after the board", "tutorial", "second tutorial",
                                               "counter"}));
    EXPECT_EQ(views.game, &world.CurrentGame());
}

TEST(ViewsTest, ExtraActionControlsFollowTheGameWithItsInstantFlag) {
    ViewsWorld world;
    std::vector<std::string> calls;
    world.views->AddExtraActionControl(
        [&](bool instant) { calls.push_back(instant ? "show instant" : "show"); },
        [&](bool instant) { calls.push_back(instant ? "hide instant" : "hide"); });
    world.StartNewRun();
    Game& game = world.CurrentGame();
    calls.clear();
    fakes::RaiseAsOwner(game.StartedAllowingExtraActions, false);
    fakes::RaiseAsOwner(game.StoppedAllowingExtraActions, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"show", "hide instant"}));
}

TEST(ViewsTest, TheStuckHintPunchesOnceButTheTrappedHintEveryTime) {
    ViewsWorld world;
    world.StartNewRun();
    Views& views = *world.views;
    EXPECT_EQ(views.stuckHint->Alpha(), 0.0f);
    EXPECT_FALSE(views.stuckHint->IsRaycastTarget());
    auto& tweens = world.canvas.GetTweens();
    core::Player& hero = world.Hero();

    fakes::RaiseAsOwner(hero.GotStuck);
    EXPECT_TRUE(tweens.IsTweening(views.stuckHint));
    EXPECT_TRUE(views.stuckHint->IsRaycastTarget());
    world.RunFor(0.6);
    ASSERT_EQ(views.stuckHint->Alpha(), 1.0f);
    fakes::RaiseAsOwner(hero.GotStuck);
    EXPECT_FALSE(tweens.IsTweening(views.stuckHint)) << "a shown stuck hint is left alone";

    fakes::RaiseAsOwner(hero.GotTrapped);
    world.RunFor(0.6);
    fakes::RaiseAsOwner(hero.GotTrapped);
    EXPECT_TRUE(tweens.IsTweening(views.trappedHint)) << "every trap punches the hint again";

    fakes::RaiseAsOwner(hero.GotUnstuck);
    world.RunFor(0.3);
    EXPECT_EQ(views.stuckHint->Alpha(), 0.0f);
    EXPECT_FALSE(views.stuckHint->IsRaycastTarget());
}

TEST(ViewsTest, TheFloorWonMessagePopsAfterAPauseAndIsGoneTwoAndAHalfSecondsLater) {
    ViewsWorld world;
    world.StartNewRun();
    VictoryPopMessage& message = *world.views->floorVictory;
    fakes::RaiseAsOwner(world.CurrentGame().WonFloor);
    world.RunFor(0.7);
    EXPECT_EQ(message.Scale().x, 0.0f) << "nothing shows for the first 0.75 s";
    world.RunFor(0.6);
    EXPECT_NEAR(message.Scale().x, 1.0f, 1e-3f);
    EXPECT_GT(message.Content()->GroupAlpha(), 0.9f);
    world.RunFor(1.3);
    EXPECT_EQ(message.Scale().x, 0.0f);
    EXPECT_EQ(message.Content()->GroupAlpha(), 0.0f);
}

// Whatever the tooltip panel shows over the board, the floor-won message is drawn in front.
TEST(ViewsTest, TheFloorWonMessageIsDrawnInFrontOfTheTooltipPanel) {
    ViewsWorld world;
    Views& views = *world.views;
    ASSERT_EQ(views.floorVictory->Parent(), views.tooltipView->Parent());
    EXPECT_GT(views.floorVictory->SiblingIndex(), views.tooltipView->SiblingIndex());
}

// A card chosen by key never sees the pointer leave; the next hand must not keep its tooltip.
TEST(ViewsTest, AKeySelectedCardTakesItsTooltipAlongWhenTheHandIsDiscarded) {
    ViewsWorld world;
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHandIsDealt());
    TooltipView& tooltip = *world.views->tooltipView;
    world.views->handView->SelectNextCard();
    ASSERT_TRUE(tooltip.IsShown());
    world.Hero().ClearMoves();
    ASSERT_TRUE(world.RunUntilHandIsDealt());
    EXPECT_FALSE(tooltip.IsShown());

    // Another view's tooltip stays when a card goes.
    tooltip.Show("a square");
    world.Hero().ClearMoves();
    ASSERT_TRUE(world.RunUntilHandIsDealt());
    EXPECT_TRUE(tooltip.IsShown());
}

// The node's rectangle on the canvas.
engine::RectF Bounds(const engine::ui::Node& node) {
    const engine::Vec2 a = node.TransformPoint(node.Rect().Min());
    const engine::Vec2 b = node.TransformPoint(node.Rect().Max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool Overlap(const engine::RectF& a, const engine::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The tooltip panel never reaches down over the discard list or the turn's controls, however
// tall its text and diagram, at the usual, a small and the smallest window the game allows.
TEST(ViewsTest, TheTooltipPanelKeepsTheDiscardListAndTheTurnControlsInSight) {
    ViewsWorld world;
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHandIsDealt());
    Views& views = *world.views;
    TooltipView& tooltip = *views.tooltipView;
    std::string tall = "<b>Many-Legged Horror</b>";
    for (int line = 0; line < 7; ++line)
        tall += "\nA trait that explains at some length what the enemy does to the hero.";

    struct Case {
        int width, height;
    };
    for (const Case size : {Case{1920, 1080}, Case{1280, 720}, Case{480, 320}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        world.canvas.SetPixelSize(size.width, size.height);
        world.Step();

        tooltip.Show("A square.");
        const engine::RectF board = Bounds(*views.boardView);
        const engine::RectF shortPanel = Bounds(tooltip);
        EXPECT_GE(shortPanel.x, board.x + board.w) << "a short text stays right of the board";
        EXPECT_FALSE(Overlap(shortPanel, Bounds(*views.discardView)));

        tooltip.ShowWithPattern(tall, world.content.goblin);
        const engine::RectF tallPanel = Bounds(tooltip);
        ASSERT_GT(tallPanel.h, Bounds(*views.discardView).y - shortPanel.y)
            << "the text must be tall enough to reach the discard list from the first place";
        for (const engine::ui::Node* kept :
             {static_cast<const engine::ui::Node*>(views.discardView),
              static_cast<const engine::ui::Node*>(views.endTurnButton),
              static_cast<const engine::ui::Node*>(views.extraActionButton),
              static_cast<const engine::ui::Node*>(views.berserkerCounter)})
            EXPECT_FALSE(Overlap(tallPanel, Bounds(*kept))) << "the panel covers " << kept->Name();
        EXPECT_FALSE(Overlap(tallPanel, board)) << "the panel stands beside the board";

        tooltip.Hide();
    }
}

// The game-over screen's shade is see-through: the turn's controls leave with the loss.
TEST(ViewsTest, TheTurnControlsHideWhenTheGameIsLost) {
    ViewsWorld world;
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHandIsDealt());
    Views& views = *world.views;
    ASSERT_TRUE(views.endTurnButton->IsActiveSelf());
    world.CurrentGame().TriggerLoss();
    world.RunFor(1);
    EXPECT_FALSE(views.endTurnButton->IsActiveSelf());
    EXPECT_FALSE(views.extraActionButton->IsActiveSelf());
    EXPECT_FALSE(views.berserkerCounter->IsActiveSelf());
}

// The next floor's purse reuses the coins gathered on the last one: they line up in the row
// again instead of piling where they reached the counter.
TEST(ViewsTest, TheNextFloorsPurseLinesUpInTheLootRow) {
    ViewsWorld world;
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    Game& game = world.CurrentGame();
    ASSERT_TRUE(world.RunUntil([&] {
        if (game.State == core::GameState::Shopping && world.Hero().IsAcceptingInput())
            world.Hero().Move(game.GetBoard().FloorExitTile());
        return game.FloorIndex == 1 && game.State == core::GameState::Fighting &&
               world.Hero().IsAcceptingInput();
    }));
    world.RunFor(1);
    engine::ui::Node& row = *world.views->lootBarView->LootLayout();
    const engine::Vec2 bottom = row.TransformPoint(row.Rect().Min());
    const engine::Vec2 top = row.TransformPoint(row.Rect().Max());
    // The pieces bob and settle a little; a piece left where it was gathered is hundreds of
    // units away.
    constexpr float slack = 16;
    int pieces = 0;
    for (const auto& child : row.Children()) {
        if (!child->IsActiveSelf())
            continue;
        ++pieces;
        const engine::Vec2 centre = child->WorldCenter();
        EXPECT_GE(centre.y, std::min(bottom.y, top.y) - slack) << child->Name();
        EXPECT_LE(centre.y, std::max(bottom.y, top.y) + slack) << child->Name();
        EXPECT_GE(centre.x, std::min(bottom.x, top.x) - slack) << child->Name();
        EXPECT_LE(centre.x, std::max(bottom.x, top.x) + slack) << child->Name();
    }
    EXPECT_GT(pieces, 0) << "the floor has a purse";
}

// A continued shop starts without the won floor that raises the stairs; they stand on the exit
// square all the same, as in the uninterrupted game.
TEST(ViewsTest, AContinuedShopShowsItsStairs) {
    ViewsWorld world;
    const auto shopIsOpen = [&] {
        Game& game = world.CurrentGame();
        return game.State == core::GameState::Shopping && game.GetPlayer() != nullptr &&
               world.Hero().IsAcceptingInput();
    };
    const auto stairs = [&]() -> const engine::ui::Image& {
        const core::Tile& exit = world.CurrentGame().GetBoard().FloorExitTile();
        return *world.TileAt(exit.Position().x, exit.Position().y).Stairs();
    };
    world.StartNewRun();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntil(shopIsOpen));
    world.RunFor(1.5);
    ASSERT_TRUE(stairs().IsActiveSelf()) << "the uninterrupted shop";

    const int loads = world.host->LoadCount();
    world.CurrentGame().FadeAndRestartToMenu(0);
    ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
    ASSERT_TRUE(world.CurrentGame().RunDataExists());
    world.CurrentGame().ContinueGame();
    ASSERT_TRUE(world.RunUntil(shopIsOpen));
    world.RunFor(1.5);
    EXPECT_TRUE(stairs().IsActiveSelf());
    EXPECT_NEAR(stairs().Alpha(), 1.0f, 1e-3f) << "faded in, not left see-through";
}

// The end-turn key, and the gamepad's select-and-submit, give the click's cue and wobble and
// end the turn.
TEST(ViewsTest, TheEndTurnControlPressedByKeyOrGamepadSoundsAndWobblesLikeAClick) {
    // The views play their cues through the sound director.
    engine::AudioSystem audio;
    GameSound sound(audio);
    ASSERT_TRUE(audio.Initialize(MARCHBRUTE_BUILD_ASSETS "/audio/project.json", false, false));
    const auto actions =
        engine::InputActionAsset::LoadFile(MARCHBRUTE_BUILD_ASSETS "/input/actions.json");
    ASSERT_NE(actions, nullptr);
    auto perform = [&actions](const char* name) {
        engine::InputActionContext context;
        context.action = actions->FindAction(name, true);
        context.phase = engine::InputActionPhase::Performed;
        context.action->Performed.Raise(context);
    };
    auto quiet = [&audio] {
        std::vector<float> buffer(2 * 6 * engine::AudioSystem::kSampleRate);
        audio.Render(buffer.data(), static_cast<int>(buffer.size() / 2));
        return audio.PlayingCount() == 0;
    };
    {
        ViewsWorld world;
        world.views->SetActions(actions.get());
        world.StartNewRun();
        BouncyButton& endTurn = *world.views->endTurnButton;
        for (const bool byKey : {true, false}) {
            SCOPED_TRACE(byKey ? "key" : "gamepad");
            ASSERT_TRUE(world.RunUntilHandIsDealt());
            world.RunFor(1);
            ASSERT_TRUE(quiet());
            int cues = 0;
            if (byKey) {
                perform("EndTurn");
            } else {
                // Selecting it sounds as hovering does; the press is the submit.
                perform("SelectEndTurn");
                EXPECT_EQ(world.canvas.Events().CurrentSelected(), &endTurn);
                cues = audio.PlayingCount();
                world.canvas.Events().Submit();
            }
            EXPECT_EQ(audio.PlayingCount(), cues + 1);
            EXPECT_TRUE(world.canvas.GetTweens().IsTweening(&endTurn));
            EXPECT_FALSE(world.Hero().IsAcceptingInput());
        }
    }
    audio.Shutdown();
}

}  // namespace
}  // namespace marchbrute::presentation
