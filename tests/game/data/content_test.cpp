/*
 * Loads the real asset folder and checks that its parts fit together, then damages copies of it
 * and checks how the damage is reported. The first group of tests reads one GameContent, loaded
 * once and shared through a static pointer, and compares its types, dungeons and traits with each
 * other and with the JSON on disk. The second group copies the folder, swaps one piece of text in
 * one file, loads the copy and looks for a fragment of the AssetLoadError's message. Exact ids,
 * counts and snippets of the data are quoted here, so editing the assets can require a matching
 * edit in these tests.
 */
#include "game/data/game_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/movement_rule.h"
#include "core/player_rule.h"
#include "core/player_type.h"
#include "core/target_pattern.h"
#include "core/traits/trait.h"
#include "game/data/asset_kinds.h"
#include "game/data/asset_load_error.h"
#include "game/data/movement_rule_assets.h"
#include "game/data/target_pattern_assets.h"
#include "game/data/trait_assets.h"
#include "game/language_runtime_csv.h"

namespace marchbrute {
namespace {

using core::Dungeon;
using core::EnemyAffinity;
using core::EnemyType;
using core::PlayerType;
using ::testing::HasSubstr;

// The macro must expand to something a path can be built from, such as a string literal.
const std::filesystem::path DataFolder = std::filesystem::path(MARCHBRUTE_SOURCE_ASSETS) / "data";

// Collects the Name of each parsed row. The transparent comparator std::less<> lets the phrase
// checks call contains() with a string_view without building a string for each lookup.
std::set<std::string, std::less<>> EnglishKeys() {
    std::ifstream file(std::filesystem::path(MARCHBRUTE_SOURCE_ASSETS) / "text" / "English.csv",
                       std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::set<std::string, std::less<>> keys;
    for (const auto& entry : LanguageRuntimeCSV::ParseDelimited(text.str(), ','))
        keys.insert(entry.Name);
    return keys;
}

// The "class" of every asset of a folder, read from the files themselves: the loaded assets
// are C++ objects and no longer say which class made them.
std::set<std::string> AuthoredClasses(std::string_view folder) {
    std::set<std::string> classes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder / folder)) {
        // The recursive iterator yields subfolders as well as files; this test passes over both
        // them and files of other types.
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream file(entry.path());
        const auto assets = nlohmann::json::parse(file);
        // Each file is an object keyed by asset name. Values that are not objects are skipped, but
        // an object without "class" makes at() throw, which fails the calling test.
        for (const auto& [name, asset] : assets.items()) {
            if (asset.is_object())
                classes.insert(asset.at("class").get<std::string>());
        }
    }
    return classes;
}

// Accepts whatever registry has a ClassNames() range whose items can construct a string. Returning
// a set makes the result directly comparable with AuthoredClasses(), with order and repeats
// playing no part.
std::set<std::string> Names(const auto& registry) {
    std::set<std::string> names;
    for (const auto name : registry.ClassNames())
        names.emplace(name);
    return names;
}

// The shipped data, loaded once with the English phrase check, as the game loads it.
class ShippedContentTest : public ::testing::Test {
  protected:
    // GoogleTest calls this once, before the suite's first test. The lambda borrows the local key
    // set by reference, which is enough because the check is needed only while the load runs.
    static void SetUpTestSuite() {
        const auto keys = EnglishKeys();
        content = new GameContent(
            LoadGameContent(DataFolder, [&](std::string_view key) { return keys.contains(key); }));
    }
    // Resetting the pointer matters when the suite is run again in the same process: until the
    // next set-up, nothing can mistake the deleted object for a live one.
    static void TearDownTestSuite() {
        delete content;
        content = nullptr;
    }

    // The types a player fights: not the run flow's own, not obstacles.
    static std::vector<const EnemyType*> Fighters() {
        // The isObstacle flag is the one thing tested, so the ward, the gate and the pillars stay
        // out of the result only as long as their assets set it.
        std::vector<const EnemyType*> fighters;
        for (const EnemyType* type : content->assets.All<EnemyType>()) {
            if (!type->isObstacle)
                fighters.push_back(type);
        }
        return fighters;
    }

