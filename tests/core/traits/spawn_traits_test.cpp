/*
 * Checks traits that bring new enemies onto the board: on the bearer's own death, on the deaths of
 * others and on the hero's cantrip. Most tests draw a board, call `Kill` on chosen enemies and
 * look at who stands where or how many are left. The last test fires the spawners directly, since
 * it is about which type comes next and not about when.
 */
#include "core/traits/spawn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/traits/call_blightsack.h"
#include "core/traits/call_tentacle.h"
#include "core/traits/enemy_world.h"
#include "core/traits/on_cantrip_spawn.h"

namespace marchbrute::core {
namespace {

using fakes::Rows;

class SpawnTraitTest : public ::testing::Test {
  protected:
    SpawnTraitTest()
        : goblin(world.NewType("Goblin")),
          sack(world.NewType("Sack")),
          rock(world.NewType("Rock")) {
        // Only the sacks get an attack pattern, so each telegraph in the first test's picture
        // comes from a spawned sack.
        sack.AttackPattern = &world.orthogonalNeighbors;
        rock.isObstacle = true;
        diagonals.spawnTypes = {&sack};
        calling.spawnTypes = {&sack};
        tentacles.spawnTypes = {&sack};
    }

    void Kill(std::vector<Enemy*> dying) {
        // All are damaged before the deaths are processed once, so several enemies die together,
        // as from a single card.
        for (Enemy* enemy : dying)
            enemy->GetDamaged({0, 1});
        world.Enemies().ProcessDeaths();
    }

    fakes::EnemyWorld world;
    EnemyType& goblin;
    EnemyType& sack;
    EnemyType& rock;
    SpawnBlightsacksOnDiagonals diagonals{"Diagonals"};
    CallBlightsack calling{"CallBlightsack"};
    CallTentacle tentacles{"CallTentacle"};
};

TEST_F(SpawnTraitTest, ADyingMotherSpawnsOnEachFreeDiagonalAndEverySpawnTelegraphsAtOnce) {
    EnemyType& mother = world.NewType("Mother");
    mother.OnKilledTraits = {&diagonals};
    world.Start({". . . . .", ". . . . .", "G . . . .", ". M . . .", ". . H . ."},
                {{'G', &goblin}, {'M', &mother}});
    Kill({world.EnemyAt(1, 1)});
    // Of the diagonals of (1, 1), the hero's square and the goblin's are taken.
    EXPECT_EQ(world.Telegraphs(),
              Rows({". . . . .", ". . 1 . .", "E 1 E 1 .", "1 . 1 . .", "E 1 H . ."}));
}

TEST_F(SpawnTraitTest, CallBlightsackCallsForOtherDeathsButNotForTheCalledOnes) {
    goblin.OtherTraits = {&calling};
    EnemyType& bat = world.NewType("Bat");
    world.Start({". . . . .", ". . G . .", ". . . . .", ". B . R .", ". . H . ."},
                {{'G', &goblin}, {'B', &bat}, {'R', &rock}});
    Kill({world.EnemyAt(3, 1)});
    EXPECT_EQ(world.EnemyAt(1, 4), nullptr) << "an obstacle's death calls nothing";

    Kill({world.EnemyAt(1, 1)});
    // The farthest free neighbours of (2, 3) from the hero at (2, 0) are (3, 4) and (1, 4);
    // (3, 4) comes first clockwise from up.
    Enemy* called = world.EnemyAt(3, 4);
    ASSERT_NE(called, nullptr);
    EXPECT_EQ(called->Id(), "EnemyType/Sack");

    // Only the goblin remains. If a called sack's death called another, the fight could not be won
    // by killing sacks.
    Kill({called});
    EXPECT_EQ(world.Enemies().Enemies().size(), 1u) << "a called sack calls nothing";
}

TEST_F(SpawnTraitTest, TwoCallersOfOneDeathCallASackEach) {
    goblin.OtherTraits = {&calling};
    EnemyType& bat = world.NewType("Bat");
    world.Start({". . . . .", "G . . . G", ". . . . .", ". . B . .", ". . H . ."},
                {{'G', &goblin}, {'B', &bat}});
    Kill({world.EnemyAt(2, 1)});
    int sacks = 0;
    for (const auto& enemy : world.Enemies().Enemies())
        sacks += enemy->Id() == "EnemyType/Sack" ? 1 : 0;
    // The first caller's sack is already on the board when the second one reacts, and must not
    // take the bat's place as the cause.
    EXPECT_EQ(sacks, 2) << "each caller reacts to the bat that died, not to the first sack";
}

TEST_F(SpawnTraitTest, CallTentacleCallsForTheFirstDeathOfEachTurn) {
    goblin.OtherTraits = {&tentacles};
    EnemyType& bat = world.NewType("Bat");
    world.Start({". . G . .", ". . . . .", "B B B . .", ". . . . .", ". . H . ."},
                {{'G', &goblin}, {'B', &bat}});
    const auto count = [&] { return world.Enemies().Enemies().size(); };
    Kill({world.EnemyAt(0, 2), world.EnemyAt(1, 2)});
    // Four enemies, less two bats, plus one tentacle.
    EXPECT_EQ(count(), 3u) << "two kills in one card: one tentacle";

    // A full enemy turn makes the trait ready again; the test counts on the last bat still being
    // at (2, 2) afterwards.
    world.game.StartSequence(world.Enemies().ProcessTurn());
    world.RunUntilIdle();
    Kill({world.EnemyAt(2, 2)});
    // Three enemies, less the last bat, plus a new tentacle.
    EXPECT_EQ(count(), 3u) << "the next turn's first kill calls another";
}

TEST_F(SpawnTraitTest, AKingsSpawnerWalksThroughItsListAcrossTheRun) {
    EnemyType& second = world.NewType("Second");
    EnemyType& third = world.NewType("Third");
    OnCantripSpawn king("KingSpawn");
    king.spawnTypes = {&sack, &second, &third};
    king.isKing = true;
    OnCantripSpawn follower("FollowerSpawn");
    follower.spawnTypes = king.spawnTypes;
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . . . .", ". . H . ."},
                {{'G', &goblin}});
    Enemy& spawner = *world.EnemyAt(2, 2);
    std::vector<std::string> spawned;
    goodies::Subscriptions subscriptions;
    // An id reads like "EnemyType/Sack"; cutting the first ten characters leaves the name.
    subscriptions += world.Enemies().SpawnedEnemy.Subscribe(
        [&](Enemy& enemy) { spawned.push_back(enemy.Id().substr(10)); });

    for (int i = 0; i < 4; ++i)
        king.Trigger(world.game, spawner, {0, 0});
    // The king's four spawns wrap round the list of three: Sack, Second, Third, Sack. The count is
    // then 4, and 4 modulo 3 points at Second. The follower reads that count without moving it on,
    // so it spawns Second both times.
    follower.Trigger(world.game, spawner, {0, 0});
    follower.Trigger(world.game, spawner, {0, 0});
    EXPECT_EQ(spawned,
              (std::vector<std::string>{"Sack", "Second", "Third", "Sack", "Second", "Second"}));
    EXPECT_EQ(world.game.KingSpawns, 4);
}

}  // namespace
}  // namespace marchbrute::core
