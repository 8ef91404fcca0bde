/*
 * Maps the class name in a movement rule's JSON to the code that builds that rule, and wraps this
 * registry as an asset kind.
 */
#include "game/data/movement_rule_assets.h"

#include "core/movement_rules.h"

namespace marchbrute {

namespace {

// Farther than any two squares of the board are apart.
constexpr int MaxKeptDistance = 8;

}  // namespace

// The registry is built on the first call and shared afterwards; initialising a function-local
// static is thread-safe.
const AssetClassRegistry<core::UnitMovementRule>& MovementRuleClasses() {
    static const AssetClassRegistry<core::UnitMovementRule> classes = [] {
        AssetClassRegistry<core::UnitMovementRule> registry;
        registry.Register<core::AvoidWalls>("AvoidWalls");
        // This class needs a factory of its own because its constructor takes a field. The
        // three-argument Int is the required form, so 0 is the smallest distance allowed and not a
        // fallback: leaving "distance" out is a fault.
        registry.Register("KeepPlayerAtDistance", [](std::string_view name, AssetReader& reader) {
            return std::make_unique<core::KeepPlayerAtDistance>(
                name, reader.Int("distance", 0, MaxKeptDistance));
        });
        return registry;
    }();
    return classes;
}

AssetKind<core::UnitMovementRule> MovementRuleAssetKind() {
    AssetKind<core::UnitMovementRule> kind;
    kind.name = "UnitMovementRule";
    kind.folder = "movement_rules";
    kind.parse = [](std::string_view name, AssetReader& reader) {
        return MovementRuleClasses().Make(name, reader);
    };
    return kind;
}

}  // namespace marchbrute
