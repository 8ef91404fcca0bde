/*
 * Checks enemies that dodge a hit by stepping one square along it, and die when they cannot.
 * `Nimble` dodges whenever the square is free, `WeakNimble` once per turn. The fixture's `step`
 * trait logs each move with its direction, so a dodge can be told from a death.
 */
#include "core/traits/nimble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/traits/enemy_world.h"
#include "core/traits/test_traits.h"
#include "core/traits/weak_nimble.h"
#include "support/raise_as_owner.h"

namespace marchbrute::core {
namespace {

using fakes::Rows;
using Lines = std::vector<std::string>;

class NimbleTest : public ::testing::Test {
  protected:
    NimbleTest() : imp(world.NewType("Imp")) {
        imp.AttackPattern = &world.orthogonalNeighbors;
        imp.OnAttackedTraits = {&nimble};
        imp.OnMovingTraits = {&step};
    }

    fakes::EnemyWorld world;
    // Stands before `step`, which keeps a reference to it.
    Lines log;
    const Nimble nimble{"Nimble"};
    const WeakNimble weakNimble{"WeakNimble"};
    fakes::RecordingTrait step{"Step", log};
    EnemyType& imp;
};

TEST_F(NimbleTest, ANimbleEnemySidestepsAlongTheHitOrIsDestroyedWhenItCannot) {
    world.Start({". . . . .", ". . . . .", ". H . I I", ". . . . .", ". . . . ."}, {{'I', &imp}});
    Enemy& edge = *world.EnemyAt(4, 2);
    Enemy& inner = *world.EnemyAt(3, 2);

    edge.GetAttacked({1, 0}, true);
    EXPECT_TRUE(edge.IsDying()) << "nowhere to the right of (4, 2)";
    EXPECT_EQ(log, Lines{}) << "a destroyed enemy does not move";

    // No `ProcessDeaths` in between: a dying enemy gives up its square at once, so (4, 2) is free
    // for the inner imp.
    inner.GetAttacked({1, 0}, true);
    EXPECT_EQ(world.EnemyAt(4, 2), &inner) << "the square was freed by the first";
    EXPECT_EQ(log, (Lines{"Trait/Step 1,0"}));
    // Only the moved imp's telegraphs around (4, 2) are left; had the dead one's stayed, (4, 3)
    // and (4, 1) would show 2.
    EXPECT_EQ(world.Telegraphs(),
              Rows({". . . . .", ". . . . 1", ". H . 1 E", ". . . . 1", ". . . . ."}));
}

TEST_F(NimbleTest, AKnightsJumpMakesADiagonalSidestep) {
    world.Start({". . . . .", ". . . . .", ". . I . .", ". . . . .", ". H . . ."}, {{'I', &imp}});
    // The hit {1, 2} is cut to one step on each axis, {1, 1}, which leads from (2, 2) to (3, 3).
    world.EnemyAt(2, 2)->GetAttacked({1, 2}, true);
    EXPECT_NE(world.EnemyAt(3, 3), nullptr);
}

TEST_F(NimbleTest, AWeakNimbleEnemySidestepsOncePerTurn) {
    imp.OnAttackedTraits = {&weakNimble};
    world.Start({". . . . .", ". . . . .", ". . I . .", ". . H . .", ". . . . ."}, {{'I', &imp}});
    Enemy& enemy = *world.EnemyAt(2, 2);
    enemy.GetAttacked({0, 1}, true);
    EXPECT_EQ(world.EnemyAt(2, 3), &enemy);
    enemy.GetAttacked({0, 1}, true);
    EXPECT_TRUE(enemy.IsDying()) << "the second hit of the turn lands";

    // The same in the next turn, with a fresh enemy.
    world.Enemies().ProcessDeaths();
    Enemy& next = world.Spawn(imp, 2, 2);
    // The trait object is the one the first enemy used, yet this enemy dodges before the turn
    // changes: the spent dodge is kept per enemy.
    next.GetAttacked({0, 1}, true);
    fakes::RaiseAsOwner(world.game.ChangedTurn);
    next.GetAttacked({0, 1}, true);
    EXPECT_EQ(world.EnemyAt(2, 4), &next) << "a new turn cycle turns it on again";
    EXPECT_FALSE(next.IsDying());
}

}  // namespace
}  // namespace marchbrute::core
