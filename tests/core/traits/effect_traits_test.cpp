/*
 * Checks traits that act on the hero or the board when an enemy is hit or killed: shields, a trap,
 * a pull and blight. The first three tests go through `GetAttacked`, so the trait fires from the
 * list it stands in. The blight test calls `Trigger` directly and compares the blighted squares.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/traits/blight.h"
#include "core/traits/enemy_world.h"
#include "core/traits/grasp.h"
#include "core/traits/ward.h"
#include "core/traits/webweaver.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;

class EffectTraitTest : public ::testing::Test {
  protected:
    EffectTraitTest() : spider(world.NewType("Spider")) {}

    // The squares with blight, column by column.
    std::vector<Vector2Int> Blighted() {
        std::vector<Vector2Int> squares;
        for (const auto& tile : world.game.GetBoard().Tiles()) {
            // One entry per blight, so a square blighted twice would show up twice and fail the
            // comparison.
            for (int i = 0; i < tile->Blights(); ++i)
                squares.push_back(tile->Position());
        }
        return squares;
    }

    fakes::EnemyWorld world;
    EnemyType& spider;
};

TEST_F(EffectTraitTest, BreakingAWardGivesTheHeroThreeShields) {
    const Ward ward("Ward");
    spider.OnKilledTraits = {&ward};
    world.Start({". . . . .", ". . . . .", ". . S . .", ". . H . .", ". . . . ."},
                {{'S', &spider}});
    int loud = 0;
    goodies::Subscriptions subscriptions;
    subscriptions +=
        world.Hero().GainedShield.Subscribe([&](bool withSound) { loud += withSound; });
    world.EnemyAt(2, 2)->GetAttacked({0, 1}, true);
    world.Enemies().ProcessDeaths();
    EXPECT_EQ(world.Hero().Shields, 3);
    EXPECT_EQ(loud, 0) << "the shields come quietly";
}

TEST_F(EffectTraitTest, AWebweaverTrapsTheHeroAndDestroysItself) {
    const Webweaver web("Web");
    spider.OnAttackedTraits = {&web};
    world.Start({". . . . .", ". . . . .", ". . S S .", ". . H . .", ". . . . ."},
                {{'S', &spider}});
    Enemy& first = *world.EnemyAt(2, 2);
    std::vector<Vector2Int> damage;
    goodies::Subscriptions subscriptions;
    // Subscribed before the hit, to show that the web turns the attack into exactly one damage,
    // along the hit's direction.
    subscriptions += first.GotDamaged.Subscribe([&](Unit&, Vector2Int d) { damage.push_back(d); });
    first.GetAttacked({0, 1}, true);
    EXPECT_TRUE(world.Hero().IsTrapped);
    EXPECT_EQ(damage, (std::vector<Vector2Int>{{0, 1}}));

    // The direction runs from the hero at (2, 1) to the enemy at (3, 2), hence {1, 1}.
    world.EnemyAt(3, 2)->GetAttacked({1, 1}, true);
    EXPECT_TRUE(world.Hero().IsTrapped) << "a trapped hero stays trapped";
    world.Enemies().ProcessDeaths();
    EXPECT_EQ(world.Hero().TotalKills, 2);
}

TEST_F(EffectTraitTest, AGraspQueuesAPullOnTheHeroAlongTheHit) {
    const Grasp grasp("Grasp");
    spider.OnAttackedTraits = {&grasp};
    world.Start({". . . . .", ". . . . .", ". . S . .", ". . H . .", ". . . . ."},
                {{'S', &spider}});
    world.EnemyAt(2, 2)->GetAttacked({0, 1}, true);
    // The pull is only queued at this point: the hero at (2, 1) was hitting (2, 2), so the move is
    // one square up.
    EXPECT_EQ(world.Hero().GraspMoves, (std::vector<Vector2Int>{{0, 1}}));
    EXPECT_NE(world.EnemyAt(2, 2), nullptr) << "the grasping enemy takes no damage";
}

TEST_F(EffectTraitTest, BlightTraitsBlightTheirSquaresOnTheBoard) {
    const BlightAllNeighbors all("All");
    const BlightOrthogonalNeighbors orthogonal("Orthogonal");
    const BlightUnderSelf under("Under");
    world.Start({"S . . . S", ". . . . .", ". . . . .", ". . . . .", "S . H . ."},
                {{'S', &spider}});
    all.Trigger(world.game, *world.EnemyAt(0, 4), {0, 0});
    // The corner (0, 4) has three neighbours on the board; those beyond the edge are left out.
    EXPECT_EQ(Blighted(), (std::vector<Vector2Int>{{0, 3}, {1, 3}, {1, 4}}));

    // Cleared between the cases so that each comparison sees the squares of one trait only.
    world.game.GetBoard().ClearBlight();
    orthogonal.Trigger(world.game, *world.EnemyAt(4, 4), {0, 0});
    EXPECT_EQ(Blighted(), (std::vector<Vector2Int>{{3, 4}, {4, 3}}));

    world.game.GetBoard().ClearBlight();
    Enemy& dying = *world.EnemyAt(0, 0);
    // Damaged but not yet processed, the state in which a killed enemy's trait fires: the blight
    // must still find its square.
    dying.GetDamaged({0, 1});
    under.Trigger(world.game, dying, {0, 1});
    EXPECT_EQ(Blighted(), (std::vector<Vector2Int>{{0, 0}})) << "where it stood";
}

}  // namespace
}  // namespace marchbrute::core
