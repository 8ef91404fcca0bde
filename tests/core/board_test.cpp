/*
 * Exercises a 5 by 5 board inside a full game context that runs on a manual clock. Tests act on
 * tiles and units directly, record the events raised through subscriptions, and compare both the
 * events and the state left behind. Where damage takes time, the board's turn is started as a
 * sequence on the context and the driver runs it until nothing is left to do, so hit times can be
 * read off the clock. The tooltip test also changes the process-wide localization and has to undo
 * that at its end.
 */
#include "core/board.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/enemy.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/tile.h"
#include "core/unit.h"
#include "goodies/localization.h"
#include "goodies/sequence.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;

// A unit that counts nothing and has a fixed tooltip.
class Stone final : public Unit {
  public:
    explicit Stone(GameContext& game) : Unit(game) {}
    std::string Id() const override { return "EnemyType/Stone"; }
    void GetAttacked(Vector2Int, bool) override {}
    std::string BuildTooltip() override {
        // The builder itself clears the flag and stores the text, so the cached tooltip and the
        // returned one agree.
        isTooltipDirty = false;
        tooltipText = "[stone]";
        return tooltipText;
    }
};

// A context with a 5 by 5 board and a hero of a plain character, on a manual clock.
class BoardTest : public ::testing::Test {
  protected:
    // Lives is set before the player is created from the character; the damage tests count down
    // from these 3 lives.
    BoardTest() : game(clock), driver(game.Sequences(), clock) {
        game.BuildBoardAndManagers();
        game.State = GameState::Fighting;
        character.Lives = 3;
        hero = &game.CreatePlayer(character, nullptr);
    }

    Board& board() { return game.GetBoard(); }

    // The order of these members matters: they are built from top to bottom, and game needs clock
    // while driver needs both.
    goodies::ManualClock clock;
    GameContext game;
    goodies::ManualDriver driver;
    PlayerType character{"Marchbrute"};
    Player* hero = nullptr;
    // Declared last and so destroyed first, while the game is still there.
    goodies::Subscriptions subscriptions;
};

TEST_F(BoardTest, BoundsAndSpecialSquares) {
    struct Case {
        Vector2Int square;
        bool inbounds;
    };
    // One step beyond each edge on either axis, then two opposite corners: valid coordinates run
    // from 0 to 4.
    for (const Case c : {Case{{-1, 0}, false}, Case{{5, 0}, false}, Case{{0, 5}, false},
                         Case{{0, -1}, false}, Case{{4, 4}, true}, Case{{0, 0}, true}}) {
        EXPECT_EQ(board().IsInbounds(c.square), c.inbounds)
            << "square (" << c.square.x << ", " << c.square.y << ")";
    }
    // All three lie in the middle column: the entrance in the bottom row, the exit in the top row
    // and the run exit at the centre.
    EXPECT_EQ(board().FloorEntranceTile().Position(), (Vector2Int{2, 0}));
    EXPECT_EQ(board().FloorExitTile().Position(), (Vector2Int{2, 4}));
    EXPECT_EQ(board().RunExitTile().Position(), (Vector2Int{2, 2}));
}

