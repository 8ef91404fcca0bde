// Rich-text layout measured with the real fonts of the build's assets.
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "engine/sprite.h"
#include "engine/text/font_library.h"
#include "engine/text/text_renderer.h"
#include "engine/text/utf8.h"

#include <SDL.h>
#include "goodies/log.h"

namespace marchbrute::engine::text {
namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { resources = new Resources(nullptr, MARCHBRUTE_BUILD_ASSETS); }
    static void TearDownTestSuite() {
        delete resources;
        resources = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(resources->Fonts().HasAnyFont()) << "fonts missing from the build";
    }

    TextLayout Layout(const std::string& text, float maxWidth = 0, float size = 40,
                      TextAlign align = TextAlign::Left) {
        LayoutSettings settings;
        settings.fontSize = size;
        settings.maxWidth = maxWidth;
        settings.align = align;
        return resources->Layouter().Layout(text, settings);
    }
    float Width(const std::string& text, float size = 40) { return Layout(text, 0, size).width; }

    static Resources* resources;
};
Resources* TextLayoutTest::resources = nullptr;

TEST_F(TextLayoutTest, WrapsAtSpacesWithoutLeavingThemAtLineEnds) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    const float limit = Width("The quick brown") + 2;
    const auto layout = Layout(text, limit);
    EXPECT_EQ(layout.LineTexts(),
              (std::vector<std::string>{"The quick brown", "fox jumps over", "the lazy dog"}));
    for (const auto& line : layout.lines)
        EXPECT_LE(line.width, limit);
    // No wrapping width: one line, as wide as its words.
    EXPECT_EQ(Layout(text).lines.size(), 1u);
}

TEST_F(TextLayoutTest, LineBreaksAndEmptyLinesCount) {
    const auto layout = Layout("One\nTwo<br>Three\n\nFive");
    EXPECT_EQ(layout.LineTexts(), (std::vector<std::string>{"One", "Two", "Three", "", "Five"}));
    // Lines stack without overlapping, the empty one as tall as a text line.
    for (std::size_t i = 1; i < layout.lines.size(); ++i)
        EXPECT_FLOAT_EQ(layout.lines[i].top, layout.lines[i - 1].top + layout.lines[i - 1].height);
    EXPECT_FLOAT_EQ(layout.lines[3].height, layout.lines[0].height);
}

TEST_F(TextLayoutTest, NoBreakKeepsItsWordsTogether) {
    // The list format of the credits: names that must never be split.
    const std::string text = "<nobr>Anna Maria</nobr>, <nobr>Bo Berg</nobr>, <nobr>Cy Dahl</nobr>";
    const float limit = Width("Anna Maria, Bo") + 1;
    const auto layout = Layout(text, limit);
    EXPECT_EQ(layout.LineTexts(), (std::vector<std::string>{"Anna Maria,", "Bo Berg,", "Cy Dahl"}));
    // Narrower than one name: the name overflows rather than breaking.
    const auto narrow = Layout("<nobr>Anna Maria</nobr>", Width("Anna") - 5);
    EXPECT_EQ(narrow.LineTexts(), (std::vector<std::string>{"Anna Maria"}));
}

TEST_F(TextLayoutTest, ZeroWidthSpaceIsABreakThatTakesNoRoom) {
    // (Kerning between the two halves may differ by a pixel.)
    EXPECT_NEAR(Width("Pawn<zwsp>Knight"), Width("PawnKnight"), 1.5);
    const auto wrapped = Layout("Pawn<zwsp>Knight", Width("Knight") + 4);
    EXPECT_EQ(wrapped.LineTexts(), (std::vector<std::string>{"Pawn", "Knight"}));
}

TEST_F(TextLayoutTest, WordLongerThanALineBreaksBetweenLetters) {
    const auto layout = Layout("Incomprehensibilities", Width("Incompre") + 1);
    ASSERT_GE(layout.lines.size(), 2u);
    std::string joined;
    for (const auto& line : layout.LineTexts())
        joined += line;
    EXPECT_EQ(joined, "Incomprehensibilities");
    for (const auto& line : layout.lines)
        EXPECT_LE(line.width, Width("Incompre") + 1);
}

