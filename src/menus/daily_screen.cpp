/*
 * Shows the daily run and starts it. The constructor lays out empty lines and the two buttons;
 * Show fills them from the game each time the screen opens, and CanStart decides whether the start
 * button, the warning and the default selection offer a start. StartDaily asks CanStart again
 * before it hands over to the game.
 */
#include "menus/daily_screen.h"

#include <string>

#include "core/dungeon.h"
#include "core/player_type.h"
#include "core/strings.h"
#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "game/run_seed.h"
#include "goodies/localization.h"
#include "menus/run_text.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

using core::Strings;
namespace Theme = engine::ui::Theme;

DailyScreen::DailyScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("DailyScreen", boundGame, spriteLibrary) {
    AddBackground();
    AddTitle(goodies::GetPhrase("Menu/DailyRun"));

    auto* panel = Theme::Panel(*this, sprites, {360, 210, 1200, 680}, "DailyPanel");
    // Lines hang from the middle of the panel's top edge, so a more negative y is lower. Text may
    // shrink to 60% of its size to fit its box: a 30 line goes down to 18.
    auto line = [&](const char* name, float y, float size, engine::Color color, float height) {
        auto* label = Theme::Text(*panel, "", size, color, engine::text::TextAlign::Center, name);
        label->Place({0.5f, 1}, {0, y}, {1100, height});
        label->SetPivot({0.5f, 1});
        label->SetAutoSizeMinimum(size * 0.6f);
        return label;
    };
    date_ = line("Date", -36, 30, Theme::Mid, 44);
    date_->SetWordWrap(false);
    setUp_ = line("SetUp", -96, 40, Theme::White, 64);
    setUp_->SetWordWrap(false);
    seed_ = line("Seed", -174, 30, Theme::Gold, 44);
    seed_->SetWordWrap(false);
    status_ = line("Status", -250, 32, Theme::White, 100);
    note_ = line("Note", -380, 26, Theme::Light, 130);
    existingRunInfo_ = line("ExistingRun", -540, 24, Theme::Red, 70);
    // This text is fixed; Show only switches its visibility.
    existingRunInfo_->SetText(goodies::GetPhrase("Menu/ExistingRun"));

    backButton_ = AddBackButton();
    startButton_ = AddForwardButton(*this, "Menu/StartRun", "StartButton");
    Keep(startButton_->Clicked.Subscribe([this] { StartDaily(); }));
    defaultSelection = startButton_;
}

// The daily may come without a character or a dungeon, and then there is nothing to start. A day
// already recorded or still under way cannot be started either.
bool DailyScreen::CanStart() const {
    Game& g = game;
    const RunSeed::DailyRun daily = g.TodaysDaily();
    return daily.character != nullptr && daily.dungeon != nullptr &&
           g.TodaysDailyRecord() == nullptr && !g.IsTodaysDailyUnderWay();
}

// Everything is read afresh and set before the base class shows the screen, so it opens with the
// current state and a default selection that matches it.
void DailyScreen::Show(bool isInstant) {
    auto& text = goodies::Localization::Instance();
    const RunSeed::DailyRun daily = game.TodaysDaily();
    date_->SetText(daily.date);
    // Left blank unless both the hero and the dungeon are there, as either pointer may be null.
    setUp_->SetText(daily.character && daily.dungeon
                        ? "<b>" + text.Get(daily.character->Id()) + "</b>" +
                              std::string(Strings::AppropriateDash()) +
                              text.Get(daily.dungeon->Id()) +
                              std::string(Strings::AppropriateDash()) +
                              text.Get("Chain/" + std::to_string(daily.chain))
                        : "");
    seed_->SetText(SeedLine(daily.seed));
    std::string noteText = goodies::GetPhrase("Menu/DailyNote");
    // A hero the player has not unlocked can still be the daily's; the note then gets an extra
    // line.
    if (daily.character && !game.IsCharacterUnlocked(daily.character->Id()))
        noteText += "\n" + goodies::GetPhrase("Menu/DailyLent");
    note_->SetText(noteText);
    // A finished record takes precedence over a run under way, and "not played" is what remains
    // when neither applies.
    if (const RunRecord* played = game.TodaysDailyRecord()) {
        status_->SetText(goodies::GetPhrase("Menu/DailyPlayed") + "\n" + ResultLine(*played));
        status_->SetColor(played->result == RunHistoryData::Won ? Theme::Gold : Theme::White);
    } else if (game.IsTodaysDailyUnderWay()) {
        status_->SetText(goodies::GetPhrase("Menu/DailyUnderWay"));
        status_->SetColor(Theme::White);
    } else {
        status_->SetText(goodies::GetPhrase("Menu/DailyNotPlayed"));
        status_->SetColor(Theme::White);
    }
    const bool canStart = CanStart();
    startButton_->SetInteractable(canStart);
    startButton_->SetActive(canStart);
    // The warning matters only when a start is possible and would meet a saved run.
    existingRunInfo_->SetActive(canStart && game.RunDataExists());
    // The start button is hidden when no start is possible, so the selection falls to the back
    // button.
    defaultSelection = canStart ? startButton_ : backButton_;
    MenuScreen::Show(isInstant);
}

void DailyScreen::StartDaily() {
    // Checked anew here and not taken from the button's state, which dates from the last Show.
    if (!IsActive() || !CanStart())
        return;
    Hide(false);
    game.StartDailyRun();
}

}  // namespace marchbrute::menus
