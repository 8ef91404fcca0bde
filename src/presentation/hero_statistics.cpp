/*
 * Turns the hero's running totals into decimal text under the token names that the localized
 * phrases use, reading the current values afresh on every call.
 */
#include "presentation/hero_statistics.h"

#include <string>

#include "core/player.h"

namespace marchbrute::presentation {

goodies::Localization::TokenValues HeroStatisticTokens(const core::Player& hero) {
    return {{"TOTAL_TURNS", std::to_string(hero.TotalTurns)},
            {"TOTAL_KILLS", std::to_string(hero.TotalKills)},
            {"TOTAL_DAMAGE_TAKEN", std::to_string(hero.TotalDamageTaken)},
            {"TOTAL_DAMAGE_SHIELDED", std::to_string(hero.TotalDamageShielded)}};
}

}  // namespace marchbrute::presentation
