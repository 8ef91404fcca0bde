/*
 * Builds a fight step by step: the ids, chain and floor index go into the context first, then come
 * the board and managers, the hero, the attack handler and the spawned enemies. One enemy turn
 * then runs to its end before the constructor returns, with the hero's lives filled on both sides
 * of it.
 */
#include "support/busy_floor.h"

#include "core/board.h"
#include "core/dungeon.h"
#include "core/dungeon_floor.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/player.h"
#include "core/player_type.h"

namespace marchbrute::bench {

namespace {
constexpr int heroLives = 1'000'000;
}  // namespace

BusyFloor::Setup BusyFloor::Busiest(const core::Dungeon& dungeon, std::int32_t seed) {
    // Floor indices start at zero and the gauntlet follows the authored floors, so with 5 authored
    // floors the index is 9: the fifth level, after 5, 6, 7 and 8.
    return {.dungeon = &dungeon,
            .chain = core::GameContext::MaxChainLevel,
            .floorIndex = dungeon.FloorCount() + 4,
            .seed = seed};
}

BusyFloor::BusyFloor(const Setup& setup)
    : game_(clock_, RealContent().data), driver_(game_.Sequences(), clock_) {
    const GameData& data = RealContent().data;
    game_.DungeonId = setup.dungeon->Id();
    game_.PlayerTypeId = data.playerTypes.front()->Id();
    game_.ChainLevel = setup.chain;
    game_.FloorIndex = setup.floorIndex;
    game_.BuildBoardAndManagers();
    game_.State = core::GameState::Fighting;
    game_.CreatePlayer(*data.playerTypes.front(), nullptr);
    RefillHero();
    attacks_.Bind(game_);

    core::Board& board = game_.GetBoard();
    Hero().Place(board.FloorEntranceTile());
    game_.RefreshRandom(setup.seed);
    const core::DungeonFloor floor = setup.dungeon->GetFloor(setup.floorIndex, game_);
    core::EnemyManager& enemies = game_.GetEnemyManager();
    enemies.SpawnFloorEnemies(floor);
    // Counted once, before the enemies' first turn, so later deaths do not change the figures.
    for (const core::Enemy* enemy : enemies.Enemies()) {
        ++enemyCount_;
        if (!enemy->AllTraits().empty())
            ++traitCarrierCount_;
    }
    game_.StartSequence(enemies.ProcessTurn());
    RunUntilIdle();
    RefillHero();
}

core::Player& BusyFloor::Hero() {
    return *game_.GetPlayer();
}

void BusyFloor::RefillHero() {
    core::Player& hero = Hero();
    hero.MaxLives = heroLives;
    hero.Lives = heroLives;
}

}  // namespace marchbrute::bench
