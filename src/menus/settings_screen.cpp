/*
 * Builds the settings screen as one list of rows and carries every change from a row into the
 * stored settings. A row's listener calls a setter here, which writes the setting and then the
 * row's text, or goes through ChangeVolume for a slider. The constructor makes the rows, fills
 * them and links them, in that order; AfterLoad later supplies the screens that the buttons open.
 * A language is stored at once like the rest, but the note and the reload on backing out depend on
 * whether it differs from the one loaded.
 */
#include "menus/settings_screen.h"

#include <algorithm>
#include <cmath>

#include "core/board.h"
#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "menus/setting_rows.h"
#include "menus/volume_control.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

using engine::ui::Image;
namespace Theme = engine::ui::Theme;

namespace {
std::string YesNo(bool value) {
    return goodies::GetPhrase(value ? "Settings/Yes" : "Settings/No");
}

// Instant has a phrase of its own to translate; the other speeds show the name AnimationSpeedName
// gives, whatever the language.
std::string SpeedText(AnimationSpeed speed) {
    if (speed == AnimationSpeed::Instant)
        return goodies::GetPhrase("Settings/Instant");
    return std::string(AnimationSpeedName(speed));
}
}  // namespace

SettingsScreen::SettingsScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("SettingsScreen", boundGame, spriteLibrary) {
    auto* background = AddChild<Image>("Background", sprites.Find("ui/background"));
    background->Stretch();
    AddTitle(goodies::GetPhrase("Menu/Settings"));

    list = AddChild<SettingsList>(sprites, 1040.0f);
    list->Place({0.5f, 1}, {0, -190}, {1040, 800});

    Settings& settings = game.GetSettings();
    // The sliders run over whole steps from 0 to sliderSteps, so with 20 steps one step is 0.05 of
    // the stored volume.
    masterVolume = list->AddSlider("MasterVolume", goodies::GetPhrase("Settings/MasterVolume"), 0,
                                   sliderSteps);
    musicVolume =
        list->AddSlider("MusicVolume", goodies::GetPhrase("Settings/MusicVolume"), 0, sliderSteps);
    effectsVolume = list->AddSlider("EffectsVolume", goodies::GetPhrase("Settings/EffectsVolume"),
                                    0, sliderSteps);
    list->AddGap(10);
    // With only two values, stepping either way is the same flip, so this row and the next ignore
    // the direction.
    squareNotationLabel =
        list->AddCycle("SquareNotation", goodies::GetPhrase("Settings/SquareNotation"),
                       [this](bool) { NextSquareNotation(); });
    highContrastLabel = list->AddCycle("HighContrast", goodies::GetPhrase("Settings/HighContrast"),
                                       [this](bool) { NextHighContrast(); });
    animationSpeedLabel =
        list->AddCycle("AnimationSpeed", goodies::GetPhrase("Settings/AnimationSpeed"),
                       [this](bool forward) { NextAnimationSpeed(forward); });
    languageLabel = list->AddCycle("Language", goodies::GetPhrase("Settings/Language"),
                                   [this](bool forward) { NextLanguage(forward); });
    languageNote = list->AddNote("LanguageNote");
    list->AddGap(10);
    const auto screens =
        list->AddButtonRow({{"DisplayButton", goodies::GetPhrase("Settings/Display")},
                            {"GamepadButton", goodies::GetPhrase("Settings/Gamepad")},
                            {"ControlsButton", goodies::GetPhrase("Settings/Controls")},
                            {"CreditsButton", goodies::GetPhrase("Menu/Credits")}});
    // The lambdas read the member when the click comes, not now: the four pointers are still null
    // here and are set in AfterLoad.
    Keep(screens[0]->Clicked.Subscribe([this] { OpenSubScreen(displaySettings); }));
    Keep(screens[1]->Clicked.Subscribe([this] { OpenSubScreen(gamepadSettings); }));
    Keep(screens[2]->Clicked.Subscribe([this] { OpenSubScreen(controlsSettings); }));
    Keep(screens[3]->Clicked.Subscribe([this] { OpenSubScreen(creditsScreen); }));

    // The sliders start where the preferences are; only then are they followed.
    masterVolume->SetValueWithoutNotify(NormalizeFromOne(settings.MasterVolume()));
    musicVolume->SetValueWithoutNotify(NormalizeFromOne(settings.MusicVolume()));
    effectsVolume->SetValueWithoutNotify(NormalizeFromOne(settings.EffectsVolume()));
    // Subscribed after the silent set, so that building the screen never writes a rounded value
    // back: a stored 0.33 shows as step 7, which would be saved as 0.35.
    Keep(masterVolume->GetSlider().ValueChanged.Subscribe(
        [this](int value) { SetMasterVolume(value); }));
    Keep(musicVolume->GetSlider().ValueChanged.Subscribe(
        [this](int value) { SetMusicVolume(value); }));
    Keep(effectsVolume->GetSlider().ValueChanged.Subscribe(
        [this](int value) { SetEffectsVolume(value); }));
    // From here on SetEffectsVolume also plays its test cue.
    isInitialized = true;
    squareNotationLabel->SetValueText(YesNo(settings.ShowSquareNotation()));
    highContrastLabel->SetValueText(YesNo(settings.HighContrast()));
    animationSpeedLabel->SetValueText(SpeedText(settings.GetAnimationSpeed()));
    // Language names are shown as they name themselves.
    languageLabel->SetValueText(settings.Language());
    UpdateLanguageNote();

    // Linked last because the navigation is made from the rows already added; a row added below
    // this line would be left out. The back button follows the last row.
    list->LinkNavigation(AddBackButton());
    // A SliderSetting is a plain Node, so the selection starts on the slider inside it.
    defaultSelection = &masterVolume->GetSlider();
    Keep(BackingOut.Subscribe([this] { OnBackingOut(); }));
}

