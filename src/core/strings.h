#pragma once

#include <array>
#include <concepts>
#include <string>
#include <string_view>

#include "core/upgrade.h"

namespace marchbrute::core {

// A reusable text builder: one string that keeps its capacity between texts. A builder clears
// it, appends, and copies the result out with ToString before it returns.
class TextBuilder {
  public:
    TextBuilder& Clear() {
        text_.clear();
        return *this;
    }
    TextBuilder& Append(std::string_view text) {
        text_ += text;
        return *this;
    }
    TextBuilder& Append(char c) {
        text_ += c;
        return *this;
    }
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) TextBuilder& Append(T value) {
        text_ += std::to_string(value);
        return *this;
    }
    // A line break, optionally after `text`.
    TextBuilder& AppendLine(std::string_view text = {}) {
        text_ += text;
        text_ += '\n';
        return *this;
    }
    template <typename T>
    TextBuilder& operator<<(const T& value) {
        return Append(value);
    }

    std::string ToString() const { return text_; }
    std::string_view View() const { return text_; }
    std::size_t Length() const { return text_.size(); }
    bool Empty() const { return text_.empty(); }

  private:
    std::string text_;
};

// What every text builder of the game shares: the named rich-text style tags, the handling of
// languages written without spaces, the dash between the parts of a one-line summary, the
// inline icons of card upgrades, and the two shared text builders.
//
// `StringBuilder` serves the outer texts (card and tile tooltips, run summaries, menu texts);
// `NestedStringBuilder` serves the texts that may be built while an outer one is being
// assembled (a card's inline representation, unit tooltips). A builder never calls another
// builder that uses the same shared builder while it is assembling. Frame thread only.
class Strings {
  public:
    // A spacer style is opened and never closed: it stands alone and makes a gap.
    static constexpr std::string_view Spacer = "<style=\"Spacer\">";
    static constexpr std::string_view SmallSpacer = "<style=\"SmallSpacer\">";
    static constexpr std::string_view StyleH1 = "<style=\"H1\">";
    static constexpr std::string_view StyleH1Outline = "<style=\"H1-outline\">";
    static constexpr std::string_view StyleH2 = "<style=\"H2\">";
    static constexpr std::string_view StyleGold = "<style=\"Gold\">";
    static constexpr std::string_view StyleCredits = "<style=\"Credits\">";
    static constexpr std::string_view StyleEnd = "</style>";
    static constexpr std::string_view AlignCenter = "<align=\"center\">";
    static constexpr std::string_view AlignEnd = "</align>";
    static constexpr std::string_view ZeroWidthSpace = "<zwsp>";

    static constexpr std::array<std::string_view, 3> languagesWithoutSpaces{"简体中文", "繁體中文",
                                                                            "日本語"};

    // Called by the language loader once a language is loaded; English never calls it.
    static void ToggleSpacesForLanguage(std::string_view languageName);
    static bool UsesSpaces() { return usesSpaces; }
    // " " between an inline icon and a name, or nothing in languages written without spaces.
    static std::string_view SpaceIfApplicable() { return usesSpaces ? " " : ""; }
    // The separator between the parts of a one-line summary: " - ", or without spaces the
    // fullwidth solidus, which no one reads as part of a word (a dash beside katakana looks
    // like the long-vowel mark, beside hanzi like the numeral one).
    static std::string_view AppropriateDash() { return usesSpaces ? " - " : "\xEF\xBC\x8F"; }

    // The upgrade's inline sprite in the "upgrades" atlas, led by a zero-width space.
    static std::string_view InlineIconByUpgrade(Upgrade upgrade);

    static TextBuilder& StringBuilder();
    static TextBuilder& NestedStringBuilder();

  private:
    static inline bool usesSpaces = true;
};

}  // namespace marchbrute::core
