/*
 * Runs an enemy manager on a real board inside a small hand-built game context, with a manual
 * clock so that timed turns finish without real waiting. The tests spawn enemies straight onto
 * squares, damage them and then call ProcessDeaths, because damage alone only marks an enemy as
 * dying: its square is free at once, but it keeps counting as an enemy until that call. The
 * fixture writes the manager's removal events into a shared log, which lets a test compare the
 * order of events as a list of strings.
 */
#include "core/enemy_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/dungeon.h"
#include "core/enemy.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/loot_manager.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/tile.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;

// A context in the middle of a three-floor dungeon, fighting, with a hero.
class DungeonContext final : public GameContext {
  public:
    // The board is built here and not in the base constructor, because the dungeon member and the
    // FindDungeon override only come into play once the base is done. DungeonId is set first so
    // that a lookup during the build can already find the dungeon.
    explicit DungeonContext(const goodies::Clock& clock) : GameContext(clock) {
        dungeon.dungeonFloorSeeds.resize(3);
        DungeonId = dungeon.Id();
        BuildBoardAndManagers();
        State = GameState::Fighting;
    }
    // An unknown id gives null. The pointer leads into this context, so it must not outlive it.
    const Dungeon* FindDungeon(std::string_view id) const override {
        return id == dungeon.Id() ? &dungeon : nullptr;
    }
    Dungeon dungeon{"Caves"};
};

class EnemyManagerTest : public ::testing::Test {
  protected:
    EnemyManagerTest() : game(clock), driver(game.Sequences(), clock) {
        hero = &game.CreatePlayer(character, nullptr);
        hero->Place(game.GetBoard().At(2, 0));
        rock.isObstacle = true;
        // The suffix records whether AnyEnemyDiedThisTurn was already set when the event fired,
        // which shows on which side of the event the manager raises the flag.
        subscriptions += enemies().RemovedEnemy.Subscribe([this](Enemy& enemy) {
            log.push_back("removed " + enemy.Id() +
                          (enemies().AnyEnemyDiedThisTurn ? " after" : ""));
        });
        subscriptions +=
            enemies().ProcessedDeaths.Subscribe([this] { log.push_back("processed"); });
    }

    EnemyManager& enemies() { return game.GetEnemyManager(); }
    // Passes neither an extra trait nor a source square, so SpawnedEnemyFromSource stays silent
    // for these spawns.
    Enemy& Spawn(const EnemyType& type, Vector2Int square) {
        return enemies().SpawnEnemy(type, game.GetBoard()[square], nullptr, nullptr);
    }

    // Declaration order matters: the game takes the clock, and the driver takes both the game's
    // sequences and the clock. Subscriptions come last so that they are dropped before the log and
    // the game they refer to.
    goodies::ManualClock clock;
    DungeonContext game;
    goodies::ManualDriver driver;
    PlayerType character{"Marchbrute"};
    EnemyType goblin{"Goblin"};
    EnemyType rock{"Rock"};
    Player* hero = nullptr;
    std::vector<std::string> log;
    goodies::Subscriptions subscriptions;
};

// Row 4 is the top row, as y grows upwards. The goblins are spawned in exactly the reverse of the
// expected order, so plain spawn order would fail here.
TEST_F(EnemyManagerTest, EnemiesActTopRowFirstThenLeftToRight) {
    Enemy& low = Spawn(goblin, {1, 2});
    Enemy& right = Spawn(goblin, {3, 4});
    Enemy& left = Spawn(goblin, {0, 4});
    EXPECT_EQ(enemies().EnemiesByProcessOrder(), (std::vector<Enemy*>{&left, &right, &low}));
}

TEST_F(EnemyManagerTest, DeathsResolveInOrderIncludingThoseQueuedMeanwhile) {
    enemies().ProcessDeaths();
    EXPECT_EQ(log, (std::vector<std::string>{"processed"})) << "also when nothing died";
    log.clear();

    Enemy& first = Spawn(goblin, {0, 4});
    Enemy& second = Spawn(goblin, {1, 4});
    Spawn(rock, {2, 2});
    EXPECT_EQ(enemies().EnemiesCount(), 2) << "obstacles do not count";
    // The first removal brings down the second goblin too.
    subscriptions += enemies().RemovedEnemy.Subscribe([&](Enemy& enemy) {
        // Queues a second death while ProcessDeaths is still busy with the first, so a loop over a
        // list fixed at the start would miss it.
        if (&enemy == &first)
            second.GetDamaged({0, 1});
    });
    first.GetDamaged({0, 1});
    EXPECT_EQ(game.GetBoard().At(0, 4).GetUnit(), nullptr) << "the square is free at once";
    EXPECT_EQ(enemies().EnemiesCount(), 2) << "until its death is processed";
    enemies().ProcessDeaths();

    // Both removals come before a single "processed". The first lacks " after" because the flag is
    // raised only once its event has fired.
    EXPECT_EQ(log, (std::vector<std::string>{"removed EnemyType/Goblin",
                                             "removed EnemyType/Goblin after", "processed"}));
    EXPECT_EQ(enemies().EnemiesCount(), 0);
    EXPECT_EQ(hero->TotalKills, 2);
    EXPECT_TRUE(enemies().AnyEnemyDiedThisTurn);
}

