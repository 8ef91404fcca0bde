// The English table must hold every phrase key the code uses. Keys reach the code in two ways,
// and both are checked here:
// - as string literals in the sources ("TileInfo/NoDamage", "Piece/Promotes"): every literal
//   under src/ shaped like a key of a phrase family is looked up; a literal with a "{}" or "{0}"
//   placeholder is a format, expanded with the values listed in formatValues below;
// - built from a family prefix and a name ("Main/" + name, id + "Flavor"): those keys are
//   listed in requiredKeys below, next to the code that builds them.
// Keys of the authored data assets (pieces, characters, enemies) are checked by loading the
// game data with the English table as the asset database's phrase check.
//
// The shipped translations are checked against the English table too: every English key and no
// other (a typo would never be shown), the same tokens and the same rich-text tags.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/upgrade.h"
#include "game/data/asset_kinds.h"
#include "game/data/asset_load_error.h"
#include "game/language_loader.h"
#include "game/language_runtime_csv.h"

namespace marchbrute {
namespace {

namespace fs = std::filesystem;

const fs::path sourceRoot = fs::path(MARCHBRUTE_SOURCE_ASSETS).parent_path();

std::string ReadFile(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The string literals of a C++ source, outside comments and character literals.
std::vector<std::string> StringLiterals(const std::string& source) {
    std::vector<std::string> literals;
    std::size_t i = 0;
    const auto n = source.size();
    while (i < n) {
        const char c = source[i];
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            i = source.find('\n', i);
            if (i == std::string::npos)
                break;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            i = source.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            i += 2;
        } else if (c == 'R' && i + 1 < n && source[i + 1] == '"') {
            const auto open = source.find('(', i + 2);
            if (open == std::string::npos)
                break;
            const std::string close = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const auto end = source.find(close, open + 1);
            if (end == std::string::npos)
                break;
            literals.push_back(source.substr(open + 1, end - open - 1));
            i = end + close.size();
        } else if (c == '"' ||
                   (c == '\'' &&
                    (i == 0 || !std::isalnum(static_cast<unsigned char>(source[i - 1]))))) {
            std::string literal;
            ++i;
            while (i < n && source[i] != c) {
                if (source[i] == '\\' && i + 1 < n)
                    ++i;
                literal += source[i];
                ++i;
            }
            if (c == '"')
                literals.push_back(literal);
            ++i;
        } else {
            ++i;
        }
    }
    return literals;
}

const std::regex keyShape(
    "(PlayerType|Dungeon|EnemyType|Piece|Trait|UnitMovementRule|Upgrade|Chain|Main|Menu|Settings|"
    "Keys|Tutorial|Mobile|Shop|TileInfo|Credits)/[A-Za-z0-9_/{}]*[A-Za-z0-9_}]");

std::vector<std::string> UpgradeNames() {
    std::vector<std::string> names;
    for (auto upgrade : goodies::EnumTraits<core::Upgrade>::values)
        names.emplace_back(core::UpgradeName(upgrade));
    return names;
}

std::vector<std::string> ChainLevels() {
    std::vector<std::string> levels;
    for (int chain = 0; chain <= 10; ++chain)
        levels.push_back(std::to_string(chain));
    return levels;
}

const std::vector<std::string> fpsModes{"VSync1", "VSync2", "VSync3"};
const std::vector<std::string> screenModes{"ExclusiveFullScreen", "FullScreenWindow", "Windowed"};
const std::vector<std::string> rebindableActions{"SelectCard1", "SelectCard2", "SelectCard3",
                                                 "EndTurn", "HeroAction"};

// The values each format key is filled with, keyed by the format with "{}" as placeholder.
const std::map<std::string, std::vector<std::string>> formatValues{
    {"Upgrade/{}", UpgradeNames()},    {"Upgrade/{}Description", UpgradeNames()},
    {"Chain/{}", ChainLevels()},       {"Chain/{}Description", ChainLevels()},
    {"Settings/FPSMode/{}", fpsModes}, {"Settings/ScreenMode/{}", screenModes},
    {"Keys/{}", rebindableActions},
};

std::string Expand(const std::string& format, const std::string& value) {
    const auto at = format.find("{}");
    return format.substr(0, at) + value + format.substr(at + 2);
}

// Keys the code builds from a prefix and a name, so no literal shows them whole.
std::vector<std::string> RequiredKeys() {
    std::vector<std::string> keys{"PlayerType/NeedsUnlock",
                                  "Piece/Promotes",
                                  "Piece/Demotes",
                                  "Upgrade/Life",
                                  "Upgrade/LifeDescription",
                                  "Mobile/Tutorial/1_Welcome",
                                  "Settings/Yes",
                                  "Settings/No"};
    // Ids the code names, with the texts every asset of their kind has.
    for (std::string id : {"PlayerType/Marchbrute", "PlayerType/KnightTemplar", "PlayerType/Shogun",
                           "PlayerType/Berserker", "PlayerType/Cleric", "PlayerType/Nomad"}) {
        for (std::string suffix : {"", "Flavor", "Rules"})
            keys.push_back(id + suffix);
    }
    for (std::string id : {"Dungeon/Tutorial", "Dungeon/Caves", "Dungeon/Fortress"}) {
        for (std::string suffix : {"", "Flavor"})
            keys.push_back(id + suffix);
    }
    for (std::string suffix : {"", "Flavor", "Rules"})
        keys.push_back("EnemyType/Ward" + suffix);
    for (std::string suffix : {"", "Description"})
        keys.push_back("Piece/ChessKnight" + suffix);
    // Families looked up by name.
    const std::map<std::string, std::vector<std::string>> families{
        {"Main/",
         {"FloorGauntletMessage", "FloorMessage", "GameOver", "GameOverGauntlet", "NextFloorInfo",
          "NextFloorInfoFinal", "RunInfo", "RunInfoGauntlet", "RunInfoShop", "RunInfoVictory",
          "TotalDamage", "TotalKills", "TotalTurns", "UnlockedChain", "UnlockedCharacters"}},
        {"Menu/",
         {"ChainHint", "ClickAgain", "ContinueInfo", "ContinueInfoGauntlet", "ContinueInfoShop",
          "ContinueInfoVictory", "DungeonConquered", "DungeonNotConquered"}},
        {"Tutorial/",
         {"2_Damage", "3_Promotion", "4_Loot", "5_Shop", "6_Upgrades", "7_Final", "7_FinalGamepad",
          "8_Notches", "AvoidedDeath"}},
        {"Shop/", {"BuyingInstructionGold", "UpgradeInfo"}},
        {"TileInfo/", {"DamageWithBlight", "DamageWithoutBlight", "NoDamage", "Portal", "Stairs"}},
        {"Credits/",
         {"Art", "Design_Programming", "Music_Sound", "Thanks", "ThanksFeedback", "Tools",
          "Translation"}},
    };
    for (const auto& [prefix, names] : families) {
        for (const auto& name : names)
            keys.push_back(prefix + name);
    }
    for (const auto& [format, values] : formatValues) {
        for (const auto& value : values)
            keys.push_back(Expand(format, value));
    }
    return keys;
}

std::vector<LanguageRuntimeCSV::Entry> LoadTable(const fs::path& path) {
    // Every shipped table is read the way the loader reads it: comma-delimited.
    return LanguageRuntimeCSV::ParseDelimited(ReadFile(path), ',');
}

std::map<std::string, std::string> EnglishTable() {
    std::map<std::string, std::string> table;
    for (auto& entry : LoadTable(LanguageLoader::TextFolder(MARCHBRUTE_SOURCE_ASSETS) /
                                 LanguageLoader::englishFileName))
        table.emplace(entry.Name, entry.Text);
    return table;
}

std::set<std::string> Tokens(const std::string& text) {
    static const std::regex token("\\{\\[([A-Z0-9_]+)\\]\\}");
    std::set<std::string> tokens;
    for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it)
        tokens.insert((*it)[1]);
    return tokens;
}

// The rich-text tags of a phrase, in any order ("<b>", "</b>", "<sprite=...>", spacers).
std::multiset<std::string> Tags(const std::string& text) {
    static const std::regex tag("<[^<>]+>");
    std::multiset<std::string> tags;
    for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it)
        tags.insert(it->str());
    return tags;
}

