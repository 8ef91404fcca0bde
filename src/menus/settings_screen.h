#pragma once

#include <string>

#include "menus/menu_screen.h"

namespace marchbrute::menus {

class CycleSetting;
class SettingsList;
class SliderSetting;

// The settings of the game, from the main menu and from the in-run menu: the three volumes
// (sliders of 20 steps, heard at once; the effects slider plays a test cue as it moves), the
// square names on the board, the animation speed, the language, and the way to the display, gamepad
// and controls settings and the credits. Every change is stored at once.
//
// A new language is loaded with the next scene: leaving the settings to the main menu reloads
// the scene in it at once; during a run it comes with the next return to the menus, and the
// screen says which.
//
// The options stand in one list, so a new one is one more row in the constructor.
class SettingsScreen : public MenuScreen {
  public:
    static constexpr int sliderSteps = 20;

    SettingsScreen(Game& game, engine::SpriteLibrary& sprites);

    // The sub-screens it opens; once the game has loaded.
    void AfterLoad(MenuScreen& display, MenuScreen& gamepad, MenuScreen& controls,
                   MenuScreen& credits);
    void Show(bool isInstant) override;

    void SetMasterVolume(int value);
    void SetMusicVolume(int value);
    void SetEffectsVolume(int value);
    static float NormalizeToOne(int value) { return static_cast<float>(value) / sliderSteps; }
    static int NormalizeFromOne(float value);
    void NextSquareNotation();
    // The board's high-contrast palette, on or off.
    void NextHighContrast();
    // Cycles 1x, 1.5x, 2x, 3x, Instant; applied at once.
    void NextAnimationSpeed(bool forward);
    void NextLanguage(bool forward);
    // The language chosen differs from the one on screen.
    bool IsLanguagePending() const;

    SliderSetting& MasterVolume() const { return *masterVolume; }
    SliderSetting& MusicVolume() const { return *musicVolume; }
    SliderSetting& EffectsVolume() const { return *effectsVolume; }
    CycleSetting& SquareNotation() const { return *squareNotationLabel; }
    CycleSetting& HighContrast() const { return *highContrastLabel; }
    CycleSetting& AnimationSpeedRow() const { return *animationSpeedLabel; }
    CycleSetting& Language() const { return *languageLabel; }
    SettingsList& List() const { return *list; }

  private:
    void UpdateLanguageNote();
    void OpenSubScreen(MenuScreen* screen);
    void OnBackingOut();

    SettingsList* list = nullptr;
    SliderSetting* masterVolume = nullptr;
    SliderSetting* musicVolume = nullptr;
    SliderSetting* effectsVolume = nullptr;
    CycleSetting* squareNotationLabel = nullptr;
    CycleSetting* highContrastLabel = nullptr;
    CycleSetting* animationSpeedLabel = nullptr;
    CycleSetting* languageLabel = nullptr;
    engine::ui::Label* languageNote = nullptr;
    MenuScreen* displaySettings = nullptr;
    MenuScreen* gamepadSettings = nullptr;
    MenuScreen* controlsSettings = nullptr;
    MenuScreen* creditsScreen = nullptr;
    bool isInitialized = false;
};

}  // namespace marchbrute::menus
