#pragma once

#include <cstdint>
#include <string>

#include "core/game_context.h"

namespace marchbrute {

// What survives a scene reload to tell the new scene where to go: a menu screen, or straight
// back into a dungeon with the remembered character, dungeon and chain. There is one per
// application; the scene host owns it and hands it to every game it builds.
class GameRestarter {
  public:
    core::RestartTarget restartTarget = core::RestartTarget::MainMenu;
    std::string playerTypeId;
    std::string dungeonId;
    int chain = 0;
    // The seed the player chose for the restarted run; empty for a fresh one.
    std::string runSeed;
    // The last active input method, kept for the input tracker across reloads.
    std::int32_t inputMethod = 0;
};

}  // namespace marchbrute
