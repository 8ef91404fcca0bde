#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string_view>

namespace marchbrute {
class Game;
}

namespace marchbrute::bench {

class HeadlessRunHost;

struct BotRunSetup {
    std::string_view dungeonId = "Dungeon/Caves";
    std::string_view characterId = "PlayerType/Marchbrute";
    int chain = 0;
    // Seeds the general generator (where the floor seeds come from) and the bot's own choices,
    // so a run replays exactly.
    std::uint32_t seed = 1;
};

struct BotRunResult {
    // The run ended: lost, or won by the portal. False when the bot gave up on a run that went
    // on past its limits.
    bool finished = false;
    bool won = false;
    int floorsWon = 0;
    int turns = 0;
    int plays = 0;
    std::size_t frames = 0;
};

// A minimal bot that plays whole runs through the same calls the views make: in a fight it
// plays a card on a square the card's piece offers (an enemy if it can reach one, otherwise a
// square near the enemies that no telegraph covers), and ends the turn when standing still is
// safer or no card offers anything; in a shop it buys what it can reach and afford, then walks to
// the stairs (on the victory floor, to the portal). Between decisions it keeps only its
// tie-breaking generator and those two counters.
class BotPlayer {
  public:
    explicit BotPlayer(std::uint32_t seed) : random_(seed) {}

    // Starts a new run in the host's current game (which must be on its menus) and plays it to
    // its end.
    BotRunResult PlayRun(HeadlessRunHost& host, const BotRunSetup& setup);

  private:
    // One decision while the hero accepts input. False when the bot had nothing to play.
    bool PlayFight(Game& game);
    bool PlayShop(Game& game);
    int TieBreak() { return static_cast<int>(random_() % 4); }

    std::minstd_rand random_;
    int passes_ = 0;
    int turnsThisFloor_ = 0;
};

}  // namespace marchbrute::bench
