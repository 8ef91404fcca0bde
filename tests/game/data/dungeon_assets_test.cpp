/*
 * Checks how dungeon assets are read, linked to enemy types and traits, and refused when their
 * fields do not fit together. The fixture turns JSON values into three in-memory documents and
 * loads them into an AssetDatabase that knows the three matching kinds. Good loads are inspected
 * through typed lookups; failed ones are flattened into "pointer: message" strings. The fault
 * cases start from a copy of one valid dungeons document, so the fault found can be put down to
 * the single change made. Ids join kind and key, so the entry "Wolf" is referred to as
 * "EnemyType/Wolf".
 */
#include "game/data/dungeon_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/traits/trait.h"
#include "game/data/asset_load_error.h"
#include "game/data/enemy_type_assets.h"
#include "game/data/trait_assets.h"

namespace marchbrute {
namespace {

using core::Dungeon;
using core::EnemyType;
using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// Enemy types and traits for the dungeons to name: a goblin that brings a scout, a wolf, a
// boss, a free rock, the fortress's spark imp and the tutorial's two types.
const Json Enemies = Json::parse(R"({
    "Goblin": {"sprite": "enemies/goblin", "manaCost": 2, "affinity": ["Goblin"],
               "herdMember": "EnemyType/Scout"},
    "Scout": {"sprite": "enemies/scout", "manaCost": 1, "affinity": ["Goblin"]},
    "Wolf": {"sprite": "enemies/wolf", "manaCost": 3, "affinity": ["Beast"]},
    "King": {"sprite": "enemies/king", "manaCost": 10, "isBoss": true},
    "Rock": {"sprite": "enemies/rock", "isObstacle": true},
    "SparkImp": {"sprite": "enemies/imp", "manaCost": 1},
    "Capybear": {"sprite": "enemies/capybear", "manaCost": 5},
    "BlightMatron": {"sprite": "enemies/matron", "manaCost": 5}
})");

// Both entries are valid traits, but only Champion is accepted as a championTrait. Ward is there
// for the case where the reference has the right kind and is still refused.
const Json Traits = Json::parse(R"({
    "Champion": {"class": "Champion"},
    "Ward": {"class": "Ward"}
})");

// The baseline has to load without faults, because the fault cases expect exactly one after their
// change. Rock has no manaCost: it may stand in a seed list, as in the Caves, but is refused in
// possibleEnemies. The tutorial's seeds may be empty objects, while a Caves seed without mana or
// seedEnemies is a fault.
const Json Dungeons = Json::parse(R"({
    "Caves": {
        "sfxIntro": "{11111111-2222-3333-4444-555555555555}",
        "sfxTheme": "{66666666-7777-8888-9999-000000000000}",
        "viewTemplate": "dungeons/caves",
        "championTrait": "Trait/Champion",
        "possibleEnemies": ["EnemyType/Goblin", "EnemyType/Wolf"],
        "dungeonFloorSeeds": [
            {"mana": 8, "seedEnemies": ["EnemyType/Wolf", "EnemyType/Goblin", "EnemyType/Rock"]},
            {"mana": 30, "isFirstEnemyChampion": true, "seedEnemies": ["EnemyType/King"]}
        ]
    },
    "Tutorial": {
        "isTutorial": true,
        "capybear": "EnemyType/Capybear",
        "blightMatron": "EnemyType/BlightMatron",
        "dungeonFloorSeeds": [{}, {}]
    },
    "Fortress": {
        "championTrait": "Trait/Champion",
        "possibleEnemies": ["EnemyType/Wolf"],
        "sparkImp": "EnemyType/SparkImp",
        "dungeonFloorSeeds": [{"mana": 10, "seedEnemies": ["EnemyType/King"]}]
    }
})");

class DungeonAssetsTest : public ::testing::Test {
  protected:
    // Kinds are registered before a test loads anything. Dungeons come first here and in
    // Documents() although they refer to the other two kinds, so these tests also rely on
    // references resolving regardless of that order.
    DungeonAssetsTest() {
        database.RegisterKind(DungeonAssetKind());
        database.RegisterKind(EnemyTypeAssetKind());
        database.RegisterKind(TraitAssetKind());
    }

    // The values are dumped back to text, so a test exercises parsing as well as linking. The
    // enemies can be swapped per test, while the traits stay fixed.
    std::vector<AssetDocument> Documents(const Json& dungeons, const Json& enemies = Enemies) {
        return {{"dungeons/dungeons.json", dungeons.dump()},
                {"enemies/enemies.json", enemies.dump()},
                {"traits/traits.json", Traits.dump()}};
    }
    // Returns the database's own object, so comparing a dungeon's field with it checks identity,
    // not just equal contents. It is meaningful only after a load.
    const EnemyType* Type(std::string_view name) {
        return database.Find<EnemyType>("EnemyType/" + std::string(name));
    }
    // The faults of one load that must fail, as "pointer: message".
    std::vector<std::string> FaultsOf(const Json& dungeons, const Json& enemies = Enemies) {
        // If the load unexpectedly succeeds, the test is marked as failed and the list stays
        // empty, so the callers' size check stops them before they read faults[0].
        std::vector<std::string> faults;
        try {
            database.LoadDocuments(Documents(dungeons, enemies));
            ADD_FAILURE() << "the load was expected to fail";
        } catch (const AssetLoadError& error) {
            for (const auto& fault : error.Faults())
                faults.push_back(fault.pointer + ": " + fault.message);
        }
        return faults;
    }

