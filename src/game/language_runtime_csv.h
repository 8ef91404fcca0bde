#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "goodies/localization.h"

namespace marchbrute {

// The fault that aborts loading a malformed phrase table. Its message names the line.
class CsvFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A phrase source made at run time from the CSV text of one language. It parses the text into
// an ordered list of (key, text) entries and registers them with the localisation facility it
// belongs to whenever the facility rebuilds its tables. Nothing is parsed or registered while
// `Language` is empty.
//
// `Comma` and `Semicolon` tables hold one entry per line, "key,text"; a text holding the
// delimiter, a line break or a double quote is enclosed in double quotes, with inner double
// quotes doubled, and may then run over several lines; a quote still open at the end of the
// text is an error. A blank line inside a phrase becomes a spacer style. `Legacy` tables hold "key
// = text // comment" lines, with "\n" for a line break. When one file holds a key twice, its first
// occurrence wins.
class LanguageRuntimeCSV final : public goodies::PhraseSource {
  public:
    enum class FormatType : std::int32_t { Legacy = 0, Comma = 1, Semicolon = 2 };

    struct Entry {
        std::string Name;
        std::string Text;
        bool operator==(const Entry&) const = default;
    };

    // `localization` is the facility this source is registered with: it is refreshed when a
    // text in its current language is loaded.
    explicit LanguageRuntimeCSV(goodies::Localization& localization)
        : localization_(localization) {}

    std::string Language;
    FormatType Format = FormatType::Comma;

    const std::vector<Entry>& Entries() const { return entries; }

    // Parses `text` in `Format`, replacing any earlier entries, then refreshes the facility if
    // `Language` is its current language. Throws CsvFormatError on a malformed table; the
    // entries then hold what was read before the fault.
    void LoadFromText(std::string_view text);

    void Register(goodies::Localization& localization, const std::string& primaryLanguage,
                  const std::string& defaultLanguage) override;

    // The parsers themselves, for tools and tests. Both throw CsvFormatError.
    static std::vector<Entry> ParseDelimited(std::string_view text, char delimiter);
    static std::vector<Entry> ParseLegacy(std::string_view text);

  private:
    static void ParseDelimitedInto(std::string_view text, char delimiter,
                                   std::vector<Entry>& entries);
    static void ParseLegacyInto(std::string_view text, std::vector<Entry>& entries);

    goodies::Localization& localization_;
    std::vector<Entry> entries;
};

}  // namespace marchbrute
