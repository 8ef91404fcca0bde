// Squares on screen: one attack mark for the incoming damage, blight, presses that play the
// selected card or only inspect, and the threat highlights of hovering enemies and squares.
#include "presentation/tile_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/board.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/target_pattern.h"
#include "core/tile.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/particle_node.h"
#include "game/settings.h"
#include "presentation/board_palette.h"
#include "presentation/colors.h"
#include "presentation/hand_view.h"
#include "presentation/tooltip_panel.h"
#include "presentation/unit_view.h"
#include "presentation/views_fixture.h"

namespace marchbrute::presentation {
namespace {

using engine::ui::PointerEvent;
using goodies::Vector2Int;
using views_testing::ViewsWorld;

// The squares right and left of the enemy.
class Sideways final : public core::TargetPattern {
  public:
    Sideways() : TargetPattern("Sideways") {}
    // These are offsets from the enemy's own square, not board positions: an enemy at (2, 1)
    // strikes (3, 1) and (1, 1).
    std::vector<Vector2Int> Targets() const override { return {{1, 0}, {-1, 0}}; }
};

// A run where the hero may play, with enemies of a sideways-striking type to place at will.
class TileViewTest : public ::testing::Test {
  protected:
    // The pattern is attached before any test can call Spawn, so each striker has its two targets
    // from the start. The failure is reported with EXPECT because gtest's ASSERT macros do not
    // compile in a constructor.
    TileViewTest() {
        striker.AttackPattern = &sideways;
        world.StartNewRun();
        EXPECT_TRUE(world.RunUntilHandIsDealt()) << "the hero never got a full hand";
    }

    // Puts a striker on a square that must be free and has it announce its attack at once, so a
    // test gets a threat without playing a turn. Spawn(2, 1) aims at (1, 1) and (3, 1).
    core::Enemy& Spawn(int x, int y) {
        core::Tile& tile = world.CurrentGame().GetBoard().At(x, y);
        EXPECT_EQ(tile.GetUnit(), nullptr) << "the test needs (" << x << ", " << y << ") free";
        core::Enemy& enemy =
            world.CurrentGame().GetEnemyManager().SpawnEnemy(striker, tile, nullptr, nullptr);
        enemy.TelegraphAttacks();
        return enemy;
    }
    // The shown attack mark (1 to 3), 0 for none; fades are run out first.
    int ShownMark(TileView& view) {
        // This moves the world's time on, so a caller that checks something instantaneous has to
        // do so before asking for the mark.
        world.RunFor(0.6);
        int shown = 0;
        for (int i = 0; i < TileView::attackTelegraphCount; ++i) {
            const auto* mark = view.AttackTelegraph(i);
            // Both conditions count: a mark still fading in or out is active but not yet opaque,
            // and it is not taken as shown.
            if (mark->IsActiveSelf() && mark->GroupAlpha() > 0.99f) {
                EXPECT_EQ(shown, 0) << "two marks are shown at once";
                // Marks are indexed from 0 but reported from 1, which leaves 0 free to mean that
                // none is shown.
                shown = i + 1;
            }
        }
        return shown;
    }
    core::Tile& TileAt(int x, int y) { return world.CurrentGame().GetBoard().At(x, y); }

