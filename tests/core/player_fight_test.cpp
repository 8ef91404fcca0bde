// Whole fighting turns of a real run, played through `Player.PlayCard` alone: the game's loop
// deals every turn, the hero plays its hand towards the goblins and kills them, and the floor
// is won into the shop.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/tile.h"
#include "support/headless_game.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;

// Every card of the deck list is in exactly one of the deck, the hand and the discard pile.
bool EveryCardInOnePile(const Player& hero) {
    for (const auto& card : hero.Decklist) {
        const auto in = [&](const std::vector<Card*>& pile) {
            return std::count(pile.begin(), pile.end(), card.get());
        };
        if (in(hero.Deck) + in(hero.Hand) + in(hero.Discarded) != 1)
            return false;
    }
    return true;
}

// A plain policy: strike an enemy if a card reaches one, otherwise step as close to the
// nearest enemy as the hand allows.
std::pair<Card*, Tile*> ChoosePlay(Game& game) {
    Player& hero = *game.GetPlayer();
    Board& board = game.GetBoard();
    const Vector2Int from = hero.GetTile()->Position();
    std::pair<Card*, Tile*> best{nullptr, nullptr};
    int bestDistance = INT_MAX;
    for (Card* card : hero.Hand) {
        for (const Vector2Int target : card->GetPiece().PossibleMoves(board, from)) {
            int distance = INT_MAX;
            for (const Enemy* enemy : game.GetEnemyManager().Enemies())
                distance = std::min(distance, goodies::VectorExtensions::ChebyshevDistanceTo(
                                                  target, enemy->GetTile()->Position()));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = {card, &board[target]};
            }
        }
    }
    return best;
}

TEST(PlayerFightTest, SeveralWholeTurnsOfAFightArePlayedThroughPlayCardAlone) {
    fakes::HeadlessGame headless(3, 2);
    headless.Load();
    headless.StartNewRun();
    Game& game = headless.CurrentGame();
    Player& hero = headless.Hero();
    int turns = 0;
    auto counting = game.ChangedTurn.Subscribe([&] { ++turns; });
    const auto dealt = [&] {
        return game.State != GameState::Fighting ||
               (hero.IsAcceptingInput() && hero.Hand.size() == 3u);
    };

    ASSERT_TRUE(headless.RunUntilHeroCanFight());
    ASSERT_TRUE(headless.RunUntil(dealt));
    int plays = 0;
    while (game.State == GameState::Fighting && plays < 40) {
        ASSERT_TRUE(EveryCardInOnePile(hero)) << "before play " << plays;
        ASSERT_EQ(hero.Moves, 1) << "every turn refills the character's one move";
        const auto [card, target] = ChoosePlay(game);
        ASSERT_NE(card, nullptr) << "the king-like hand always has a square to go to";
        hero.PlayCard(*card, *target);
        ++plays;
        ASSERT_TRUE(headless.RunUntil(dealt)) << "the next turn never came after play " << plays;
    }

    EXPECT_EQ(game.State, GameState::WinningFloor);
    EXPECT_GE(plays, 3) << "the goblins stand a few steps away";
    EXPECT_EQ(hero.TotalKills, 2);
    EXPECT_EQ(hero.TotalTurns, plays) << "one play per turn with one move";
    EXPECT_EQ(turns, plays);
    ASSERT_TRUE(headless.RunUntilHeroCanShop());
    EXPECT_EQ(hero.MovesMadeThisFloor(), plays);
    EXPECT_TRUE(hero.Discarded.empty()) << "the shop starts from a reset deck";
    EXPECT_EQ(hero.Deck.size(), hero.Decklist.size());
}

}  // namespace
}  // namespace marchbrute::core