TEST_F(BoardTest, TilesWalkColumnByColumnAndDirectionsTurnClockwiseFromUp) {
    std::vector<Vector2Int> walked;
    for (const auto& tile : board().Tiles())
        walked.push_back(tile->Position());
    // A tile's index in the walk is x * 5 + y, so (1, 0) comes at 5 and (4, 4) at 24. The size is
    // asserted because the next lines index into the list.
    ASSERT_EQ(walked.size(), 25u);
    EXPECT_EQ(walked[0], (Vector2Int{0, 0}));
    EXPECT_EQ(walked[4], (Vector2Int{0, 4}));
    EXPECT_EQ(walked[5], (Vector2Int{1, 0}));
    EXPECT_EQ(walked[24], (Vector2Int{4, 4}));
    // Addresses are compared, since both ways of access must give the very same tile and not an
    // equal copy.
    EXPECT_EQ(&board()[(Vector2Int{3, 1})], &board().At(3, 1));

    using Directions = std::vector<Vector2Int>;
    const Directions orthogonals{{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const Directions diagonals{{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    // The two lists above, interleaved: an orthogonal step, then the diagonal that follows it
    // clockwise.
    const Directions neighbors{{0, 1},  {1, 1},   {1, 0},  {1, -1},
                               {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    EXPECT_EQ(Board::Orthogonals(), orthogonals);
    EXPECT_EQ(Board::Diagonals(), diagonals);
    EXPECT_EQ(Board::Neighbors(), neighbors);
    // Each read is a fresh array the caller may change.
    auto mine = Board::Neighbors();
    mine.clear();
    EXPECT_EQ(Board::Neighbors().size(), 8u);
}

TEST_F(BoardTest, AttackCountsRiseAndFallPerEnemy) {
    EnemyType goblinType{"Goblin"};
    // Both enemies share one type, so the counts have to be kept per enemy and not per type.
    Enemy goblin(game);
    Enemy other(game);
    goblin.Initialize(goblinType);
    other.Initialize(goblinType);
    Tile& tile = board().At(1, 1);
    int added = 0;
    int removed = 0;
    subscriptions += tile.AttackSourceAdded.Subscribe([&](const Enemy&) { ++added; });
    subscriptions += tile.AttackSourceRemoved.Subscribe([&](const Enemy&) { ++removed; });

    tile.AddAttack(goblin);
    tile.AddAttack(goblin);
    tile.AddAttack(other);
    // Two attacks of the goblin and one of the other enemy make 3.
    EXPECT_EQ(tile.Damage(), 3);
    EXPECT_EQ(tile.AttackCount(goblin), 2);
    // The event is raised per attack, so the goblin's second attack counts although the goblin was
    // already a source.
    EXPECT_EQ(added, 3);

    tile.RemoveAttack(goblin);
    EXPECT_EQ(tile.AttackCount(goblin), 1) << "one attack of the goblin is left";
    ASSERT_EQ(tile.AttackSources().size(), 2u);
    tile.RemoveAttack(goblin);
    EXPECT_EQ(tile.AttackCount(goblin), 0);
    ASSERT_EQ(tile.AttackSources().size(), 1u) << "the goblin leaves the map at 0";
    EXPECT_EQ(tile.AttackSources()[0].first, &other);
    // Both removals raise the event, including the one that left the goblin with an attack.
    EXPECT_EQ(removed, 2);

    tile.AddBlight(true);
    // One attack of the other enemy plus one blight.
    EXPECT_EQ(tile.Damage(), 2) << "blight counts as damage";
}

TEST_F(BoardTest, BlightEventsMatchTheBlightRemoved) {
    Tile& tile = board().At(0, 0);
    std::vector<bool> addedFlags;
    int removed = 0;
    subscriptions +=
        tile.BlightAdded.Subscribe([&](bool emitExtra) { addedFlags.push_back(emitExtra); });
    subscriptions += tile.BlightRemoved.Subscribe([&] { ++removed; });

    tile.RemoveBlight();
    EXPECT_EQ(removed, 0) << "a clean tile raises nothing";

    tile.AddBlight(true);
    tile.AddBlight(false);
    tile.AddBlight(true);
    // The flag passed to AddBlight reaches the listeners unchanged.
    EXPECT_EQ(addedFlags, (std::vector<bool>{true, false, true}));
    tile.RemoveAllBlight();
    EXPECT_EQ(tile.Blights(), 0);
    EXPECT_EQ(removed, 3) << "one event per blight removed";

    board().At(4, 4).AddBlight(true);
    board().At(2, 3).AddBlight(true);
    board().ClearBlight();
    for (const auto& each : board().Tiles())
        EXPECT_EQ(each->Blights(), 0);
}

TEST_F(BoardTest, PlacingAndMovingKeepTileAndUnitInStep) {
    Stone stone(game);
    Stone intruder(game);
    std::vector<std::string> events;
    subscriptions += stone.Placed.Subscribe([&](Tile&) { events.push_back("placed"); });
    subscriptions += stone.Moved.Subscribe([&](Tile&) { events.push_back("moved"); });
    subscriptions += stone.ChangedPosition.Subscribe([&] { events.push_back("changed"); });
    Tile& first = board().At(1, 1);
    Tile& second = board().At(1, 2);
    int exits = 0;
    subscriptions += first.UnitExited.Subscribe([&](Unit&) { ++exits; });

    stone.Move(first);
    EXPECT_EQ(events, (std::vector<std::string>{"placed", "changed"}))
        << "the first move of a unit never placed is a placement";
    EXPECT_EQ(first.GetUnit(), &stone);

    // The intruder was never on this tile, so its exit must neither empty the tile nor raise the
    // event.
    first.GetExited(intruder);
    EXPECT_EQ(first.GetUnit(), &stone) << "only the unit standing there can leave";
    EXPECT_EQ(exits, 0);

    stone.Move(second);
    EXPECT_EQ(events.back(), "changed");
    // The list now reads placed, changed, moved, changed: the general event comes after the
    // specific one.
    EXPECT_EQ(events[2], "moved");
    EXPECT_EQ(first.GetUnit(), nullptr);
    EXPECT_EQ(second.GetUnit(), &stone);
    EXPECT_EQ(stone.GetTile(), &second);
    EXPECT_EQ(exits, 1);

    // Placing a unit that already stands on the board also has to free the tile it leaves.
    stone.Place(first);
    EXPECT_EQ(second.GetUnit(), nullptr);
    EXPECT_EQ(first.GetUnit(), &stone);
}

TEST_F(BoardTest, BlightHurtsTheHeroOnlyAfterTheFirstTurn) {
    Tile& tile = board().At(2, 1);
    hero->Place(tile);
    // Two blights against one shield let a single turn show both outcomes of a hit.
    tile.AddBlight(true);
    tile.AddBlight(true);
    hero->GainShield(false);

    game.StartSequence(board().ProcessTurn(true));
    driver.RunUntilIdle();
    EXPECT_EQ(hero->Lives, 3);
    EXPECT_EQ(hero->Shields, 1) << "no blight damage on the first turn of a floor";

    // Both listeners write to the same lists, which keeps the order between shield hits and lost
    // lives.
    std::vector<Vector2Int> hitsFrom;
    std::vector<double> times;
    subscriptions += hero->GotHitInShield.Subscribe([&](Unit&, Vector2Int direction) {
        hitsFrom.push_back(direction);
        times.push_back(clock.Now());
    });
    subscriptions += hero->GotDamaged.Subscribe([&](Unit&, Vector2Int direction) {
        hitsFrom.push_back(direction);
        times.push_back(clock.Now());
    });
    // Times are measured from here, as the first turn may have moved the clock.
    const double start = clock.Now();
    auto turn = game.StartSequence(board().ProcessTurn(false));
    driver.RunUntilIdle();
    EXPECT_TRUE(turn.IsDone());
    EXPECT_EQ(hero->Shields, 0) << "the first hit costs the shield";
    EXPECT_EQ(hero->Lives, 2) << "the second costs a life";
    EXPECT_EQ(hero->TotalDamageShielded, 1);
    EXPECT_EQ(hitsFrom, (std::vector<Vector2Int>{{0, 1}, {0, 1}})) << "hits come from below";
    ASSERT_EQ(times.size(), 2u);
    // The first hit waits 0.1 as well and does not land at once; the second follows 0.1 later.
    EXPECT_NEAR(times[0] - start, 0.1, 1e-6);
    EXPECT_NEAR(times[1] - start, 0.2, 1e-6);
}

TEST_F(BoardTest, BlightIsCountedAfreshBeforeEachHit) {
    Tile& tile = board().At(2, 1);
    hero->Place(tile);
    // Three blights match the hero's three lives, so a count taken once at the start would bring
    // him to 0 instead of 2.
    for (int i = 0; i < 3; ++i)
        tile.AddBlight(true);
    // The first hit purifies the square: no more hits follow.
    subscriptions += hero->LostLife.Subscribe([&] { tile.RemoveAllBlight(); });
    game.StartSequence(board().ProcessTurn(false));
    driver.RunUntilIdle();
    EXPECT_EQ(hero->Lives, 2);
}

// The phrases of the tile tooltips, registered for one test.
class TilePhrases : public goodies::PhraseSource {
  public:
    // Both strings are ignored, so the same phrases are registered whatever is passed.
    void Register(goodies::Localization& localization, const std::string&,
                  const std::string&) override {
        for (const auto& [key, text] : phrases) {
            auto& phrase = localization.GetOrCreatePhrase(key);
            phrase.text = text;
            phrase.isPrimary = true;
        }
    }
    std::map<std::string, std::string> phrases{
        {"TileInfo/NoDamage", "Safe."},
        {"TileInfo/DamageWithoutBlight", "{[DAMAGE]} hits."},
        {"TileInfo/DamageWithBlight", "{[DAMAGE]} hits, {[BLIGHT]} from blight."},
        {"TileInfo/Stairs", "Stairs."},
        {"TileInfo/Portal", "Portal."},
    };
};

TEST_F(BoardTest, TileTooltipFollowsTheGameState) {
    // This instance is shared by the whole process. The checks below use EXPECT, which carries on
    // after a failure, so the cleanup at the end is still reached.
    auto& localization = goodies::Localization::Instance();
    auto& phrases = localization.AddSource(std::make_unique<TilePhrases>());
    localization.RefreshTranslations();

    EnemyType goblinType{"Goblin"};
    Enemy goblin(game);
    goblin.Initialize(goblinType);
    Tile& tile = board().At(1, 3);
    tile.AddAttack(goblin);
    tile.AddAttack(goblin);
    tile.AddBlight(true);
    Stone stone(game);
    stone.Place(tile);

    // Two attacks plus one blight give 3: the blight is part of the damage and is then named on
    // its own.
    EXPECT_EQ(tile.GetTooltip(), "3 hits, 1 from blight.<style=\"Spacer\">[stone]");
    tile.RemoveAllBlight();
    EXPECT_EQ(tile.GetTooltip(), "2 hits.<style=\"Spacer\">[stone]");
    // The spacer follows the damage text even where no unit stands.
    EXPECT_EQ(board().At(0, 0).GetTooltip(), "Safe.<style=\"Spacer\">");
    // With the floor won, the damage text and its spacer go, and the unit's own text remains.
    game.State = GameState::WinningFloor;
    EXPECT_EQ(tile.GetTooltip(), "[stone]");
    // Without a dungeon the floor index 0 is the victory floor (0 floors).
    game.State = GameState::Shopping;
    EXPECT_EQ(board().RunExitTile().GetTooltip(), "Portal.\n");
    EXPECT_EQ(board().FloorExitTile().GetTooltip(), "");

    // Ownership went to the localization, so the reference kept from AddSource serves to take the
    // source out again.
    localization.RemoveSource(phrases);
    localization.RefreshTranslations();
    localization.ClearTokens();
}

}  // namespace
}  // namespace marchbrute::core
