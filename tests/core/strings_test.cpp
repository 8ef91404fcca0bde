/*
 * Checks the text helpers that hold state for the whole program: word spacing that follows the
 * chosen language, the inline upgrade icons, and two shared string builders. Because that state is
 * static, the fixture puts the language back to English after each test.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace marchbrute::core {
namespace {

class StringsTest : public ::testing::Test {
  protected:
    // Without this, the language chosen last would leak into later tests, including the one that
    // expects spaces by default.
    ~StringsTest() override { Strings::ToggleSpacesForLanguage("English"); }
};

struct SpacingCase {
    const char* language;
    const char* space;
    const char* dash;
};

TEST_F(StringsTest, SpacesAndDashesFollowTheLoadedLanguage) {
    EXPECT_TRUE(Strings::UsesSpaces()) << "English never toggles, so spaces are the default";
    const SpacingCase cases[] = {
        {"\u65e5\u672c\u8a9e", "", "\uff0f"},  // Japanese
        {"Polski", " ", " - "},
        {"\u7b80\u4f53\u4e2d\u6587", "", "\uff0f"},  // Simplified Chinese
        {"\u7e41\u9ad4\u4e2d\u6587", "", "\uff0f"},  // Traditional Chinese
        {"\ud55c\uad6d\uc5b4", " ", " - "},          // Korean is written with spaces
        {"English", " ", " - "},
    };
    // The cases switch spacing off and on several times, so a setting that could only change once
    // would fail.
    for (const auto& c : cases) {
        Strings::ToggleSpacesForLanguage(c.language);
        EXPECT_EQ(Strings::SpaceIfApplicable(), c.space) << c.language;
        EXPECT_EQ(Strings::AppropriateDash(), c.dash) << c.language;
    }
}

TEST_F(StringsTest, EveryUpgradeIconStartsWithAZeroWidthSpace) {
    const std::pair<Upgrade, const char*> icons[] = {
        {Upgrade::Cantrip, "<zwsp><sprite=\"upgrades\" name=\"cantrip\">"},
        {Upgrade::Shield, "<zwsp><sprite=\"upgrades\" name=\"shield\">"},
        {Upgrade::DiagonalSplash, "<zwsp><sprite=\"upgrades\" name=\"splash-diagonal\">"},
        {Upgrade::OrthogonalSplash, "<zwsp><sprite=\"upgrades\" name=\"splash-orthogonal\">"},
        {Upgrade::Purify, "<zwsp><sprite=\"upgrades\" name=\"purify\">"},
    };
    for (const auto& [upgrade, icon] : icons)
        EXPECT_EQ(Strings::InlineIconByUpgrade(upgrade), icon) << UpgradeName(upgrade);
}

TEST_F(StringsTest, TheTwoSharedBuildersAreIndependent) {
    auto& outer = Strings::StringBuilder();
    auto& nested = Strings::NestedStringBuilder();
    ASSERT_NE(&outer, &nested);
    // Clear returns the builder for chaining and drops whatever an earlier user left in the shared
    // buffer.
    outer.Clear() << Strings::StyleH1 << "Knight" << Strings::StyleEnd;
    outer.AppendLine();
    // Clearing the nested builder must leave the outer text, already half written, untouched.
    nested.Clear() << "unit " << 3;
    outer << nested.ToString();
    EXPECT_EQ(outer.ToString(), "<style=\"H1\">Knight</style>\nunit 3");
    EXPECT_EQ(&Strings::StringBuilder(), &outer) << "one builder for the whole program";
}

}  // namespace
}  // namespace marchbrute::core
