#pragma once

#include "game/data/asset_class_registry.h"
#include "game/data/asset_database.h"

namespace marchbrute {

namespace core {
class TargetPattern;
}

// Every pattern class by the name its assets give in "class".
const AssetClassRegistry<core::TargetPattern>& TargetPatternClasses();

// How target patterns are authored: files under "patterns/", ids "TargetPattern/<Name>", each
// asset naming its class ({"class": "Rook"}). See docs/enemies.md.
AssetKind<core::TargetPattern> TargetPatternAssetKind();

}  // namespace marchbrute
