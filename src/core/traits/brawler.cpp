/*
 * Keeps a trait active exactly while the hero stands orthogonally beside its enemy, working the
 * answer out afresh at each event.
 */
#include "core/traits/brawler.h"

#include "core/board.h"
#include "core/enemy.h"
#include "core/traits/proximity_triggers.h"
#include "core/traits/trait_queries.h"

namespace marchbrute::core {

void Brawler::RegisterExtraTriggers(GameContext& game, Enemy& enemy) const {
    // The callback keeps references to the trait, the game and the enemy, so it must be
    // unregistered before any of them goes away.
    RegisterProximityTriggers(*this, game, enemy, [this, &game, &enemy] { Evaluate(game, enemy); });
}

void Brawler::UnregisterExtraTriggers(GameContext& /*game*/, Enemy& enemy) const {
    enemy.ExtraTriggerRegistrar.Unregister(*this);
}

void Brawler::Evaluate(GameContext& game, Enemy& enemy) const {
    // An enemy without a tile has no hero around it, which leaves the trait inactive.
    enemy.SetTraitActive(*this, TraitQueries::IsHeroAround(game, enemy, Board::Orthogonals()));
}

}  // namespace marchbrute::core
