/*
 * Chooses the game's language and fills the localisation facility with its phrase tables. Load
 * stores a preference from the device language if none is set, then SetupFromAssets installs
 * English, rebuilds the name index and the sorted language list, and adds the chosen translation
 * on top. English is in place before anything else can fail, so a missing or malformed translation
 * only sends the preference back to English.
 */
#include "game/language_loader.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "core/strings.h"
#include "game/language_runtime_csv.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "platform/preference_store.h"

namespace marchbrute {

namespace {

// Gives nullopt for a file that can't be read, but an empty string for an empty one: inserting no
// characters sets the fail bit on the output stream, and only the input stream is tested. Binary
// mode keeps line ends as they are; the CSV parser normalises them.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad())
        return std::nullopt;
    return std::move(text).str();
}

// The path as UTF-8 on every platform, which SortByCollation expects of asset names. The copy
// turns u8string's characters into plain char.
std::string PathText(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

// Only the key's presence counts. A stored "English", even one written after a failed load, keeps
// Load from consulting the device language again.
bool StoredLanguagePreference::IsLanguageSet() const {
    return store_.HasKey(Key);
}

std::string StoredLanguagePreference::Language() const {
    return store_.GetString(Key, LanguageLoader::english);
}

void StoredLanguagePreference::SetLanguage(std::string_view language) {
    store_.SetString(Key, language);
}

// Only stores its inputs; the facility is untouched until a setup method runs. Both references
// must outlive the loader.
LanguageLoader::LanguageLoader(goodies::Localization& localization, LanguagePreference& preference,
                               std::string englishTable,
                               std::vector<LanguageAsset> localizationAssets,
                               std::string collationLocale)
    : localization_(localization),
      preference_(preference),
      englishTable_(std::move(englishTable)),
      localizationAssets(std::move(localizationAssets)),
      collationLocale_(std::move(collationLocale)) {}

LanguageLoader LanguageLoader::FromFolder(goodies::Localization& localization,
                                          LanguagePreference& preference,
                                          const std::filesystem::path& textFolder,
                                          std::string collationLocale) {
    // An unreadable base table is logged and replaced by an empty one, which parses to no entries,
    // so a loader is returned either way.
    auto english = ReadWholeFile(textFolder / englishFileName);
    if (!english) {
        goodies::Log::Error("[LanguageLoader.FromFolder] Can't read the English phrase table {}",
                            PathText(textFolder / englishFileName));
    }
    return LanguageLoader(localization, preference, english.value_or(std::string()),
                          ReadLanguageAssets(textFolder), std::move(collationLocale));
}

std::filesystem::path LanguageLoader::TextFolder(const std::filesystem::path& assetRoot) {
    return assetRoot / "text";
}

std::vector<LanguageAsset> LanguageLoader::ReadLanguageAssets(
    const std::filesystem::path& textFolder) {
    std::vector<LanguageAsset> assets;
    std::error_code error;
    // With an error code, a missing folder gives an empty list instead of an exception.
    std::filesystem::directory_iterator it(textFolder, error);
    if (error) {
        goodies::Log::Error("[LanguageLoader.ReadLanguageAssets] Can't list {}: {}",
                            PathText(textFolder), error.message());
        return assets;
    }
    for (const auto& entry : it) {
        const auto& path = entry.path();
        // The comparison is exact, so a file ending in ".CSV" is passed over.
        if (path.extension() != ".csv" || path.filename() == englishFileName)
            continue;
        auto text = ReadWholeFile(path);
        if (!text) {
            goodies::Log::Error("[LanguageLoader.ReadLanguageAssets] Can't read {}",
                                PathText(path));
            continue;
        }
        // The stem is the language's identity: "Dansk.csv" becomes "Dansk", which must equal both
        // the stored preference and the name from LanguageForSystem. Renaming a file orphans
        // preferences that hold the old name.
        assets.push_back({PathText(path.stem()), std::move(*text)});
    }
    // Directory order is the file system's whim; keep the result the same on every machine.
    std::sort(assets.begin(), assets.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return assets;
}

// The names must match the asset names exactly. The views point at string literals, so they stay
// valid after the call.
std::optional<std::string_view> LanguageLoader::LanguageForSystem(DeviceLanguage language) {
    switch (language) {
        case DeviceLanguage::Spanish:
            return "Castellano";
        case DeviceLanguage::Danish:
            return "Dansk";
        case DeviceLanguage::French:
            return "Fran\u00e7ais";
        case DeviceLanguage::Italian:
            return "Italiano";
        case DeviceLanguage::Hungarian:
            return "Magyar";
        case DeviceLanguage::Polish:
            return "Polski";
        case DeviceLanguage::Portuguese:
            return "Portugu\u00eas brasileiro";
        case DeviceLanguage::Russian:
            // The first letter is the Latin capital P: the asset bears the same name.
            return "P\u0443\u0441\u0441\u043a\u0438\u0439";
        case DeviceLanguage::SerboCroatian:
            return "Srpski (latinica)";
        case DeviceLanguage::Swedish:
            return "Svenska";
        case DeviceLanguage::Korean:
            return "\ud55c\uad6d\uc5b4";
        case DeviceLanguage::Japanese:
            return "\u65e5\u672c\u8a9e";
        // Chinese with no script given shares the Simplified table.
        case DeviceLanguage::Chinese:
        case DeviceLanguage::ChineseSimplified:
            return "\u7b80\u4f53\u4e2d\u6587";
        case DeviceLanguage::ChineseTraditional:
            return "\u7e41\u9ad4\u4e2d\u6587";
        default:
            return std::nullopt;
    }
}

void LanguageLoader::SortByCollation(std::vector<std::string>& names, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale =
        locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icuLocale, status));
    // The names haven't been moved from yet, so the fallback can sort them in place.
    if (U_FAILURE(status) || !collator) {
        goodies::Log::Warning(
            "[LanguageLoader.SortByCollation] No collation for locale \"{}\" ({}); sorting by "
            "code point",
            locale, u_errorName(status));
        std::sort(names.begin(), names.end());
        return;
    }
    // Pairs each name with its UTF-16 form, so the conversion happens once per name and not in
    // every comparison.
    std::vector<std::pair<icu::UnicodeString, std::string>> keyed;
    keyed.reserve(names.size());
    // The key is converted before emplace_back moves the name, since std::move by itself only
    // casts.
    for (auto& name : names)
        keyed.emplace_back(icu::UnicodeString::fromUTF8(name), std::move(name));
    // Names the collator finds equal keep their incoming order. The status is fresh for each
    // comparison because ICU calls do nothing when handed one that already holds a failure.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        UErrorCode compareStatus = U_ZERO_ERROR;
        return collator->compare(a.first, b.first, compareStatus) == UCOL_LESS;
    });
    names.clear();
    for (auto& entry : keyed)
        names.push_back(std::move(entry.second));
}

