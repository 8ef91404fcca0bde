#pragma once

#include "game/data/asset_database.h"

namespace marchbrute {

namespace core {
class Dungeon;
}

// How dungeons are authored: files under "dungeons/", ids "Dungeon/<Name>". Each names the
// enemy types of its floor seeds and pool and its champion trait by id. See docs/economy.md.
AssetKind<core::Dungeon> DungeonAssetKind();

}  // namespace marchbrute
