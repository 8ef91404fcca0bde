#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_language.h"

namespace goodies {
class Localization;
}

namespace marchbrute {

class PreferenceStore;

// The "Language" preference as the loader needs it. The settings store implements it; until it
// exists, StoredLanguagePreference reads the preference store directly.
class LanguagePreference {
  public:
    virtual ~LanguagePreference() = default;
    // Whether the player (or an earlier launch) ever chose a language.
    virtual bool IsLanguageSet() const = 0;
    // The chosen language, "English" when none was chosen.
    virtual std::string Language() const = 0;
    virtual void SetLanguage(std::string_view language) = 0;
};

// The "Language" key of a preference store.
class StoredLanguagePreference final : public LanguagePreference {
  public:
    static constexpr std::string_view Key = "Language";
    explicit StoredLanguagePreference(PreferenceStore& store) : store_(store) {}
    bool IsLanguageSet() const override;
    std::string Language() const override;
    void SetLanguage(std::string_view language) override;

  private:
    PreferenceStore& store_;
};

// An authored phrase table: its name (the language, as shown to the player) and its CSV text.
struct LanguageAsset {
    std::string name;
    std::string text;
};

// Decides which language the game speaks and loads it, once per scene load. It installs the
// English base table in the localisation facility (English is the default language, so every
// key missing from a translation falls back to its English phrase), offers the authored
// languages for the settings screen, and loads the chosen language from its CSV asset. A
// language that is missing or fails to load is logged, the preference goes back to English,
// and the game carries on in English.
//
// The loader owns the facility's sources while it sets up: SetupFromAssets starts from no
// sources at all, so a scene reload never stacks tables.
class LanguageLoader {
  public:
    static constexpr std::string_view english = "English";
    // The base table's file in the text folder; every other "*.csv" there is a language.
    static constexpr std::string_view englishFileName = "English.csv";

    // `collationLocale` orders the language list (an ICU locale name such as "en" or "sv");
    // empty means the platform's default locale.
    LanguageLoader(goodies::Localization& localization, LanguagePreference& preference,
                   std::string englishTable, std::vector<LanguageAsset> localizationAssets,
                   std::string collationLocale = {});

    // Reads the base table and the language assets from a text folder, such as the source
    // assets' "text" folder (TextFolder) or the one the app ships.
    static LanguageLoader FromFolder(goodies::Localization& localization,
                                     LanguagePreference& preference,
                                     const std::filesystem::path& textFolder,
                                     std::string collationLocale = {});
    static std::filesystem::path TextFolder(const std::filesystem::path& assetRoot);
    // Every "*.csv" of the folder but the English base table, named after the file. Unreadable
    // files are logged and left out.
    static std::vector<LanguageAsset> ReadLanguageAssets(const std::filesystem::path& textFolder);

    // The scene-load step: on a first launch, a system language that the game translates
    // becomes the preferred language; then SetupFromAssets.
    void Load(const SystemLanguage& system);
    void SetupFromAssets();
    // Only the English base table, as the current language (what the authored data is checked
    // against before the first scene loads the chosen language).
    void InstallEnglish();

    // "English" first, then the authored languages in the collation order.
    const std::vector<std::string>& Languages() const { return availableLanguages; }

    // The language the game offers for a system language, if any.
    static std::optional<std::string_view> LanguageForSystem(DeviceLanguage language);

    // Sorts names in the culture-aware order of an ICU locale (empty: the default locale).
    static void SortByCollation(std::vector<std::string>& names, const std::string& locale);

  private:
    goodies::Localization& localization_;
    LanguagePreference& preference_;
    std::string englishTable_;
    std::vector<LanguageAsset> localizationAssets;
    std::string collationLocale_;
    // Index into localizationAssets by asset name.
    std::map<std::string, std::size_t, std::less<>> assetByLanguage;
    std::vector<std::string> availableLanguages;
};

}  // namespace marchbrute
