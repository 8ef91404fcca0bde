#pragma once

#include "game/data/asset_class_registry.h"
#include "game/data/asset_database.h"

namespace marchbrute {

namespace core {
class Trait;
}

// Every trait class of the catalogue by the name its assets give in "class".
const AssetClassRegistry<core::Trait>& TraitClasses();

// How traits are authored: files under "traits/", ids "Trait/<Name>", each asset naming its
// class and giving that class's fields ({"class": "CallTentacle", "spawnTypes":
// ["EnemyType/Tentacle"]}). Every trait needs the phrases of its id and id + "Description".
// See docs/enemies.md.
AssetKind<core::Trait> TraitAssetKind();

}  // namespace marchbrute
