/*
 * Pins down the text formats LanguageRuntimeCSV accepts and how its entries reach a Localization.
 * The parsing tests call the static ParseDelimited and ParseLegacy directly and compare entries or
 * error messages. The source tests add a LanguageRuntimeCSV to a Localization, set its Language,
 * and then call LoadFromText, in that order, because a source without a language ignores its text.
 * Lookups then go through the Localization, where the current language decides which entries are
 * registered.
 */
#include "game/language_runtime_csv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goodies/localization.h"

namespace marchbrute {
namespace {

using Entry = LanguageRuntimeCSV::Entry;
using Entries = std::vector<Entry>;

// The name becomes part of the generated test's name, so it must be unique and made of letters and
// digits only.
struct CsvCase {
    const char* name;
    std::string text;
    Entries expected;
};

class DelimitedParsing : public ::testing::TestWithParam<CsvCase> {};

TEST_P(DelimitedParsing, GivesTheExpectedEntries) {
    EXPECT_EQ(LanguageRuntimeCSV::ParseDelimited(GetParam().text, ','), GetParam().expected);
}

// The carriage return case mixes "\r\n", a lone "\r" and "\n\r", and each must count as one line
// break. If "\n\r" counted as two, it would form a blank line and turn into a spacer, joining C
// and D into one entry.
INSTANTIATE_TEST_SUITE_P(
    TrickyTables, DelimitedParsing,
    ::testing::Values(
        CsvCase{"PlainEntries", "A,one\nB,two", {{"A", "one"}, {"B", "two"}}},
        CsvCase{"FurtherDelimitersStayInTheText", "A,one, two, three", {{"A", "one, two, three"}}},
        CsvCase{"QuotedTextAcrossThreeLines",
                "A,\"first\nsecond\nthird\"\nB,next",
                {{"A", "first\nsecond\nthird"}, {"B", "next"}}},
        CsvCase{"DoubledQuoteInsideAMultiLineText",
                "A,\"He said \"\"go\"\"\nand left\"",
                {{"A", "He said \"go\"\nand left"}}},
        CsvCase{"QuotedKeyLosesItsQuotes", "\"A\",one", {{"A", "one"}}},
        CsvCase{"BlankLineInAQuotedPhraseBecomesASpacer",
                "A,\"top\n\nbottom\"",
                {{"A", "top<style=\"Spacer\">bottom"}}},
        CsvCase{"TrailingLineFeedIsHarmless", "A,one\nB,two\n", {{"A", "one"}, {"B", "two"}}},
        CsvCase{"CarriageReturnsOfEveryKind",
                "A,one\r\nB,two\rC,three\n\rD,four",
                {{"A", "one"}, {"B", "two"}, {"C", "three"}, {"D", "four"}}},
        CsvCase{"EmptyTextAndQuotedEmptyText", "A,\nB,\"\"", {{"A", ""}, {"B", ""}}},
        CsvCase{"DuplicateKeysAreAllKept", "A,first\nA,second", {{"A", "first"}, {"A", "second"}}},
        // A blank line turns into a spacer before the lines are split, so a quoted text
        // followed by a blank line swallows the next entry.
        CsvCase{"BlankLineInsideQuotesSwallowsTheNextEntry",
                "A,\"one\n\nB,two\"",
                {{"A", "one<style=\"Spacer\">B,two"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Commas are plain text in a semicolon table. Only the first semicolon outside the key splits the
// line, so "x;y" stays whole, and quotes are dropped from key and text alike.
TEST(LanguageRuntimeCsvParsing, SemicolonTablesSplitAtTheFirstSemicolon) {
    EXPECT_EQ(LanguageRuntimeCSV::ParseDelimited("A;one, two; three\n\"B\";\"x;y\"", ';'),
              (Entries{{"A", "one, two; three"}, {"B", "x;y"}}));
}

TEST(LanguageRuntimeCsvParsing, ALineWithoutDelimiterFailsOnItsLineNumberedFromZero) {
    try {
        LanguageRuntimeCSV::ParseDelimited("A,one\nB,two\nno delimiter here\nC,three", ',');
        FAIL() << "the table should have been refused";
    } catch (const CsvFormatError& error) {
        EXPECT_STREQ(error.what(),
                     "The specified CSV file contained an invalid entry on line 2 no delimiter "
                     "here");
    }
}

TEST(LanguageRuntimeCsvParsing, AnEmptyLineBeforeTheLastIsAnInvalidEntry) {
    // Two line feeds make a spacer; a lone empty first line has no delimiter.
    EXPECT_THROW(LanguageRuntimeCSV::ParseDelimited("\nA,one", ','), CsvFormatError);
}

// The two line feeds become a spacer first, leaving the single line A,one<style="Spacer">B,two.
// Its text now holds two quotes but does not start and end with them, so it is refused.
TEST(LanguageRuntimeCsvParsing, ABlankLineBetweenPlainEntriesFailsTheLoad) {
    // The spacer's own quotes make the joined text look quoted without enclosing it.
    EXPECT_THROW(LanguageRuntimeCSV::ParseDelimited("A,one\n\nB,two", ','), CsvFormatError);
}

// Quotes inside a phrase are refused even when they pair up. This message ends at the line number
// and does not repeat the line's text, unlike the one for an absent delimiter.
TEST(LanguageRuntimeCsvParsing, BalancedQuotesMustEncloseTheText) {
    try {
        LanguageRuntimeCSV::ParseDelimited("A,one\nB,say \"hi\" twice", ',');
        FAIL() << "the table should have been refused";
    } catch (const CsvFormatError& error) {
        EXPECT_STREQ(error.what(), "The specified CSV file contained an invalid entry on line 1");
    }
}

TEST(LanguageRuntimeCsvParsing, ATableEndingInsideAnOpenQuoteFailsNamingWhereItOpened) {
    // Left open, the quote would silently turn the rest of the table into one phrase.
    for (const char* text : {"A,one\nB,\"open\nC,three\nD,four", "A,one\nB,\"open\nC,three\n"}) {
        try {
            LanguageRuntimeCSV::ParseDelimited(text, ',');
            // ADD_FAILURE records the failure without leaving the test, so the other table is
            // still tried.
            ADD_FAILURE() << "the table should have been refused: " << text;
        } catch (const CsvFormatError& error) {
            EXPECT_STREQ(error.what(),
                         "The specified CSV file ended inside the quoted entry \"B\" that began "
                         "on line 1");
        }
    }
}

// Spaces around key and text are trimmed, a written \n becomes a line feed, and only the last
// comment is cut: "First\nSecond // a // b" keeps "// a". Lines without an equals sign are skipped
// silently, where ParseDelimited would throw.
TEST(LanguageRuntimeCsvParsing, LegacyLinesWithCommentsAndLineBreaks) {
    const auto entries = LanguageRuntimeCSV::ParseLegacy(
        "  Main/GameOver  =  Game over // shown in red \r\n"
        "\n"
        "not an entry\n"
        "Tutorial/Step = First\\nSecond // a // b\n"
        "Url = http://x // kept up to the last comment\n");
    EXPECT_EQ(entries, (Entries{{"Main/GameOver", "Game over"},
                                {"Tutorial/Step", "First\nSecond // a"},
                                {"Url", "http://x"}}));
}

class LanguageRuntimeCsvSource : public ::testing::Test {
  protected:
    goodies::Localization localization;
};

// Both entries are kept as translations of the key, but Get returns the first. This is the reverse
// of LanguageLoader, where the later of two assets with the same name wins.
TEST_F(LanguageRuntimeCsvSource, TheFirstOccurrenceOfAKeyWins) {
    auto& source = localization.AddSource(std::make_unique<LanguageRuntimeCSV>(localization));
    source.Language = "English";
    source.LoadFromText("A,first\nB,other\nA,second");
    EXPECT_EQ(localization.Get("A"), "first");
    EXPECT_EQ(localization.FindPhrase("A")->translations.size(), 2u);
}

// French is added and loaded before English, so a rule of "last source wins" would give "one" for
// A. isPrimary tells text in the current language from the English fallback.
TEST_F(LanguageRuntimeCsvSource, PrimaryTextBeatsDefaultTextWhateverTheSourceOrder) {
    auto& french = localization.AddSource(std::make_unique<LanguageRuntimeCSV>(localization));
    french.Language = "Fran\u00e7ais";
    french.Format = LanguageRuntimeCSV::FormatType::Semicolon;
    french.LoadFromText("A;un");
    auto& english = localization.AddSource(std::make_unique<LanguageRuntimeCSV>(localization));
    english.Language = "English";
    english.LoadFromText("A,one\nB,two");

    localization.SetCurrentLanguage("Fran\u00e7ais");
    EXPECT_EQ(localization.Get("A"), "un");
    EXPECT_TRUE(localization.FindPhrase("A")->isPrimary);
    EXPECT_EQ(localization.Get("B"), "two") << "a missing translation falls back to English";
    EXPECT_FALSE(localization.FindPhrase("B")->isPrimary);
}

// Loading Polski while another language is current stores the entries but registers no phrase.
// Switching to it registers them with one refresh, and reloading the now current source gives the
// second.
TEST_F(LanguageRuntimeCsvSource, LoadingRefreshesOnlyWhenItsLanguageIsCurrent) {
    int refreshes = 0;
    auto subscription = localization.Refreshed.Subscribe([&] { ++refreshes; });
    auto& source = localization.AddSource(std::make_unique<LanguageRuntimeCSV>(localization));
    source.Language = "Polski";
    source.LoadFromText("A,jeden");
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(localization.HasPhrase("A"));

    localization.SetCurrentLanguage("Polski");
    EXPECT_EQ(refreshes, 1);
    source.LoadFromText("A,raz");
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(localization.Get("A"), "raz") << "a reload replaces the earlier entries";
    EXPECT_EQ(source.Entries().size(), 1u);
}

// The text has no delimiter and would throw if parsed, so the absence of an exception shows that
// the parser was not reached.
TEST_F(LanguageRuntimeCsvSource, WithoutALanguageNothingIsParsedOrRegistered) {
    auto& source = localization.AddSource(std::make_unique<LanguageRuntimeCSV>(localization));
    EXPECT_NO_THROW(source.LoadFromText("not a table"));
    EXPECT_TRUE(source.Entries().empty());
}

}  // namespace
}  // namespace marchbrute
