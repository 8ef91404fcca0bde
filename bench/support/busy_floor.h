#pragma once

#include <cstdint>

#include "core/headless_attack_handler.h"
#include "goodies/clock.h"
#include "goodies/sequence.h"
#include "support/real_content.h"

namespace marchbrute::core {
class Dungeon;
class Player;
}  // namespace marchbrute::core

namespace marchbrute::bench {

// A fight in progress on a floor that a real dungeon generates, below the run flow: the board
// and managers of a game context, the default character on the entrance, the floor's enemies
// spawned and telegraphing (one enemy turn has run, since floor enemies first telegraph at the
// end of their first walk), the headless attack handler, and a manual clock with its driver.
// The hero has lives enough never to lose; `RefillHero` tops them up between turns.
class BusyFloor {
  public:
    struct Setup {
        const core::Dungeon* dungeon = nullptr;
        int chain = 10;
        int floorIndex = 0;
        std::int32_t seed = 1;
    };

    // The busiest floors the game makes: the fifth gauntlet level at the highest chain.
    static Setup Busiest(const core::Dungeon& dungeon, std::int32_t seed);

    explicit BusyFloor(const Setup& setup);
    BusyFloor(const BusyFloor&) = delete;
    BusyFloor& operator=(const BusyFloor&) = delete;

    BenchContext& Game() { return game_; }
    core::Player& Hero();
    // Runs the scheduler until nothing is left to do.
    void RunUntilIdle() { driver_.RunUntilIdle(); }
    void RefillHero();

    int EnemyCount() const { return enemyCount_; }
    // Enemies that carry at least one trait.
    int TraitCarrierCount() const { return traitCarrierCount_; }

  private:
    goodies::ManualClock clock_;
    BenchContext game_;
    goodies::ManualDriver driver_;
    core::HeadlessAttackHandler attacks_;
    int enemyCount_ = 0;
    int traitCarrierCount_ = 0;
};

}  // namespace marchbrute::bench