void LanguageLoader::Load(const SystemLanguage& system) {
    // The device language counts only while no preference is stored. A Danish device stores
    // "Dansk" without checking that such an asset exists; SetupFromAssets finds that out and falls
    // back. An unlisted device language stores nothing, so the next Load asks again.
    if (!preference_.IsLanguageSet()) {
        if (auto language = LanguageForSystem(system.Current()))
            preference_.SetLanguage(*language);
    }
    SetupFromAssets();
}

void LanguageLoader::InstallEnglish() {
    localization_.ClearSources();
    localization_.SetDefaultLanguage(english);
    auto& source = localization_.AddSource(std::make_unique<LanguageRuntimeCSV>(localization_));
    // The name has to be set before loading, because LoadFromText does nothing while Language is
    // empty.
    source.Language = english;
    try {
        // Parsing stops at the first malformed entry, and the catch below lets setup carry on.
        source.LoadFromText(englishTable_);
    } catch (const std::exception& error) {
        goodies::Log::Error(
            "[LanguageLoader.InstallEnglish] The English phrase table is "
            "malformed: {}",
            error.what());
    }
    // If English was already current, LoadFromText has refreshed the translations itself.
    if (localization_.CurrentLanguage() != english)
        localization_.SetCurrentLanguage(english);
    // A language written without spaces may have been loaded before a reload; English has them.
    core::Strings::ToggleSpacesForLanguage(english);
}

void LanguageLoader::SetupFromAssets() {
    constexpr std::string_view context = "[LanguageLoader.SetupFromAssets]";
    InstallEnglish();

    assetByLanguage.clear();
    for (std::size_t i = 0; i < localizationAssets.size(); ++i) {
        const auto& name = localizationAssets[i].name;
        // English is already installed and heads the list by itself, and a source with an empty
        // name would load nothing.
        if (name == english || name.empty()) {
            goodies::Log::Warning("{} Ignoring a language asset named \"{}\"", context, name);
            continue;
        }
        // When two assets share a name the later one wins, and the list shows the name once.
        assetByLanguage.insert_or_assign(name, i);
    }
    std::vector<std::string> names;
    for (const auto& [name, index] : assetByLanguage)
        names.push_back(name);
    SortByCollation(names, collationLocale_);
    availableLanguages.assign(1, std::string(english));
    availableLanguages.insert(availableLanguages.end(), names.begin(), names.end());

    const std::string language = preference_.Language();
    // InstallEnglish has already done all that English needs.
    if (language == english)
        return;
    const auto asset = assetByLanguage.find(language);
    if (asset == assetByLanguage.end()) {
        goodies::Log::Error("{} Trying to load language {} but asset not detected", context,
                            language);
        // Storing English keeps the next load from failing on the same name; the current language
        // is still English.
        preference_.SetLanguage(english);
        return;
    }
    try {
        const auto& text = localizationAssets[asset->second].text;
        auto& source = localization_.AddSource(std::make_unique<LanguageRuntimeCSV>(localization_));
        source.Language = language;
        source.LoadFromText(text);
        // Switching only after parsing means a table that throws never becomes the current
        // language.
        localization_.SetCurrentLanguage(language);
        core::Strings::ToggleSpacesForLanguage(language);
        goodies::Log::Info("{} Language {} loaded successfuly!", context, language);
    } catch (const std::exception& error) {
        goodies::Log::Error(
            "{0} Trying to load language {1} but encountered exception. Resetting to English\n{2}",
            context, language, error.what());
        preference_.SetLanguage(english);
    }
}

}  // namespace marchbrute
