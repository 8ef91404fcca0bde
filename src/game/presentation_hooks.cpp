#include "game/presentation_hooks.h"

#include "core/loot_manager.h"
#include "core/player.h"
#include "game/game.h"
#include "goodies/cached_waits.h"

namespace marchbrute {

void PresentationHooks::BindSound(Game& /*game*/) {}

void PresentationHooks::BindSound(core::Player& /*player*/) {}

void PresentationHooks::BindViews(Game& game) {
    headless_.Clear();
    // Gathered loot reaches the hero at once.
    headless_ += game.GetLootManager().GatheredPiece.Subscribe(
        [&game](const core::LootPiece& piece) { game.GetLootManager().Gain(&piece); });
    // Without views, nothing else answers the enemies' attacks.
    attackHandler_.Bind(game);
    tutorialPanel_.Bind(game);
}

goodies::Sequence PresentationHooks::ShowBlank(float delay) {
    co_await goodies::CachedWaits::WaitForSeconds(delay + 0.5f);
}

}  // namespace marchbrute
