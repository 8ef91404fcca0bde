// Figures on the board: queued walks, attacks that hit the hero at the moment of impact, the
// timing of melee and ranged attacks, deaths in place and flung away, and the hero's recoil.
#include "presentation/unit_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/board.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/player.h"
#include "core/tile.h"
#include "engine/ui/image.h"
#include "game/game.h"
#include "presentation/board_view.h"
#include "presentation/colors.h"
#include "presentation/effects/chain_fx.h"
#include "presentation/enemy_view.h"
#include "presentation/player_view.h"
#include "presentation/views_fixture.h"
#include "support/raise_as_owner.h"

namespace marchbrute::presentation {
namespace {

using engine::Vec2;
using views_testing::ViewsWorld;

// Each test begins on the first floor of a fresh run with the hero ready to act. Enemies made by
// `Spawn` join whatever the floor already holds.
class UnitViewTest : public ::testing::Test {
  protected:
    UnitViewTest() {
        world.StartNewRun();
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and a
        // constructor cannot use it.
        EXPECT_TRUE(world.RunUntilHeroCanFight());
    }

    // The square must be empty. Tests that need another kind of enemy change `figure` before they
    // call this.
    core::Enemy& Spawn(int x, int y) {
        core::Tile& tile = world.CurrentGame().GetBoard().At(x, y);
        EXPECT_EQ(tile.GetUnit(), nullptr);
        return world.CurrentGame().GetEnemyManager().SpawnEnemy(figure, tile, nullptr, nullptr);
    }
    // The enemy must already have an `EnemyView` on the board, since the result of the cast is
    // used unchecked.
    EnemyView& ViewOf(core::Enemy& enemy) {
        return *dynamic_cast<EnemyView*>(world.Board().ViewOf(enemy));
    }
    core::Tile& TileAt(int x, int y) { return world.CurrentGame().GetBoard().At(x, y); }
    // How long an attack animation started now runs. A timed sequence sees a tween end on the
    // frame after it, and a tween starts with the frame after it was made, so an end comes a few
    // frames late.
    double AttackLength(EnemyView& view, float delay) {
        const double start = world.clock.Now();
        goodies::SequenceHandle attack =
            world.CurrentGame().StartSequence(view.AttackAnimation(&world.Hero(), delay));
        EXPECT_TRUE(world.RunUntil([&] { return attack.IsDone(); }));
        return world.clock.Now() - start;
    }