    // Shared by the suite's tests, which only read it, so their order does not matter. Asset
    // pointers taken from it must not be used after TearDownTestSuite().
    static GameContent* content;
};

GameContent* ShippedContentTest::content = nullptr;

// Deliberately outside the ShippedContentTest fixture: it does its own load, so a fault in the
// data is printed as a readable message here without relying on the shared set-up having worked.
TEST(ShippedContentLoadTest, LoadsWithEveryPhraseAndNoFault) {
    const auto keys = EnglishKeys();
    try {
        LoadGameContent(DataFolder, [&](std::string_view key) { return keys.contains(key); });
    } catch (const AssetLoadError& error) {
        FAIL() << error.what();
    }
}

TEST_F(ShippedContentTest, CharactersComeInTheGameOrderAndUseEveryRule) {
    std::vector<std::string> ids;
    for (const PlayerType* type : content->data.playerTypes)
        ids.push_back(type->Id());
    // ElementsAre fixes both the order and the number of characters, so adding, removing or moving
    // one means changing this list.
    EXPECT_THAT(ids, ::testing::ElementsAre("PlayerType/Marchbrute", "PlayerType/KnightTemplar",
                                            "PlayerType/Shogun", "PlayerType/Berserker",
                                            "PlayerType/Cleric", "PlayerType/Nomad"));
    for (const auto& [name, rule] : core::PlayerRuleNames) {
        EXPECT_TRUE(std::any_of(content->data.playerTypes.begin(), content->data.playerTypes.end(),
                                [rule](const PlayerType* type) { return type->HasRule(rule); }))
            << "no character has the rule " << name;
    }
    // Every character plays differently: no two share their rules and their numbers.
    std::set<std::tuple<std::uint32_t, int, int, int>> shapes;
    // The rules are folded into one mask, which tells characters apart reliably only if each rule
    // value has its own bit: values 1 and 4, for instance, would give 5. The mask and three
    // numbers form the key, and emplace() returns false in .second when an earlier character
    // already has the same key.
    for (const PlayerType* type : content->data.playerTypes) {
        std::uint32_t rules = 0;
        for (const auto& [name, rule] : core::PlayerRuleNames) {
            if (type->HasRule(rule))
                rules |= static_cast<std::uint32_t>(rule);
        }
        EXPECT_TRUE(shapes.emplace(rules, type->Lives, type->HandSize, type->Moves).second)
            << type->Id() << " plays like an earlier character";
    }
}

TEST_F(ShippedContentTest, DungeonsAreTheTutorialThenTheCavesAndTwoMoreWithBossFloors) {
    const auto& dungeons = content->data.dungeons;
    // An ASSERT, because the indexing below needs the entries to exist. Only positions 0 and 1 are
    // pinned to an id; the Fortress may stand at either later position.
    ASSERT_EQ(dungeons.size(), 4u);
    EXPECT_EQ(dungeons[0]->Id(), "Dungeon/Tutorial");
    EXPECT_TRUE(dungeons[0]->isTutorial);
    EXPECT_EQ(dungeons[1]->Id(), "Dungeon/Caves");
    EXPECT_TRUE(std::any_of(dungeons.begin(), dungeons.end(),
                            [](const Dungeon* d) { return d->Id() == "Dungeon/Fortress"; }));
    // Starts at 1 because the tutorial is not held to the rules for floor count, champion trait,
    // rising mana and bosses.
    for (std::size_t i = 1; i < dungeons.size(); ++i) {
        const Dungeon& dungeon = *dungeons[i];
        SCOPED_TRACE(dungeon.Id());
        EXPECT_GE(dungeon.FloorCount(), 4);
        EXPECT_LE(dungeon.FloorCount(), 6);
        EXPECT_NE(dungeon.championTrait, nullptr);
        const auto& seeds = dungeon.dungeonFloorSeeds;
        // The comparison is strict, so two neighbouring floors with equal mana fail. The floor
        // number in the message counts from 0.
        for (std::size_t s = 1; s < seeds.size(); ++s)
            EXPECT_GT(seeds[s].mana, seeds[s - 1].mana) << "floor " << s << " is no harder";
        const auto& boss = seeds.back();
        EXPECT_TRUE(boss.isFirstEnemyChampion);
        // front() on an empty list would be undefined, so this has to stop the test first. It ends
        // the whole test, leaving any later dungeons unchecked.
        ASSERT_FALSE(boss.seedEnemies.empty());
        EXPECT_TRUE(boss.seedEnemies.front()->isBoss) << "the last floor leads with its boss";
        // Covers all floors but the last: with four seeds, s takes 0, 1 and 2. Writing the bound
        // as s + 1 avoids subtracting from an unsigned size, which would wrap around for an empty
        // list.
        for (std::size_t s = 0; s + 1 < seeds.size(); ++s) {
            for (const EnemyType* type : seeds[s].seedEnemies)
                EXPECT_FALSE(type->isBoss) << type->Id() << " on floor " << s;
        }
    }
}

TEST_F(ShippedContentTest, EnemiesCoverEveryAffinityPatternRuleAndTrait) {
    const auto fighters = Fighters();
    // Besides the ward, the gate, the pillars and the obstacles (none of which fights).
    EXPECT_GE(fighters.size(), 25u);
    // The groups may overlap: a type is counted under each affinity that SharesAffinity() accepts
    // for it, so the minimum of four per affinity does not call for twenty different types.
    for (const auto affinity : {EnemyAffinity::Beast, EnemyAffinity::Goblin, EnemyAffinity::Blight,
                                EnemyAffinity::Golem, EnemyAffinity::Void}) {
        EXPECT_GE(std::count_if(fighters.begin(), fighters.end(),
                                [affinity](const EnemyType* type) {
                                    return core::SharesAffinity(type->affinity, affinity);
                                }),
                  4)
            << "affinity " << static_cast<int>(affinity);
    }

    // Equality works in both directions: a registered class that no shipped asset uses fails, and
    // so does a class name in the files that is not registered.
    EXPECT_EQ(AuthoredClasses("patterns"), Names(TargetPatternClasses()));
    EXPECT_EQ(AuthoredClasses("movement_rules"), Names(MovementRuleClasses()));
    EXPECT_EQ(AuthoredClasses("traits"), Names(TraitClasses()));

    // And every asset of those kinds is used by some type or dungeon.
    std::set<const void*> used;
    // Assets of different kinds share one set as plain addresses, so a pointer from a list must
    // convert to the same address that All() yields for that asset. Obstacles count as users here,
    // unlike in Fighters(). A null field only adds a null entry, which matches no asset.
    for (const EnemyType* type : content->assets.All<EnemyType>()) {
        used.insert(type->AttackPattern);
        used.insert(type->MovementPattern);
        used.insert(type->MovementRules.begin(), type->MovementRules.end());
        for (const auto* list : {&type->ImmunityTraits, &type->OtherTraits})
            used.insert(list->begin(), list->end());
        for (const auto* list : {&type->OnMovingTraits, &type->OnAttackedTraits,
                                 &type->OnKilledTraits, &type->OnCantripTraits})
            used.insert(list->begin(), list->end());
    }
    for (const Dungeon* dungeon : content->assets.All<Dungeon>())
        used.insert(dungeon->championTrait);
    for (const auto* pattern : content->assets.All<core::TargetPattern>())
        EXPECT_TRUE(used.contains(pattern)) << pattern->Id() << " is used by no enemy";
    for (const auto* rule : content->assets.All<core::UnitMovementRule>())
        EXPECT_TRUE(used.contains(rule)) << rule->Id() << " is used by no enemy";
    for (const auto* trait : content->assets.All<core::Trait>())
        EXPECT_TRUE(used.contains(trait)) << trait->Id() << " is used by no enemy or dungeon";
}

TEST_F(ShippedContentTest, EveryFightingTypeCanBeMetAndTheRunFlowHasItsOwnTypes) {
    std::set<const EnemyType*> reachable;
    for (const Dungeon* dungeon : content->data.dungeons) {
        reachable.insert(dungeon->possibleEnemies.begin(), dungeon->possibleEnemies.end());
        for (const auto& seed : dungeon->dungeonFloorSeeds)
            reachable.insert(seed.seedEnemies.begin(), seed.seedEnemies.end());
        // Dungeons that leave these fields unset add null, which is harmless because the lookups
        // below use real types only.
        reachable.insert({dungeon->capybear, dungeon->blightMatron, dungeon->sparkImp});
    }
    // Types that only come with others: herd members and what traits spawn.
    for (const EnemyType* type : content->assets.All<EnemyType>())
        reachable.insert(type->herdMember);
    // Reachability is not traced step by step: a herd member counts even when its leader appears
    // in no dungeon. Blightsack is let through by its id, whether or not it is in the set.
    for (const EnemyType* type : Fighters())
        EXPECT_TRUE(reachable.contains(type) || type->Id() == "EnemyType/Blightsack")
            << type->Id() << " never appears in any dungeon";

    ASSERT_NE(content->data.ward, nullptr);
    EXPECT_EQ(content->data.ward->Id(), "EnemyType/Ward");
    ASSERT_NE(content->data.gauntletGate, nullptr);
    EXPECT_EQ(content->data.gauntletGate->Id(), "EnemyType/GauntletGate");
    ASSERT_NE(content->data.gauntletPillar, nullptr);
    EXPECT_EQ(content->data.gauntletPillar->Id(), "EnemyType/GauntletPillar");
    const Dungeon& tutorial = *content->data.dungeons[0];
    ASSERT_NE(tutorial.capybear, nullptr);
    ASSERT_NE(tutorial.blightMatron, nullptr);
    const auto* fortress = content->assets.Find<Dungeon>("Dungeon/Fortress");
    ASSERT_NE(fortress->sparkImp, nullptr);
    EXPECT_FALSE(fortress->sparkImp->OnKilledTraits.empty()) << "the spark imp sparks when it dies";
}

// A copy of the shipped data in a temporary folder, with one edit.
class BrokenContentTest : public ::testing::Test {
  protected:
    // Gives each test its own folder, so edits never touch the source assets or another test's
    // copy.
    BrokenContentTest() {
        // Parameterised test names hold a slash.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        // The process id keeps apart test processes running at the same time, and the test name
        // keeps apart the tests within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("marchbrute-content-test-" + std::to_string(::getpid()) + "-" + name);
        // A leftover folder with the same name must go first, since the copy below has no
        // overwrite option and would fail on files that already exist.
        std::filesystem::remove_all(folder);
        std::filesystem::copy(DataFolder, folder, std::filesystem::copy_options::recursive);
    }
    ~BrokenContentTest() override { std::filesystem::remove_all(folder); }

