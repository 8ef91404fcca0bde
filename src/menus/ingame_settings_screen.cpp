#include "menus/ingame_settings_screen.h"

#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "menus/click_confirmator.h"
#include "menus/run_text.h"
#include "menus/settings_screen.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

using engine::ui::Image;
using presentation::BouncyButton;
namespace Theme = engine::ui::Theme;

IngameSettingsScreen::IngameSettingsScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("IngameSettingsScreen", boundGame, spriteLibrary) {
    // The board stays in sight, darkened, behind the menu; nothing under it can be touched.
    auto* shade = AddChild<Image>("Shade");
    shade->Stretch();
    shade->SetColor(Theme::Night.WithAlpha(0.8f));
    shade->SetRaycastTarget(true);

    auto* panel = Theme::Panel(*this, sprites, {660, 170, 600, 740}, "MenuPanel");
    auto* title = Theme::Text(
        *panel, "<style=\"H1-outline\">" + goodies::GetPhrase("Menu/Paused") + "</style>", 60,
        Theme::White, engine::text::TextAlign::Center, "Title");
    title->Place({0.5f, 1}, {0, -40}, {560, 100});
    title->SetWordWrap(false);
    title->SetAutoSizeMinimum(30);
    title->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);

    auto button = [&](const char* key, float y, bool primary, const char* icon, const char* name) {
        auto* b = BouncyButton::Create(*panel, sprites, goodies::GetPhrase(key), {460, 80}, primary,
                                       icon, name);
        b->Place({0.5f, 1}, {0, y}, {460, 80});
        b->Caption()->SetAutoSizeMinimum(20);
        return b;
    };
    resumeButton = button("Menu/Resume", -170, true, "button-play", "ResumeButton");
    settingsButton = button("Menu/Settings", -270, false, "button-settings", "SettingsButton");
    mainMenuButton = button("Menu/MainMenu", -370, false, "button-menu", "MainMenuButton");
    auto* note = Theme::Text(*panel, goodies::GetPhrase("Menu/MainMenuNote"), 22, Theme::Mid,
                             engine::text::TextAlign::Center, "MainMenuNote");
    note->Place({0.5f, 1}, {0, -458}, {560, 76});
    // Two lines in every language: a long one shrinks a little to keep clear of the buttons.
    note->SetAutoSizeMinimum(17);
    abandonButton = button("Menu/AbandonRun", -540, false, "button-exit", "AbandonButton");
    abandonButton->keepSelection = true;
    ClickConfirmator::Attach(*abandonButton, "Menu/AbandonRun", [this] { game.AbandonRun(); });
    seedInfo_ =
        Theme::Text(*panel, "", 24, Theme::Gold, engine::text::TextAlign::Right, "SeedInfo");
    seedInfo_->Place({0.5f, 1}, {-135, -650}, {320, 50});
    seedInfo_->SetWordWrap(false);
    // A seed of 24 wide letters still fits beside its copy control.
    seedInfo_->SetAutoSizeMinimum(11);
    seedInfo_->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);
    copySeedButton_ = BouncyButton::Create(*panel, sprites, goodies::GetPhrase("Menu/CopySeed"),
                                           {220, 60}, false, "", "CopySeedButton");
    copySeedButton_->Place({0.5f, 1}, {160, -650}, {220, 60});
    copySeedButton_->Caption()->SetAutoSizeMinimum(14);
    copySeedButton_->keepSelection = true;
    Keep(copySeedButton_->Clicked.Subscribe([this] { CopySeed(*copySeedButton_, game); }));

    Keep(resumeButton->Clicked.Subscribe([this] { Resume(); }));
    Keep(settingsButton->Clicked.Subscribe([this] { OpenSettings(); }));
    Keep(mainMenuButton->Clicked.Subscribe([this] { game.FadeAndRestartToMenu(0); }));
    // The exit control, like the resume control, hands the game its input back.
    Keep(BackingOut.Subscribe([this] { EnableGameInput(); }));
    defaultSelection = resumeButton;
}

void IngameSettingsScreen::AfterLoad(SettingsScreen& settings) {
    settingsScreen = &settings;
    Keep(game.LostGame.Subscribe([this] { OnLostGame(); }));
}

void IngameSettingsScreen::Open() {
    const core::GameState state = game.State;
    // The tutorial's panel holds the input while it waits for its continue control; resuming
    // from the menu would hand the input back under it.
    if (IsShown() || game.isRestarting || game.IsTutorialLocked || state == core::GameState::Menu ||
        state == core::GameState::Losing)
        return;
    if (settingsScreen && settingsScreen->IsShown())
        return;
    Show(false);
}

void IngameSettingsScreen::Show(bool isInstant) {
    ShowSeed(*seedInfo_, *copySeedButton_, game.CurrentRunSeed());
    MenuScreen::Show(isInstant);
    DisableGameInput();
}

void IngameSettingsScreen::Resume() {
    GoBack();
}

void IngameSettingsScreen::OpenSettings() {
    if (!settingsScreen || !IsActive())
        return;
    settingsScreen->OpenFrom(*this);
}

void IngameSettingsScreen::OnLostGame() {
    // The verdict takes the screen; the game-over screen sets the input up for itself.
    if (settingsScreen && settingsScreen->IsShown() && settingsScreen->previousScreen == this)
        settingsScreen->Hide(true);
    if (IsShown())
        Hide(true);
}

}  // namespace marchbrute::menus