    ViewsWorld world;
    core::EnemyType figure{"Figure"};
};

TEST_F(UnitViewTest, MovesInQuickSuccessionAreWalkedOneAfterTheOther) {
    core::Enemy& enemy = Spawn(0, 1);
    EnemyView& view = ViewOf(enemy);
    BoardView& board = world.Board();
    const Vec2 first = board.TilePosition(TileAt(1, 1));
    const Vec2 second = board.TilePosition(TileAt(1, 0));
    enemy.Move(TileAt(1, 1));
    // A tenth of a second leaves the first walk unfinished, so the second order has to queue. The
    // walk under way counts too, hence two queued moves.
    world.RunFor(0.1);
    enemy.Move(TileAt(1, 0));
    EXPECT_EQ(view.QueuedMoves(), 2u);
    // The walk passes through the first square: it never cuts the corner towards the second.
    bool reachedFirst = false;
    for (int frame = 0; frame < 60; ++frame) {
        world.Step();
        const Vec2 at = view.LocalPosition();
        // The first leg runs along a row, from (0, 1) to (1, 1), so the height must not change
        // until its end. A shortcut towards (1, 0) would show up here as a change in y.
        if (!reachedFirst) {
            EXPECT_LT(std::abs(at.y - first.y), 0.01f) << "left the first row too early";
        }
        // Set after the check, so the height may change only from the frame after the first square
        // was reached.
        reachedFirst = reachedFirst || (at - first).Length() < 0.01f;
    }
    EXPECT_TRUE(reachedFirst);
    EXPECT_EQ(view.LocalPosition(), second);
    EXPECT_EQ(view.Parent(), board.UnitRows[0]) << "the figure is drawn in its unit's row";
    EXPECT_EQ(view.QueuedMoves(), 0u);
}

TEST_F(UnitViewTest, TwoHitsLandATenthApartWhileTheLivesDropAtOnce) {
    core::Enemy& enemy = Spawn(2, 1);
    core::Player& hero = world.Hero();
    // Without shields each hit costs exactly one life, which the count below relies on.
    hero.ClearShields();
    const int lives = hero.Lives;
    std::vector<double> shown;
    goodies::Subscriptions listen;
    // `Lives` changes when the rules apply the hit, while this event comes at the visible impact.
    // The clock readings therefore time the animation and not the rules.
    listen += hero.LostLife.Subscribe([&] { shown.push_back(world.clock.Now()); });
    const double start = world.clock.Now();
    fakes::RaiseAsOwner(enemy.Attacked, hero, 0.0f);
    // The last argument is the delay in seconds. The impacts fall at about 0 + 0.1 = 0.1 s and 0.1
    // + 0.1 = 0.2 s, and the tolerance of 0.02 s is a little over one frame.
    fakes::RaiseAsOwner(enemy.Attacked, hero, 0.1f);
    EXPECT_EQ(hero.Lives, lives - 2) << "the rules count both hits at once";
    EXPECT_TRUE(shown.empty()) << "nothing shows before the first impact";
    world.RunFor(0.5);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NEAR(shown[0] - start, 0.1, 0.02) << "the first impact is 0.1 s into the punch";
    EXPECT_NEAR(shown[1] - shown[0], 0.1, 0.02);
}

TEST_F(UnitViewTest, AMeleeAttackEndsAtItsImpactAndALightningBoltWhenItLands) {
    core::Enemy& brawler = Spawn(2, 1);
    // About 0.058 s, room for the few late frames described at `AttackLength`.
    constexpr double frames = 3.5 / 60;
    EXPECT_NEAR(AttackLength(ViewOf(brawler), 0.0f), 0.1, frames);
    EXPECT_NEAR(AttackLength(ViewOf(brawler), 0.2f), 0.3, frames) << "the delay comes first";

    // Set before the spawn, so the second enemy attacks with the bolt. It needs a square of its
    // own because the brawler still stands on (2, 1).
    figure.AttackFx = "effects/lightning";
    core::Enemy& caster = Spawn(4, 1);
    EXPECT_NEAR(AttackLength(ViewOf(caster), 0.0f), 0.15, frames);
    // The delay adds to the bolt's own time as it does for a punch: 0.1 + 0.15 = 0.25 s.
    EXPECT_NEAR(AttackLength(ViewOf(caster), 0.1f), 0.25, frames);
}

TEST_F(UnitViewTest, AFlyingEnemyIsFlungAlongTheBlowAndAHeavyOneFadesInPlace) {
    struct Case {
        bool isYeetable;
        Vec2 end;
    };
    BoardView& board = world.Board();
    // The blow points along +x, so a flung figure ends one and a half world units to the right at
    // the same height, and a heavy one does not move at all.
    for (const Case c : {Case{true, {1.5f * BoardView::WorldUnit, 0}}, Case{false, {0, 0}}}) {
        figure.IsYeetable = c.isYeetable;
        core::Enemy& enemy = Spawn(0, 1);
        EnemyView& view = ViewOf(enemy);
        // Taken from the tile and not from the view, so the offset is measured from the square's
        // true place.
        const Vec2 square = board.TilePosition(TileAt(0, 1));
        world.RunFor(0.6);
        enemy.GetDamaged({1, 0});
        // The blow gives the direction, and this call then carries out the death. Both come before
        // the next frame.
        world.CurrentGame().GetEnemyManager().ProcessDeaths();
        world.RunFor(0.5);
        // By now the figure is fully faded but its view still exists. It must be read before the
        // longer wait below.
        EXPECT_EQ(view.Image()->Alpha(), 0.0f);
        const Vec2 moved = view.LocalPosition() - square;
        EXPECT_NEAR(moved.x, c.end.x, 0.01f) << (c.isYeetable ? "flung" : "in place");
        EXPECT_NEAR(moved.y, c.end.y, 0.01f);
        // The next case spawns on the same square, so the first figure gets time to finish
        // leaving.
        world.RunFor(2.0);
    }
}

TEST_F(UnitViewTest, AnArrowShotUpwardsJerksTheHerosPictureUp) {
    PlayerView& view = *world.Board().HeroView();
    core::Player& hero = world.Hero();
    // The shot goes from (0, 0) straight up to (0, 3), so the jerk has no sideways part and x must
    // stay exactly 0.
    fakes::RaiseAsOwner(hero.ShotArrow, TileAt(0, 0), TileAt(0, 3));
    float highest = 0;
    float sideways = 0;
    for (int frame = 0; frame < 20; ++frame) {
        world.Step();
        highest = std::max(highest, view.Image()->LocalPosition().y);
        sideways = std::max(sideways, std::abs(view.Image()->LocalPosition().x));
    }
    // The height is sampled once a frame and the peak can fall between two samples, so anything
    // over half the punch distance will do. The upper bound catches an overshoot.
    EXPECT_GT(highest, PlayerView::punchDistance * 0.5f);
    EXPECT_LE(highest, PlayerView::punchDistance + 0.01f);
    EXPECT_EQ(sideways, 0.0f);
    world.RunFor(0.4);
    EXPECT_EQ(view.Image()->LocalPosition(), Vec2(0, 0)) << "the picture returns to rest";
}

TEST(ChainFxTest, OnlyAChainThatAppearsOrLeavesClinks) {
    ViewsWorld world;
    std::vector<std::string_view> cues;
    auto* chain = world.canvas.Root().AddChild<ChainFx>(
        world.resources.Sprites(), [&](std::string_view cue) { cues.push_back(cue); });
    chain->Hide(false, true);
    EXPECT_TRUE(cues.empty()) << "a hidden chain hides silently";
    chain->Show(false, true);
    world.RunFor(0.6);
    EXPECT_EQ(chain->Scale(), Vec2(1, 1));
    chain->Show(false, true);
    // The second Show plays no cue, so the running tween is the only sign that it did anything.
    EXPECT_TRUE(world.canvas.GetTweens().IsTweening(chain)) << "a shown chain is punched";
    world.RunFor(0.6);
    // Two calls to Show have left one cue.
    EXPECT_EQ(cues, std::vector<std::string_view>{ChainFx::sfxAdded});
    chain->Hide(false, true);
    // Called before a frame has run, this finds the chain already counted as hidden. The cues
    // therefore go from one to two and not to three.
    chain->Hide(false, true);
    world.RunFor(0.4);
    EXPECT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues.back(), ChainFx::sfxRemoved);
    EXPECT_EQ(chain->Scale(), Vec2(0, 0));
    // The colour is set on a hidden chain at scale 0, and the tint must still reach gold within
    // 0.3 s.
    chain->ColorGold();
    world.RunFor(0.3);
    EXPECT_TRUE(views_testing::ColorIs(chain->LineColor(), Colors::Gold));
}

}  // namespace
}  // namespace marchbrute::presentation
