/*
 * Checks how LanguageLoader picks a language, fills a Localization from an English base table plus
 * translation tables, and recovers when a table is absent or broken. Most tests put a choice in
 * the in-memory store, build a loader through MakeLoader, and then call SetupFromAssets, or Load
 * when a system language should take part. Results are read back from the fixture's localization,
 * store and captured log lines. Logging and the spacing rules in core::Strings are shared by the
 * whole process, so the fixture replaces or resets them around each test.
 */
#include "game/language_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "support/in_memory_preference_store.h"

namespace marchbrute {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// One constant serves as asset name, stored choice and expected current language, because a
// language is identified by its own native name and the three must match exactly.
const std::string japanese = "\u65e5\u672c\u8a9e";

// Gives Load a fixed device language, so the first-launch choice does not depend on the machine
// that runs the tests.
class FixedSystemLanguage final : public SystemLanguage {
  public:
    explicit FixedSystemLanguage(DeviceLanguage language) : language_(language) {}
    DeviceLanguage Current() const override { return language_; }

  private:
    DeviceLanguage language_;
};

// Owns its text, since the listener receives a string_view that need not outlive the call.
struct LogLine {
    goodies::LogLevel level;
    std::string text;
};

// Each test gets a fresh localization, store and log, so a language stored by one test cannot
// influence the next.
class LanguageLoaderTest : public ::testing::Test {
  protected:
    LanguageLoaderTest() {
        goodies::Log::SetQuiet(true);
        // The lambda captures this, so it must be uninstalled before the fixture's members go
        // away. SetListener hands back the listener it replaces, which is kept for the destructor.
        previousListener =
            goodies::Log::SetListener([this](goodies::LogLevel level, std::string_view line) {
                log.push_back({level, std::string(line)});
            });
    }
    ~LanguageLoaderTest() override {
        // The destructor body runs before the members are destroyed, so no log line can reach the
        // log vector after it is gone.
        goodies::Log::SetListener(std::move(previousListener));
        goodies::Log::SetQuiet(false);
        // A test may end in Japanese, which turns spaces off in static state. Loading the English
        // rule here keeps later tests from inheriting that.
        core::Strings::ToggleSpacesForLanguage("English");
    }

    // The loader works on the fixture's own localization and preference, which is why tests can
    // inspect the outcome without asking the loader.
    LanguageLoader MakeLoader(std::vector<LanguageAsset> assets) {
        return LanguageLoader(localization, preference, english, std::move(assets), "en");
    }

    // Filtering by level lets a test demand the exact error lines without also listing the
    // informational ones. Arrival order is kept.
    std::vector<std::string> Lines(goodies::LogLevel level) const {
        std::vector<std::string> lines;
        for (const auto& line : log) {
            if (line.level == level)
                lines.push_back(line.text);
        }
        return lines;
    }

    // Farewell has no counterpart in the assets below, so looking it up under another language
    // exercises the fallback to English.
    const std::string english = "Greeting,Hello\nFarewell,Goodbye\n";
    const std::vector<LanguageAsset> assets{
        {"Svenska", "Greeting,Hej\n"},
        {"Polski", "Greeting,Cze\u015b\u0107\n"},
        {japanese, "Greeting,\u3053\u3093\u306b\u3061\u306f\n"},
        {"Fran\u00e7ais", "Greeting,\"Bonjour, \u00e7a va\u00a0?\"\n"},
    };

