/*
 * Checks when a champion can be hurt: it is immune while some enemy lives that is neither an
 * obstacle nor another champion. Champions here are ordinary goblins spawned with the trait as an
 * extra immunity, so the type alone does not tell them apart. The tests change who is alive and
 * read `IsVulnerable` after each change.
 */
#include "core/traits/champion.h"

#include <gtest/gtest.h>

#include "core/traits/enemy_world.h"
#include "support/raise_as_owner.h"

namespace marchbrute::core {
namespace {

class ChampionTest : public ::testing::Test {
  protected:
    ChampionTest() : goblin(world.NewType("Goblin")), rock(world.NewType("Rock")) {
        rock.isObstacle = true;
        world.Start({". . . . .", ". . . . .", ". . . . .", ". . . . .", ". . H . ."}, {});
    }

    // A floor's champion: the trait comes as an extra immunity.
    Enemy& SpawnChampion(int x, int y) {
        return world.Enemies().SpawnEnemy(goblin, world.At(x, y), &champion, nullptr);
    }
    void Kill(Enemy& enemy) {
        // The damage only marks the enemy as dying; the champions' immunity changes when
        // `ProcessDeaths` settles the death.
        enemy.GetDamaged({0, 1});
        world.Enemies().ProcessDeaths();
    }

    fakes::EnemyWorld world;
    const Champion champion{"Champion"};
    EnemyType& goblin;
    EnemyType& rock;
};

TEST_F(ChampionTest, AChampionIsImmuneWhileAnotherEnemyThatMustDieLives) {
    Enemy& other = world.Spawn(goblin, 4, 4);
    world.Spawn(rock, 0, 0);
    Enemy& champ = SpawnChampion(0, 4);
    EXPECT_FALSE(champ.IsVulnerable);

    other.GetDamaged({0, 1});
    EXPECT_FALSE(champ.IsVulnerable) << "until the death is processed";
    world.Enemies().ProcessDeaths();
    EXPECT_TRUE(champ.IsVulnerable) << "the rock is an obstacle: it does not count";

    world.Spawn(goblin, 3, 3);
    EXPECT_FALSE(champ.IsVulnerable) << "a new enemy makes it immune again at once";
}

TEST_F(ChampionTest, ChampionsDoNotGuardEachOtherAndTheLastOnesFallTogether) {
    Enemy& first = SpawnChampion(0, 4);
    Enemy& second = SpawnChampion(4, 4);
    // The one enemy that guards both champions. With it gone only champions are left, and both
    // must open up at once or neither could ever be beaten.
    Enemy& goblinEnemy = world.Spawn(goblin, 2, 3);
    EXPECT_FALSE(first.IsVulnerable);
    EXPECT_FALSE(second.IsVulnerable);

    Kill(goblinEnemy);
    EXPECT_TRUE(first.IsVulnerable);
    EXPECT_TRUE(second.IsVulnerable);
}

TEST_F(ChampionTest, AChampionAloneWithObstaclesIsVulnerableFromTheStart) {
    world.Spawn(rock, 1, 3);
    Enemy& alone = SpawnChampion(0, 4);
    EXPECT_TRUE(alone.IsVulnerable);
    // Starting the floor must not bring the immunity back when only a rock stands beside the
    // champion.
    fakes::RaiseAsOwner(world.game.StartedFloor);
    EXPECT_TRUE(alone.IsVulnerable);
}

}  // namespace
}  // namespace marchbrute::core
