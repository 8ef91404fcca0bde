// The game screen by keyboard and pad, on the real views with the game's own actions: one
// press does one thing, the square cursor, and the turn's buttons growing and shrinking back.
#include <gtest/gtest.h>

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
#include "presentation/tile_view.h"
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

    // Hovered, then the turn ends under the pointer, then the pointer leaves.
    engine::ui::PointerEvent e{button.WorldCenter(), engine::ui::PointerEvent::Left, false, 0};
    button.OnPointerEnter(e);
    SettleTweens();
    EXPECT_GT(button.Scale().x, base * 1.1f);
    button.SetInteractable(false);
    button.OnPointerExit(e);
    SettleTweens();
    EXPECT_FLOAT_EQ(button.Scale().x, base) << "left while disabled";

    // Hovered while disabled: no growth until it can be used.
    button.OnPointerEnter(e);
    SettleTweens();
    EXPECT_FLOAT_EQ(button.Scale().x, base);
    button.SetInteractable(true);
    SettleTweens();
    EXPECT_GT(button.Scale().x, base * 1.1f) << "usable under the pointer again";
    button.OnPointerExit(e);
    SettleTweens();
    EXPECT_FLOAT_EQ(button.Scale().x, base);
}

}  // namespace
}  // namespace marchbrute::presentation
