/*
 * Fills the loot purse for different floors and checks its size, the order in which pieces leave
 * it and what the hero gets from them. A context with a three-floor dungeon supplies the board,
 * the managers and the floor lookup. The purse works as a stack: the first crystal lies at the
 * bottom, and both popping and gathering start with the newest piece. Gathering only announces a
 * piece, so the tests' handlers pass it to Gain, which turns it into gold or a life. A player is
 * created before any loot is spawned.
 */
#include "core/loot_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/tile.h"

namespace marchbrute::core {
namespace {

// A context on a given floor of a three-floor dungeon.
class FloorContext final : public GameContext {
  public:
    explicit FloorContext(const goodies::Clock& clock) : GameContext(clock) {
        // Three seeds make index 2 the last floor, the one the cases below treat as the boss
        // floor.
        dungeon.dungeonFloorSeeds.resize(3);
        DungeonId = dungeon.Id();
        // Building happens in this constructor's body, when the dungeon member exists and a
        // virtual call to FindDungeon reaches the override below. In the base constructor neither
        // would hold.
        BuildBoardAndManagers();
        State = GameState::Fighting;
    }
    // The returned pointer refers to this context's own member and is valid only as long as the
    // context. Any other id gives null.
    const Dungeon* FindDungeon(std::string_view id) const override {
        return id == dungeon.Id() ? &dungeon : nullptr;
    }
    Dungeon dungeon{"Caves"};
};

// The purse, bottom first: "c" for a crystal, "g" for a gold piece.
std::string Purse(const LootManager& loot) {
    std::string purse;
    // The loot is walked from the oldest piece to the newest, so the last letter is the piece that
    // would leave first.
    for (const LootPiece* piece : loot.FloorLoot())
        purse += dynamic_cast<const Crystal*>(piece) != nullptr ? 'c' : 'g';
    return purse;
}

struct PurseCase {
    const char* name;
    int floorIndex;
    int enemies;
    float extraMana;
    bool crystals;
    // The amount the manager reports, which leaves out the crystal at the bottom but still counts
    // pieces turned into crystals. The purse "cggcggcggc" has ten pieces and an amount of 9.
    int gold;
    const char* purse;
};

class PurseTest : public ::testing::TestWithParam<PurseCase> {};

TEST_P(PurseTest, TheFloorsPurseFollowsFloorEnemiesAndSurplusMana) {
    const PurseCase& c = GetParam();
    goodies::ManualClock clock;
    FloorContext game(clock);
    PlayerType character{"Nomad"};
    if (c.crystals)
        character.rules = PlayerRule::TurnGoldIntoCrystals;
    game.CreatePlayer(character, nullptr);
    game.FloorIndex = c.floorIndex;
    EnemyType goblin{"Goblin"};
    DungeonFloor floor;
    // Division and remainder give each enemy a square of its own on the 5 by 5 floor: number 7
    // goes to (1, 2).
    for (int i = 0; i < c.enemies; ++i)
        floor.Set(i / 5, i % 5, &goblin);
    floor.extraMana = c.extraMana;

    game.GetLootManager().SpawnFloorLoot(floor, c.floorIndex);
    EXPECT_EQ(game.GetLootManager().Gold, c.gold);
    EXPECT_EQ(Purse(game.GetLootManager()), c.purse);
}

// Four enemies on the first floor are worth 9. Half of the surplus mana is added, with exact
// halves rounded to the even number: 5 gives 2.5 and so 2, 3 gives 1.5 and also 2, 1 gives 0.5 and
// so 0. The second floor adds one more, hence 9 + 1 + 2 = 12. Many enemies lower the amount, but
// not below 3. With the crystal rule, every third of the nine pieces above the bottom one changes.
INSTANTIATE_TEST_SUITE_P(
    Loot, PurseTest,
    ::testing::Values(PurseCase{"FourEnemies", 0, 4, 0.0f, false, 9, "cggggggggg"},
                      PurseCase{"TwentyEnemiesGetTheMinimum", 0, 20, 0.0f, false, 3, "cggg"},
                      PurseCase{"HalfOfFiveRoundsToTwo", 1, 4, 5.0f, false, 12, "cgggggggggggg"},
                      PurseCase{"HalfOfThreeRoundsToTwo", 0, 4, 3.0f, false, 11, "cggggggggggg"},
                      PurseCase{"HalfOfOneRoundsToNothing", 0, 4, 1.0f, false, 9, "cggggggggg"},
                      PurseCase{"EveryThirdBecomesACrystal", 0, 4, 0.0f, true, 9, "cggcggcggc"},
                      PurseCase{"TheBossFloorHasNoPurse", 2, 4, 0.0f, false, 0, ""}),
    [](const auto& info) { return info.param.name; });

TEST(LootManagerTest, PiecesGoNewestFirstAndCrystalsNeverOverheal) {
    goodies::ManualClock clock;
    FloorContext game(clock);
    goodies::ManualDriver driver(game.Sequences(), clock);
    PlayerType character{"Marchbrute"};
    character.Lives = 3;
    Player& hero = game.CreatePlayer(character, nullptr);
    LootManager& loot = game.GetLootManager();
    std::string gathered;
    goodies::Subscriptions subscriptions;
    subscriptions += loot.GatheredPiece.Subscribe([&](const LootPiece& piece) {
        gathered += dynamic_cast<const Crystal*>(&piece) != nullptr ? 'c' : 'g';
        // The hero gets nothing unless the subscriber calls Gain. The single gold piece gathered
        // below shows that the manager does not grant it a second time.
        loot.Gain(&piece);
    });
    int popped = 0;
    subscriptions += loot.PoppedPiece.Subscribe([&](const LootPiece&) { ++popped; });

    loot.SpawnLootCrystal();
    loot.SpawnLootGold(0);
    loot.SpawnLootGold(1);
    loot.PopLast();
    EXPECT_EQ(Purse(loot), "cg");
    game.StartSequence(loot.GatherLoot());
    driver.RunUntilIdle();
    EXPECT_EQ(gathered, "gc") << "the first crystal comes last";
    EXPECT_NEAR(clock.Now(), 0.2, 1e-6);
    EXPECT_EQ(hero.Gold, 1);
    EXPECT_EQ(hero.Lives, 3) << "a crystal at full lives gives nothing";

    // Gathering has emptied the purse, so the count stays at 1 from the pop made before it.
    loot.PopLast();
    EXPECT_EQ(popped, 1) << "an empty purse raises nothing";
}

TEST(LootManagerTest, TheTutorialPaysTenGoldAndGauntletFloorsNothing) {
    goodies::ManualClock clock;
    FloorContext game(clock);
    PlayerType character{"Marchbrute"};
    game.CreatePlayer(character, nullptr);
    EnemyType goblin{"Goblin"};
    DungeonFloor tutorial;
    tutorial.isTutorial = true;
    tutorial.Set(0, 0, &goblin);
    game.GetLootManager().SpawnFloorLoot(tutorial, 0);
    EXPECT_EQ(game.GetLootManager().Gold, 10);
    EXPECT_EQ(Purse(game.GetLootManager()), "cgggggggggg");

    // Gauntlet floors, like the boss floor, put no purse on the table.
    LootManager gauntlet(game);
    // This second manager shares the context but has a purse of its own, so the eleven tutorial
    // pieces do not show up in it.
    game.FloorIndex = 4;
    DungeonFloor floor;
    floor.isGauntlet = true;
    gauntlet.SpawnFloorLoot(floor, 4);
    EXPECT_TRUE(gauntlet.FloorLoot().empty());
}

TEST(LootManagerTest, ASlowFloorLosesEveryPieceTheCrystalLast) {
    goodies::ManualClock clock;
    FloorContext game(clock);
    PlayerType character{"Marchbrute"};
    game.CreatePlayer(character, nullptr);
    LootManager& loot = game.GetLootManager();
    EnemyType goblin{"Goblin"};
    DungeonFloor floor;
    for (int i = 0; i < 12; ++i)
        floor.Set(i / 5, i % 5, &goblin);
    floor.extraMana = -4.0f;
    loot.SpawnFloorLoot(floor, 0);
    ASSERT_EQ(loot.Gold, 3) << "never fewer than the minimum";

    std::string popped;
    goodies::Subscriptions subscriptions;
    subscriptions += loot.PoppedPiece.Subscribe([&](const LootPiece& piece) {
        popped += dynamic_cast<const Crystal*>(&piece) != nullptr ? 'c' : 'g';
    });
    // The purse holds three gold pieces and a crystal. Six pops therefore run two past the end,
    // and those two must add nothing to the string.
    for (int turn = 0; turn < 6; ++turn)
        loot.PopLast();
    EXPECT_EQ(popped, "gggc");
    EXPECT_TRUE(loot.FloorLoot().empty());
}

TEST(LootManagerTest, BoardGoldIsShownOnTheSquareAndGatheredAtOnceOutsideThePurse) {
    goodies::ManualClock clock;
    FloorContext game(clock);
    PlayerType character{"Marchbrute"};
    character.Lives = 3;
    Player& hero = game.CreatePlayer(character, nullptr);
    // One life below the maximum, so that the crystal at the end of the test has something to
    // restore.
    hero.Lives = 2;
    LootManager& loot = game.GetLootManager();
    std::vector<std::string> log;
    goodies::Subscriptions subscriptions;
    subscriptions += loot.SpawnedBoardGold.Subscribe([&](const Gold&, Tile& tile) {
        log.push_back("shown at " + std::to_string(tile.Position().x) + "," +
                      std::to_string(tile.Position().y));
    });
    subscriptions += loot.GatheredPiece.Subscribe([&](const LootPiece& piece) {
        log.push_back("gathered");
        loot.Gain(&piece);
    });
    subscriptions += hero.GainedGold.Subscribe([&] { log.push_back("gold"); });
    subscriptions += hero.GainedLife.Subscribe([&] { log.push_back("life"); });

    // The square is announced before the piece is gathered, and the gold event follows from the
    // handler's call to Gain.
    loot.SpawnAndGatherBoardGold(game.GetBoard().At(3, 4));
    EXPECT_EQ(log, (std::vector<std::string>{"shown at 3,4", "gathered", "gold"}));
    EXPECT_TRUE(loot.FloorLoot().empty());
    EXPECT_EQ(hero.Gold, 1);

    // A crystal below the maximum gives a life; nothing at all gives nothing.
    log.clear();
    loot.SpawnLootCrystal();
    // The piece is handed over directly, without gathering, so this checks the effect of Gain on
    // its own: lives go from 2 to 3.
    loot.Gain(loot.FloorLoot().back());
    loot.Gain(nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"life"});
    EXPECT_EQ(hero.Lives, 3);
}

}  // namespace
}  // namespace marchbrute::core
