#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "goodies/event.h"
#include "platform/display.h"
#include "platform/input_actions.h"

namespace marchbrute {

class PreferenceStore;

// Frame pacing modes, stored by name.
enum class FPSLimitMode : std::int32_t { VSync1 = 0, VSync2 = 1, VSync3 = 2 };

std::string_view FPSLimitModeName(FPSLimitMode mode);
std::optional<FPSLimitMode> FPSLimitModeFromName(std::string_view name);

// How fast the game's time runs: the rules' waits, the tweens and the particles. Stored by name
// ("1x", "1.5x", "2x", "3x", "Instant"), in the order the settings screen cycles through.
enum class AnimationSpeed : std::int32_t { X1 = 0, X1_5 = 1, X2 = 2, X3 = 3, Instant = 4 };

inline constexpr int AnimationSpeedCount = 5;
std::string_view AnimationSpeedName(AnimationSpeed speed);
std::optional<AnimationSpeed> AnimationSpeedFromName(std::string_view name);
// The game-time scale of the speed. Instant still moves every piece and shows every hit, only
// twenty times faster, so a turn can be followed at a glance.
double AnimationSpeedScale(AnimationSpeed speed);

// The typed front of the preference store: every preference is one property backed by one
// key. Nothing is cached: every read goes to the store and every write goes straight to it, so
// values written in one scene load are what the next one reads. Besides the store it reaches
// the display (pacing, resolutions) and the game's rebindable actions, neither of which it
// owns; its only state is the two event lists. Lives as long as its game.
class Settings {
  public:
    static constexpr float DefaultVolume = 0.75f;
    // The screen modes the display settings cycle through, in this order.
    static constexpr std::array<ScreenMode, 3> ScreenModes{
        ScreenMode::ExclusiveFullScreen, ScreenMode::FullScreenWindow, ScreenMode::Windowed};
    // The preference key of an action's stored binding is this prefix and the action's name.
    static constexpr std::string_view KeyBindingPrefix = "N";

    // `display` may be null (nothing to pace, no resolutions). The rebindable actions are the
    // game's; the map may be filled after construction and must outlive the settings.
    Settings(PreferenceStore& store, Display* display, const RebindableActionMap& rebindable);
    Settings(PreferenceStore& store, Display* display);

    FPSLimitMode FPSMode() const;
    void SetFPSMode(FPSLimitMode mode);
    // Applies the stored pacing mode to the display.
    void SetFPSMode();

    float MasterVolume() const;
    void SetMasterVolume(float value);
    float MusicVolume() const;
    void SetMusicVolume(float value);
    float EffectsVolume() const;
    void SetEffectsVolume(float value);

    std::string Language() const;
    void SetLanguage(std::string_view language);
    bool IsLanguageSet() const;

    int SelectedChain() const;
    void SetSelectedChain(int chain);
    // The seed of the last run started, for playing it again; empty before the first.
    std::string LastSeed() const;
    void SetLastSeed(std::string_view seed);
    std::string SelectedDungeon() const;
    void SetSelectedDungeon(std::string_view id);
    std::string SelectedCharacter() const;
    void SetSelectedCharacter(std::string_view id);

    bool ShowSquareNotation() const;
    void SetShowSquareNotation(bool show);
    bool ShowGamepadHints() const;
    // Writes the key and raises `ShowGamepadHintsChanged`, also when the value is unchanged.
    void SetShowGamepadHints(bool show);
    // The high-contrast palette of the board: stronger squares and threat marks in a scheme
    // that reads without telling red from green. Off unless a 1 is stored.
    bool HighContrast() const;
    // Writes the key and raises `HighContrastChanged`, also when the value is unchanged.
    void SetHighContrast(bool on);

    // 1x unless a known speed is stored (an unknown name is logged and read as 1x).
    AnimationSpeed GetAnimationSpeed() const;
    // Writes the key and raises `AnimationSpeedChanged`, also when the value is unchanged.
    void SetAnimationSpeed(AnimationSpeed speed);

    // The display's resolutions as the display settings offer them: landscape sizes only, one
    // per size (the last the platform lists, which has the highest refresh rate), in the order
    // each size first appears. Asked afresh on every read.
    std::vector<Resolution> AvailableResolutions() const;

    // Key bindings.
    void StoreKeyBinding(const RebindableAction& action, std::string_view bindingPath);
    // Lays the path over the action's binding and raises `KeyBindingChanged`. False, with
    // nothing raised, when the input facility refuses the path.
    bool ChangeKeyBinding(RebindableAction& action, std::string_view overrideBindingPath);
    // Applies the stored binding of every rebindable action (its authored one when none is
    // stored, or when the stored one cannot be read) and stores what was applied.
    void LoadKeys();
    // Removes every override and stores the authored bindings again.
    void ResetKeys();
    // The stored binding of the action, or its authored one when none is stored.
    std::string StoredKeyBinding(const RebindableAction& action) const;

    // A binding was applied or reset: the action and its binding path now.
    goodies::OwnedEvent<Settings, RebindableAction&, const std::string&> KeyBindingChanged;
    // The new value, whenever `ShowGamepadHints` is written.
    goodies::OwnedEvent<Settings, bool> ShowGamepadHintsChanged;
    // The new value, whenever `HighContrast` is written.
    goodies::OwnedEvent<Settings, bool> HighContrastChanged;
    // The new speed, whenever `AnimationSpeed` is written.
    goodies::OwnedEvent<Settings, AnimationSpeed> AnimationSpeedChanged;

  private:
    PreferenceStore& store_;
    Display* display_;
    const RebindableActionMap& rebindable_;
};

}  // namespace marchbrute
