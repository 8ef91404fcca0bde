/*
 * Keeps a trait active while no neighbouring square holds the hero, re-testing through the shared
 * proximity handler.
 */
#include "core/traits/vigilant.h"

#include "core/board.h"
#include "core/enemy.h"
#include "core/traits/proximity_triggers.h"
#include "core/traits/trait_queries.h"

namespace marchbrute::core {

void Vigilant::RegisterExtraTriggers(GameContext& game, Enemy& enemy) const {
    RegisterProximityTriggers(*this, game, enemy, [this, &game, &enemy] { Evaluate(game, enemy); });
}

void Vigilant::UnregisterExtraTriggers(GameContext& /*game*/, Enemy& enemy) const {
    enemy.ExtraTriggerRegistrar.Unregister(*this);
}

void Vigilant::Evaluate(GameContext& game, Enemy& enemy) const {
    // With no hero, or an enemy without a tile, IsHeroAround is false and the trait is active,
    // whereas Brawler is inactive in both cases.
    enemy.SetTraitActive(*this, !TraitQueries::IsHeroAround(game, enemy, Board::Neighbors()));
}

}  // namespace marchbrute::core
