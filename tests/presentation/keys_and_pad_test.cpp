// The game screen by keyboard and pad, on the real views with the game's own actions: one
// press does one thing, the square cursor, and the turn's buttons growing and shrinking back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "core/card.h"
#include "core/player.h"
#include "core/tile.h"
#include "engine/input/sdl_events.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_view.h"
#include "presentation/hand_view.h"
#include "presentation/info_view.h"
#include "presentation/tile_view.h"
#include "presentation/tooltip_panel.h"
#include "presentation/views.h"
#include "presentation/views_fixture.h"

namespace marchbrute::presentation {
namespace {

using engine::sdl_events::Key;
using goodies::Vector2Int;
using views_testing::ViewsWorld;

class KeysAndPadTest : public ::testing::Test {
  protected:
    KeysAndPadTest() : world(true) {
        world.StartNewRun();
        EXPECT_TRUE(world.RunUntilHandIsDealt());
    }
    void Tap(SDL_Scancode key) {
        world.Send(Key(key, true));
        world.Step();
        world.Send(Key(key, false));
        world.Step();
    }
    TileView* Selected() {
        return dynamic_cast<TileView*>(world.canvas.Events().CurrentSelected());
    }
    Vector2Int SelectedSquare() {
        TileView* view = Selected();
        return view != nullptr ? view->Tile()->Position() : Vector2Int{-1, -1};
    }
    // The first card of the hand with a gold square, chosen, and one of its squares.
    TileView* ChooseACardWithATarget() {
        HandView& hand = *world.views->handView;
        for (CardView* card : hand.CardViews()) {
            card->Select();
            for (TileView* tile : world.Board().TileViews())
                if (tile->IsValidMovementTarget())
                    return tile;
            card->Select();  // again: put back
        }
        return nullptr;
    }
    // The best gold square of the chosen card: an enemy's, else the one nearest an enemy.
    TileView* BestTarget() {
        TileView* best = nullptr;
        int bestScore = -1000;
        for (TileView* tile : world.Board().TileViews()) {
            if (!tile->IsValidMovementTarget())
                continue;
            int score = tile->Tile()->GetUnit() != nullptr ? 100 : 0;
            for (const auto& [unit, view] : world.Board().ViewsByUnit)
                if (unit != &world.Hero() && unit->GetTile() != nullptr)
                    score -= std::abs(unit->GetTile()->Position().x - tile->Tile()->Position().x) +
                             std::abs(unit->GetTile()->Position().y - tile->Tile()->Position().y);
            if (score > bestScore) {
                bestScore = score;
                best = tile;
            }
        }
        return best;
    }
    // Plays the floor to its end with the player's own means: `choose` picks the card of the
    // hand at an index, `play` plays the chosen card on a square, `endTurn` ends the turn.
    // True when the floor was won.
    bool PlayTheFloor(const std::function<void(std::size_t)>& choose,
                      const std::function<void(TileView&)>& play,
                      const std::function<void()>& endTurn) {
        for (int moves = 0; moves < 300; ++moves) {
            world.RunUntil([this] {
                Game& game = world.CurrentGame();
                return game.State != core::GameState::Fighting ||
                       (world.Hero().IsAcceptingInput() && !game.IsProcessingMidTurnTriggers &&
                        !world.views->handView->CardViews().empty());
            });
            if (world.CurrentGame().State != core::GameState::Fighting)
                break;
            SettleTweens();
            HandView& hand = *world.views->handView;
            TileView* target = nullptr;
            for (std::size_t card = 0; card < hand.CardViews().size() && !target; ++card) {
                choose(card);
                SettleTweens();
                target = BestTarget();
            }
            if (target != nullptr)
                play(*target);
            else
                endTurn();
            world.Step();
        }
        return world.RunUntil(
            [this] { return world.CurrentGame().State == core::GameState::Shopping; });
    }
    void SettleTweens() {
        for (int i = 0; i < 60; ++i)
            world.Step();
    }

