#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "goodies/event.h"

namespace goodies {

class Localization;

// Something that holds translations: a table of phrases in one or more languages. The
// localisation facility asks every source to register its phrases whenever it rebuilds its
// tables (a language switch, a reloaded table).
class PhraseSource {
  public:
    virtual ~PhraseSource() = default;
    // Adds this source's phrases to `localization`: text in `primaryLanguage` wins, text in
    // `defaultLanguage` fills keys that no primary text covers.
    virtual void Register(Localization& localization, const std::string& primaryLanguage,
                          const std::string& defaultLanguage) = 0;
};

// The phrase tables of the game: phrase lookup by key in the current language, with named
// tokens filled in. It owns its phrase sources and rebuilds one merged table from them whenever
// the language changes or a source reloads, then raises `Refreshed` so that texts on screen can
// fetch their phrases again. A key with no text in the current or the default language gives
// the empty string and a warning, logged once per key and language.
//
// Tokens are name-value pairs: given with the lookup that uses them, or shared ones set just
// before it (those stay set until cleared; the game scene clears them at every load). Inside a
// phrase a token is written `{[NAME]}` (upper-case letters, digits and underscores); an unset token
// is replaced by nothing, with a warning once per name.
//
// One process-wide instance serves the game (`Instance`); tests make their own. Frame thread
// only.
class Localization {
  public:
    static constexpr std::string_view English = "English";

    // One source's claim on a key: which source, in which language.
    struct Translation {
        const PhraseSource* source = nullptr;
        std::string language;
    };
    // A key's merged entry: the text shown, whether it is in the primary (current) language,
    // and every source that offered a translation.
    struct Phrase {
        std::string text;
        bool isPrimary = false;
        std::vector<Translation> translations;
    };

    Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;
    ~Localization();

    static Localization& Instance();

    const std::string& CurrentLanguage() const { return currentLanguage_; }
    // Switches the language and rebuilds the tables (also when it is already current, so a
    // switch always ends with `Refreshed`).
    void SetCurrentLanguage(std::string_view language);
    void SetDefaultLanguage(std::string_view language);

    // Takes ownership of a source. Adding does not rebuild the tables: a source refreshes them
    // when it has loaded (or call RefreshTranslations).
    template <std::derived_from<PhraseSource> T>
    T& AddSource(std::unique_ptr<T> source) {
        T& added = *source;
        sources_.push_back(std::move(source));
        return added;
    }
    void RemoveSource(const PhraseSource& source);
    // Drops every source and every phrase; the languages stay as they are.
    void ClearSources();
    std::size_t SourceCount() const { return sources_.size(); }

    // Rebuilds the merged table from every source, in the order they were added, and raises
    // `Refreshed`.
    void RefreshTranslations();

    // For sources while they register: the key's entry, created empty if new.
    Phrase& GetOrCreatePhrase(std::string_view key);
    const Phrase* FindPhrase(std::string_view key) const;
    // Whether the key has text in the current tables (current or default language).
    bool HasPhrase(std::string_view key) const;

    // Token values for one lookup, by name.
    using TokenValues = std::map<std::string, std::string, std::less<>>;

    // The key's text with its tokens filled in; empty (and warned once) when the key has none.
    std::string Get(std::string_view key);
    // The same with `tokens` filled in first (the shared tokens for any name they lack). The
    // shared tokens stay as they were, so a text built this way leaves none behind.
    std::string Get(std::string_view key, const TokenValues& tokens);

    void SetToken(std::string_view name, std::string_view value);
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) void SetToken(std::string_view name,
                                                                             T value) {
        SetToken(name, std::string_view(std::to_string(value)));
    }
    // The token's current value, or empty when unset.
    std::string_view Token(std::string_view name) const;
    void ClearTokens();

    // Fills `{[NAME]}` tokens in `text` from the current token values.
    std::string FillTokens(std::string_view text) { return FillTokens(text, nullptr); }

    // Raised after every rebuild of the tables (a language switch or a reloaded source).
    Event<> Refreshed;

  private:
    std::string FillTokens(std::string_view text, const TokenValues* tokens);

    std::string currentLanguage_{English};
    std::string defaultLanguage_{English};
    std::vector<std::unique_ptr<PhraseSource>> sources_;
    std::map<std::string, Phrase, std::less<>> phrases_;
    std::map<std::string, std::string, std::less<>> tokens_;
    std::set<std::string, std::less<>> warnedKeys_;
    std::set<std::string, std::less<>> warnedTokens_;
};

// The phrase of `key` from the game's instance, tokens filled in.
inline std::string GetPhrase(std::string_view key) {
    return Localization::Instance().Get(key);
}

}  // namespace goodies
