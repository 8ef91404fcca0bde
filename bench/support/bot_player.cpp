#include "support/bot_player.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/shop_item.h"
#include "core/tile.h"
#include "game/game.h"
#include "goodies/event.h"
#include "goodies/random_extensions.h"
#include "goodies/vector2.h"
#include "support/headless_run_host.h"

namespace marchbrute::bench {

namespace {

using goodies::Vector2Int;
using goodies::VectorExtensions::ChebyshevDistanceTo;

// Far more than any run the bot survives, so only a run that cannot end hits them.
constexpr int maxPlays = 20'000;
constexpr std::size_t maxFramesPerWait = 200'000;
// How long the bot lets a hand be dealt before it plays with what it holds.
constexpr std::size_t dealFrames = 90;
constexpr int maxPasses = 2;
constexpr int patientTurns = 30;

struct Choice {
    core::Card* card = nullptr;
    core::Tile* tile = nullptr;
    int score = std::numeric_limits<int>::max();
};

bool HandIsDealt(const core::Player& hero) {
    const auto handSize = static_cast<std::size_t>(hero.Type().HandSize);
    return hero.Hand.size() >= handSize || (hero.Deck.empty() && hero.Discarded.empty());
}

}  // namespace

BotRunResult BotPlayer::PlayRun(HeadlessRunHost& host, const BotRunSetup& setup) {
    BotRunResult result;
    const std::size_t firstFrame = host.Frames();
    goodies::RandomExtensions::General().seed(setup.seed);
    random_.seed(setup.seed);
    passes_ = 0;
    turnsThisFloor_ = 0;

    Game& game = host.CurrentGame();
    const int loads = host.LoadCount();
    bool lost = false;
    goodies::Subscriptions subscriptions;
    subscriptions += game.LostGame.Subscribe([&] { lost = true; });
    subscriptions += game.FinishedRun.Subscribe([&] { result.won = true; });
    subscriptions += game.WonFloor.Subscribe([&] { ++result.floorsWon; });
    subscriptions += game.ChangedTurn.Subscribe([&] {
        ++result.turns;
        ++turnsThisFloor_;
    });
    subscriptions +=
        game.StartingFloor.Subscribe([&](const core::Dungeon&, int, bool) { turnsThisFloor_ = 0; });

    game.PlayerTypeId = setup.characterId;
    game.DungeonId = setup.dungeonId;
    game.ChainLevel = setup.chain;
    game.StartGame(false);

    const auto over = [&] { return lost || result.won || host.LoadCount() != loads; };
    const auto canAct = [&] {
        const core::Player* hero = game.GetPlayer();
        return over() || (hero != nullptr && hero->IsAcceptingInput());
    };
    while (result.plays < maxPlays) {
        if (!host.RunUntil(canAct, maxFramesPerWait) || over())
            break;
        core::Player& hero = *game.GetPlayer();
        host.RunUntil([&] { return over() || !hero.IsAcceptingInput() || HandIsDealt(hero); },
                      dealFrames);
        if (over())
            break;
        if (!hero.IsAcceptingInput())
            continue;
        ++result.plays;
        if (game.State == core::GameState::Fighting) {
            if (!PlayFight(game))
                game.SkipTurn();
        } else if (game.State == core::GameState::Shopping) {
            if (!PlayShop(game)) {
                // Hemmed in by offers it cannot afford: step out as the stairs would take it.
                core::Board& board = game.GetBoard();
                hero.Move(game.IsVictoryFloor() ? board.RunExitTile() : board.FloorExitTile());
            }
        }
    }
    result.finished = over();
    result.frames = host.Frames() - firstFrame;
    return result;
}

bool BotPlayer::PlayFight(Game& game) {
    core::Board& board = game.GetBoard();
    core::Player& hero = *game.GetPlayer();
    const Vector2Int from = hero.GetTile()->Position();
    std::vector<Vector2Int> enemies;
    for (const core::Enemy* enemy : game.GetEnemyManager().Enemies()) {
        if (!enemy->IsDying() && !enemy->Type().isObstacle && enemy->GetTile() != nullptr)
            enemies.push_back(enemy->GetTile()->Position());
    }
    // A square the enemies telegraph costs a hit at the next enemy turn: worse than any
    // approach, not as bad as two hits. A floor that drags on is charged regardless.
    const int danger = turnsThisFloor_ < patientTurns ? 40 : 0;
    const auto standing = [&](Vector2Int square) {
        int nearest = 8;
        for (const Vector2Int enemy : enemies)
            nearest = std::min(nearest, ChebyshevDistanceTo(square, enemy));
        return 10 + 4 * nearest + danger * board[square].Damage();
    };

    // Ending the turn where it stands, slightly worse than acting, and never three times running:
    // enemies that keep their distance would wait for ever.
    Choice best;
    if (passes_ < maxPasses)
        best.score = standing(from) + 2;
    for (core::Card* card : hero.Hand) {
        for (const Vector2Int square : card->GetPiece().PossibleMoves(board, from)) {
            core::Tile& tile = board[square];
            const bool attack = dynamic_cast<core::Enemy*>(tile.GetUnit()) != nullptr;
            const int score = TieBreak() + (attack ? danger * tile.Damage() : standing(square));
            if (score < best.score)
                best = {card, &tile, score};
        }
    }
    if (best.card == nullptr) {
        ++passes_;
        return false;
    }
    passes_ = 0;
    hero.PlayCard(*best.card, *best.tile);
    return true;
}

bool BotPlayer::PlayShop(Game& game) {
    core::Board& board = game.GetBoard();
    core::Player& hero = *game.GetPlayer();
    const Vector2Int from = hero.GetTile()->Position();
    const Vector2Int goal =
        (game.IsVictoryFloor() ? board.RunExitTile() : board.FloorExitTile()).Position();

    Choice best;
    for (core::Card* card : hero.Hand) {
        for (const Vector2Int square : card->GetPiece().PossibleMoves(board, from)) {
            core::Tile& tile = board[square];
            int score = TieBreak();
            if (tile.GetUnit() == nullptr) {
                score += 10 + 10 * ChebyshevDistanceTo(square, goal);
            } else if (dynamic_cast<core::ShopItem*>(tile.GetUnit()) == nullptr) {
                // The victory floor's gate and pillars: nothing to gain there.
                continue;
            }
            if (score < best.score)
                best = {card, &tile, score};
        }
    }
    if (best.card == nullptr)
        return false;
    hero.PlayCard(*best.card, *best.tile);
    return true;
}

}  // namespace marchbrute::bench
