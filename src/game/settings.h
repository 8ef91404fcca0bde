#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marchbrute {

class PreferenceStore;

// Frame pacing modes, stored by name.
enum class FPSLimitMode : std::int32_t { VSync1 = 0, VSync2 = 1, VSync3 = 2 };

std::string_view FPSLimitModeName(FPSLimitMode mode);
std::optional<FPSLimitMode> FPSLimitModeFromName(std::string_view name);

// The display's frame pacing, as far as the settings apply it. The platform layer implements
// it; without one (tests, tools) pacing is not applied.
class DisplayPacing {
  public:
    virtual ~DisplayPacing() = default;
    // The current display mode's refresh rate in hertz.
    virtual double RefreshRate() const = 0;
    virtual void SetVSyncCount(int count) = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
};

// The typed front of the preference store: every preference is one property backed by one
// key. Nothing is cached: every read goes to the store and every write goes straight to it.
// Holds no state of its own; lives as long as its game.
class Settings {
  public:
    static constexpr float DefaultVolume = 0.75f;

    Settings(PreferenceStore& store, DisplayPacing* display);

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
    std::string SelectedDungeon() const;
    void SetSelectedDungeon(std::string_view id);
    std::string SelectedCharacter() const;
    void SetSelectedCharacter(std::string_view id);

    bool ShowSquareNotation() const;
    void SetShowSquareNotation(bool show);
    bool ShowGamepadHints() const;
    void SetShowGamepadHints(bool show);

  private:
    PreferenceStore& store_;
    DisplayPacing* display_;
};

}  // namespace marchbrute
