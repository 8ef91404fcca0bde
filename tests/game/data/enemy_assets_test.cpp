/*
 * Feeds short JSON documents held in strings through an AssetDatabase and checks both outcomes of
 * a load. A valid set must become enemy types, traits, patterns and rules that point at one
 * another, while a broken entry must raise AssetLoadError with a fault that names its place in the
 * JSON. Load registers the four asset kinds before it hands over the documents, and objects are
 * read back by ids such as EnemyType/Goblin. The table of fault cases splices bad entries into the
 * same valid text that the success test loads.
 */
#include "game/data/enemy_type_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/enemy_type.h"
#include "core/movement_rules.h"
#include "core/target_patterns.h"
#include "core/traits/call_tentacle.h"
#include "core/traits/on_cantrip_spawn.h"
#include "core/traits/vigilant.h"
#include "core/traits/weak_nimble.h"
#include "game/data/asset_load_error.h"
#include "game/data/movement_rule_assets.h"
#include "game/data/target_pattern_assets.h"
#include "game/data/trait_assets.h"

namespace marchbrute {
namespace {

using ::testing::HasSubstr;

constexpr const char* Patterns = R"({
    "AllNeighbors": {"class": "AllNeighbors"},
    "Rook": {"class": "Rook"}
})";
constexpr const char* Rules = R"({
    "AvoidWalls": {"class": "AvoidWalls"},
    "KeepAtTwo": {"class": "KeepPlayerAtDistance", "distance": 2}
})";
// Traits name enemy types here and the enemies below name traits, so references run both ways
// between the two documents and no order of whole files could put every target first.
constexpr const char* Traits = R"({
    "Vigilant": {"class": "Vigilant"},
    "WeakNimble": {"class": "WeakNimble"},
    "Tentacles": {"class": "CallTentacle", "spawnTypes": ["EnemyType/Tentacle"]},
    "KingSpawn": {"class": "OnCantripSpawn", "spawnTypes": ["EnemyType/Tentacle", "EnemyType/Goblin"],
                  "isKing": true}
})";
// Holds members without the outer braces, which Load adds, so a test can append another enemy
// after a comma. Goblin leaves out sfxSplat while Tentacle sets it to an empty string, which keeps
// those two cases apart.
constexpr const char* Goblin = R"(
    "Goblin": {
        "sprite": "enemies/goblin",
        "attackPattern": "TargetPattern/Rook",
        "movementPattern": "TargetPattern/AllNeighbors",
        "movementRules": ["UnitMovementRule/AvoidWalls", "UnitMovementRule/KeepAtTwo"],
        "movementSteps": 2,
        "onAttackedTraits": ["Trait/WeakNimble"],
        "immunityTraits": ["Trait/Vigilant"],
        "otherTraits": ["Trait/Tentacles"],
        "splash": ["Blood", "Sparks"],
        "affinity": ["Goblin", "Void"],
        "herdMember": "EnemyType/Tentacle",
        "isBoss": true,
        "manaCost": 2.5
    },
    "Tentacle": {"sprite": "enemies/tentacle", "sfxSplat": "", "isObstacle": true})";

AssetDatabase Load(const std::string& traits, const std::string& enemies,
                   const AssetDatabase::PhraseCheck& hasPhrase = {}) {
    AssetDatabase database;
    database.RegisterKind(EnemyTypeAssetKind());
    database.RegisterKind(TraitAssetKind());
    database.RegisterKind(TargetPatternAssetKind());
    database.RegisterKind(MovementRuleAssetKind());
    database.LoadDocuments({{"patterns/patterns.json", Patterns},
                            {"movement_rules/rules.json", Rules},
                            {"traits/traits.json", traits},
                            {"enemies/enemies.json", "{" + enemies + "}"}},
                           hasPhrase);
    return database;
}

