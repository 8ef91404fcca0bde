/*
 * Lets the sources write their phrases into one merged table, then answers look-ups from it and
 * replaces tokens in a single left-to-right pass. Changes to the sources or the default language
 * do not rebuild the table by themselves; that takes a refresh. Missing phrases and tokens give
 * empty text and a log line, and the two warned sets keep those lines from repeating.
 */
#include "goodies/localization.h"

#include <algorithm>

#include "goodies/log.h"

namespace goodies {

namespace {
bool IsTokenCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

Localization::Localization() = default;
Localization::~Localization() = default;

Localization& Localization::Instance() {
    static Localization instance;
    return instance;
}

void Localization::SetCurrentLanguage(std::string_view language) {
    if (currentLanguage_ != language) {
        currentLanguage_ = std::string(language);
        // A key missing in one language may well exist in the next: warn afresh.
        warnedKeys_.clear();
    }
    RefreshTranslations();
}

// Only stored here: phrases already merged keep their text until the next refresh.
void Localization::SetDefaultLanguage(std::string_view language) {
    defaultLanguage_ = std::string(language);
}

// Matches by address and destroys the source, so the reference AddSource returned is dead
// afterwards. Its merged phrases stay until the next refresh.
void Localization::RemoveSource(const PhraseSource& source) {
    std::erase_if(sources_, [&](const auto& s) { return s.get() == &source; });
}

void Localization::ClearSources() {
    sources_.clear();
    phrases_.clear();
}

// Invalidates every Phrase pointer and reference handed out before. A source must not add or
// remove sources while registering, as the loop walks that list; the event comes last so listeners
// read a complete table.
void Localization::RefreshTranslations() {
    phrases_.clear();
    for (auto& source : sources_)
        source->Register(*this, currentLanguage_, defaultLanguage_);
    Refreshed.Raise();
}

Localization::Phrase& Localization::GetOrCreatePhrase(std::string_view key) {
    auto it = phrases_.find(key);
    if (it == phrases_.end())
        it = phrases_.emplace(std::string(key), Phrase{}).first;
    return it->second;
}

const Localization::Phrase* Localization::FindPhrase(std::string_view key) const {
    auto it = phrases_.find(key);
    return it == phrases_.end() ? nullptr : &it->second;
}

// An entry can exist without text, since GetOrCreatePhrase makes it empty.
bool Localization::HasPhrase(std::string_view key) const {
    const auto* phrase = FindPhrase(key);
    return phrase != nullptr && !phrase->text.empty();
}

std::string Localization::Get(std::string_view key) {
    return Get(key, {});
}

std::string Localization::Get(std::string_view key, const TokenValues& tokens) {
    const auto* phrase = FindPhrase(key);
    if (phrase == nullptr || phrase->text.empty()) {
        // The insertion succeeds only the first time, so it both tests and marks the key.
        if (warnedKeys_.emplace(key).second) {
            Log::Warning("[Localization.Get] No phrase for key \"{}\" in {}", key,
                         currentLanguage_);
        }
        return {};
    }
    return FillTokens(phrase->text, &tokens);
}

// Copies the value, which the integer overload passes as a view of a temporary string.
void Localization::SetToken(std::string_view name, std::string_view value) {
    auto it = tokens_.find(name);
    if (it == tokens_.end())
        tokens_.emplace(std::string(name), std::string(value));
    else
        it->second = std::string(value);
}

// The view points into the stored value, so it must not be kept across a SetToken of that name or
// ClearTokens.
std::string_view Localization::Token(std::string_view name) const {
    auto it = tokens_.find(name);
    return it == tokens_.end() ? std::string_view{} : std::string_view(it->second);
}

void Localization::ClearTokens() {
    tokens_.clear();
}

// With DMG set to 12, "Hit {[DMG]} now" has open at 4 and end at 9: "Hit " and "12" are appended,
// position becomes 11, and the tail gives "Hit 12 now". Inserted values are not scanned again, so
// a token inside a value stays as written.
std::string Localization::FillTokens(std::string_view text, const TokenValues* tokens) {
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        const auto open = text.find("{[", position);
        if (open == std::string_view::npos)
            break;
        std::size_t end = open + 2;
        while (end < text.size() && IsTokenCharacter(text[end]))
            ++end;
        // Anything but a well-formed token is ordinary text and stays as written.
        if (end == open + 2 || text.substr(end, 2) != "]}") {
            // Copies through the opening mark and resumes right after it, so a later token still
            // works: with N set to 5, "{[a]} {[N]}" gives "{[a]} 5".
            result.append(text.substr(position, open + 2 - position));
            position = open + 2;
            continue;
        }
        result.append(text.substr(position, open - position));
        const auto name = text.substr(open + 2, end - open - 2);
        // A pointer tells an unset token from one set to empty text, which is filled in without a
        // warning.
        const std::string* value = nullptr;
        if (tokens != nullptr)
            if (auto given = tokens->find(name); given != tokens->end())
                value = &given->second;
        if (value == nullptr)
            if (auto shared = tokens_.find(name); shared != tokens_.end())
                value = &shared->second;
        if (value != nullptr) {
            result += *value;
        } else if (warnedTokens_.emplace(name).second) {
            Log::Warning("[Localization.FillTokens] The token {} is not set", name);
        }
        position = end + 2;
    }
    // Adds what follows the last token, or the whole text if it had none.
    result.append(text.substr(std::min(position, text.size())));
    return result;
}

}  // namespace goodies
