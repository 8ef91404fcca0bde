/*
 * Composes the credits as a single marked-up string and shows it in one label inside a panel.
 * BuildCredits strings together headings, phrases and the sorted language list through the small
 * helpers, which all append to the same TextBuilder, so the order of calls is the order on screen.
 * The constructor builds the text once.
 */
#include "menus/credits_screen.h"

#include <algorithm>

#include "core/strings.h"
#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

using core::Strings;
namespace Theme = engine::ui::Theme;

namespace {

// The libraries and tools the game is built with, by their own names.
constexpr std::string_view toolsLine =
    "SDL2, SDL_image, SDL_ttf, SDL_mixer, HarfBuzz, FreeType, ICU, nlohmann-json, spdlog, fmt, "
    "GoogleTest";

// The style is closed before the line break, so the text that follows starts on its own line in
// the normal style.
void Heading(core::TextBuilder& builder, std::string_view key) {
    builder.Append(Strings::StyleCredits)
        .Append(goodies::GetPhrase(key))
        .Append(Strings::StyleEnd)
        .AppendLine();
}

// A heading and the phrase under it.
void Section(core::TextBuilder& builder, std::string_view heading, std::string_view text) {
    Heading(builder, heading);
    builder.Append(goodies::GetPhrase(text)).Append(Strings::SmallSpacer);
}

// Takes its own copy of the entries, so sorting leaves the caller's order alone. German and French
// come out as "French, German"; an empty list leaves only the spacer.
void List(core::TextBuilder& builder, std::vector<std::string> entries) {
    std::sort(entries.begin(), entries.end());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            builder.Append(", ");
        // Keeps a name of several words on one line, so the list wraps between names.
        builder.Append("<nobr>").Append(entries[i]).Append("</nobr>");
    }
    builder.Append(Strings::SmallSpacer);
}

}  // namespace

CreditsScreen::CreditsScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("CreditsScreen", boundGame, spriteLibrary) {
    auto* background = AddChild<engine::ui::Image>("Background", sprites.Find("ui/background"));
    background->Stretch();
    AddTitle(goodies::GetPhrase("Menu/Credits"));
    auto* panel = Theme::Panel(*this, sprites, {260, 150, 1400, 740}, "CreditsPanel");
    credits = Theme::Text(*panel, BuildCredits(), 28, Theme::Light, engine::text::TextAlign::Center,
                          "Credits");
    credits->Stretch(50, 50, 30, 36);
    // The list runs longer in some languages: it shrinks to stay inside the panel.
    credits->SetAutoSizeMinimum(20);
    defaultSelection = AddBackButton();
}

std::string CreditsScreen::BuildCredits() const {
    core::TextBuilder builder;
    Section(builder, "Credits/Design_Programming", "Credits/Design_ProgrammingText");
    Section(builder, "Credits/Art", "Credits/ArtText");
    Section(builder, "Credits/Music_Sound", "Credits/Music_SoundText");
    // Stays open across the sections below and is closed after the tools line, so a section added
    // in between is shrunk as well.
    builder.Append("<size=80%>");
    Heading(builder, "Credits/Translation");
    std::vector<std::string> languages;
    // English is left out because the heading above is about translations.
    for (const std::string& language : game.Languages())
        if (language != "English")
            languages.push_back(language);
    List(builder, std::move(languages));
    Section(builder, "Credits/Icons", "Credits/IconsText");
    Section(builder, "Credits/Fonts", "Credits/FontsText");
    Section(builder, "Credits/Thanks", "Credits/ThanksFeedback");
    // Not a Section, because that would put a spacer between the phrase and the library names that
    // continue it.
    Heading(builder, "Credits/Tools");
    builder.Append(goodies::GetPhrase("Credits/ToolsText"))
        .Append(" ")
        .Append(toolsLine)
        .Append("</size>");
    return builder.ToString();
}

}  // namespace marchbrute::menus
