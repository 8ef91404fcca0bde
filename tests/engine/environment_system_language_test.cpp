/*
 * Checks how a locale name turns into a DeviceLanguage, first through the static FromLocaleName
 * alone, then through an EnvironmentSystemLanguage that gets its variables from a lambda over a
 * map. Passing the lookup in keeps the machine's own locale settings out of the result. Both tests
 * walk a table and print the locale name when a row fails.
 */
#include "engine/environment_system_language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace marchbrute::engine {
namespace {

TEST(SystemLanguageFromLocale, ReadsTheLanguageCode) {
    // Either separator works and case does not matter, so "FR_fr" is French. Bare "zh" stays
    // Chinese; a region or script decides between simplified and traditional, as in "zh_Hant_MO".
    const std::pair<const char*, DeviceLanguage> cases[] = {
        {"sv_SE.UTF-8", DeviceLanguage::Swedish},
        {"fi_FI.UTF-8", DeviceLanguage::Finnish},
        {"en_US.UTF-8", DeviceLanguage::English},
        {"pt_BR", DeviceLanguage::Portuguese},
        {"es-ES", DeviceLanguage::Spanish},
        {"FR_fr", DeviceLanguage::French},
        {"sr_RS@latin", DeviceLanguage::SerboCroatian},
        {"hr_HR.UTF-8", DeviceLanguage::SerboCroatian},
        {"ja_JP.eucJP", DeviceLanguage::Japanese},
        {"ko", DeviceLanguage::Korean},
        {"zh", DeviceLanguage::Chinese},
        {"zh_CN.UTF-8", DeviceLanguage::ChineseSimplified},
        {"zh_SG", DeviceLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", DeviceLanguage::ChineseTraditional},
        {"zh_HK", DeviceLanguage::ChineseTraditional},
        {"zh_Hant_MO", DeviceLanguage::ChineseTraditional},
        {"C", DeviceLanguage::Unknown},
        {"POSIX", DeviceLanguage::Unknown},
        {"C.UTF-8", DeviceLanguage::Unknown},
        {"", DeviceLanguage::Unknown},
        {"xx_YY", DeviceLanguage::Unknown},
    };
    for (const auto& [locale, expected] : cases)
        EXPECT_EQ(EnvironmentSystemLanguage::FromLocaleName(locale), expected) << locale;
}

TEST(EnvironmentSystemLanguage, TakesTheFirstSetVariableOfLcAllLcMessagesAndLang) {
    struct Case {
        // The transparent std::less<> lets find take the string_view below without building a
        // std::string.
        std::map<std::string, std::string, std::less<>> environment;
        DeviceLanguage expected;
    };
    const Case cases[] = {
        {{{"LC_ALL", "sv_SE.UTF-8"}, {"LC_MESSAGES", "pl_PL"}, {"LANG", "ja_JP"}},
         DeviceLanguage::Swedish},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "pl_PL"}, {"LANG", "ja_JP"}}, DeviceLanguage::Polish},
        {{{"LANG", "ja_JP.UTF-8"}}, DeviceLanguage::Japanese},
        {{}, DeviceLanguage::Unknown},
    };
    for (const auto& c : cases) {
        // An unset variable comes back as an empty string, just like one set to "", so the second
        // case passes over LC_ALL and lands on pl_PL.
        EnvironmentSystemLanguage system([&](std::string_view name) {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? std::string() : it->second;
        });
        EXPECT_EQ(system.Current(), c.expected) << system.LocaleName();
    }
}

}  // namespace
}  // namespace marchbrute::engine
