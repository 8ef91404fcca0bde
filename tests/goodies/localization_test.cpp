/*
 * Checks phrase lookup, token filling and the moments at which the tables are rebuilt. The fixture
 * gives the localization a source with English and Polish phrases; a rebuild calls its Register,
 * and Get reads what was registered. Setting the language rebuilds at once, while an edited or
 * removed source shows after the next rebuild. Tests that expect warnings hold a WarningLog, which
 * collects them.
 */
#include "goodies/localization.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "goodies/log.h"

namespace goodies {
namespace {

// A source holding fixed phrases per language.
class TableSource final : public PhraseSource {
  public:
    std::map<std::string, std::map<std::string, std::string>> byLanguage;

    void Register(Localization& localization, const std::string& primaryLanguage,
                  const std::string& defaultLanguage) override {
        for (const auto& [language, phrases] : byLanguage) {
            for (const auto& [key, text] : phrases) {
                auto& phrase = localization.GetOrCreatePhrase(key);
                // Noted for each language, so a key found in neither the primary nor the default
                // language still gets a phrase, though no text from here.
                phrase.translations.push_back({this, language});
                // A primary text overwrites a default one, and isPrimary stops a default that
                // comes later from overwriting it in turn, so the order of the languages does not
                // matter. With Polski primary and English default, Greeting ends as "Cześć" and
                // OnlyEnglish keeps "Stairs".
                if (language == primaryLanguage) {
                    phrase.text = text;
                    phrase.isPrimary = true;
                } else if (language == defaultLanguage && !phrase.isPrimary) {
                    phrase.text = text;
                }
            }
        }
    }
};

// Collects warnings while alive.
class WarningLog {
  public:
    // The listener replaces the earlier one and writes to this object, so the destructor must put
    // the earlier one back before lines goes away.
    WarningLog() {
        Log::SetQuiet(true);
        previous_ = Log::SetListener([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Warning)
                lines.emplace_back(line);
        });
    }
    ~WarningLog() {
        Log::SetListener(std::move(previous_));
        Log::SetQuiet(false);
    }
    std::vector<std::string> lines;

  private:
    Log::Listener previous_;
};

class LocalizationTest : public ::testing::Test {
  protected:
    LocalizationTest() {
        auto table = std::make_unique<TableSource>();
        table->byLanguage["English"] = {{"Greeting", "Hello"},
                                        {"Floor", "Floor {[FLOOR]} of {[FLOORS]}"},
                                        {"OnlyEnglish", "Stairs"}};
        table->byLanguage["Polski"] = {{"Greeting", "Cześć"}, {"Floor", "Piętro {[FLOOR]}"}};
        // The localization owns the table from here on; source is a plain pointer for the tests
        // that edit or remove it.
        source = &localization.AddSource(std::move(table));
        localization.RefreshTranslations();
    }