    ViewsWorld world;
    Sideways sideways;
    core::EnemyType striker{"Striker"};
};

// Walks one square through rising and falling damage, with a single hit changing per step, so each
// mark is checked both when it is reached from below and when it is come back to from above.
TEST_F(TileViewTest, OnlyTheMarkForTheIncomingDamageShowsAndTheHighestStaysAboveIt) {
    core::Tile& tile = TileAt(0, 2);
    TileView& view = world.TileAt(0, 2);
    std::vector<std::unique_ptr<core::Enemy>> attackers;
    // These enemies are never placed on the board; they serve only as distinct sources of attack.
    // Holding them by pointer keeps each one's address steady while the vector grows.
    for (int i = 0; i < 4; ++i)
        attackers.push_back(std::make_unique<core::Enemy>(world.CurrentGame()));
    struct Step {
        int attacker;
        bool add;
        int expectedMark;
    };
    // The fourth attacker brings the damage to 4 but the mark stays at 3, and taking it away again
    // leaves 3. Only the next removal lowers the mark to 2.
    const std::vector<Step> steps{{0, true, 1},  {1, true, 2},  {2, true, 3},  {3, true, 3},
                                  {3, false, 3}, {2, false, 2}, {1, false, 1}, {0, false, 0}};
    for (const Step& step : steps) {
        if (step.add)
            tile.AddAttack(*attackers[static_cast<std::size_t>(step.attacker)]);
        else
            tile.RemoveAttack(*attackers[static_cast<std::size_t>(step.attacker)]);
        EXPECT_EQ(ShownMark(view), step.expectedMark)
            << "with " << tile.Damage() << " incoming damage";
    }
}

TEST_F(TileViewTest, BlightThickensItsMistAndStopsWithTheLastBlight) {
    core::Tile& tile = TileAt(4, 2);
    TileView& view = world.TileAt(4, 2);
    // The two blights are added with different flags, and both have to count in the rate and in
    // the damage.
    tile.AddBlight(true);
    tile.AddBlight(false);
    EXPECT_TRUE(view.Blight()->System().IsPlaying());
    // The rates checked here fit a step of 0.5 for each blight: 1.5 with two, and 0.5 once none is
    // left.
    EXPECT_FLOAT_EQ(view.Blight()->System().RateMultiplier(), 1.5f);
    EXPECT_EQ(ShownMark(view), 2) << "each blight is one more hit";
    tile.RemoveBlight();
    // One blight remains, so the mist must go on: stopping at the first removal would fail here.
    EXPECT_TRUE(view.Blight()->System().IsPlaying());
    tile.RemoveBlight();
    EXPECT_FALSE(view.Blight()->System().IsPlaying());
    EXPECT_FLOAT_EQ(view.Blight()->System().RateMultiplier(), 0.5f);
}

TEST_F(TileViewTest, AShortPressOnAGoldSquarePlaysTheCardALongOneOnlyInspects) {
    world.views->handView->Select(0);
    TileView* target = nullptr;
    // The last matching square wins, whichever it is. Squares with a unit are passed over, so that
    // playing the card is a plain move whose result can be read from the hero's square.
    for (TileView* view : world.Board().TileViews())
        if (view->IsValidMovementTarget() && view->Tile()->GetUnit() == nullptr)
            target = view;
    ASSERT_NE(target, nullptr) << "the selected card has no free gold square";
    const core::Tile* start = world.Hero().GetTile();

    target->OnPointerEnter(PointerEvent{});
    target->OnPointerDown(PointerEvent{});
    // The two presses, 0.6 s and 0.4 s, lie on either side of the limit between inspecting and
    // playing. The click follows in both cases, so only the time held down tells them apart.
    world.RunFor(0.6);
    target->OnPointerUp(PointerEvent{});
    target->OnPointerClick(PointerEvent{});
    EXPECT_EQ(world.Hero().GetTile(), start) << "a press of 0.6 s is an inspection";

    // The card is not selected again, so this also needs the long press before it to have left the
    // selection in place.
    target->OnPointerDown(PointerEvent{});
    world.RunFor(0.4);
    target->OnPointerUp(PointerEvent{});
    target->OnPointerClick(PointerEvent{});
    EXPECT_EQ(world.Hero().GetTile(), target->Tile()) << "a press of 0.4 s plays the card";
}

TEST_F(TileViewTest, AThreatenedSquareTakesThePressThroughItsThreatMarks) {
    world.views->handView->Select(0);
    TileView* target = nullptr;
    for (TileView* view : world.Board().TileViews())
        if (view->IsValidMovementTarget() && view->Tile()->GetUnit() == nullptr)
            target = view;
    ASSERT_NE(target, nullptr) << "the selected card has no free gold square";
    // The position is needed to find a neighbour for the striker, whose sideways reach then covers
    // this square.
    const Vector2Int square = target->Tile()->Position();
    // A striker beside the square aims at it, so its badge and edge lie over the square.
    for (const int dx : {1, -1}) {
        const int x = square.x + dx;
        // Either neighbour will do, but it must be on the board and free. For a square at x = 4,
        // the right side gives 5 and is skipped; a striker at 3 then reaches 4 with its offset of
        // +1. If neither side is free, the check for attack sources below stops the test.
        if (x >= 0 && x < 5 && TileAt(x, square.y).GetUnit() == nullptr) {
            Spawn(x, square.y);
            break;
        }
    }
    world.RunFor(0.6);
    ASSERT_FALSE(target->Tile()->AttackSources().empty()) << "the square should be under threat";
    for (const engine::Vec2 offset : {engine::Vec2{0, 0}, engine::Vec2{-60, 60}}) {
        // One point is the middle of the square and the other is towards a corner, where threat
        // marks may lie on top. The hit may be the square or one of its descendants, but nothing
        // outside it.
        const engine::ui::Node* hit = world.canvas.Events().Raycast(target->WorldCenter() + offset);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == target || hit->IsDescendantOf(target))
            << "a press there reaches " << hit->Name() << ", not the square";
    }
}

TEST_F(TileViewTest, WhiteAndTutorialLockedSquaresPlayNothing) {
    HandView& hand = *world.views->handView;
    // A preview: the pointer rests on a card while none is selected.
    hand.CardViews().front()->OnPointerEnter(PointerEvent{});
    TileView* white = nullptr;
    // The movement mark is active for a previewed card too, so it alone does not make a square
    // playable; that is what the next checks tell apart.
    for (TileView* view : world.Board().TileViews())
        if (view->MovementTelegraph()->IsActiveSelf() && view->Tile()->GetUnit() == nullptr)
            white = view;
    ASSERT_NE(white, nullptr);
    EXPECT_FALSE(white->IsValidMovementTarget());
    const core::Tile* start = world.Hero().GetTile();
    white->OnPointerClick(PointerEvent{});
    EXPECT_EQ(world.Hero().GetTile(), start);

    // The preview is ended first, as a real pointer would end it, and then the same card is
    // selected, so the square that was white turns gold.
    hand.CardViews().front()->OnPointerExit(PointerEvent{});
    hand.Select(0);
    ASSERT_TRUE(white->IsValidMovementTarget());
    // The lock comes after the square has turned gold, so the click itself has to respect it and
    // cannot rely on the marks drawn earlier.
    white->Tile()->IsTutorialLocked = true;
    white->OnPointerClick(PointerEvent{});
    EXPECT_EQ(world.Hero().GetTile(), start) << "the tutorial holds the square";

    // Chosen again, the card marks the locked square white: it offers no play.
    hand.DeselectCard();
    hand.Select(0);
    EXPECT_TRUE(white->MovementTelegraph()->IsActiveSelf());
    EXPECT_FALSE(white->IsValidMovementTarget());
}

TEST_F(TileViewTest, HoveringAnEnemyLightsItsTargetsAndHoveringATargetTintsItsAttackers) {
    // Row 1: floors never start enemies there.
    core::Enemy& enemy = Spawn(2, 1);
    TileView& enemySquare = world.TileAt(2, 1);
    TileView& left = world.TileAt(1, 1);
    TileView& right = world.TileAt(3, 1);

    enemySquare.OnPointerEnter(PointerEvent{});
    // Gives the highlight time to finish its fade, since the alpha is compared with its final
    // value.
    world.RunFor(0.3);
    EXPECT_TRUE(left.AttackTargetHighlight()->IsActiveSelf());
    EXPECT_NEAR(right.AttackTargetHighlight()->Alpha(), TileView::attackTargetAlpha, 1e-4f);
    enemySquare.OnPointerExit(PointerEvent{});
    world.RunFor(0.3);
    EXPECT_FALSE(left.AttackTargetHighlight()->IsActiveSelf());
    EXPECT_FALSE(right.AttackTargetHighlight()->IsActiveSelf());

    // An immune attacker goes red while its target is hovered and back to gold after.
    UnitView& figure = *world.Board().ViewOf(enemy);
    // Gold is the figure's resting colour only while it is immune, so the red seen next can come
    // only from the hover.
    enemy.SetVulnerability(false);
    world.RunFor(0.3);
    EXPECT_TRUE(views_testing::ColorIs(figure.Image()->GetColor(), Colors::Gold));
    right.OnPointerEnter(PointerEvent{});
    world.RunFor(0.3);
    EXPECT_TRUE(views_testing::ColorIs(figure.Image()->GetColor(), Colors::Red));
    right.OnPointerExit(PointerEvent{});
    world.RunFor(0.3);
    EXPECT_TRUE(views_testing::ColorIs(figure.Image()->GetColor(), Colors::Gold));

    enemy.SetVulnerability(true);
    // Enter and exit follow each other with no time between, so the red tint is cut short. The
    // figure must still settle on white, the resting colour of a vulnerable enemy, and not on the
    // gold it had before.
    right.OnPointerEnter(PointerEvent{});
    right.OnPointerExit(PointerEvent{});
    world.RunFor(0.3);
    EXPECT_TRUE(views_testing::ColorIs(figure.Image()->GetColor(), Colors::White));
}

TEST_F(TileViewTest, TheBadgeOverTheFiguresCountsEveryHitAndGoesWithTheLast) {
    core::Tile& tile = TileAt(0, 2);
    TileView& view = world.TileAt(0, 2);
    ASSERT_FALSE(view.ThreatBadge()->IsActiveSelf()) << "no hits, no badge";
    // The badge is drawn in the board's layer over the figures, not under them.
    const engine::ui::Node* layer = view.ThreatBadge()->Parent()->Parent();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Name(), "Threats");
    // Siblings are drawn in order, so the higher index puts the badge's layer above the units.
    EXPECT_GT(layer->SiblingIndex(), world.Board().Find("Units")->SiblingIndex());

