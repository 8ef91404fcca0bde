#include "game/settings.h"

#include <array>
#include <cmath>

#include "game/platform/preference_store.h"

namespace marchbrute {

namespace {
constexpr std::array<std::string_view, 3> fpsModeNames{"VSync1", "VSync2", "VSync3"};

constexpr std::string_view FPSModeKey = "FPSMode";
constexpr std::string_view MasterVolumeKey = "MasterVolume";
constexpr std::string_view MusicVolumeKey = "MusicVolume";
constexpr std::string_view EffectsVolumeKey = "EffectsVolume";
constexpr std::string_view LanguageKey = "Language";
constexpr std::string_view SelectedChainKey = "SelectedChain";
constexpr std::string_view SelectedDungeonKey = "SelectedDungeon";
constexpr std::string_view SelectedCharacterKey = "SelectedCharacter";
constexpr std::string_view ShowSquareNotationKey = "ShowSquareNotation";
constexpr std::string_view ShowGamepadHintsKey = "ShowGamepadHints";
}  // namespace

std::string_view FPSLimitModeName(FPSLimitMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    return index < fpsModeNames.size() ? fpsModeNames[index] : fpsModeNames[0];
}

std::optional<FPSLimitMode> FPSLimitModeFromName(std::string_view name) {
    for (std::size_t i = 0; i < fpsModeNames.size(); ++i) {
        if (fpsModeNames[i] == name)
            return static_cast<FPSLimitMode>(i);
    }
    return std::nullopt;
}

Settings::Settings(PreferenceStore& store, DisplayPacing* display)
    : store_(store), display_(display) {}

FPSLimitMode Settings::FPSMode() const {
    return FPSLimitModeFromName(store_.GetString(FPSModeKey, "VSync1"))
        .value_or(FPSLimitMode::VSync1);
}

void Settings::SetFPSMode(FPSLimitMode mode) {
    store_.SetString(FPSModeKey, FPSLimitModeName(mode));
}

void Settings::SetFPSMode() {
    if (display_ == nullptr)
        return;
    const double refreshRate = display_->RefreshRate();
    switch (FPSMode()) {
        case FPSLimitMode::VSync1:
            display_->SetVSyncCount(1);
            display_->SetTargetFrameRate(static_cast<int>(std::nearbyint(refreshRate)));
            break;
        case FPSLimitMode::VSync2:
            // Halves go to the even neighbour: 75 Hz gives 38, 165 Hz gives 82.
            display_->SetVSyncCount(2);
            display_->SetTargetFrameRate(static_cast<int>(std::nearbyint(refreshRate * 0.5)));
            break;
        case FPSLimitMode::VSync3:
            display_->SetVSyncCount(3);
            display_->SetTargetFrameRate(static_cast<int>(std::nearbyint(refreshRate / 3.0)));
            break;
    }
}

float Settings::MasterVolume() const {
    return store_.GetFloat(MasterVolumeKey, DefaultVolume);
}
void Settings::SetMasterVolume(float value) {
    store_.SetFloat(MasterVolumeKey, value);
}
float Settings::MusicVolume() const {
    return store_.GetFloat(MusicVolumeKey, DefaultVolume);
}
void Settings::SetMusicVolume(float value) {
    store_.SetFloat(MusicVolumeKey, value);
}
float Settings::EffectsVolume() const {
    return store_.GetFloat(EffectsVolumeKey, DefaultVolume);
}
void Settings::SetEffectsVolume(float value) {
    store_.SetFloat(EffectsVolumeKey, value);
}

std::string Settings::Language() const {
    return store_.GetString(LanguageKey, "English");
}
void Settings::SetLanguage(std::string_view language) {
    store_.SetString(LanguageKey, language);
}
bool Settings::IsLanguageSet() const {
    return store_.HasKey(LanguageKey);
}

int Settings::SelectedChain() const {
    return store_.GetInt(SelectedChainKey, 0);
}
void Settings::SetSelectedChain(int chain) {
    store_.SetInt(SelectedChainKey, chain);
}

std::string Settings::SelectedDungeon() const {
    return store_.GetString(SelectedDungeonKey, "Dungeon/Tutorial");
}
void Settings::SetSelectedDungeon(std::string_view id) {
    store_.SetString(SelectedDungeonKey, id);
}

std::string Settings::SelectedCharacter() const {
    return store_.GetString(SelectedCharacterKey, "PlayerType/Marchbrute");
}
void Settings::SetSelectedCharacter(std::string_view id) {
    store_.SetString(SelectedCharacterKey, id);
}

bool Settings::ShowSquareNotation() const {
    return store_.GetInt(ShowSquareNotationKey, 0) == 1;
}
void Settings::SetShowSquareNotation(bool show) {
    store_.SetInt(ShowSquareNotationKey, show ? 1 : 0);
}

bool Settings::ShowGamepadHints() const {
    return store_.GetInt(ShowGamepadHintsKey, 1) == 1;
}
void Settings::SetShowGamepadHints(bool show) {
    store_.SetInt(ShowGamepadHintsKey, show ? 1 : 0);
}

}  // namespace marchbrute