// Keeps only the addresses, so the four screens must live as long as this one can open them. Each
// gets this screen as its previousScreen.
void SettingsScreen::AfterLoad(MenuScreen& display, MenuScreen& gamepad, MenuScreen& controls,
                               MenuScreen& credits) {
    displaySettings = &display;
    gamepadSettings = &gamepad;
    controlsSettings = &controls;
    creditsScreen = &credits;
    for (MenuScreen* screen : {displaySettings, gamepadSettings, controlsSettings, creditsScreen})
        screen->previousScreen = this;
}

void SettingsScreen::Show(bool isInstant) {
    Settings& settings = game.GetSettings();
    // The stored values may have changed elsewhere (another screen, a reset); no sound for it.
    masterVolume->SetValueWithoutNotify(NormalizeFromOne(settings.MasterVolume()));
    musicVolume->SetValueWithoutNotify(NormalizeFromOne(settings.MusicVolume()));
    effectsVolume->SetValueWithoutNotify(NormalizeFromOne(settings.EffectsVolume()));
    MenuScreen::Show(isInstant);
}

// Rounds to the nearest step instead of cutting off: 0.33 * 20 = 6.6 gives 7. The clamp keeps a
// stored value outside 0 to 1 on the slider, so 1.2 gives 24 and then 20. A step turned into a
// volume by NormalizeToOne comes back as the same step.
int SettingsScreen::NormalizeFromOne(float value) {
    return std::clamp(static_cast<int>(std::lround(value * sliderSteps)), 0, sliderSteps);
}

void SettingsScreen::SetMasterVolume(int value) {
    ChangeVolume(game, Volume::Master, NormalizeToOne(value));
}

void SettingsScreen::SetMusicVolume(int value) {
    ChangeVolume(game, Volume::Music, NormalizeToOne(value));
}