    std::vector<std::unique_ptr<core::Enemy>> attackers;
    for (int i = 0; i < 4; ++i) {
        attackers.push_back(std::make_unique<core::Enemy>(world.CurrentGame()));
        tile.AddAttack(*attackers.back());
    }
    world.RunFor(0.6);
    EXPECT_TRUE(view.ThreatBadge()->IsActiveSelf());
    EXPECT_NEAR(view.ThreatBadge()->GroupAlpha(), 1.0f, 1e-4f);
    EXPECT_EQ(view.ThreatCount()->Text(), "4") << "the count goes on past the highest mark";
    // The badge never takes the pointer from the square it stands on.
    const engine::Vec2 underBadge = view.Position() + engine::Vec2{-34, 44};
    const engine::ui::Node* hit = world.canvas.Events().Raycast(underBadge);
    // Climbs from whatever was hit towards the root. It stops at the square if the hit lies inside
    // it, and otherwise ends at null, which fails the check.
    while (hit != nullptr && hit != &view)
        hit = hit->Parent();
    EXPECT_EQ(hit, &view) << "a press on the badge is a press on its square";
    tile.RemoveAttack(*attackers[3]);
    // The number is read with no time run in between: the text must follow the damage at once,
    // while the badge itself may take time to fade.
    EXPECT_EQ(view.ThreatCount()->Text(), "3");
    // The attacker at index 3 is already gone, so these three removals bring the count to zero.
    for (int i = 0; i < 3; ++i)
        tile.RemoveAttack(*attackers[static_cast<std::size_t>(i)]);
    world.RunFor(0.6);
    EXPECT_FALSE(view.ThreatBadge()->IsActiveSelf()) << "the badge leaves with the last hit";
}

