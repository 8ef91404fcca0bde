/*
 * Ties the class names in trait assets to the C++ trait classes and describes how trait assets are
 * read. The parse step of TraitAssetKind passes each asset to the registry from TraitClasses,
 * which makes the trait. Some classes are registered by type alone, while those with spawnTypes
 * get a maker function that also reads fields from the asset.
 */
#include "game/data/trait_assets.h"

#include "core/enemy_type.h"
#include "core/traits/blight.h"
#include "core/traits/brawler.h"
#include "core/traits/call_blightsack.h"
#include "core/traits/call_tentacle.h"
#include "core/traits/champion.h"
#include "core/traits/grasp.h"
#include "core/traits/nimble.h"
#include "core/traits/on_cantrip_attack.h"
#include "core/traits/on_cantrip_immune.h"
#include "core/traits/on_cantrip_move.h"
#include "core/traits/on_cantrip_spawn.h"
#include "core/traits/spawn.h"
#include "core/traits/trigger_spark.h"
#include "core/traits/vigilant.h"
#include "core/traits/ward.h"
#include "core/traits/weak_nimble.h"
#include "core/traits/webweaver.h"

namespace marchbrute {

namespace {

using Registry = AssetClassRegistry<core::Trait>;

// A spawning trait reads the types it spawns; the list may not be empty.
template <typename SpawnTrait>
void RegisterSpawner(Registry& registry, std::string_view className) {
    // SpawnTrait has to derive from core::Trait, be constructible from the asset name and have a
    // spawnTypes member. A class with further fields needs its own maker, as this one would leave
    // them unread.
    registry.Register(className, [](std::string_view name, AssetReader& reader) {
        auto trait = std::make_unique<SpawnTrait>(name);
        // The reader is given the member itself to fill, so the trait is made first, on the heap,
        // where its address stays the same when the pointer is returned.
        reader.ReferenceList<core::EnemyType>("spawnTypes", trait->spawnTypes, true);
        return trait;
    });
}

}  // namespace

const AssetClassRegistry<core::Trait>& TraitClasses() {
    // The lambda fills a local registry that is const once stored, so a new trait class has to be
    // added here rather than at run time.
    static const Registry classes = [] {
        Registry registry;
        registry.Register<core::Brawler>("Brawler");
        registry.Register<core::Champion>("Champion");
        registry.Register<core::Vigilant>("Vigilant");
        registry.Register<core::OnCantripImmune>("OnCantripImmune");
        registry.Register<core::Nimble>("Nimble");
        registry.Register<core::WeakNimble>("WeakNimble");
        registry.Register<core::Ward>("Ward");
        registry.Register<core::Grasp>("Grasp");
        registry.Register<core::Webweaver>("Webweaver");
        registry.Register<core::BlightAllNeighbors>("BlightAllNeighbors");
        registry.Register<core::BlightOrthogonalNeighbors>("BlightOrthogonalNeighbors");
        registry.Register<core::BlightUnderSelf>("BlightUnderSelf");
        RegisterSpawner<core::SpawnBlightsacksOnDiagonals>(registry, "SpawnBlightsacksOnDiagonals");
        RegisterSpawner<core::SpawnSingleBlightsack>(registry, "SpawnSingleBlightsack");
        RegisterSpawner<core::CallBlightsack>(registry, "CallBlightsack");
        RegisterSpawner<core::CallTentacle>(registry, "CallTentacle");
        registry.Register<core::OnCantripAttack>("OnCantripAttack");
        registry.Register<core::OnCantripMove>("OnCantripMove");
        // Has a maker of its own because it reads isKing besides spawnTypes; isKing defaults to
        // false.
        registry.Register("OnCantripSpawn", [](std::string_view name, AssetReader& reader) {
            auto trait = std::make_unique<core::OnCantripSpawn>(name);
            reader.ReferenceList<core::EnemyType>("spawnTypes", trait->spawnTypes, true);
            trait->isKing = reader.Bool("isKing", false);
            return trait;
        });
        registry.Register<core::TriggerSpark>("TriggerSpark");
        return registry;
    }();
    return classes;
}

AssetKind<core::Trait> TraitAssetKind() {
    AssetKind<core::Trait> kind;
    kind.name = "Trait";
    kind.folder = "traits";
    // The registry is fetched when an asset is parsed, not when the kind is made, so making the
    // kind does not build the registry.
    kind.parse = [](std::string_view name, AssetReader& reader) {
        return TraitClasses().Make(name, reader);
    };
    kind.phrases = [](const core::Trait& trait) {
        return std::vector<std::string>{trait.Id(), trait.Id() + "Description"};
    };
    return kind;
}

}  // namespace marchbrute