TEST_F(EnemyManagerTest, FloorEnemiesDropGoldOnNormalFloorsAndObstaclesGoWhenTheFloorIsWon) {
    DungeonFloor floor;
    floor.Set(0, 4, &goblin);
    floor.Set(4, 4, &rock);
    enemies().SpawnFloorEnemies(floor);
    Enemy& spawned = Spawn(goblin, {2, 3});
    EXPECT_FALSE(spawned.DropsGold) << "only the enemies a floor starts with drop gold";
    int boardGold = 0;
    subscriptions +=
        game.GetLootManager().SpawnedBoardGold.Subscribe([&](const Gold&, Tile&) { ++boardGold; });

    // Damaging inside the loop takes nothing out of the manager's list, since a dying enemy stays
    // there until ProcessDeaths.
    for (Enemy* enemy : enemies().Enemies()) {
        if (!enemy->Type().isObstacle)
            enemy->GetDamaged({0, 1});
    }
    enemies().ProcessDeaths();
    // Two goblins died but only the one from the floor at (0, 4) pays; the one spawned later at
    // (2, 3) does not.
    EXPECT_EQ(boardGold, 1);

    // Only the rock is left by now, and an obstacle does not hold up the win.
    ASSERT_TRUE(game.TryTriggerWin());
    EXPECT_TRUE(enemies().Enemies().empty()) << "the rock is cleared with the floor";
    EXPECT_EQ(game.GetBoard().At(4, 4).GetUnit(), nullptr);
    EXPECT_EQ(boardGold, 2) << "floor 1 is still a normal floor, so the rock leaves gold";
    EXPECT_EQ(hero->TotalKills, 2) << "obstacles are no kills";
}

TEST_F(EnemyManagerTest, RemovedEnemiesAreReusedForLaterSpawns) {
    Enemy& first = Spawn(goblin, {0, 4});
    first.GetDamaged({0, 1});
    enemies().ProcessDeaths();
    Enemy& reused = Spawn(rock, {1, 4});
    // The same object comes back with another type, so a reference kept to a removed enemy may
    // later describe a different one.
    EXPECT_EQ(&reused, &first);
    EXPECT_EQ(reused.Id(), "EnemyType/Rock");
    EXPECT_FALSE(reused.DropsGold);
    EXPECT_EQ(game.GetBoard().At(1, 4).GetUnit(), &reused);
}

// SpawnedEnemy handlers cannot read a square, as GetTile is still null then.
// SpawnedEnemyFromSource fires after the placement, when both ends are known.
TEST_F(EnemyManagerTest, SpawnEventsComeBeforeAndAfterThePlacement) {
    subscriptions += enemies().SpawnedEnemy.Subscribe([&](Enemy& enemy) {
        log.push_back(enemy.GetTile() == nullptr ? "spawned off the board" : "spawned on it");
    });
    subscriptions += enemies().SpawnedEnemyFromSource.Subscribe([&](Enemy& enemy, Tile& source) {
        log.push_back("from " + std::to_string(source.Position().x) + " to " +
                      std::to_string(enemy.GetTile()->Position().x));
    });
    Spawn(goblin, {0, 4});
    enemies().SpawnEnemy(goblin, game.GetBoard().At(1, 4), nullptr, &game.GetBoard().At(0, 4));
    EXPECT_EQ(log, (std::vector<std::string>{"spawned off the board", "spawned off the board",
                                             "from 0 to 1"}));
}

TEST_F(EnemyManagerTest, AnEnemyTurnWithoutHitsTakesOnlyTheWalks) {
    Spawn(goblin, {0, 4});
    Spawn(goblin, {1, 4});
    auto turn = game.StartSequence(enemies().ProcessTurn());
    driver.RunUntilIdle();
    EXPECT_TRUE(turn.IsDone());
    // Adds up to 1.25 seconds; the tolerance only absorbs floating-point rounding.
    EXPECT_NEAR(clock.Now(), 0.25 + 2 * 0.25 + 0.5, 1e-6);
}

TEST_F(EnemyManagerTest, AHeroWithoutLivesLosesAfterTheAttacksAndNobodyWalks) {
    Spawn(goblin, {0, 4});
    int losses = 0;
    subscriptions += game.LostGame.Subscribe([&] { ++losses; });
    // Set by hand, as the goblin has no attack pattern in this fixture and could not take the
    // lives itself.
    hero->Lives = 0;
    game.StartSequence(enemies().ProcessTurn());
    driver.RunUntilIdle();
    EXPECT_EQ(losses, 1);
    EXPECT_NEAR(clock.Now(), 0.25 + 1.0, 1e-6);
}

}  // namespace
}  // namespace marchbrute::core