    // Changes only the first match, and matches raw text, so spaces and line breaks in the snippet
    // must agree with the file. The ASSERT leaves this helper but not the calling test, which
    // carries on with unedited data. The temporary output stream closes at the end of its
    // statement, so the new text is on disk before the load.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(folder / file);
        std::ostringstream text;
        text << in.rdbuf();
        std::string edited = text.str();
        const auto at = edited.find(from);
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        edited.replace(at, from.size(), to);
        std::ofstream(folder / file, std::ios::trunc) << edited;
    }

    // The message of the load that must fail.
    std::string LoadFault() {
        // No phrase check is passed, so the reported faults concern the data itself. An exception
        // of another type is not caught here and fails the test.
        try {
            LoadGameContent(folder);
        } catch (const AssetLoadError& error) {
            return error.what();
        }
        // ADD_FAILURE is used because FAIL returns without a value and cannot be used in a
        // function that returns a string.
        ADD_FAILURE() << "the broken data loaded";
        return {};
    }

    std::filesystem::path folder;
};

// One textual edit and the fragment the resulting message must contain. The snippet to replace has
// to be present in the file, and its first occurrence has to be the intended one.
struct Breakage {
    std::string name;
    std::string file;
    std::string from;
    std::string to;
    std::string expected;
};

// GoogleTest uses this to print the parameter, giving the case's name instead of a dump of the
// object's bytes.
std::ostream& operator<<(std::ostream& out, const Breakage& breakage) {
    return out << breakage.name;
}

