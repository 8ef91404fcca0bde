#pragma once

#include "game/data/asset_class_registry.h"
#include "game/data/asset_database.h"

namespace marchbrute {

namespace core {
class UnitMovementRule;
}

// Every movement-rule class by the name its assets give in "class".
const AssetClassRegistry<core::UnitMovementRule>& MovementRuleClasses();

// How movement rules are authored: files under "movement_rules/", ids
// "UnitMovementRule/<Name>", each asset naming its class and giving its fields
// ({"class": "KeepPlayerAtDistance", "distance": 2}). See docs/enemies.md.
AssetKind<core::UnitMovementRule> MovementRuleAssetKind();

}  // namespace marchbrute