    Localization localization;
    TableSource* source = nullptr;
};

TEST_F(LocalizationTest, LooksUpTheCurrentLanguageAndFallsBackToTheDefault) {
    EXPECT_EQ(localization.CurrentLanguage(), "English");
    EXPECT_EQ(localization.Get("Greeting"), "Hello");
    localization.SetCurrentLanguage("Polski");
    EXPECT_EQ(localization.Get("Greeting"), "Cześć");
    EXPECT_EQ(localization.Get("OnlyEnglish"), "Stairs");
    EXPECT_TRUE(localization.HasPhrase("OnlyEnglish"));
}

TEST_F(LocalizationTest, AMissingKeyGivesNoTextAndOneWarningPerKey) {
    WarningLog log;
    EXPECT_EQ(localization.Get("Main/Nothing"), "");
    EXPECT_EQ(localization.Get("Main/Nothing"), "");
    EXPECT_EQ(localization.Get("Main/Other"), "");
    // Three lookups but two keys: the repeated Main/Nothing adds no second line.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "[Localization.Get] No phrase for key \"Main/Nothing\" in English");
    EXPECT_FALSE(localization.HasPhrase("Main/Nothing"));

    // A new language may lack other keys, and is warned about afresh.
    localization.SetCurrentLanguage("Polski");
    EXPECT_EQ(localization.Get("Main/Nothing"), "");
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(LocalizationTest, FillsTokensWithTheirCurrentValues) {
    localization.SetToken("FLOOR", 3);
    localization.SetToken("FLOORS", std::string_view("5"));
    EXPECT_EQ(localization.Get("Floor"), "Floor 3 of 5");
    // No rebuild follows: tokens are filled in at each Get, so the new value shows at once.
    localization.SetToken("FLOOR", -4);
    EXPECT_EQ(localization.Get("Floor"), "Floor -4 of 5");
    EXPECT_EQ(localization.Token("FLOORS"), "5");
}

TEST_F(LocalizationTest, TokensGivenWithALookupWinAndLeaveTheSharedOnesAsTheyWere) {
    localization.SetToken("FLOORS", std::string_view("5"));
    EXPECT_EQ(localization.Get("Floor", {{"FLOOR", "2"}}), "Floor 2 of 5")
        << "a name the lookup lacks comes from the shared tokens";
    // Both names are given here, so the shared 5 gives way to 3, for this lookup alone.
    EXPECT_EQ(localization.Get("Floor", {{"FLOOR", "1"}, {"FLOORS", "3"}}), "Floor 1 of 3");
    EXPECT_TRUE(localization.Token("FLOOR").empty()) << "a lookup's token is never kept";
    EXPECT_EQ(localization.Token("FLOORS"), "5");
}

TEST_F(LocalizationTest, TokenSyntaxEdgeCases) {
    WarningLog log;
    localization.SetToken("A", std::string_view("x"));
    localization.SetToken("B_2", std::string_view("{[A]}"));
    // A token is a name between {[ and ]}; B_2 counts as a name, a lower-case a does not. In the
    // fifth case the first brace is plain text, the {[A]} after it becomes x, and the last ]} is
    // kept, which gives {x]}.
    const std::pair<const char*, const char*> cases[] = {
        {"{[A]}{[A]}", "xx"},
        {"{[B_2]}", "{[A]}"},  // values are not filled again
        {"{[UNSET]}!", "!"},
        {"{[a]} {[A] {[]} {[A", "{[a]} {[A] {[]} {[A"},  // not tokens: kept as written
        {"{{[A]}]}", "{x]}"},
        {"no tokens", "no tokens"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(localization.FillTokens(text), expected) << text;
    // The single line also shows that the malformed tokens pass without a warning.
    ASSERT_EQ(log.lines.size(), 1u) << "an unset token is warned about once";
    EXPECT_EQ(log.lines[0], "[Localization.FillTokens] The token UNSET is not set");
}

TEST_F(LocalizationTest, EveryRebuildRaisesRefreshed) {
    // The handler looks up a phrase during the raise, so the new tables must be complete before
    // Refreshed is raised.
    std::vector<std::string> seen;
    auto subscription =
        localization.Refreshed.Subscribe([&] { seen.push_back(localization.Get("Greeting")); });
    localization.SetCurrentLanguage("Polski");
    // Setting the language already in use rebuilds and raises as well, hence the second "Cześć".
    localization.SetCurrentLanguage("Polski");
    source->byLanguage["Polski"]["Greeting"] = "Dzień dobry";
    localization.RefreshTranslations();
    EXPECT_EQ(seen, (std::vector<std::string>{"Cześć", "Cześć", "Dzień dobry"}));
}

TEST_F(LocalizationTest, RemovingTheSourcesEmptiesTheTablesOnTheNextRebuild) {
    localization.RemoveSource(*source);
    EXPECT_EQ(localization.SourceCount(), 0u);
    EXPECT_TRUE(localization.HasPhrase("Greeting")) << "tables change only when rebuilt";
    // The rebuild starts from empty tables and does not add to the old ones, so phrases without a
    // source disappear.
    localization.RefreshTranslations();
    EXPECT_FALSE(localization.HasPhrase("Greeting"));
}

}  // namespace
}  // namespace goodies
