#pragma once

#include "goodies/localization.h"

namespace marchbrute::core {
class Player;
}

namespace marchbrute::presentation {

// The tokens of the run's statistics texts ("Main/TotalTurns", "Main/TotalKills",
// "Main/TotalDamage"): the hero's turns, kills, hits taken and hits blocked, for the victory
// floor's summary and the game-over screen alike.
goodies::Localization::TokenValues HeroStatisticTokens(const core::Player& hero);

}  // namespace marchbrute::presentation
