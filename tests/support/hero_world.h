#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "goodies/clock.h"
#include "goodies/event.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"

namespace marchbrute::core {
class Card;
class Enemy;
class Player;
class Tile;
}  // namespace marchbrute::core

namespace marchbrute::fakes {

// The pieces hero tests deal, authored in code. Every one of them attacks and moves alike.
struct HeroPieces {
    HeroPieces();
    HeroPieces(const HeroPieces&) = delete;
    HeroPieces& operator=(const HeroPieces&) = delete;

    // One step in each of the eight directions.
    core::Piece king{"ChessKing"};
    // The piece the knight rule counts.
    core::Piece knight{"ChessKnight"};
    // Slides in the eight directions.
    core::Piece queen{"ChessQueen"};
    // One step up, and promotes to a king-like piece that demotes back.
    core::Piece pawn{"ShogiPawn"};
    core::Piece promotedPawn{"ShogiPromotedPawn"};
};

// A game context that knows one character and, optionally, one dungeon (set `dungeon` to make
// the run a tutorial, for instance).
class HeroGame final : public core::GameContext {
  public:
    HeroGame(const goodies::Clock& clock, const core::PlayerType& character)
        : GameContext(clock), character_(character) {}
    const core::PlayerType* FindPlayerType(std::string_view id) const override {
        return id == character_.Id() ? &character_ : nullptr;
    }
    const core::Dungeon* FindDungeon(std::string_view id) const override {
        return dungeon != nullptr && id == dungeon->Id() ? dungeon : nullptr;
    }
    const core::Dungeon* dungeon = nullptr;

  private:
    const core::PlayerType& character_;
};

// A fight on a board drawn as a picture, for the hero's tests: a tiny character ("Tiny", whose
// deck tests fill in the order the hand is to be dealt), real enemies spawned through the enemy
// manager, and a manual clock. Nothing is shuffled: the deck is dealt in deck-list order.
//
// Pictures are five rows, top row (y = 4) first; spaces are ignored:
//   .  empty    H  the hero    E  a goblin    W  a ward    R  a rock (an obstacle)
//
// `Log` records what the hero, the enemies and the board report, one line per event, so tests
// can check the order in which a play resolves.
class HeroWorld {
  public:
    HeroWorld();
    ~HeroWorld();
    HeroWorld(const HeroWorld&) = delete;
    HeroWorld& operator=(const HeroWorld&) = delete;

    // Builds the hero from `character`, puts the picture on the board and starts logging. The
    // state is `Fighting`.
    core::Player& Start(const std::vector<std::string_view>& rows);
    core::Player& Hero();

    // What a turn's start gives, without its waits: `moves` moves, `cards` cards drawn from
    // the deck, input open.
    void Deal(int cards, int moves = 1);
    // The first card of the hand with that piece (by asset name); fails the test if none.
    core::Card& InHand(std::string_view pieceName);
    core::Tile& At(int x, int y);
    core::Enemy* EnemyAt(int x, int y);
    core::Enemy& Spawn(const core::EnemyType& type, int x, int y);
    // Plays the card on the square and lets every reaction it queued run out.
    void Play(core::Card& card, int x, int y);
    void Play(std::string_view pieceName, int x, int y) { Play(InHand(pieceName), x, y); }
    void RunUntilIdle() { driver.RunUntilIdle(); }

    // The board as a picture, for failure messages.
    std::string Picture() const;
    // The log lines since the last call.
    std::vector<std::string> TakeLog();

    HeroPieces pieces;
    core::PlayerType character{"Tiny"};
    core::EnemyType goblin{"Goblin"};
    core::EnemyType ward{"Ward"};
    core::EnemyType rock{"Rock"};
    core::Dungeon tutorial{"Tutorial"};
    goodies::ManualClock clock;
    HeroGame game;
    goodies::ManualDriver driver;
    std::vector<std::string> log;

  private:
    void Record(std::string line) { log.push_back(std::move(line)); }
    void WatchEnemy(core::Enemy& enemy);

    goodies::Subscriptions subscriptions_;
    std::vector<const core::Enemy*> watched_;
};

// "2,3": a square for log lines and messages.
std::string Square(goodies::Vector2Int position);

}  // namespace marchbrute::fakes