    // GoogleTest builds a new fixture for each test, so each one loads into a fresh database and
    // sees nothing from the others.
    AssetDatabase database;
};

TEST_F(DungeonAssetsTest, LoadsSeedsPoolsSoundsAndTheTutorialsTypes) {
    database.LoadDocuments(Documents(Dungeons));
    const Dungeon& caves = database.Get<Dungeon>("Dungeon/Caves");
    EXPECT_EQ(caves.FloorCount(), 2);
    EXPECT_FALSE(caves.isTutorial);
    EXPECT_EQ(caves.sfxIntro, "{11111111-2222-3333-4444-555555555555}");
    EXPECT_EQ(caves.sfxTheme, "{66666666-7777-8888-9999-000000000000}");
    EXPECT_EQ(caves.viewTemplate, "dungeons/caves");
    ASSERT_NE(caves.championTrait, nullptr);
    EXPECT_EQ(caves.championTrait->Id(), "Trait/Champion");
    EXPECT_EQ(caves.possibleEnemies, (std::vector<const EnemyType*>{Type("Goblin"), Type("Wolf")}));
    EXPECT_EQ(caves.dungeonFloorSeeds[0].mana, 8);
    // The first seed does not mention the flag, so this checks its default; the second seed sets
    // it explicitly.
    EXPECT_FALSE(caves.dungeonFloorSeeds[0].isFirstEnemyChampion);
    EXPECT_EQ(caves.dungeonFloorSeeds[0].seedEnemies,
              (std::vector<const EnemyType*>{Type("Wolf"), Type("Goblin"), Type("Rock")}))
        << "seed enemies keep their authored order";
    EXPECT_EQ(caves.dungeonFloorSeeds[1].mana, 30);
    EXPECT_TRUE(caves.dungeonFloorSeeds[1].isFirstEnemyChampion);
    EXPECT_EQ(caves.sparkImp, nullptr);

    const Dungeon& tutorial = database.Get<Dungeon>("Dungeon/Tutorial");
    EXPECT_TRUE(tutorial.isTutorial);
    EXPECT_EQ(tutorial.FloorCount(), 2) << "its seeds only count its floors";
    EXPECT_EQ(tutorial.capybear, Type("Capybear"));
    EXPECT_EQ(tutorial.blightMatron, Type("BlightMatron"));
    EXPECT_TRUE(tutorial.possibleEnemies.empty());

    EXPECT_EQ(database.Get<Dungeon>("Dungeon/Fortress").sparkImp, Type("SparkImp"));
}

TEST_F(DungeonAssetsTest, DungeonsNeedTheirNamesAndFlavourTexts) {
    std::vector<std::string> asked;
    // The callback stands in for the phrase table. It notes the keys asked for and answers true
    // each time, so no phrase counts as missing. Keys of other kinds are filtered out by prefix.
    database.LoadDocuments(Documents(Dungeons), [&](std::string_view key) {
        if (key.starts_with("Dungeon/"))
            asked.emplace_back(key);
        return true;
    });
    // The flavour key is the id with "Flavor" appended, as in "Dungeon/Caves" and
    // "Dungeon/CavesFlavor". IsSupersetOf ignores order and permits further keys, such as those of
    // the Fortress.
    EXPECT_THAT(asked, ::testing::IsSupersetOf({"Dungeon/Caves", "Dungeon/CavesFlavor",
                                                "Dungeon/Tutorial", "Dungeon/TutorialFlavor"}));
}

struct FaultCase {
    const char* name;
    // A JSON merge patch applied to the dungeons file.
    const char* patch;
    // A JSON pointer into the patched document, with list positions counted from 0.
    const char* pointer;
    const char* message;
};

class DungeonFaultTest : public DungeonAssetsTest,
                         public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DungeonFaultTest, FaultyDungeonsAreRefusedWithThePlaceAndTheReason) {
    const FaultCase& c = GetParam();
    // The patch is applied to a copy, since the baseline is shared by all the cases.
    Json dungeons = Dungeons;
    // A merge patch combines objects key by key, removes a key whose value is null and replaces
    // lists whole. So {"championTrait": null} produces a missing field, and a patch with one floor
    // seed replaces both of the Caves' floors.
    dungeons.merge_patch(Json::parse(c.patch));
    const auto faults = FaultsOf(dungeons);
    // Exactly one fault is required, which also shows that a mistake does not set off follow-on
    // reports.
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    // The added ": " pins the end of the pointer: an expected "/Caves" does not match a fault at
    // "/Caves/capybear".
    EXPECT_THAT(faults[0], HasSubstr(std::string(c.pointer) + ": "));
    EXPECT_THAT(faults[0], HasSubstr(c.message));
}