std::string PathText(const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

TEST(PhraseKeyScanner, FindsKeysInStringLiteralsOnly) {
    const std::string source = R"cpp(
        // "Main/InAComment"
        /* "Main/InABlock" */
        auto a = Get("TileInfo/NoDamage");
        char quote = '"';
        auto b = "Chain/{0}";
        auto c = R"x(Shop/UpgradeInfo)x";
        auto d = "escaped \" quote";
        int e = 1'000;
        auto f = "Menu/ClickAgain";
    )cpp";
    EXPECT_EQ(StringLiterals(source),
              (std::vector<std::string>{"TileInfo/NoDamage", "Chain/{0}", "Shop/UpgradeInfo",
                                        "escaped \" quote", "Menu/ClickAgain"}));
    EXPECT_TRUE(std::regex_match("Upgrade/{}Description", keyShape));
    EXPECT_FALSE(std::regex_match("Piece/", keyShape)) << "a bare prefix is not a key";
    EXPECT_FALSE(std::regex_match("pieces/chess-knight", keyShape));
}

TEST(PhraseKeys, EveryKeyTheCodeUsesHasAnEnglishPhrase) {
    const auto english = EnglishTable();
    ASSERT_FALSE(english.empty());

    std::map<std::string, std::string> used;  // key -> where it is used
    std::size_t literalKeys = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot / "src")) {
        const auto& path = entry.path();
        if (path.extension() != ".h" && path.extension() != ".cpp")
            continue;
        // The platform layer and the input layer name input actions "Main/<action>" after
        // their action map; they look up no phrases by literal.
        const auto relative = fs::relative(path, sourceRoot).generic_string();
        if (relative.starts_with("src/engine/") || relative.starts_with("src/input/"))
            continue;
        for (auto literal : StringLiterals(ReadFile(path))) {
            if (!std::regex_match(literal, keyShape))
                continue;
            ++literalKeys;
            for (auto at = literal.find("{0}"); at != std::string::npos; at = literal.find("{0}"))
                literal.replace(at, 3, "{}");
            if (literal.find('{') == std::string::npos) {
                used.emplace(literal, relative);
                continue;
            }
            const auto values = formatValues.find(literal);
            if (values == formatValues.end()) {
                ADD_FAILURE() << relative << " uses the format key \"" << literal
                              << "\": list the values it is filled with in formatValues";
                continue;
            }
            for (const auto& value : values->second)
                used.emplace(Expand(literal, value), relative);
        }
    }
    EXPECT_GT(literalKeys, 0u) << "the scan found no phrase keys at all";
    for (const auto& key : RequiredKeys())
        used.emplace(key, "the families the code builds keys for");

    for (const auto& [key, where] : used) {
        const auto phrase = english.find(key);
        EXPECT_TRUE(phrase != english.end() && !phrase->second.empty())
            << "\"" << key << "\" (used in " << where << ") has no English phrase";
    }
}