TEST_F(TextLayoutTest, InlineSpritesSitOnTheLineAndWrapAtTheirZeroWidthSpace) {
    const std::string icons =
        "Pawn<zwsp><sprite=\"upgrades\" name=\"shield\"><zwsp><sprite=\"upgrades\" "
        "name=\"purify\">";
    const auto layout = Layout(icons, 0, 40);
    ASSERT_EQ(layout.sprites.size(), 2u);
    EXPECT_EQ(layout.LineText(0), "Pawn{shield}{purify}");
    for (const auto& sprite : layout.sprites) {
        ASSERT_NE(sprite.sprite, nullptr) << sprite.name;
        EXPECT_FLOAT_EQ(sprite.rect.h, 40 * TextLayouter::kSpriteHeight);
        // The icon stands on the baseline, dipping a little below it like a letter's descender.
        EXPECT_NEAR(sprite.rect.y + sprite.rect.h,
                    layout.lines[0].baseline + 40 * TextLayouter::kSpriteDrop, 0.01);
    }
    EXPECT_GT(layout.sprites[1].rect.x, layout.sprites[0].rect.x + layout.sprites[0].rect.w);
    // Too narrow for the word and both icons: the icons move down together with the break.
    const auto wrapped = Layout(icons, Width("Pawn") + 50, 40);
    EXPECT_EQ(wrapped.LineTexts(), (std::vector<std::string>{"Pawn{shield}", "{purify}"}));
}

TEST_F(TextLayoutTest, UnknownSpriteIsLeftOutWithAWarning) {
    std::vector<std::string> warnings;
    goodies::Log::SetQuiet(true);
    auto previous = goodies::Log::SetListener([&](goodies::LogLevel level, std::string_view line) {
        if (level == goodies::LogLevel::Warning)
            warnings.emplace_back(line);
    });
    const auto layout = Layout("A<sprite=\"upgrades\" name=\"nothing\">B");
    goodies::Log::SetListener(std::move(previous));
    goodies::Log::SetQuiet(false);
    ASSERT_EQ(layout.sprites.size(), 1u);
    EXPECT_EQ(layout.sprites[0].sprite, nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("nothing"), std::string::npos);
}

TEST_F(TextLayoutTest, ShogiTilesCarryTheirOwnGlyphsInTheirInk) {
    // Every shogi piece shares one blank tile; the atlas writes the piece's character over it,
    // so a deck of different pieces never shows as a row of identical tiles.
    const auto layout = Layout(
        "<sprite=\"pieces\" name=\"shogi-rook\"><sprite=\"pieces\" name=\"shogi-pawn\">"
        "<sprite=\"pieces\" name=\"shogi-dragon-king\"><sprite=\"pieces\" name=\"chess-rook\">",
        0, 40);
    ASSERT_EQ(layout.sprites.size(), 4u);
    ASSERT_EQ(layout.overlayRuns.size(), 3u) << "the chess icon has no glyph over it";
    const std::pair<const char*, Color> expected[] = {{"\u98DB", Color::FromRgba8(56, 57, 97)},
                                                      {"\u6B69", Color::FromRgba8(56, 57, 97)},
                                                      {"\u9F8D", Color::FromRgba8(238, 66, 102)}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& glyph = layout.overlayRuns[i];
        const auto& tile = layout.sprites[i].rect;
        EXPECT_EQ(glyph.text, expected[i].first);
        EXPECT_EQ(glyph.color, expected[i].second) << "promoted pieces are inked red";
        EXPECT_EQ(glyph.font.link, 1) << "drawn in the CJK face";
        // Centred on its tile, and inside it.
        EXPECT_NEAR(glyph.x + glyph.width / 2, tile.x + tile.w / 2, 1.0);
        EXPECT_GE(glyph.baseline - glyph.ascent, tile.y - 1);
        EXPECT_LE(glyph.baseline, tile.y + tile.h);
    }
    // The glyphs stay out of the text itself (they are drawn over the tiles).
    EXPECT_EQ(layout.LineText(0), "{shogi-rook}{shogi-pawn}{shogi-dragon-king}{chess-rook}");
    EXPECT_TRUE(layout.runs.empty());
}

TEST_F(TextLayoutTest, SpacersEndTheLineAndLeaveAGap) {
    // A blank line of a phrase becomes a spacer: the next text starts below a gap.
    const auto layout = Layout("Title<style=\"Spacer\">Body<style=\"SmallSpacer\">End", 0, 40);
    ASSERT_EQ(layout.LineTexts(), (std::vector<std::string>{"Title", "Body", "End"}));
    const auto& l = layout.lines;
    EXPECT_NEAR(l[1].top - (l[0].top + l[0].height), 0.55f * 40, 0.01);
    EXPECT_NEAR(l[2].top - (l[1].top + l[1].height), 0.25f * 40, 0.01);
}

