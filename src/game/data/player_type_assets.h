#pragma once

#include <vector>

#include "game/data/asset_database.h"

namespace marchbrute {

namespace core {
class PlayerType;
}

// The most cards a hand may hold: the hand view has room for this many.
inline constexpr int MaxHandSize = 5;

// How characters are authored: files under "characters/", ids "PlayerType/<Name>". See
// docs/hero.md.
AssetKind<core::PlayerType> PlayerTypeAssetKind();

// The characters in the order the game lists them: the default character first (the game
// treats the first entry as the default), then the unlockable ones in unlocking order, then any
// others in the database's order.
std::vector<const core::PlayerType*> PlayerTypesInGameOrder(const AssetDatabase& database);

}  // namespace marchbrute