TEST(PhraseKeys, EveryAuthoredAssetHasItsEnglishPhrases) {
    const auto english = EnglishTable();
    try {
        LoadGameData(fs::path(MARCHBRUTE_SOURCE_ASSETS) / "data",
                     [&](std::string_view key) { return english.contains(std::string(key)); });
    } catch (const AssetLoadError& error) {
        FAIL() << error.what();
    }
}

// Every shipped table, whoever adds it: it loads as the game loads it, holds every English key
// once and nothing else, and each phrase fills the same tokens and carries the same rich-text
// tags as its English phrase (a lost "</b>" would make the rest of a tooltip bold, a lost
// sprite would drop an icon from a card).
TEST(PhraseKeys, EveryTranslationMatchesTheEnglishTable) {
    const auto english = EnglishTable();
    const auto folder = LanguageLoader::TextFolder(MARCHBRUTE_SOURCE_ASSETS);
    std::size_t languages = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".csv" ||
            entry.path().filename() == LanguageLoader::englishFileName)
            continue;
        ++languages;
        const auto language = PathText(entry.path().stem());
        std::vector<LanguageRuntimeCSV::Entry> table;
        try {
            table = LoadTable(entry.path());
        } catch (const CsvFormatError& error) {
            ADD_FAILURE() << language << " does not load: " << error.what();
            continue;
        }
        std::set<std::string> seen;
        for (const auto& [key, text] : table) {
            EXPECT_TRUE(seen.insert(key).second) << language << " has \"" << key << "\" twice";
            const auto phrase = english.find(key);
            if (phrase == english.end()) {
                ADD_FAILURE() << language << " translates \"" << key
                              << "\", which the English table does not have";
                continue;
            }
            EXPECT_FALSE(text.empty() && !phrase->second.empty())
                << language << " \"" << key << "\" is empty";
            EXPECT_EQ(Tokens(text), Tokens(phrase->second))
                << language << " \"" << key << "\" fills other tokens than English";
            EXPECT_EQ(Tags(text), Tags(phrase->second))
                << language << " \"" << key << "\" has other rich-text tags than English:\n"
                << text;
        }
        for (const auto& [key, text] : english)
            EXPECT_TRUE(seen.contains(key)) << language << " lacks \"" << key << "\"";
    }
    EXPECT_GE(languages, 2u);
}

TEST(PhraseKeys, TheEnglishTableHasEachKeyOnce) {
    std::set<std::string> seen;
    for (const auto& entry : LoadTable(LanguageLoader::TextFolder(MARCHBRUTE_SOURCE_ASSETS) /
                                       LanguageLoader::englishFileName))
        EXPECT_TRUE(seen.insert(entry.Name).second) << "\"" << entry.Name << "\" twice";
}

}  // namespace
}  // namespace marchbrute