TEST_F(TileViewTest, TheHighContrastPreferenceRecoloursEverySquareAtOnce) {
    Settings& settings = world.CurrentGame().GetSettings();
    TileView& view = world.TileAt(1, 3);
    // Switched on and then off with no frame run, so the change has to reach the existing squares
    // within the call, in both directions.
    settings.SetHighContrast(true);
    EXPECT_TRUE(
        views_testing::ColorIs(view.ThreatCount()->GetColor(), BoardPalette::Of(true).badgeText));
    settings.SetHighContrast(false);
    EXPECT_TRUE(
        views_testing::ColorIs(view.ThreatCount()->GetColor(), BoardPalette::Of(false).badgeText));
}

TEST_F(TileViewTest, AnEnemysTooltipShowsHowItMovesAndWhereItStrikes) {
    Spawn(2, 1);
    TooltipView& tooltip = *world.views->tooltipView;
    world.TileAt(2, 1).OnPointerEnter(PointerEvent{});
    ASSERT_TRUE(tooltip.Pattern()->IsActiveSelf()) << "an enemy's square shows its diagram";
    EXPECT_NE(tooltip.Pattern()->GetSprite(), nullptr);
    EXPECT_TRUE(tooltip.PatternLegend()->IsActiveSelf());
    world.TileAt(2, 1).OnPointerExit(PointerEvent{});
    // This square is out of the striker's reach, which from (2, 1) ends at (3, 1), so it has
    // neither a unit nor a threat from it.
    world.TileAt(4, 1).OnPointerEnter(PointerEvent{});
    EXPECT_FALSE(tooltip.Pattern()->IsActiveSelf()) << "an empty square has no diagram";
    world.TileAt(4, 1).OnPointerExit(PointerEvent{});
}

}  // namespace
}  // namespace marchbrute::presentation
