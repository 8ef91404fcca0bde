#include "game/data/dungeon_assets.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/traits/continuous_trait.h"
#include "core/traits/trait.h"

namespace marchbrute {

namespace {

using core::Dungeon;
using core::EnemyType;
using core::FloorSeed;

// Far more than any floor is worth, low enough that no budget overflows.
constexpr int MaxSeedMana = 10'000;

void ReadSeed(FloorSeed& seed, AssetReader& reader, bool isTutorial) {
    // The tutorial's floors are fixed layouts: its seeds only count its floors.
    seed.mana =
        isTutorial ? reader.Int("mana", 0, 0, MaxSeedMana) : reader.Int("mana", 0, MaxSeedMana);
    seed.isFirstEnemyChampion = reader.Bool("isFirstEnemyChampion", false);
    reader.ReferenceList<EnemyType>("seedEnemies", seed.seedEnemies, !isTutorial);
    if (static_cast<int>(seed.seedEnemies.size()) > Dungeon::MaxEnemies) {
        reader.Fault("seedEnemies", fmt::format("{} enemies do not fit on the {} start squares",
                                                seed.seedEnemies.size(), Dungeon::MaxEnemies));
    }
}

std::unique_ptr<Dungeon> ParseDungeon(std::string_view name, AssetReader& reader) {
    auto dungeon = std::make_unique<Dungeon>(name);
    dungeon->isTutorial = reader.Bool("isTutorial", false);
    dungeon->sfxIntro = reader.String("sfxIntro", "");
    dungeon->sfxTheme = reader.String("sfxTheme", "");
    dungeon->viewTemplate = reader.String("viewTemplate", "");

    // Sized before any seed is read: the seeds' references point into this storage.
    auto seeds = reader.Array("dungeonFloorSeeds");
    dungeon->dungeonFloorSeeds.resize(seeds.size());
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        if (!seeds[i].IsObject()) {
            seeds[i].Fault("expected a floor seed such as {\"mana\": 10, \"seedEnemies\": [...]}");
            continue;
        }
        ReadSeed(dungeon->dungeonFloorSeeds[i], seeds[i], dungeon->isTutorial);
    }

    const bool isTutorial = dungeon->isTutorial;
    reader.ReferenceList<EnemyType>("possibleEnemies", dungeon->possibleEnemies, !isTutorial);
    reader.Reference<core::Trait>("championTrait", dungeon->championTrait, !isTutorial);
    reader.Reference<EnemyType>("capybear", dungeon->capybear, isTutorial);
    reader.Reference<EnemyType>("blightMatron", dungeon->blightMatron, isTutorial);
    const bool isFortress = dungeon->Id() == Dungeon::FortressId;
    reader.Reference<EnemyType>("sparkImp", dungeon->sparkImp, isFortress);

    for (const char* key : {"capybear", "blightMatron"}) {
        if (!isTutorial && reader.Has(key))
            reader.Fault(key, "only the tutorial dungeon (\"isTutorial\": true) has fixed floors");
    }
    if (!isFortress && reader.Has("sparkImp"))
        reader.Fault("sparkImp", fmt::format("only {} adds spark imps", Dungeon::FortressId));
    return dungeon;
}

// Generation draws until the budget is spent, so a type that costs nothing would fill the
// board. Drawn are the pool and every herd member of a type that can stand on a floor.
void ValidateDungeon(const Dungeon& dungeon, AssetReader& reader) {
    std::vector<const EnemyType*> drawn;
    const auto addWithHerd = [&drawn](const EnemyType* type) {
        for (; type != nullptr; type = type->herdMember) {
            if (std::find(drawn.begin(), drawn.end(), type) != drawn.end())
                return;
            drawn.push_back(type);
        }
    };
    for (const EnemyType* type : dungeon.possibleEnemies)
        addWithHerd(type);
    for (const auto& seed : dungeon.dungeonFloorSeeds) {
        for (const EnemyType* type : seed.seedEnemies)
            addWithHerd(type->herdMember);
    }
    // The champion gets the trait as an immunity: one that never switches itself off would
    // make it immune for good.
    if (dungeon.championTrait != nullptr &&
        dynamic_cast<const core::IContinuousTrait*>(dungeon.championTrait) == nullptr) {
        reader.Fault("championTrait",
                     fmt::format("{} does not switch itself on and off, so the champion would "
                                 "never become vulnerable: use a trait of class \"Champion\"",
                                 dungeon.championTrait->Id()));
    }
    for (const EnemyType* type : drawn) {
        if (type->manaCost <= 0.0f) {
            reader.Fault("possibleEnemies",
                         fmt::format("{} can be drawn but costs {} mana, so floors would fill up "
                                     "with it: give it a positive \"manaCost\"",
                                     type->Id(), type->manaCost));
        }
    }
}

}  // namespace

AssetKind<Dungeon> DungeonAssetKind() {
    AssetKind<Dungeon> kind;
    kind.name = "Dungeon";
    kind.folder = "dungeons";
    kind.parse = ParseDungeon;
    kind.validate = ValidateDungeon;
    kind.phrases = [](const Dungeon& dungeon) {
        return std::vector<std::string>{dungeon.Id(), dungeon.Id() + "Flavor"};
    };
    return kind;
}

}  // namespace marchbrute