// A missing field is reported at the object that should hold it, as in "/Caves", while a bad value
// is reported at its own place, as in "/Caves/dungeonFloorSeeds/0/mana". The long list names the
// wolf five times four plus once, giving the 21 in its message. In the unknown seed enemy case the
// second entry, index 1, lacks its kind prefix. The names serve as test name suffixes and must
// stay unique.
INSTANTIATE_TEST_SUITE_P(
    Dungeons, DungeonFaultTest,
    ::testing::Values(
        FaultCase{"NoFloors", R"({"Caves": {"dungeonFloorSeeds": []}})", "/Caves/dungeonFloorSeeds",
                  "the list is empty"},
        FaultCase{"SeedWithoutEnemies", R"({"Caves": {"dungeonFloorSeeds": [{"mana": 3}]}})",
                  "/Caves/dungeonFloorSeeds/0", "missing field \"seedEnemies\""},
        FaultCase{"SeedWithoutMana",
                  R"({"Caves": {"dungeonFloorSeeds": [{"seedEnemies": ["EnemyType/Wolf"]}]}})",
                  "/Caves/dungeonFloorSeeds/0", "missing field \"mana\""},
        FaultCase{
            "NegativeMana",
            R"({"Caves": {"dungeonFloorSeeds": [{"mana": -1, "seedEnemies": ["EnemyType/Wolf"]}]}})",
            "/Caves/dungeonFloorSeeds/0/mana", "out of range"},
        FaultCase{"TooManySeedEnemies",
                  R"({"Caves": {"dungeonFloorSeeds": [{"mana": 1, "seedEnemies": [
                      "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf",
                      "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf",
                      "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf",
                      "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf",
                      "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf", "EnemyType/Wolf",
                      "EnemyType/Wolf"]}]}})",
                  "/Caves/dungeonFloorSeeds/0/seedEnemies", "21 enemies do not fit"},
        FaultCase{"EmptyPool", R"({"Caves": {"possibleEnemies": []}})", "/Caves/possibleEnemies",
                  "the list is empty"},
        FaultCase{
            "UnknownSeedEnemy",
            R"({"Caves": {"dungeonFloorSeeds": [{"mana": 1, "seedEnemies": ["EnemyType/Wolf", "Wolf"]}]}})",
            "/Caves/dungeonFloorSeeds/0/seedEnemies/1",
            "(ids name their kind: \"EnemyType/Wolf\")"},
        FaultCase{"FreeEnemyInThePool", R"({"Caves": {"possibleEnemies": ["EnemyType/Rock"]}})",
                  "/Caves/possibleEnemies", "EnemyType/Rock can be drawn but costs 0 mana"},
        FaultCase{"NoChampionTrait", R"({"Caves": {"championTrait": null}})", "/Caves",
                  "missing field \"championTrait\""},
        FaultCase{"ChampionTraitOfTheWrongKind",
                  R"({"Caves": {"championTrait": "EnemyType/King"}})", "/Caves/championTrait",
                  "is a EnemyType, not a Trait"},
        FaultCase{"ChampionTraitThatNeverSwitchesOff",
                  R"({"Caves": {"championTrait": "Trait/Ward"}})", "/Caves/championTrait",
                  "the champion would never become vulnerable"},
        FaultCase{"TutorialTypesElsewhere", R"({"Caves": {"capybear": "EnemyType/Capybear"}})",
                  "/Caves/capybear", "only the tutorial dungeon"},
        FaultCase{"TutorialWithoutItsTypes", R"({"Tutorial": {"blightMatron": null}})", "/Tutorial",
                  "missing field \"blightMatron\""},
        FaultCase{"SparkImpsOutsideTheFortress", R"({"Caves": {"sparkImp": "EnemyType/SparkImp"}})",
                  "/Caves/sparkImp", "only Dungeon/Fortress adds spark imps"},
        FaultCase{"FortressWithoutSparkImps", R"({"Fortress": {"sparkImp": null}})", "/Fortress",
                  "missing field \"sparkImp\""},
        FaultCase{"MisspelledField", R"({"Caves": {"floorSeeds": []}})", "/Caves/floorSeeds",
                  "unknown field \"floorSeeds\""}),
    [](const auto& info) { return info.param.name; });

TEST_F(DungeonAssetsTest, AHerdMemberThatCostsNothingIsRefusedWhereverItsLeaderStands) {
    // The scout joins goblins on floors without being in the pool.
    Json enemies = Enemies;
    // Without manaCost a type costs 0, as the Rock case above shows, so the scout becomes free.
    enemies["Scout"].erase("manaCost");
    Json dungeons = Dungeons;
    // Takes the goblin out of the pool, so it is left only in the first floor's seed list. The
    // scout can then be reached solely as the herd member of a seeded enemy.
    dungeons["Caves"]["possibleEnemies"] = Json::array({"EnemyType/Wolf"});
    const auto faults = FaultsOf(dungeons, enemies);
    // The rock is also free and stands in the same seed list, yet adds no second fault: being
    // seeded is allowed at no cost, being drawn is not.
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_THAT(faults[0], HasSubstr("EnemyType/Scout can be drawn but costs 0 mana"));
}

}  // namespace
}  // namespace marchbrute
