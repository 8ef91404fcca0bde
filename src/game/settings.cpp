/*
 * Maps each typed preference to a key and a plain value in the preference store, and carries two
 * groups of them further: frame pacing to the display and key bindings to the input actions.
 * Getters supply a fallback for a missing value, and the enum preferences travel as names from the
 * tables below, so reading one means looking its name up again. Storing and applying are separate
 * steps: `SetFPSMode()` and `LoadKeys` push stored values outward, while the one-argument
 * `SetFPSMode` and `StoreKeyBinding` only write. Where a setter raises an event, it writes first,
 * so a handler that reads the preference back gets the new value.
 */
#include "game/settings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "goodies/log.h"
#include "platform/preference_store.h"

namespace marchbrute {

namespace {
// Indexed by the enum's value, so the order must follow `FPSLimitMode`. The texts are also what
// the store holds: renaming one makes preferences saved under the old name read as VSync1.
constexpr std::array<std::string_view, 3> fpsModeNames{"VSync1", "VSync2", "VSync3"};

// These strings are the saved format; changing one leaves the player's old value behind under the
// former key. Key bindings share the store under the prefix "N", and no key here begins with that
// letter, so the two groups cannot collide.
constexpr std::string_view FPSModeKey = "FPSMode";
constexpr std::string_view MasterVolumeKey = "MasterVolume";
constexpr std::string_view MusicVolumeKey = "MusicVolume";
constexpr std::string_view EffectsVolumeKey = "EffectsVolume";
constexpr std::string_view LanguageKey = "Language";
constexpr std::string_view SelectedChainKey = "SelectedChain";
constexpr std::string_view LastSeedKey = "LastSeed";
constexpr std::string_view SelectedDungeonKey = "SelectedDungeon";
constexpr std::string_view SelectedCharacterKey = "SelectedCharacter";
constexpr std::string_view ShowSquareNotationKey = "ShowSquareNotation";
constexpr std::string_view ShowGamepadHintsKey = "ShowGamepadHints";
constexpr std::string_view HighContrastKey = "HighContrast";
constexpr std::string_view AnimationSpeedKey = "AnimationSpeed";

// Both tables run in the order of `AnimationSpeed`. Raising `AnimationSpeedCount` without adding
// an entry to each still compiles, but leaves an empty name and a scale of 0 that the range checks
// below do not catch.
constexpr std::array<std::string_view, AnimationSpeedCount> animationSpeedNames{"1x", "1.5x", "2x",
                                                                                "3x", "Instant"};
constexpr std::array<double, AnimationSpeedCount> animationSpeedScales{1.0, 1.5, 2.0, 3.0, 20.0};

// The nearest integer, an exact half going to the even neighbour (75 Hz halved gives 38).
// Written out rather than left to the floating-point environment's rounding mode.
int RoundHalfToEven(double value) {
    // 82.5 has floor 82, which is even, so it gives 82; 37.5 has floor 37, which is odd, so it
    // stays at 38. Other fractions go to the nearer side: 59.94 gives 60.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = fraction < 0.5 ? floor : floor + 1.0;
    if (fraction == 0.5 && std::fmod(floor, 2.0) == 0.0)
        rounded = floor;
    return static_cast<int>(rounded);
}

// An action named "Jump" is stored under "NJump", so renaming an action loses its saved binding.
std::string KeyBindingKey(const RebindableAction& action) {
    return std::string(Settings::KeyBindingPrefix) + action.Name();
}

// `Settings` keeps a reference to its map, so the empty one has to be a static that outlives every
// instance; a temporary would dangle. With it, `LoadKeys` and `ResetKeys` find no action and do
// nothing.
const RebindableActionMap& NoRebindableActions() {
    static const RebindableActionMap none;
    return none;
}
}  // namespace

std::string_view FPSLimitModeName(FPSLimitMode mode) {
    // A negative value becomes a huge index in this cast, so the one comparison below catches
    // values on both sides of the range and they get the first name.
    const auto index = static_cast<std::size_t>(mode);
    return index < fpsModeNames.size() ? fpsModeNames[index] : fpsModeNames[0];
}

// The match is exact and case-sensitive: "VSync2" gives the second mode, "vsync2" gives nothing.
// The caller picks the fallback.
std::optional<FPSLimitMode> FPSLimitModeFromName(std::string_view name) {
    for (std::size_t i = 0; i < fpsModeNames.size(); ++i) {
        if (fpsModeNames[i] == name)
            return static_cast<FPSLimitMode>(i);
    }
    return std::nullopt;
}

std::string_view AnimationSpeedName(AnimationSpeed speed) {
    const auto index = static_cast<std::size_t>(speed);
    return index < animationSpeedNames.size() ? animationSpeedNames[index] : animationSpeedNames[0];
}

std::optional<AnimationSpeed> AnimationSpeedFromName(std::string_view name) {
    for (std::size_t i = 0; i < animationSpeedNames.size(); ++i) {
        if (animationSpeedNames[i] == name)
            return static_cast<AnimationSpeed>(i);
    }
    return std::nullopt;
}

// Instant has index 4 and gives 20.0; a value outside the enum runs at normal speed instead of
// reading past the table.
double AnimationSpeedScale(AnimationSpeed speed) {
    const auto index = static_cast<std::size_t>(speed);
    return index < animationSpeedScales.size() ? animationSpeedScales[index] : 1.0;
}

// Nothing is read or applied here. The stored pacing and bindings take effect once `SetFPSMode()`
// and `LoadKeys` are called.
Settings::Settings(PreferenceStore& store, Display* display, const RebindableActionMap& rebindable)
    : store_(store), display_(display), rebindable_(rebindable) {}

Settings::Settings(PreferenceStore& store, Display* display)
    : Settings(store, display, NoRebindableActions()) {}

FPSLimitMode Settings::FPSMode() const {
    return FPSLimitModeFromName(store_.GetString(FPSModeKey, "VSync1"))
        .value_or(FPSLimitMode::VSync1);
}

// Only stores the choice; the display keeps its pacing until the overload without arguments runs.
void Settings::SetFPSMode(FPSLimitMode mode) {
    store_.SetString(FPSModeKey, FPSLimitModeName(mode));
}

void Settings::SetFPSMode() {
    if (display_ == nullptr)
        return;
    // The target is the refresh rate divided by the sync count, so both settings ask for the same
    // pace: at 144 Hz the three modes give 144, 72 and 48.
    const double refreshRate = display_->RefreshRate();
    switch (FPSMode()) {
        case FPSLimitMode::VSync1:
            display_->SetVSyncCount(1);
            display_->SetTargetFrameRate(RoundHalfToEven(refreshRate));
            break;
        case FPSLimitMode::VSync2:
            display_->SetVSyncCount(2);
            display_->SetTargetFrameRate(RoundHalfToEven(refreshRate * 0.5));
            break;
        case FPSLimitMode::VSync3:
            display_->SetVSyncCount(3);
            display_->SetTargetFrameRate(RoundHalfToEven(refreshRate / 3.0));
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
// `Language` answers "English" both when that was stored and when nothing was, so telling a first
// start from a made choice needs the key itself.
bool Settings::IsLanguageSet() const {
    return store_.HasKey(LanguageKey);
}

int Settings::SelectedChain() const {
    return store_.GetInt(SelectedChainKey, 0);
}
void Settings::SetSelectedChain(int chain) {
    store_.SetInt(SelectedChainKey, chain);
}

std::string Settings::LastSeed() const {
    return store_.GetString(LastSeedKey);
}

void Settings::SetLastSeed(std::string_view seed) {
    store_.SetString(LastSeedKey, seed);
}

// A store without this key starts in the tutorial dungeon. Finishing the tutorial stores another
// id, after which the fallback no longer applies.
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
    // Flags are stored as integers and only an exact 1 means on; a stored 2 reads as off.
    return store_.GetInt(ShowSquareNotationKey, 0) == 1;
}
void Settings::SetShowSquareNotation(bool show) {
    store_.SetInt(ShowSquareNotationKey, show ? 1 : 0);
}

bool Settings::ShowGamepadHints() const {
    // Unlike the other two flags, this one is on until something else is stored.
    return store_.GetInt(ShowGamepadHintsKey, 1) == 1;
}
void Settings::SetShowGamepadHints(bool show) {
    store_.SetInt(ShowGamepadHintsKey, show ? 1 : 0);
    ShowGamepadHintsChanged.Raise(show);
}

bool Settings::HighContrast() const {
    return store_.GetInt(HighContrastKey, 0) == 1;
}
void Settings::SetHighContrast(bool on) {
    store_.SetInt(HighContrastKey, on ? 1 : 0);
    HighContrastChanged.Raise(on);
}

AnimationSpeed Settings::GetAnimationSpeed() const {
    if (!store_.HasKey(AnimationSpeedKey))
        return AnimationSpeed::X1;
    const std::string name = store_.GetString(AnimationSpeedKey, "1x");
    // An unknown name such as "1.25x" stays in the store, so the warning comes back on each read
    // until a speed is set.
    if (auto speed = AnimationSpeedFromName(name))
        return *speed;
    goodies::Log::Warning("[Settings] Unknown animation speed \"{}\"; using 1x", name);
    return AnimationSpeed::X1;
}
void Settings::SetAnimationSpeed(AnimationSpeed speed) {
    store_.SetString(AnimationSpeedKey, AnimationSpeedName(speed));
    AnimationSpeedChanged.Raise(speed);
}

std::vector<Resolution> Settings::AvailableResolutions() const {
    std::vector<Resolution> available;
    if (display_ == nullptr)
        return available;
    for (const Resolution& resolution : display_->Resolutions()) {
        // Portrait sizes are dropped, while a square one passes because its width is not less than
        // its height.
        if (resolution.width < resolution.height)
            continue;
        // Sizes are compared without the refresh rate. From 1920x1080 at 60 Hz, 1280x720 at 60 Hz
        // and 1920x1080 at 144 Hz the result is 1920x1080 at 144 Hz, then 1280x720 at 60 Hz.
        auto same = std::find_if(available.begin(), available.end(), [&](const Resolution& kept) {
            return kept.width == resolution.width && kept.height == resolution.height;
        });
        // A size keeps its first place and its last mode.
        if (same != available.end())
            *same = resolution;
        else
            available.push_back(resolution);
    }
    return available;
}

void Settings::StoreKeyBinding(const RebindableAction& action, std::string_view bindingPath) {
    store_.SetString(KeyBindingKey(action), bindingPath);
}

// Changes the live action but not the store; a change that should last also needs
// `StoreKeyBinding`, as `LoadKeys` does.
bool Settings::ChangeKeyBinding(RebindableAction& action, std::string_view overrideBindingPath) {
    if (!action.ApplyBindingOverride(overrideBindingPath))
        return false;
    KeyBindingChanged.Raise(action, std::string(overrideBindingPath));
    return true;
}

std::string Settings::StoredKeyBinding(const RebindableAction& action) const {
    const std::string key = KeyBindingKey(action);
    return store_.HasKey(key) ? store_.GetString(key) : action.DefaultBindingPath();
}

void Settings::LoadKeys() {
    for (const auto name : RebindableActionNames) {
        const auto it = rebindable_.find(name);
        // The map need not hold every known action; an absent or null one is skipped and its
        // stored binding stays untouched.
        if (it == rebindable_.end() || it->second == nullptr)
            continue;
        RebindableAction& action = *it->second;
        const std::string path = StoredKeyBinding(action);
        // Also writes when the path came from the action's default, so after the first load each
        // action found has a key of its own.
        StoreKeyBinding(action, path);
        if (ChangeKeyBinding(action, path))
            continue;
        // A hand-edited or outdated preference must not leave the key on a path nothing reads.
        goodies::Log::Warning(
            "[Settings.LoadKeys] Can't apply the binding \"{}\" to {}; using its default", path,
            action.Name());
        const std::string fallback = action.DefaultBindingPath();
        // Replaces the refused path in the store as well, so the next load does not trip over it
        // again. The refused attempt raised no event, so listeners hear only of the default.
        StoreKeyBinding(action, fallback);
        ChangeKeyBinding(action, fallback);
    }
}

void Settings::ResetKeys() {
    for (const auto name : RebindableActionNames) {
        const auto it = rebindable_.find(name);
        if (it == rebindable_.end() || it->second == nullptr)
            continue;
        RebindableAction& action = *it->second;
        // The default comes back by removing overrides, not by laying one on top, so
        // `ChangeKeyBinding` is not involved and the event has to be raised here.
        action.RemoveAllBindingOverrides();
        const std::string path = action.DefaultBindingPath();
        StoreKeyBinding(action, path);
        KeyBindingChanged.Raise(action, path);
    }
}

}  // namespace marchbrute