TEST_F(TextLayoutTest, CjkTextWrapsBetweenCharactersButNotBeforeClosingPunctuation) {
    const std::string text = "王手飛車取り。角が成って馬になった。";
    const float em = Width("王");
    const auto layout = Layout(text, em * 6.5f);
    ASSERT_GE(layout.lines.size(), 3u);
    std::string joined;
    for (const auto& line : layout.LineTexts()) {
        EXPECT_NE(line.rfind("。", 0), 0u) << "a line starts with a full stop: " << line;
        joined += line;
    }
    EXPECT_EQ(joined, text);
    // Korean keeps its words whole, as it is written with spaces.
    const auto korean = Layout("한국어 문장은 띄어쓰기", Width("한국어 문장은") + 1);
    EXPECT_EQ(korean.LineTexts(), (std::vector<std::string>{"한국어 문장은", "띄어쓰기"}));
}

TEST_F(TextLayoutTest, EachGlyphUsesTheFirstFontOfTheChainThatHasIt) {
    auto& fonts = resources->Fonts();
    const auto sans = fonts.FamilyId("sans");
    EXPECT_EQ(fonts.LinkFor(sans, kRegular, U'A'), 0);
    EXPECT_EQ(fonts.LinkFor(sans, kRegular, U'Ж'), 0);   // Cyrillic
    EXPECT_EQ(fonts.LinkFor(sans, kRegular, U'Ω'), 0);   // Greek
    EXPECT_EQ(fonts.LinkFor(sans, kRegular, U'歩'), 1);  // a shogi glyph, from the CJK face
    EXPECT_EQ(fonts.LinkFor(sans, kRegular, U'ひ'), 1);
    EXPECT_EQ(fonts.LinkFor(sans, kRegular, U'♞'), 2);  // chess symbols

    const auto layout = Layout("Pawn 歩兵 ♟");
    std::vector<std::pair<std::string, int>> runs;
    for (const auto& run : layout.runs) {
        std::string text = run.text;
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        if (!text.empty())
            runs.emplace_back(text, run.font.link);
    }
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, int>>{{"Pawn", 0}, {"歩兵", 1}, {"♟", 2}}));
    // The runs follow each other without gaps or overlaps.
    for (std::size_t i = 1; i < layout.runs.size(); ++i)
        EXPECT_GT(layout.runs[i].x, layout.runs[i - 1].x + layout.runs[i - 1].width - 0.01f);
}

TEST_F(TextLayoutTest, SpacesAroundBoldRunsKeepTheirWidthAndRunsNeverOverlap) {
    // A run is drawn as one shaped string; the next run must start where that string ends,
    // not where its pieces measured one by one would end, or a long run squeezes the space
    // before a bold word ("charge.Hero action:") and its last letters run into the next run.
    const std::string texts[] = {
        "Every turn starts with a card promoted. Every enemy you defeat gives a charge. <b>Hero "
        "action:</b> spend all charges",
        "The first card of each turn that moves you leaves a <b>Ward</b> on the square",
        "<b>Ward</b> <i>ward</i> <b><i>ward</i></b> end, then a long tail of plain words here"};
    for (const std::string& text : texts) {
        for (const float size : {18.0f, 27.0f, 36.0f, 53.0f}) {
            const auto layout = Layout(text, 0, size);
            for (std::size_t i = 1; i < layout.runs.size(); ++i) {
                const auto& before = layout.runs[i - 1];
                const auto& run = layout.runs[i];
                // Where the run before it really ends, drawn as one string.
                const float drawnEnd =
                    before.x + resources->Fonts().MeasureWidth(before.font, before.text);
                EXPECT_GE(run.x + 0.5f, drawnEnd)
                    << '"' << run.text << "\" overlaps \"" << before.text << "\" at " << size;
                EXPECT_LE(run.x, drawnEnd + 0.5f) << "a gap opened before \"" << run.text << '"';
            }
            // The line is as wide as what is drawn.
            const auto& last = layout.runs.back();
            EXPECT_NEAR(layout.width, last.x + last.width, 0.5f);
        }
    }
}