    ViewsWorld world;
};

TEST_F(KeysAndPadTest, SpaceOnASelectedGoldSquareEndsTheTurnAndPlaysNothing) {
    TileView* target = ChooseACardWithATarget();
    ASSERT_NE(target, nullptr);
    target->Select(engine::ui::SelectionCause::Navigation);
    const core::Tile* from = world.Hero().GetTile();

    Tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(world.Hero().GetTile(), from) << "Space is not the canvas's submit";
    EXPECT_FALSE(world.Hero().IsAcceptingInput()) << "Space ends the turn";
}

TEST_F(KeysAndPadTest, EnterOnASelectedGoldSquarePlaysTheCardThere) {
    TileView* target = ChooseACardWithATarget();
    ASSERT_NE(target, nullptr);
    target->Select(engine::ui::SelectionCause::Navigation);
    const core::Tile* from = world.Hero().GetTile();
    Tap(SDL_SCANCODE_RETURN);
    EXPECT_NE(world.Hero().GetTile(), from);
}

TEST_F(KeysAndPadTest, TheSquareCursorStartsAtTheHeroAndKeepsItsSquareWhenACardIsChosen) {
    const Vector2Int hero = world.Hero().GetTile()->Position();
    Tap(SDL_SCANCODE_UP);
    EXPECT_EQ(SelectedSquare(), (hero + Vector2Int{0, 1})) << "one step from the hero's square";
    Tap(SDL_SCANCODE_RIGHT);
    const Vector2Int square = SelectedSquare();
    EXPECT_EQ(square, (hero + Vector2Int{hero.x < 4 ? 1 : 0, 1}));

    Tap(SDL_SCANCODE_1);
    EXPECT_EQ(world.views->handView->CardViewBeingShown, world.views->handView->CardViews()[0]);
    EXPECT_EQ(SelectedSquare(), square) << "choosing a card leaves the cursor where it was";
    EXPECT_TRUE(Selected()->IsFocused());
    EXPECT_TRUE(Selected()->CursorFrame()->IsActiveSelf()) << "the cursor's frame marks it";
    // Drawn over the figures and every square's marks, so nothing tints or hides it, and under
    // the threat counts, which it must not hide either.
    std::vector<const engine::ui::Node*> drawOrder;
    world.canvas.Root().Visit([&](engine::ui::Node& node) { drawOrder.push_back(&node); });
    const auto drawn = [&](const engine::ui::Node* node) {
        return std::find(drawOrder.begin(), drawOrder.end(), node) - drawOrder.begin();
    };
    const auto frame = drawn(Selected()->CursorFrame());
    for (const engine::ui::Node* row : world.Board().UnitRows)
        EXPECT_GT(frame, drawn(row)) << "under the figures of " << row->Name();
    for (const TileView* tile : world.Board().TileViews()) {
        EXPECT_GT(frame, drawn(tile->AttackTelegraph(TileView::attackTelegraphCount - 1)));
        EXPECT_GT(frame, drawn(tile->FocusHighlight()));
    }
    EXPECT_LT(frame, drawn(Selected()->ThreatBadge())) << "over its square's threat count";
    TileView* left = Selected();
    Tap(SDL_SCANCODE_DOWN);
    SettleTweens();
    EXPECT_FALSE(left->CursorFrame()->IsActiveSelf()) << "and leaves with it";
}

TEST_F(KeysAndPadTest, ThePadsCursorRepeatsWhileHeldAndLeavesTheBoardOnlyFromItsEdge) {
    using engine::sdl_events::PadButton;
    const Vector2Int hero = world.Hero().GetTile()->Position();
    world.Send(PadButton(0, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    world.Step();
    EXPECT_EQ(SelectedSquare(), (hero + Vector2Int{0, 1})) << "a single step for the press";
    world.RunFor(0.25);
    EXPECT_EQ(SelectedSquare(), (hero + Vector2Int{0, 2})) << "again after the pause";
    world.RunFor(0.1);
    EXPECT_EQ(SelectedSquare().y, std::min(hero.y + 3, 4)) << "then steadily";
    world.Send(PadButton(0, SDL_CONTROLLER_BUTTON_DPAD_UP, false));
    world.Step();
    const Vector2Int held = SelectedSquare();
    world.RunFor(0.5);
    EXPECT_EQ(SelectedSquare(), held) << "released, it stays";
}

// Off the board's edge the keys and the pad go on to the parts of the screen around it, whose
// explanations show when they are reached, as a pointer resting on them shows them.
TEST_F(KeysAndPadTest, TheArrowsAndThePadReachTheExplanationsAroundTheBoard) {
    using engine::sdl_events::PadButton;
    const struct {
        const char* device;
        std::function<void()> left;
    } devices[] = {
        {"the keyboard", [this] { Tap(SDL_SCANCODE_LEFT); }},
        {"the pad",
         [this] {
             world.Send(PadButton(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
             world.Step();
             world.Send(PadButton(0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false));
             world.Step();
         }},
    };
    for (const auto& device : devices) {
        world.views->DeselectEverything();
        SettleTweens();
        for (int steps = 0; steps < 6 && (Selected() != nullptr ||
                                          world.canvas.Events().CurrentSelected() == nullptr);
             ++steps)
            device.left();
        auto* info = dynamic_cast<InfoView*>(world.canvas.Events().CurrentSelected());
        ASSERT_NE(info, nullptr) << device.device << " left the board for no explanation";
        SettleTweens();
        EXPECT_TRUE(world.views->tooltipView->IsShown()) << device.device;
        EXPECT_EQ(world.views->tooltipView->Text(), info->BuildText()) << device.device;
    }
}

TEST_F(KeysAndPadTest, TheEndTurnButtonShrinksBackWhateverTakesItsGrowthAway) {
    BouncyButton& button = *world.views->endTurnButton;
    SettleTweens();
    const float base = button.Scale().x;
    ASSERT_GT(base, 0);

    // Selected by the pad, deselected by the game's own code.
    world.views->SelectEndTurn();
    SettleTweens();
    EXPECT_GT(button.Scale().x, base * 1.1f);
    world.views->DeselectEverything();
    SettleTweens();
    EXPECT_FLOAT_EQ(button.Scale().x, base) << "a code deselect shrinks it";
    // Growth is relative, so that it adds up with a wobble; its rounding must not: after any
    // number of selections it rests at exactly its own scale.
    for (int i = 0; i < 12; ++i) {
        world.views->SelectEndTurn();
        SettleTweens();
        world.views->DeselectEverything();
        SettleTweens();
    }
    EXPECT_EQ(button.Scale().x, base) << "rounding left after growing and shrinking";

    // The real mouse: it rests on the button and clicks it, so the turn ends under it; it
    // leaves while the enemies act, comes back, and waits there for the hero's next turn.
    world.canvas.EnsureLayout();
    const engine::Vec2 on = world.canvas.CanvasToPixel(button.WorldCenter());
    const auto moveTo = [this](engine::Vec2 pixel) {
        world.Send(engine::sdl_events::MouseMotion(static_cast<int>(pixel.x),
                                                   static_cast<int>(pixel.y), 4, 0));
        world.Step();
    };
    moveTo(on);
    SettleTweens();
    EXPECT_GT(button.Scale().x, base * 1.1f) << "the pointer over it grows it";
    for (const bool down : {true, false})
        world.Send(engine::sdl_events::MouseButton(SDL_BUTTON_LEFT, down, static_cast<int>(on.x),
                                                   static_cast<int>(on.y)));
    world.Step();
    ASSERT_FALSE(world.Hero().IsAcceptingInput()) << "the click ended the turn";
    ASSERT_FALSE(button.IsInteractable());
    moveTo({10, 10});
    SettleTweens();
    EXPECT_FLOAT_EQ(button.Scale().x, base) << "left while disabled";

    moveTo(on);
    SettleTweens();
    EXPECT_FLOAT_EQ(button.Scale().x, base) << "no growth while it cannot be used";
    ASSERT_TRUE(world.RunUntil([&] { return world.Hero().IsAcceptingInput(); }));
    SettleTweens();
    EXPECT_GT(button.Scale().x, base * 1.1f) << "usable under the pointer again";
    moveTo({10, 10});
    SettleTweens();
    EXPECT_FLOAT_EQ(button.Scale().x, base);
}

TEST_F(KeysAndPadTest, AFloorPlayedByTheKeyboardAlone) {
    const SDL_Scancode cardKeys[] = {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3};
    const auto walkTo = [this](TileView& target) {
        for (int steps = 0; steps < 10 && Selected() != &target; ++steps) {
            const Vector2Int from =
                Selected() ? SelectedSquare() : world.Hero().GetTile()->Position();
            const Vector2Int to = target.Tile()->Position();
            Tap(to.x > from.x   ? SDL_SCANCODE_RIGHT
                : to.x < from.x ? SDL_SCANCODE_LEFT
                : to.y > from.y ? SDL_SCANCODE_UP
                                : SDL_SCANCODE_DOWN);
        }
        ASSERT_EQ(Selected(), &target) << "the arrows reach every square";
        Tap(SDL_SCANCODE_RETURN);
    };
    EXPECT_TRUE(PlayTheFloor([&](std::size_t card) { Tap(cardKeys[card]); }, walkTo,
                             [&] { Tap(SDL_SCANCODE_SPACE); }))
        << "the keys won the floor";
}

// Touch has no hover: a finger held on a square or on a part of the screen shows its
// explanation while it stays down, and a press held that long on a gold square only inspects it.
TEST_F(KeysAndPadTest, AHeldFingerInspectsAndAShortTapPlays) {
    const auto finger = [this](Uint32 type, const engine::ui::Node& node) {
        world.canvas.EnsureLayout();
        const engine::Vec2 pixel = world.canvas.CanvasToPixel(node.WorldCenter());
        const engine::Vec2 size = world.canvas.PixelSize();
        world.Send(engine::sdl_events::Finger(type, pixel.x / size.x, pixel.y / size.y));
        world.Step();
    };
    TooltipView& tooltip = *world.views->tooltipView;
    TileView* target = ChooseACardWithATarget();
    ASSERT_NE(target, nullptr) << "no card of the hand has a gold square";
    const core::Tile* start = world.Hero().GetTile();

    finger(SDL_FINGERDOWN, *target);
    world.RunFor(0.6);
    EXPECT_TRUE(tooltip.IsShown()) << "the held square explains itself";
    EXPECT_EQ(tooltip.Text(), target->Tile()->GetTooltip());
    finger(SDL_FINGERUP, *target);
    SettleTweens();
    EXPECT_EQ(world.Hero().GetTile(), start) << "a press of 0.6 s only inspects";
    EXPECT_FALSE(tooltip.IsShown()) << "the lifted finger takes the explanation away";

    InfoView* info = nullptr;
    for (InfoView* view : world.canvas.Root().FindAll<InfoView>(false))
        if (info == nullptr && view->Id() == "Info/Lives")
            info = view;
    ASSERT_NE(info, nullptr);
    finger(SDL_FINGERDOWN, *info);
    world.RunFor(0.6);
    EXPECT_EQ(tooltip.Text(), info->BuildText()) << "a held part of the screen explains itself";
    finger(SDL_FINGERUP, *info);
    SettleTweens();
    EXPECT_FALSE(tooltip.IsShown()) << "and lifted takes it away";

    ASSERT_TRUE(target->IsValidMovementTarget()) << "the inspection kept the card chosen";
    const std::size_t cards = world.Hero().Hand.size();
    finger(SDL_FINGERDOWN, *target);
    world.RunFor(0.4);
    finger(SDL_FINGERUP, *target);
    EXPECT_TRUE(world.Hero().GetTile() != start || world.Hero().Hand.size() < cards)
        << "a tap of 0.4 s plays the card";
}

TEST_F(KeysAndPadTest, AFloorPlayedByTouchAlone) {
    // A finger down and up where the node is, as SDL reports a tap.
    const auto tap = [this](const engine::ui::Node& node) {
        world.canvas.EnsureLayout();
        const engine::Vec2 pixel = world.canvas.CanvasToPixel(node.WorldCenter());
        const engine::Vec2 size = world.canvas.PixelSize();
        for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP})
            world.Send(engine::sdl_events::Finger(type, pixel.x / size.x, pixel.y / size.y));
        world.Step();
    };
    EXPECT_TRUE(PlayTheFloor(
        [&](std::size_t card) {
            HandView& hand = *world.views->handView;
            if (hand.CardViewBeingShown != hand.CardViews()[card])
                tap(*hand.CardViews()[card]);
        },
        [&](TileView& target) { tap(target); }, [&] { tap(*world.views->endTurnButton); }))
        << "taps won the floor";
}

}  // namespace
}  // namespace marchbrute::presentation
