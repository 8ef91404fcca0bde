/*
 * Turns the text of a phrase table into entries of key and phrase, and merges them into the
 * localisation facility's shared phrases. LoadFromText picks the parser by Format and replaces the
 * old entries; Register then offers the entries for the primary or default language. Both do
 * nothing while Language is empty, so it must be set first. The delimited parser throws
 * CsvFormatError on a malformed table, whereas the legacy one skips lines it can't split.
 */
#include "game/language_runtime_csv.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/strings.h"

namespace marchbrute {

namespace {

// Works in one pass from left to right and never rescans what it inserted: three line feeds
// searched for pairs give one replacement and one line feed. The searched text must not be empty,
// or the loop would match at the same position forever.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (true) {
        const auto found = text.find(from, position);
        if (found == std::string::npos)
            break;
        result.append(text, position, found - position);
        result.append(to);
        position = found + from.size();
    }
    result.append(text, position, std::string::npos);
    return result;
}

// The result is a view into the argument, so it must be copied before that text goes away.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view whitespace = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(whitespace);
    return text.substr(first, last - first + 1);
}

}  // namespace

void LanguageRuntimeCSV::LoadFromText(std::string_view text) {
    if (Language.empty())
        return;
    // Entries are parsed straight into the member, so after a throw it holds those read before the
    // bad one.
    entries.clear();
    if (Format == FormatType::Legacy)
        ParseLegacyInto(text, entries);
    else
        ParseDelimitedInto(text, Format == FormatType::Semicolon ? ';' : ',', entries);
    // While another language is current no refresh is requested; LanguageLoader switches after
    // loading.
    if (localization_.CurrentLanguage() == Language)
        localization_.RefreshTranslations();
}

void LanguageRuntimeCSV::Register(goodies::Localization& localization,
                                  const std::string& primaryLanguage,
                                  const std::string& defaultLanguage) {
    if (Language.empty())
        return;
    // Last to first, so that the first occurrence of a key in the file is the one that stays.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // For a key listed as "A" and later as "B", B is written first and A then overwrites it.
        auto& phrase = localization.GetOrCreatePhrase(it->Name);
        phrase.translations.push_back({this, Language});
        // The flag makes the order of sources irrelevant: primary text overwrites default text,
        // and default text never overwrites primary text.
        if (Language == primaryLanguage) {
            phrase.text = it->Text;
            phrase.isPrimary = true;
        } else if (Language == defaultLanguage && !phrase.isPrimary) {
            phrase.text = it->Text;
        }
    }
}

std::vector<LanguageRuntimeCSV::Entry> LanguageRuntimeCSV::ParseDelimited(std::string_view text,
                                                                          char delimiter) {
    // A local list means the caller gets the whole table or an exception, never a part.
    std::vector<Entry> entries;
    ParseDelimitedInto(text, delimiter, entries);
    return entries;
}

std::vector<LanguageRuntimeCSV::Entry> LanguageRuntimeCSV::ParseLegacy(std::string_view text) {
    std::vector<Entry> entries;
    ParseLegacyInto(text, entries);
    return entries;
}

void LanguageRuntimeCSV::ParseDelimitedInto(std::string_view text, char delimiter,
                                            std::vector<Entry>& entries) {
    // Pairs go before lone carriage returns; otherwise one Windows line end would turn into two
    // line feeds and be taken for a blank line.
    std::string normalised = ReplaceAll(std::string(text), "\r\n", "\n");
    normalised = ReplaceAll(std::move(normalised), "\n\r", "\n");
    normalised = ReplaceAll(std::move(normalised), "\r", "\n");
    // A blank line is a gap in the rendered text. Between two entries it joins them, so
    // tables keep their entries on consecutive lines.
    normalised = ReplaceAll(std::move(normalised), "\n\n", core::Strings::Spacer);

    // The views point into the normalised text, which must stay unchanged while they are in use.
    std::vector<std::string_view> lines;
    {
        std::string_view rest = normalised;
        while (true) {
            const auto feed = rest.find('\n');
            lines.push_back(rest.substr(0, feed));
            if (feed == std::string_view::npos)
                break;
            rest.remove_prefix(feed + 1);
        }
    }

    // The open entry, as an index: entries may reallocate while it is open.
    std::size_t open = 0;
    std::size_t openedOn = 0;
    bool isOpen = false;
    for (std::size_t number = 0; number < lines.size(); ++number) {
        const auto line = lines[number];
        // A table that ends in a line feed yields one last empty line, which is no entry.
        if (line.empty() && number + 1 == lines.size())
            continue;
        if (isOpen) {
            // Inside an open quote the line belongs to the phrase, so the line feed removed by the
            // split is put back.
            auto& textSoFar = entries[open].Text;
            textSoFar += '\n';
            textSoFar += line;
        } else {
            // Only the first delimiter splits: with a comma, greet,Hi, you gives the key greet and
            // the phrase "Hi, you".
            const auto split = line.find(delimiter);
            if (split == std::string_view::npos) {
                // The number counts from 0 and after blank lines were folded, so it can be lower
                // than the line an editor shows.
                throw CsvFormatError(
                    fmt::format("The specified CSV file contained an invalid entry on line {0} {1}",
                                number, line));
            }
            auto key = line.substr(0, split);
            if (!key.empty() && key.front() == '"') {
                key.remove_prefix(1);
                if (!key.empty())
                    key.remove_suffix(1);
            }
            entries.push_back({std::string(key), std::string(line.substr(split + 1))});
            open = entries.size() - 1;
            openedOn = number;
            isOpen = true;
        }

        auto& entryText = entries[open].Text;
        // Counts over the whole phrase so far. None means plain text, an odd count means the quote
        // is still open, and an even one means it is complete. A phrase "one followed by a line
        // two" has one quote after the first line and two after the second, and closes there.
        const auto quotes = std::count(entryText.begin(), entryText.end(), '"');
        if (quotes == 0) {
            isOpen = false;
        } else if (quotes % 2 == 0) {
            if (entryText.size() < 2 || entryText.front() != '"' || entryText.back() != '"') {
                throw CsvFormatError(fmt::format(
                    "The specified CSV file contained an invalid entry on line {}", number));
            }
            // Drops the outer quotes, then halves the doubled ones: "say ""hi""" becomes say "hi".
            entryText = ReplaceAll(entryText.substr(1, entryText.size() - 2), "\"\"", "\"");
            isOpen = false;
        }
    }
    // A quote that never closes would swallow the rest of the table into one phrase.
    if (isOpen) {
        throw CsvFormatError(fmt::format(
            "The specified CSV file ended inside the quoted entry \"{0}\" that began on line {1}",
            entries[open].Name, openedOn));
    }
}

void LanguageRuntimeCSV::ParseLegacyInto(std::string_view text, std::vector<Entry>& entries) {
    constexpr std::string_view separator = " = ";
    constexpr std::string_view comment = " // ";
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        const auto line = text.substr(0, end);
        // Takes one character of the line end, so a Windows line end leaves an empty line that is
        // skipped below.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto split = line.find(separator);
        if (line.empty() || split == std::string_view::npos)
            continue;
        const auto key = Trim(line.substr(0, split));
        auto phrase = Trim(line.substr(split + separator.size()));
        // The last marker starts the comment: a // b // note keeps a // b.
        if (const auto found = phrase.rfind(comment); found != std::string_view::npos)
            phrase = Trim(phrase.substr(0, found));
        // Our text layout breaks lines at a line feed on every platform.
        entries.push_back({std::string(key), ReplaceAll(std::string(phrase), "\\n", "\n")});
    }
}

}  // namespace marchbrute
