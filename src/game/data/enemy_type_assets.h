#pragma once

#include "game/data/asset_database.h"

namespace marchbrute {

namespace core {
class EnemyType;
}

// How enemy types are authored: files under "enemies/", ids "EnemyType/<Name>". Patterns,
// movement rules, traits and herd members are named by id. Every type needs the phrases of its
// id and id + "Flavor". See docs/enemies.md.
AssetKind<core::EnemyType> EnemyTypeAssetKind();

}  // namespace marchbrute
