#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/game_context.h"
#include "game/data/game_content.h"

namespace marchbrute::core {
class Dungeon;
class PlayerType;
}  // namespace marchbrute::core

namespace marchbrute::bench {

// The game's authored data from the source tree, loaded and checked once per process, so that
// loading stays out of every timed loop. Exits with the loader's message when the data does not
// load: no figure measured without the real data would be comparable.
const GameContent& RealContent();
// The real dungeons a run can be played in (every one but the tutorial), in the game's order.
std::vector<const core::Dungeon*> RealDungeons();
// A dungeon by id; exits naming it when there is none.
const core::Dungeon& RealDungeon(std::string_view id);
// The asset name after the kind ("Caves" for "Dungeon/Caves"), for benchmark names.
std::string DungeonName(const core::Dungeon& dungeon);

// A game context for the rules benchmarks that run below the run flow: it finds the real
// characters and dungeons by id and knows the ward, gate and pillar types, the way `Game`
// does, without the saving, settings and scene that only the run flow needs.
class BenchContext final : public core::GameContext {
  public:
    BenchContext(const goodies::Clock& clock, const GameData& data);

    const core::PlayerType* FindPlayerType(std::string_view id) const override;
    const core::Dungeon* FindDungeon(std::string_view id) const override;

  private:
    const GameData& data_;
};

}  // namespace marchbrute::bench