TEST(EnemyAssetsTest, TypesTraitsPatternsAndRulesLoadAndNameEachOther) {
    std::set<std::string> phrases;
    // Accepts each key so that no phrase counts as missing, and copies it into a string because
    // the viewed text may not outlive the call.
    const auto database = Load(Traits, Goblin, [&](std::string_view key) {
        phrases.emplace(key);
        return true;
    });
    const auto& goblin = database.Get<core::EnemyType>("EnemyType/Goblin");
    const auto& tentacle = database.Get<core::EnemyType>("EnemyType/Tentacle");
    EXPECT_EQ(goblin.Sprite, "enemies/goblin");
    // dynamic_cast yields null for a null pointer as well as for the wrong class, so one check
    // covers both a missing link and a wrong one.
    EXPECT_NE(dynamic_cast<const core::Rook*>(goblin.AttackPattern), nullptr);
    EXPECT_NE(dynamic_cast<const core::AllNeighbors*>(goblin.MovementPattern), nullptr);
    ASSERT_EQ(goblin.MovementRules.size(), 2u);
    const auto* keep = dynamic_cast<const core::KeepPlayerAtDistance*>(goblin.MovementRules[1]);
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->Distance, 2);
    EXPECT_EQ(goblin.MovementSteps, 2);
    ASSERT_EQ(goblin.OnAttackedTraits.size(), 1u);
    EXPECT_NE(dynamic_cast<const core::WeakNimble*>(goblin.OnAttackedTraits[0]), nullptr);
    ASSERT_EQ(goblin.ImmunityTraits.size(), 1u);
    EXPECT_NE(dynamic_cast<const core::Vigilant*>(goblin.ImmunityTraits[0]), nullptr);
    EXPECT_EQ(goblin.Splash, core::SplashType::Blood | core::SplashType::Sparks);
    EXPECT_EQ(goblin.affinity, core::EnemyAffinity::Goblin | core::EnemyAffinity::Void);
    // Compares addresses: the link must be the database's own Tentacle and not an equal copy.
    EXPECT_EQ(goblin.herdMember, &tentacle);
    EXPECT_TRUE(goblin.isBoss);
    EXPECT_FLOAT_EQ(goblin.manaCost, 2.5f);

    // What an enemy type leaves out takes its default.
    EXPECT_EQ(tentacle.AttackPattern, nullptr);
    EXPECT_TRUE(tentacle.OnKilledTraits.empty());
    EXPECT_TRUE(tentacle.IsYeetable);
    EXPECT_EQ(tentacle.Splash, core::SplashType::Blood);
    // An empty sfxSplat that is written out must survive as it is; the default belongs to a type
    // that leaves the field out, as Goblin does in the next check.
    EXPECT_EQ(tentacle.sfxSplat, "") << "empty is silent";
    EXPECT_EQ(database.Get<core::EnemyType>("EnemyType/Goblin").sfxSplat,
              core::EnemyType::DefaultSfxSplat);

    const auto* tentacles =
        dynamic_cast<const core::CallTentacle*>(&database.Get<core::Trait>("Trait/Tentacles"));
    ASSERT_NE(tentacles, nullptr);
    EXPECT_EQ(tentacles->spawnTypes, (std::vector<const core::EnemyType*>{&tentacle}));
    const auto* king =
        dynamic_cast<const core::OnCantripSpawn*>(&database.Get<core::Trait>("Trait/KingSpawn"));
    ASSERT_NE(king, nullptr);
    EXPECT_TRUE(king->isKing);
    EXPECT_EQ(king->spawnTypes.size(), 2u);

    // Enemy types ask for a second key ending in Flavor, traits for one ending in Description.
    // Further keys may be asked for without failing.
    for (const char* key : {"EnemyType/Goblin", "EnemyType/GoblinFlavor", "Trait/Vigilant",
                            "Trait/VigilantDescription"})
        EXPECT_TRUE(phrases.contains(key)) << key;
}

// One load that must fail. An empty traits or enemy string splices nothing in; a filled one starts
// with a comma because it follows existing members.
struct EnemyFault {
    const char* name;
    std::string traits;  // extra members of the traits file
    std::string enemy;   // the fields of "Other"
    std::string pointer;
    std::string message;
};

void PrintTo(const EnemyFault& c, std::ostream* os) {
    *os << c.name;
}

class EnemyFaultTest : public ::testing::TestWithParam<EnemyFault> {};