    goodies::Localization localization;
    // Must be declared before preference, which is built from it; members are initialised in
    // declaration order.
    fakes::InMemoryPreferenceStore store;
    StoredLanguagePreference preference{store};
    std::vector<LogLine> log;
    goodies::Log::Listener previousListener;
};

// The expected order treats an accented letter like its base letter: "éclair" precedes "Eesti"
// because c comes before e in second place. The Russian name begins with a Latin P, so it lands
// right after "Polski" instead of behind all Latin names.
TEST_F(LanguageLoaderTest, OffersEnglishFirstThenTheAssetsInCollationOrder) {
    auto loader = MakeLoader({{"Zulu", ""},
                              {"\u00e9clair", ""},
                              {"Eesti", ""},
                              {"apple", ""},
                              {"\ud55c\uad6d\uc5b4", ""},
                              {"\u65e5\u672c\u8a9e", ""},
                              {"P\u0443\u0441\u0441\u043a\u0438\u0439", ""},
                              {"Polski", ""}});
    loader.SetupFromAssets();
    // Byte order would put every capital before "apple" and Korean after Japanese.
    EXPECT_THAT(loader.Languages(),
                ElementsAre("English", "apple", "\u00e9clair", "Eesti", "Polski",
                            "P\u0443\u0441\u0441\u043a\u0438\u0439", "Zulu", "\ud55c\uad6d\uc5b4",
                            "\u65e5\u672c\u8a9e"));
}

// Both assets are called Polski, yet the name is listed once and Greeting comes from the second
// table.
TEST_F(LanguageLoaderTest, ALaterAssetOfTheSameNameWins) {
    store.SetString("Language", "Polski");
    auto loader = MakeLoader({{"Polski", "Greeting,stary"}, {"Polski", "Greeting,nowy"}});
    loader.SetupFromAssets();
    EXPECT_THAT(loader.Languages(), ElementsAre("English", "Polski"));
    EXPECT_EQ(localization.Get("Greeting"), "nowy");
}

// An English device maps to no translation name, so nothing is stored and the single source is the
// base table.
TEST_F(LanguageLoaderTest, EnglishUsesTheBaseTableAndLoadsNothingElse) {
    auto loader = MakeLoader(assets);
    loader.Load(FixedSystemLanguage(DeviceLanguage::English));
    EXPECT_FALSE(preference.IsLanguageSet());
    EXPECT_EQ(localization.CurrentLanguage(), "English");
    EXPECT_EQ(localization.Get("Greeting"), "Hello");
    EXPECT_EQ(localization.SourceCount(), 1u);
    EXPECT_TRUE(core::Strings::UsesSpaces());
}

// With no stored choice, Load maps Swedish to "Svenska" and writes that name to the store, so the
// next launch finds it as the chosen language.
TEST_F(LanguageLoaderTest, AFirstLaunchTakesATranslatedSystemLanguage) {
    auto loader = MakeLoader(assets);
    loader.Load(FixedSystemLanguage(DeviceLanguage::Swedish));
    EXPECT_EQ(store.GetString("Language"), "Svenska");
    EXPECT_EQ(localization.CurrentLanguage(), "Svenska");
    EXPECT_EQ(localization.Get("Greeting"), "Hej");
    EXPECT_EQ(localization.Get("Farewell"), "Goodbye") << "untranslated keys fall back to English";
    EXPECT_THAT(
        Lines(goodies::LogLevel::Information),
        ElementsAre("[LanguageLoader.SetupFromAssets] Language Svenska loaded successfuly!"));
}

// Finnish has no mapped name. English is shown but the preference stays unset, unlike the case of
// a mapped language whose asset is absent, which stores English.
TEST_F(LanguageLoaderTest, ASystemLanguageWithoutTranslationLeavesEnglishUnset) {
    auto loader = MakeLoader(assets);
    loader.Load(FixedSystemLanguage(DeviceLanguage::Finnish));
    EXPECT_FALSE(preference.IsLanguageSet());
    EXPECT_EQ(localization.CurrentLanguage(), "English");
}

// A stored "English" is a real choice and differs from an unset preference: the Polish device
// would otherwise select the Polski asset, which is present here.
TEST_F(LanguageLoaderTest, AChosenLanguageBeatsTheSystemLanguage) {
    store.SetString("Language", "English");
    auto loader = MakeLoader(assets);
    loader.Load(FixedSystemLanguage(DeviceLanguage::Polish));
    EXPECT_EQ(localization.CurrentLanguage(), "English");
    EXPECT_EQ(store.GetString("Language"), "English");
}

// Korean maps to a name, but the asset list has no such entry. The loader logs an error and
// overwrites the stored name with English.
TEST_F(LanguageLoaderTest, AMappedSystemLanguageWithoutAssetFallsBackToEnglish) {
    auto loader = MakeLoader(assets);
    loader.Load(FixedSystemLanguage(DeviceLanguage::Korean));
    EXPECT_THAT(Lines(goodies::LogLevel::Error),
                ElementsAre("[LanguageLoader.SetupFromAssets] Trying to load language "
                            "\ud55c\uad6d\uc5b4 but asset not detected"));
    EXPECT_EQ(store.GetString("Language"), "English");
    EXPECT_EQ(localization.CurrentLanguage(), "English");
}

TEST_F(LanguageLoaderTest, AMalformedAssetIsLoggedAndTheGameGoesOnInEnglish) {
    const std::pair<std::string, std::string> malformed[] = {
        {"Greeting,Cze\u015b\u0107\nbroken line\n",
         "The specified CSV file contained an invalid entry on line 1 broken line"},
        // A quote never closed would otherwise turn the rest of the table into one phrase.
        {"Farewell,\"Do widzenia\nGreeting,Cze\u015b\u0107\n",
         "The specified CSV file ended inside the quoted entry \"Farewell\" that began on line "
         "0"},
    };
    for (const auto& [table, fault] : malformed) {
        // Both tables run in one fixture, so lines from the previous round would break the exact
        // match on errors.
        log.clear();
        // The previous round reset the stored language to English, so Polski has to be chosen
        // again or the second table would never be tried.
        store.SetString("Language", "Polski");
        auto loader = MakeLoader({{"Polski", table}});
        loader.SetupFromAssets();
        EXPECT_THAT(Lines(goodies::LogLevel::Error),
                    ElementsAre("[LanguageLoader.SetupFromAssets] Trying to load language Polski "
                                "but encountered exception. Resetting to English\n" +
                                fault));
        EXPECT_THAT(Lines(goodies::LogLevel::Information), ::testing::IsEmpty())
            << "no success claimed";
        EXPECT_EQ(store.GetString("Language"), "English");
        EXPECT_EQ(localization.CurrentLanguage(), "English");
        EXPECT_EQ(localization.Get("Greeting"), "Hello");
        EXPECT_EQ(localization.Get("Farewell"), "Goodbye");
        EXPECT_TRUE(core::Strings::UsesSpaces());
    }
}

// Runs the same loader twice, Japanese and then English, to show that the second setup undoes both
// the translation table and the spacing rules of the first.
TEST_F(LanguageLoaderTest, ALanguageWithoutSpacesChangesSpacingUntilEnglishIsLoadedAgain) {
    store.SetString("Language", japanese);
    auto loader = MakeLoader(assets);
    int refreshes = 0;
    auto subscription = localization.Refreshed.Subscribe([&] { ++refreshes; });
    loader.SetupFromAssets();
    EXPECT_EQ(localization.CurrentLanguage(), japanese);
    EXPECT_EQ(localization.Get("Greeting"), "\u3053\u3093\u306b\u3061\u306f");
    EXPECT_EQ(core::Strings::SpaceIfApplicable(), "");
    EXPECT_EQ(core::Strings::AppropriateDash(), "\uff0f");
    // A lower bound is enough: setup may refresh more than once, but texts must be told at least
    // once.
    EXPECT_GE(refreshes, 1) << "texts on screen are told to refresh";

    // The next scene load, after the settings screen chose English.
    preference.SetLanguage("English");
    // The source count drops back to 1 here, so the Japanese table added by the first setup has
    // been removed and not merely hidden.
    loader.SetupFromAssets();
    EXPECT_EQ(localization.CurrentLanguage(), "English");
    EXPECT_EQ(localization.SourceCount(), 1u) << "a reload does not stack tables";
    EXPECT_EQ(core::Strings::SpaceIfApplicable(), " ");
    EXPECT_EQ(core::Strings::AppropriateDash(), " - ");
}

// The phrase contains a comma and is quoted in the table; the lookup must return it whole and
// without the enclosing quotes.
TEST_F(LanguageLoaderTest, LoadsAQuotedPhraseHoldingTheDelimiter) {
    store.SetString("Language", "Fran\u00e7ais");
    auto loader = MakeLoader(assets);
    loader.SetupFromAssets();
    EXPECT_EQ(localization.Get("Greeting"), "Bonjour, \u00e7a va\u00a0?");
    EXPECT_TRUE(Lines(goodies::LogLevel::Error).empty());
}

// Chinese without a stated script shares the simplified name. Languages with no translation, and
// English itself, give an empty optional, which Load treats as no choice.
TEST_F(LanguageLoaderTest, MapsEverySystemLanguageTheGameTranslates) {
    const std::pair<DeviceLanguage, const char*> mapped[] = {
        {DeviceLanguage::Spanish, "Castellano"},
        {DeviceLanguage::Danish, "Dansk"},
        {DeviceLanguage::French, "Fran\u00e7ais"},
        {DeviceLanguage::Italian, "Italiano"},
        {DeviceLanguage::Hungarian, "Magyar"},
        {DeviceLanguage::Polish, "Polski"},
        {DeviceLanguage::Portuguese, "Portugu\u00eas brasileiro"},
        {DeviceLanguage::Russian, "P\u0443\u0441\u0441\u043a\u0438\u0439"},
        {DeviceLanguage::SerboCroatian, "Srpski (latinica)"},
        {DeviceLanguage::Swedish, "Svenska"},
        {DeviceLanguage::Korean, "\ud55c\uad6d\uc5b4"},
        {DeviceLanguage::Japanese, "\u65e5\u672c\u8a9e"},
        {DeviceLanguage::Chinese, "\u7b80\u4f53\u4e2d\u6587"},
        {DeviceLanguage::ChineseSimplified, "\u7b80\u4f53\u4e2d\u6587"},
        {DeviceLanguage::ChineseTraditional, "\u7e41\u9ad4\u4e2d\u6587"},
    };
    // The optional is compared with the name directly, so an empty result fails the check as well
    // as a wrong name.
    for (const auto& [device, name] : mapped)
        EXPECT_EQ(LanguageLoader::LanguageForSystem(device), name) << name;
    // The Russian name starts with a Latin capital P, as its asset does.
    EXPECT_EQ(LanguageLoader::LanguageForSystem(DeviceLanguage::Russian)->front(), 'P');
    for (auto other : {DeviceLanguage::English, DeviceLanguage::Finnish, DeviceLanguage::German,
                       DeviceLanguage::Unknown})
        EXPECT_FALSE(LanguageLoader::LanguageForSystem(other).has_value());
}

// Reads the real text folder, so it fails if the Japanese table is renamed or stops parsing.
// English must not appear among the assets, because it is the base table and the loader lists it
// first by itself.
TEST_F(LanguageLoaderTest, ReadsTheShippedTextFolder) {
    const auto folder = LanguageLoader::TextFolder(MARCHBRUTE_SOURCE_ASSETS);
    std::vector<std::string> names;
    for (const auto& asset : LanguageLoader::ReadLanguageAssets(folder))
        names.push_back(asset.name);
    EXPECT_THAT(names, ::testing::Contains(japanese));
    EXPECT_THAT(names, ::testing::Not(::testing::Contains("English")));

    store.SetString("Language", japanese);
    auto loader = LanguageLoader::FromFolder(localization, preference, folder, "en");
    loader.SetupFromAssets();
    EXPECT_EQ(loader.Languages().front(), "English");
    EXPECT_EQ(localization.CurrentLanguage(), japanese);
    EXPECT_TRUE(Lines(goodies::LogLevel::Error).empty());
}

// A folder that cannot be read must not throw. The count pins two error lines without tying the
// test to their wording.
TEST_F(LanguageLoaderTest, AMissingTextFolderLeavesOnlyEnglishAndSaysSo) {
    auto loader =
        LanguageLoader::FromFolder(localization, preference, "/nonexistent/marchbrute/text");
    loader.SetupFromAssets();
    EXPECT_THAT(loader.Languages(), ElementsAre("English"));
    EXPECT_EQ(Lines(goodies::LogLevel::Error).size(), 2u);
}

}  // namespace
}  // namespace marchbrute