TEST_F(TextLayoutTest, EveryCharacterOfEveryShippedTableHasAGlyph) {
    // Whatever script a translation is written in, some face of each chain draws it, in every
    // style the texts use, with the glyph forms of its language's CJK face.
    auto& fonts = resources->Fonts();
    const std::uint16_t families[] = {fonts.FamilyId("sans"), fonts.FamilyId("serif")};
    const std::filesystem::path folder = std::filesystem::path(MARCHBRUTE_BUILD_ASSETS) / "text";
    std::size_t tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".csv")
            continue;
        ++tables;
        const auto stem = entry.path().stem().u8string();
        const std::string language(stem.begin(), stem.end());
        fonts.SetLanguage(language);
        std::ifstream stream(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        const std::string table = text.str();
        std::set<char32_t> missing;
        for (std::size_t at = 0; at < table.size();) {
            const char32_t cp = DecodeUtf8(table, at);
            if (cp < 0x20 || cp == 0x200B || cp == 0xFEFF)
                continue;
            for (const auto family : families)
                for (const std::uint8_t style : {kRegular, kBold, kItalic, kBoldItalic})
                    if (!fonts.Covers(family, style, cp))
                        missing.insert(cp);
        }
        for (const char32_t cp : missing)
            ADD_FAILURE() << language << ": no font draws U+" << std::hex << std::uppercase
                          << static_cast<std::uint32_t>(cp);
    }
    // The scripts of the languages on their way too, and a code point no font has.
    const std::pair<const char*, std::u32string_view> samples[] = {
        {"Magyar", U"őŐűŰ"},       {"Polski", U"łŁąęśźżńć"},      {"Srpski (latinica)", U"čćđšžĐ"},
        {"Pусский", U"ЖжЁёЩщЪъ"},  {"Svenska", U"åäöÅÄÖ"},        {"Dansk", U"æøÆØ"},
        {"한국어", U"한국어방패"}, {"简体中文", U"简体盾牌骑士"}, {"繁體中文", U"繁體盾牌騎士"},
        {"English", U"ΩαβΔ"}};
    for (const auto& [language, sample] : samples) {
        fonts.SetLanguage(language);
        for (const char32_t cp : sample)
            EXPECT_TRUE(fonts.Covers(families[0], kBold, cp))
                << language << ": U+" << std::hex << static_cast<std::uint32_t>(cp);
    }
    fonts.SetLanguage("English");
    EXPECT_FALSE(fonts.Covers(families[0], kRegular, 0x10FFFD));
    EXPECT_GE(tables, 3u);
}

TEST_F(TextLayoutTest, StylesNestAndChangeOnlyWhatTheyName) {
    const auto layout =
        Layout("<style=\"H1\"><style=\"Gold\">Won</style> again</style> plain", 0, 40);
    ASSERT_EQ(layout.runs.size(), 3u);
    const auto& won = layout.runs[0];
    const auto& again = layout.runs[1];
    const auto& plain = layout.runs[2];
    EXPECT_EQ(won.font.pixelSize, 60);
    EXPECT_EQ(won.font.style, kBold);
    EXPECT_EQ(won.color, Color::FromRgba8(255, 181, 63));
    EXPECT_EQ(again.font.pixelSize, 60);
    EXPECT_EQ(again.color, Color::White());
    EXPECT_EQ(plain.font.pixelSize, 40);
    EXPECT_EQ(plain.font.style, kRegular);
    EXPECT_NE(plain.font.family, won.font.family);  // headings are set in the serif family
}

TEST_F(TextLayoutTest, OutlinedHeadingsReserveRoomForTheirOutline) {
    const auto layout = Layout("<style=\"H1-outline\">Marchbrute</style>", 0, 40);
    ASSERT_EQ(layout.runs.size(), 1u);
    EXPECT_GT(layout.runs[0].outlinePixels, 0);
    EXPECT_EQ(layout.inkPadding, layout.runs[0].outlinePixels);
}

TEST_F(TextLayoutTest, SizesAreRelativeOrAbsoluteAndCloseInOrder) {
    LayoutSettings settings;
    settings.fontSize = 40;
    settings.scale = 2;  // absolute sizes are in reference units
    const auto layout =
        resources->Layouter().Layout("a<size=50%>b<size=30>c</size>d</size>e", settings);
    std::vector<int> sizes;
    for (const auto& run : layout.runs)
        sizes.push_back(run.font.pixelSize);
    EXPECT_EQ(sizes, (std::vector<int>{40, 20, 60, 20, 40}));
}

