/*
 * Finds the user's language by reading locale variables through a replaceable getter and mapping
 * the locale name to a language. Current joins the two steps: LocaleName picks the variable, and
 * FromLocaleName lowers the name, splits off the language code and looks it up. Chinese takes a
 * separate path, because its script or region also matters. Nothing is cached, so each call asks
 * the getter again.
 */
#include "engine/environment_system_language.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace marchbrute::engine {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string Lower(std::string_view text) {
    std::string result(text);
    for (auto& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Codes must be lower case here, since they are compared with a lowered locale name.
struct CodeLanguage {
    std::string_view code;
    DeviceLanguage language;
};

// ISO 639-1 codes, with the three-letter codes a few locales use. Serbian, Croatian and
// Bosnian count as the one written language the game translates for them.
constexpr std::array codeLanguages{
    CodeLanguage{"ar", DeviceLanguage::Arabic},
    CodeLanguage{"bg", DeviceLanguage::Bulgarian},
    CodeLanguage{"bs", DeviceLanguage::SerboCroatian},
    CodeLanguage{"ca", DeviceLanguage::Catalan},
    CodeLanguage{"cs", DeviceLanguage::Czech},
    CodeLanguage{"da", DeviceLanguage::Danish},
    CodeLanguage{"de", DeviceLanguage::German},
    CodeLanguage{"el", DeviceLanguage::Greek},
    CodeLanguage{"en", DeviceLanguage::English},
    CodeLanguage{"es", DeviceLanguage::Spanish},
    CodeLanguage{"et", DeviceLanguage::Estonian},
    CodeLanguage{"fi", DeviceLanguage::Finnish},
    CodeLanguage{"fr", DeviceLanguage::French},
    CodeLanguage{"he", DeviceLanguage::Hebrew},
    CodeLanguage{"iw", DeviceLanguage::Hebrew},
    CodeLanguage{"hr", DeviceLanguage::SerboCroatian},
    CodeLanguage{"hu", DeviceLanguage::Hungarian},
    CodeLanguage{"id", DeviceLanguage::Indonesian},
    CodeLanguage{"is", DeviceLanguage::Icelandic},
    CodeLanguage{"it", DeviceLanguage::Italian},
    CodeLanguage{"ja", DeviceLanguage::Japanese},
    CodeLanguage{"ko", DeviceLanguage::Korean},
    CodeLanguage{"lt", DeviceLanguage::Lithuanian},
    CodeLanguage{"lv", DeviceLanguage::Latvian},
    CodeLanguage{"nb", DeviceLanguage::Norwegian},
    CodeLanguage{"nl", DeviceLanguage::Dutch},
    CodeLanguage{"nn", DeviceLanguage::Norwegian},
    CodeLanguage{"no", DeviceLanguage::Norwegian},
    CodeLanguage{"pl", DeviceLanguage::Polish},
    CodeLanguage{"pt", DeviceLanguage::Portuguese},
    CodeLanguage{"ro", DeviceLanguage::Romanian},
    CodeLanguage{"ru", DeviceLanguage::Russian},
    CodeLanguage{"sh", DeviceLanguage::SerboCroatian},
    CodeLanguage{"sk", DeviceLanguage::Slovak},
    CodeLanguage{"sl", DeviceLanguage::Slovenian},
    CodeLanguage{"sr", DeviceLanguage::SerboCroatian},
    CodeLanguage{"sv", DeviceLanguage::Swedish},
    CodeLanguage{"th", DeviceLanguage::Thai},
    CodeLanguage{"tr", DeviceLanguage::Turkish},
    CodeLanguage{"uk", DeviceLanguage::Ukrainian},
    CodeLanguage{"vi", DeviceLanguage::Vietnamese},
    CodeLanguage{"zh", DeviceLanguage::Chinese},
};

// The script is tested before the region, so "zh-Hans-HK" is Simplified although Hong Kong alone
// means Traditional. A region counts only at the start of rest: "zh_TW.UTF-8" arrives as
// "tw.utf-8" and matches "tw".
DeviceLanguage FromChineseLocale(std::string_view rest) {
    // rest is what follows the language code: region, encoding and modifier, lower case.
    if (rest.find("hant") != std::string_view::npos)
        return DeviceLanguage::ChineseTraditional;
    if (rest.find("hans") != std::string_view::npos)
        return DeviceLanguage::ChineseSimplified;
    for (std::string_view region : {"tw", "hk", "mo"}) {
        if (rest.substr(0, region.size()) == region)
            return DeviceLanguage::ChineseTraditional;
    }
    for (std::string_view region : {"cn", "sg", "my"}) {
        if (rest.substr(0, region.size()) == region)
            return DeviceLanguage::ChineseSimplified;
    }
    // With neither a known script nor a known region, the written form stays open.
    return DeviceLanguage::Chinese;
}

}  // namespace

DeviceLanguage EnvironmentSystemLanguage::FromLocaleName(std::string_view locale) {
    // The lowered copy must stay a named local, as code and rest are views into it.
    const std::string name = Lower(locale);
    const auto codeEnd = name.find_first_of("_-.@");
    const std::string_view code = std::string_view(name).substr(0, codeEnd);
    std::string_view rest;
    // Adding 1 to npos wraps to 0, so without this test a bare "zh" would get its own code as the
    // rest.
    if (codeEnd != std::string::npos)
        rest = std::string_view(name).substr(codeEnd + 1);
    if (code == "zh")
        return FromChineseLocale(rest);
    for (const auto& entry : codeLanguages) {
        if (entry.code == code)
            return entry.language;
    }
    return DeviceLanguage::Unknown;
}

// The name is copied into a string because getenv needs a terminated one, and null becomes an
// empty string because a std::string can't be built from null.
EnvironmentSystemLanguage::EnvironmentSystemLanguage()
    : getter_([](std::string_view name) {
          const char* value = std::getenv(std::string(name).c_str());
          return value != nullptr ? std::string(value) : std::string();
      }) {}

// The first non-empty value wins even if its language is unknown: LC_ALL=C with LANG=sv_SE gives
// "C", and Current then reports Unknown.
std::string EnvironmentSystemLanguage::LocaleName() const {
    for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto value = getter_(name);
        if (!value.empty())
            return value;
    }
    return {};
}

DeviceLanguage EnvironmentSystemLanguage::Current() const {
    return FromLocaleName(LocaleName());
}

}  // namespace marchbrute::engine
