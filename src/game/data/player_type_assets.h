#pragma once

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

}  // namespace marchbrute
