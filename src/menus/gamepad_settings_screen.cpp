/*
 * Shows the gamepad page: one yes/no row for the button hints, and a note that lists the controls.
 * The settings object holds the only copy of the value; the row's text is read back from it when
 * the screen is built, at each Show and after each change.
 */
#include "menus/gamepad_settings_screen.h"

#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "menus/setting_rows.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

GamepadSettingsScreen::GamepadSettingsScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("GamepadSettingsScreen", boundGame, spriteLibrary) {
    auto* background = AddChild<engine::ui::Image>("Background", sprites.Find("ui/background"));
    background->Stretch();
    AddTitle(goodies::GetPhrase("Settings/Gamepad"));
    auto* list = AddChild<SettingsList>(sprites, 1040.0f);
    list->Place({0.5f, 1}, {0, -220}, {1040, 600});
    // The direction is ignored because the setting has two values, so either way leads to the
    // other one.
    hintsLabel = list->AddCycle("Hints", goodies::GetPhrase("Settings/GamepadHints"),
                                [this](bool) { NextHints(); });
    list->AddNote("HintsNote", goodies::GetPhrase("Settings/GamepadHintsNote"));
    list->AddGap(20);
    auto* controls = list->AddNote("Controls", goodies::GetPhrase("Settings/GamepadControls"));
    controls->SetWordWrap(true);
    controls->SetFontSize(28);
    controls->SetColor(engine::ui::Theme::Light);
    controls->SetPreferredSize(1040.0f, 260.0f);
    controls->SetSizeDelta({1040, 260});
    // Needs the row created above, since it writes to its label.
    UpdateHintsLabel();
    list->LinkNavigation(AddBackButton());
    defaultSelection = hintsLabel;
}

void GamepadSettingsScreen::Show(bool isInstant) {
    // The setting may have changed since the last visit, so the text is refreshed before the
    // screen appears.
    UpdateHintsLabel();
    MenuScreen::Show(isInstant);
}

// Writes the opposite of the stored value, then lets the label read it back, so the row shows what
// the settings really hold.
void GamepadSettingsScreen::NextHints() {
    Settings& settings = game.GetSettings();
    settings.SetShowGamepadHints(!settings.ShowGamepadHints());
    UpdateHintsLabel();
}

void GamepadSettingsScreen::UpdateHintsLabel() {
    hintsLabel->SetValueText(
        goodies::GetPhrase(game.GetSettings().ShowGamepadHints() ? "Settings/Yes" : "Settings/No"));
}

}  // namespace marchbrute::menus
