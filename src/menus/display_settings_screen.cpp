#include "menus/display_settings_screen.h"

#include <algorithm>

#include "engine/display_adapter.h"
#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "menus/setting_rows.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

namespace {

// The result becomes the last part of a phrase key, so these names must match the keys. Windowed
// leaves the switch and shares the final return with any value outside the enum.
std::string_view ScreenModeName(ScreenMode mode) {
    switch (mode) {
        case ScreenMode::ExclusiveFullScreen:
            return "ExclusiveFullScreen";
        case ScreenMode::FullScreenWindow:
            return "FullScreenWindow";
        case ScreenMode::Windowed:
            break;
    }
    return "Windowed";
}

// Wraps at both ends. The remainder of a negative number is negative in C++, hence the added
// count: from 0 backward with 3 entries, -1 % 3 is -1, plus 3 is 2, the last index. `count` must
// not be zero.
int Step(int index, bool forward, int count) {
    return ((index + (forward ? 1 : -1)) % count + count) % count;
}

}  // namespace

DisplaySettingsScreen::DisplaySettingsScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary,
                                             engine::DisplayAdapter* display)
    : MenuScreen("DisplaySettingsScreen", boundGame, spriteLibrary), display_(display) {
    auto* background = AddChild<engine::ui::Image>("Background", sprites.Find("ui/background"));
    background->Stretch();
    AddTitle(goodies::GetPhrase("Settings/Display"));
    auto* list = AddChild<SettingsList>(sprites, 1040.0f);
    list->Place({0.5f, 1}, {0, -220}, {1040, 600});
    resolutionLabel = list->AddCycle("Resolution", goodies::GetPhrase("Settings/Resolution"),
                                     [this](bool forward) { NextResolution(forward); });
    screenModeLabel = list->AddCycle("ScreenMode", goodies::GetPhrase("Settings/ScreenModeTitle"),
                                     [this](bool forward) { NextScreenMode(forward); });
    fpsLabel = list->AddCycle("FPSMode", goodies::GetPhrase("Settings/FPSModeTitle"),
                              [this](bool forward) { NextFPSMode(forward); });
    list->LinkNavigation(AddBackButton());
    defaultSelection = resolutionLabel;
}

void DisplaySettingsScreen::Show(bool isInstant) {
    // The window may have been resized or moved to another display since.
    UpdateResolutionLabel();
    UpdateScreenModeLabel();
    UpdateFPSLabel();
    MenuScreen::Show(isInstant);
}

void DisplaySettingsScreen::UpdateResolutionLabel() {
    if (!display_) {
        resolutionLabel->SetValueText("-");
        return;
    }
    const goodies::Vector2Int size = display_->CurrentSize();
    resolutionLabel->SetValueText(std::to_string(size.x) + " x " + std::to_string(size.y));
}

// Without a display the mode reads as windowed.
void DisplaySettingsScreen::UpdateScreenModeLabel() {
    const ScreenMode mode = display_ ? display_->CurrentScreenMode() : ScreenMode::Windowed;
    screenModeLabel->SetValueText(
        goodies::GetPhrase("Settings/ScreenMode/" + std::string(ScreenModeName(mode))));
}

void DisplaySettingsScreen::UpdateFPSLabel() {
    fpsLabel->SetValueText(goodies::GetPhrase(
        "Settings/FPSMode/" + std::string(FPSLimitModeName(game.GetSettings().FPSMode()))));
}

void DisplaySettingsScreen::NextResolution(bool forward) {
    Settings& settings = game.GetSettings();
    const std::vector<Resolution> list = settings.AvailableResolutions();
    if (list.empty() || !display_)
        return;
    const goodies::Vector2Int size = display_->CurrentSize();
    const auto it = std::find_if(list.begin(), list.end(), [&](const Resolution& r) {
        return r.width == size.x && r.height == size.y;
    });
    const int index = it == list.end() ? -1 : static_cast<int>(it - list.begin());
    const int count = static_cast<int>(list.size());
    // From a size the list lacks, forward is the first entry and backward the last.
    const int next = index < 0 ? (forward ? 0 : count - 1) : Step(index, forward, count);
    resolution = list[static_cast<std::size_t>(next)];
    display_->SetResolution(resolution->width, resolution->height);
    // Reads the size back from the display and not from the chosen entry, so the label shows what
    // the display reports.
    UpdateResolutionLabel();
    settings.SetFPSMode();
    UpdateFPSLabel();
}

void DisplaySettingsScreen::NextScreenMode(bool forward) {
    if (!display_)
        return;
    const auto& modes = Settings::ScreenModes;
    const auto it = std::find(modes.begin(), modes.end(), display_->CurrentScreenMode());
    // A mode missing from the list counts as the first entry, so forward leads to the second and
    // backward to the last.
    const int index = it == modes.end() ? 0 : static_cast<int>(it - modes.begin());
    const ScreenMode mode =
        modes[static_cast<std::size_t>(Step(index, forward, static_cast<int>(modes.size())))];
    // The current size is passed along, so only the mode is asked to change.
    const goodies::Vector2Int size = display_->CurrentSize();
    display_->SetResolution(size.x, size.y, mode);
    UpdateScreenModeLabel();
    // The size is read again as well, since a change of mode can alter it.
    UpdateResolutionLabel();
    game.GetSettings().SetFPSMode();
    UpdateFPSLabel();
}

void DisplaySettingsScreen::NextFPSMode(bool forward) {
    Settings& settings = game.GetSettings();
    // The limit modes are stepped by their numeric values 0 to 2, so forward from 2 gives 0. A
    // further mode would need a larger count here to be reached.
    const int next = Step(static_cast<int>(settings.FPSMode()), forward, 3);
    // The new mode is stored first; the call without an argument, also made after a change of size
    // or screen mode, follows it.
    settings.SetFPSMode(static_cast<FPSLimitMode>(next));
    settings.SetFPSMode();
    UpdateFPSLabel();
}

}  // namespace marchbrute::menus
