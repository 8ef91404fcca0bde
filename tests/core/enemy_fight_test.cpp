#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/movement_rules.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/target_patterns.h"
#include "core/tile.h"
#include "core/traits/blight.h"
#include "core/traits/brawler.h"
#include "core/traits/vigilant.h"
#include "core/traits/weak_nimble.h"
#include "support/headless_game.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;

// Whole fights of the run flow against enemies that telegraph, walk and carry traits: goblins
// that close in to an orthogonal neighbour of the hero, sidestep the first hit of each turn and
// can only be hit from beside them, and a capybear that stands still, cannot be hit from
// straight beside it and leaves blight around it when it dies.
class EnemyFightTest : public ::testing::Test {
  protected:
    EnemyFightTest() : world(2, 3) {
        fakes::TinyContent& content = world.content;
        EnemyType& goblin = content.goblin;
        goblin.AttackPattern = &orthogonal;
        goblin.MovementPattern = &neighbors;
        goblin.MovementRules = {&closeIn};
        goblin.MovementSteps = 1;
        goblin.OnAttackedTraits = {&weakNimble};
        goblin.ImmunityTraits = {&vigilant};

        EnemyType& capybear = content.capybear;
        capybear.AttackPattern = &neighbors;
        capybear.ImmunityTraits = {&brawler};
        capybear.OnKilledTraits = {&blight};
        content.caves.possibleEnemies = {&goblin, &capybear};
        for (FloorSeed& seed : content.caves.dungeonFloorSeeds)
            seed.seedEnemies = {&goblin, &goblin, &capybear};
        world.Load();
    }

    Game& game() { return world.CurrentGame(); }
    Player& hero() { return world.Hero(); }

    // The square the bot plays to: an enemy it can hit, else the square nearest to an enemy.
    bool PlayOnce() {
        Board& board = game().GetBoard();
        const Vector2Int from = hero().GetTile()->Position();
        Card* bestCard = nullptr;
        Tile* bestTile = nullptr;
        int bestScore = 1'000;
        for (Card* card : hero().Hand) {
            for (const Vector2Int square : card->GetPiece().PossibleMoves(board, from)) {
                Tile& tile = board[square];
                int score = 100 + static_cast<int>(random() % 10);
                if (dynamic_cast<Enemy*>(tile.GetUnit()) != nullptr) {
                    score = 0;
                } else {
                    for (Enemy* enemy : game().GetEnemyManager().Enemies()) {
                        if (enemy->IsDying())
                            continue;
                        const int d = goodies::VectorExtensions::ChebyshevDistanceTo(
                            square, enemy->GetTile()->Position());
                        score = std::min(score, 10 * d + static_cast<int>(random() % 10));
                    }
                }
                if (score < bestScore) {
                    bestScore = score;
                    bestCard = card;
                    bestTile = &tile;
                }
            }
        }
        if (bestCard == nullptr)
            return false;
        hero().PlayCard(*bestCard, *bestTile);
        return true;
    }

    const OrthogonalNeighbors orthogonal{"OrthogonalNeighbors"};
    const AllNeighbors neighbors{"AllNeighbors"};
    const KeepPlayerAtDistance closeIn{"CloseIn", 1};
    const WeakNimble weakNimble{"WeakNimble"};
    const Vigilant vigilant{"Vigilant"};
    const Brawler brawler{"Brawler"};
    const BlightAllNeighbors blight{"BlightAllNeighbors"};
    fakes::HeadlessGame world;
    std::minstd_rand random{7};
};

TEST_F(EnemyFightTest, AHeroWhoKeepsAttackingWinsTheFloor) {
    world.content.hero.Lives = 40;
    // Two moves a turn: a sidestep, then the hit that lands.
    world.content.hero.Moves = 2;
    world.StartNewRun();
    int wins = 0;
    int blights = 0;
    goodies::Subscriptions subscriptions;
    subscriptions += game().WonFloor.Subscribe([&] { ++wins; });
    for (const auto& tile : game().GetBoard().Tiles())
        subscriptions += tile->BlightAdded.Subscribe([&](bool) { ++blights; });

    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_EQ(game().GetEnemyManager().EnemiesCount(), 3);
    int plays = 0;
    while (game().State == GameState::Fighting && plays < 500) {
        if (!world.RunUntilHeroCanFight())
            break;
        // Input opens while the hand is still being dealt.
        world.RunUntil([this] { return hero().Hand.size() >= 3 || !hero().IsAcceptingInput(); });
        if (!hero().IsAcceptingInput())
            continue;
        if (!PlayOnce())
            game().SkipTurn();
        ++plays;
    }
    EXPECT_EQ(wins, 1) << "after " << plays << " plays, with " << hero().Lives << " lives left";
    EXPECT_EQ(hero().TotalKills, 3);
    EXPECT_GT(blights, 0) << "the capybear blights its neighbours when it dies";
    EXPECT_TRUE(world.RunUntilHeroCanShop());
}

TEST_F(EnemyFightTest, AHeroWhoNeverPlaysLosesToTheEnemiesAttacks) {
    world.content.hero.Lives = 2;
    world.StartNewRun();
    int losses = 0;
    goodies::Subscriptions subscriptions;
    subscriptions += game().LostGame.Subscribe([&] { ++losses; });

    int turns = 0;
    while (turns < 50 && world.RunUntilHeroCanFight()) {
        game().SkipTurn();
        ++turns;
    }
    world.RunUntilIdle();
    EXPECT_EQ(losses, 1) << "after " << turns << " turns";
    EXPECT_EQ(game().State, GameState::Losing);
    EXPECT_LE(hero().Lives, 0);
    EXPECT_GE(turns, 1) << "floor enemies cannot hit the hero in the first enemy turn";
}

}  // namespace
}  // namespace marchbrute::core