TEST_F(TextLayoutTest, AlignmentPlacesEachLine) {
    const float limit = 600;
    const auto centered = Layout("<align=\"center\">Middle</align>\nLeft", limit);
    ASSERT_EQ(centered.lines.size(), 2u);
    EXPECT_NEAR(centered.lines[0].left, (limit - centered.lines[0].width) / 2, 0.01);
    EXPECT_FLOAT_EQ(centered.lines[1].left, 0);
    const auto right = Layout("Right", limit, 40, TextAlign::Right);
    EXPECT_NEAR(right.lines[0].left + right.lines[0].width, limit, 0.01);
}

TEST_F(TextLayoutTest, TagsWeDoNotKnowAreShownAsText) {
    EXPECT_EQ(Layout("a <wave>b").LineText(0), "a <wave>b");
    EXPECT_EQ(Layout("1 < 2 and 3 > 2").LineText(0), "1 < 2 and 3 > 2");
    EXPECT_EQ(Layout("<b>bold</b> <i>it</i>").LineText(0), "bold it");
}

TEST_F(TextLayoutTest, TheRenderedTextKeepsAllItsInkInsideTheSurface) {
    // A shaped run can be wider than the sum of its measured words; nothing may be cut off,
    // outlines included.
    for (const std::string text : {"Click, tap, or use the arrows and Enter.",
                                   "<style=\"H1-outline\">Floor 3 of 7</style>"}) {
        const auto layout = Layout(text, 0, 20);
        int padding = 0;
        SDL_Surface* surface = RenderTextLayout(layout, resources->Fonts(), &padding);
        ASSERT_NE(surface, nullptr);
        auto alphaAt = [&](int x, int y) {
            return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] >> 24;
        };
        for (int y = 0; y < surface->h; ++y) {
            EXPECT_EQ(alphaAt(0, y), 0u) << text;
            EXPECT_EQ(alphaAt(surface->w - 1, y), 0u) << text << " is cut off at the right";
        }
        for (int x = 0; x < surface->w; ++x) {
            EXPECT_EQ(alphaAt(x, 0), 0u) << text;
            EXPECT_EQ(alphaAt(x, surface->h - 1), 0u) << text;
        }
        SDL_FreeSurface(surface);
    }
}

// Text passing through many sizes (a label growing in, auto-sizing) keeps only the fonts of the
// last sizes open, and a font closed meanwhile draws the same pixels when it is opened again.
TEST_F(TextLayoutTest, OnlyTheFontsOfTheLastSizesStayOpenAndAReopenedOneDrawsTheSame) {
    const std::string text = "Knight <b>takes</b> the rook";
    auto pixels = [&](float size) {
        SDL_Surface* surface = RenderTextLayout(Layout(text, 0, size), resources->Fonts());
        EXPECT_NE(surface, nullptr);
        std::vector<Uint8> bytes;
        if (!surface)
            return bytes;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            bytes.insert(bytes.end(), row, row + surface->w * 4);
        }
        SDL_FreeSurface(surface);
        return bytes;
    };
    const auto first = pixels(21);
    for (int size = 4; size < 4 + 2 * static_cast<int>(FontLibrary::OpenFonts); ++size)
        if (size != 21)
            pixels(static_cast<float>(size));
    EXPECT_LE(resources->Fonts().OpenCount(), FontLibrary::OpenFonts);
    EXPECT_EQ(pixels(21), first);
}

// Fonts opened from their files' copies in memory measure and draw as fonts read from the files
// do, through the fallback chain too.
TEST_F(TextLayoutTest, FontsFromTheirFilesInMemoryMeasureAndDrawTheSame) {
    const std::string text = "Knight <b>takes</b> the rook \xe3\x81\x8b";
    auto picture = [&](Resources& from) {
        LayoutSettings settings;
        settings.fontSize = 23;
        const TextLayout layout = from.Layouter().Layout(text, settings);
        SDL_Surface* surface = RenderTextLayout(layout, from.Fonts());
        EXPECT_NE(surface, nullptr);
        std::vector<Uint8> bytes;
        for (int y = 0; surface != nullptr && y < surface->h; ++y) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
            bytes.insert(bytes.end(), row, row + surface->w * 4);
        }
        SDL_FreeSurface(surface);
        return std::pair(layout.width, bytes);
    };
    Resources inMemory(nullptr, MARCHBRUTE_BUILD_ASSETS);
    inMemory.Fonts().SetFilesInMemory(true);
    const auto fromMemory = picture(inMemory);
    EXPECT_GT(fromMemory.first, 0);
    EXPECT_EQ(fromMemory, picture(*resources));
}

}  // namespace
}  // namespace marchbrute::engine::text