TEST_P(EnemyFaultTest, IsReportedWhereItIs) {
    const EnemyFault& c = GetParam();
    std::string traits = Traits;
    // The last closing brace ends the traits document, so inserting in front of it adds the text
    // as the final members of the root object.
    traits.insert(traits.rfind('}'), c.traits);
    try {
        // With movementSteps as the extra field this appends "Other": {"sprite": "o",
        // "movementSteps": 2}, and Load closes the root object.
        Load(traits, std::string(Goblin) + R"(, "Other": {"sprite": "o")" + c.enemy + "}");
        FAIL() << "the load was expected to fail";
    } catch (const AssetLoadError& error) {
        ASSERT_FALSE(error.Faults().empty());
        // The first fault alone is compared, so a case may raise later ones.
        EXPECT_EQ(error.Faults().front().pointer, c.pointer) << error.what();
        EXPECT_THAT(error.Faults().front().message, HasSubstr(c.message)) << error.what();
    }
}

// A missing field is reported at the object that lacks it, /Odd, while a wrong value is reported
// at the value itself, /Odd/class or /Other/affinity/0. A trait that exists but does not suit its
// list is reported at the list, /Other/onKilledTraits, without an index. SingleSackWhileAlive and
// SparkOnCantrip fill both strings, since their enemy needs a trait that the shared text lacks.
INSTANTIATE_TEST_SUITE_P(
    Enemies, EnemyFaultTest,
    ::testing::Values(
        EnemyFault{"UnknownClass", R"(, "Odd": {"class": "Nimbel"})", "", "/Odd/class",
                   "unknown class \"Nimbel\""},
        EnemyFault{"MissingClass", R"(, "Odd": {})", "", "/Odd", "missing field \"class\""},
        EnemyFault{"SpawnerWithoutTypes", R"(, "Odd": {"class": "CallBlightsack"})", "", "/Odd",
                   "missing field \"spawnTypes\""},
        EnemyFault{"TraitThatNeverFires", "", R"(, "onKilledTraits": ["Trait/Vigilant"])",
                   "/Other/onKilledTraits", "never fires"},
        EnemyFault{"NimbleWhileDying", "", R"(, "onKilledTraits": ["Trait/WeakNimble"])",
                   "/Other/onKilledTraits", "already dying"},
        EnemyFault{
            "SingleSackWhileAlive",
            R"(, "Sack": {"class": "SpawnSingleBlightsack", "spawnTypes": ["EnemyType/Tentacle"]})",
            R"(, "onAttackedTraits": ["Trait/Sack"])", "/Other/onAttackedTraits",
            "belongs in \"onKilledTraits\""},
        EnemyFault{"SparkOnCantrip", R"(, "Spark": {"class": "TriggerSpark"})",
                   R"(, "onCantripTraits": ["Trait/Spark"])", "/Other/onCantripTraits", "for ever"},
        EnemyFault{"ImmuneForGood", "", R"(, "immunityTraits": ["Trait/WeakNimble"])",
                   "/Other/immunityTraits", "immune for good"},
        EnemyFault{"StepsWithoutPattern", "", R"(, "movementSteps": 2)", "/Other/movementSteps",
                   "no \"movementPattern\""},
        EnemyFault{"NotASoundId", "", R"(, "sfxSplat": "splat")", "/Other/sfxSplat",
                   "not a sound event id"},
        EnemyFault{"UnknownAffinity", "", R"(, "affinity": ["Gobbo"])", "/Other/affinity/0",
                   "expected one of"},
        EnemyFault{"PatternOfTheWrongKind", "", R"(, "attackPattern": "Trait/Vigilant")",
                   "/Other/attackPattern", "is a Trait, not a TargetPattern"},
        EnemyFault{"NegativeCost", "", R"(, "manaCost": -1)", "/Other/manaCost", "out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

// One document of one kind is enough here, so the other kinds are not registered.
TEST(EnemyAssetsTest, AMovementRuleWithoutItsDistanceIsAFault) {
    AssetDatabase database;
    database.RegisterKind(MovementRuleAssetKind());
    try {
        database.LoadDocuments(
            {{"movement_rules/rules.json", R"({"Keep": {"class": "KeepPlayerAtDistance"}})"}});
        FAIL() << "the load was expected to fail";
    } catch (const AssetLoadError& error) {
        EXPECT_THAT(error.what(), HasSubstr("missing field \"distance\""));
    }
}

}  // namespace
}  // namespace marchbrute