class BrokenContentFaultTest : public BrokenContentTest,
                               public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenContentFaultTest, NamesTheFileThePlaceAndTheFault) {
    const Breakage& breakage = GetParam();
    Replace(breakage.file, breakage.from, breakage.to);
    EXPECT_THAT(LoadFault(), HasSubstr(breakage.expected));
}

// Places are JSON pointers counting from 0, so "/Caves/dungeonFloorSeeds/3/seedEnemies/0" is the
// first enemy of the fourth floor. The deck case cuts four cards and leaves 2, below the hand size
// of 3. The syntax case expects only the file name, leaving the parser's wording open. The gate
// case renames the key, and with it the id the game looks up. Case names become part of the test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shipped, BrokenContentFaultTest,
    ::testing::Values(
        Breakage{"MistypedEnemyInASeed", "dungeons/dungeons.json", "[\"EnemyType/CaveBear\"]",
                 "[\"EnemyType/CaveBare\"]",
                 "dungeons/dungeons.json at /Caves/dungeonFloorSeeds/3/seedEnemies/0: unknown "
                 "asset id \"EnemyType/CaveBare\""},
        Breakage{"TraitInTheWrongList", "enemies/beasts.json",
                 "\"onAttackedTraits\": [\"Trait/Webweaver\"]",
                 "\"onKilledTraits\": [\"Trait/Webweaver\"]",
                 "enemies/beasts.json at /CaveSpider/onKilledTraits"},
        Breakage{"DeckShorterThanTheHand", "characters/characters.json",
                 "\"Piece/ChessPawn\",\n      \"Piece/ChessPawn\",\n      "
                 "\"Piece/ChessKnight\",\n      "
                 "{ \"piece\": \"Piece/ChessBishop\", \"upgrades\": [\"Purify\"] },\n",
                 "",
                 "characters/characters.json at /Marchbrute/decklist: 2 cards are fewer than "
                 "the hand size of 3"},
        Breakage{"SyntaxError", "traits/traits.json", "\"Brawler\": {", "\"Brawler\": {{",
                 "traits/traits.json"},
        Breakage{"WardThatIsNoObstacle", "enemies/special.json", "\"isObstacle\": true,",
                 "\"isObstacle\": false,",
                 "\"EnemyType/Ward\" (left behind by \"SpawnsWards\") must have \"isObstacle\": "
                 "true"},
        Breakage{"NoGate", "enemies/special.json", "\"GauntletGate\": {", "\"GauntletGat\": {",
                 "the game needs \"EnemyType/GauntletGate\" (the victory floor's gate)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace marchbrute
