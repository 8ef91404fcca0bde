// Phrase tables from outside (a modder's or a translator's CSV): the reader in every format,
// then the loader that installs a table as the chosen language. Neither may crash, hang or
// leave the facility speaking a half-read language.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/language_loader.h"
#include "game/language_runtime_csv.h"
#include "goodies/localization.h"
#include "goodies/log.h"

namespace {

class FixedPreference final : public marchbrute::LanguagePreference {
  public:
    bool IsLanguageSet() const override { return true; }
    std::string Language() const override { return language; }
    void SetLanguage(std::string_view value) override { language = value; }
    std::string language = "Fuzzish";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    goodies::Log::SetQuiet(true);
    if (size == 0)
        return 0;
    using Format = marchbrute::LanguageRuntimeCSV::FormatType;
    const auto format = static_cast<Format>(data[0] % 3);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    goodies::Localization localization;
    marchbrute::LanguageRuntimeCSV table(localization);
    table.Language = "Fuzzish";
    table.Format = format;
    try {
        table.LoadFromText(text);
    } catch (const marchbrute::CsvFormatError&) {
    }

    if (format == Format::Comma) {
        FixedPreference preference;
        marchbrute::LanguageLoader loader(localization, preference,
                                          "Menu/Start,Start\nMenu/Quit,\"Quit, now\"\n",
                                          {{"Fuzzish", std::string(text)}}, "en");
        loader.SetupFromAssets();
        // Loaded or reverted, the game speaks a language it can name.
        if (preference.language != "Fuzzish" && preference.language != "English")
            __builtin_trap();
        (void)localization.Get("Menu/Start");
    }
    return 0;
}