// The new level is passed on before the cue is asked for, so the cue follows the change.
void SettingsScreen::SetEffectsVolume(int value) {
    ChangeVolume(game, Volume::Effects, NormalizeToOne(value));
    // Setting the slider up is not the player moving it.
    if (isInitialized)
        PlayEffectsVolumeTest();
}

void SettingsScreen::NextSquareNotation() {
    Settings& settings = game.GetSettings();
    const bool show = !settings.ShowSquareNotation();
    settings.SetShowSquareNotation(show);
    // Told after the setting is stored, so that a listener reading it finds the new value.
    game.GetBoard().InvokeSquareNotationToggled();
    squareNotationLabel->SetValueText(YesNo(show));
}

void SettingsScreen::NextHighContrast() {
    Settings& settings = game.GetSettings();
    const bool on = !settings.HighContrast();
    // The squares follow the setting's event at once.
    settings.SetHighContrast(on);
    highContrastLabel->SetValueText(YesNo(on));
}

void SettingsScreen::NextAnimationSpeed(bool forward) {
    Settings& settings = game.GetSettings();
    const int index = static_cast<int>(settings.GetAnimationSpeed());
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again. With a count of 5, stepping back from 0 gives -1, then 4, the last
    // speed. This relies on the enum's values running from 0 without gaps.
    const int next = ((index + (forward ? 1 : -1)) % AnimationSpeedCount + AnimationSpeedCount) %
                     AnimationSpeedCount;
    const auto speed = static_cast<AnimationSpeed>(next);
    settings.SetAnimationSpeed(speed);
    animationSpeedLabel->SetValueText(SpeedText(speed));
}

void SettingsScreen::NextLanguage(bool forward) {
    const std::vector<std::string>& languages = game.Languages();
    // An empty list would make the remainder below divide by zero.
    if (languages.empty())
        return;
    Settings& settings = game.GetSettings();
    const auto it = std::find(languages.begin(), languages.end(), settings.Language());
    const int count = static_cast<int>(languages.size());
    // A stored language that is not in the list counts as -1, so a step forward lands on 0, the
    // first one.
    const int index = it == languages.end() ? -1 : static_cast<int>(it - languages.begin());
    const int next = ((index + (forward ? 1 : -1)) % count + count) % count;
    const std::string& language = languages[static_cast<std::size_t>(next)];
    settings.SetLanguage(language);
    languageLabel->SetValueText(language);
    // Comes after SetLanguage, because the note compares the stored language with the loaded one.
    UpdateLanguageNote();
}

// Compares rather than remembering a change, so cycling back to the loaded language ends the
// pending state, clears the note and spares the reload.
bool SettingsScreen::IsLanguagePending() const {
    return game.GetSettings().Language() != goodies::Localization::Instance().CurrentLanguage();
}

void SettingsScreen::UpdateLanguageNote() {
    if (!IsLanguagePending()) {
        languageNote->SetText("");
        return;
    }
    // Outside a run, leaving this screen is enough to load the language; during one it has to wait
    // for the menu, as in OnBackingOut.
    const bool inRun = game.State != core::GameState::Menu;
    languageNote->SetText(
        goodies::GetPhrase(inRun ? "Settings/LanguageOnMenu" : "Settings/LanguageOnLeaving"));
}

void SettingsScreen::OpenSubScreen(MenuScreen* screen) {
    // The pointer is null until AfterLoad has run, and a click that arrives while this screen is
    // not active is dropped.
    if (!screen || !IsActive())
        return;
    Hide(false);
    screen->Show(false);
}

// During a run this does nothing: the choice stays stored and pending, and the run is not
// interrupted.
void SettingsScreen::OnBackingOut() {
    // Out of the menus, the new language can be loaded at once: the scene reloads into the main
    // menu, speaking it.
    if (IsLanguagePending() && game.State == core::GameState::Menu)
        game.FadeAndRestartToMenu(0);
}

}  // namespace marchbrute::menus
