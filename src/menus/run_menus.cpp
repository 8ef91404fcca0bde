#include "menus/run_menus.h"

#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/tween.h"
#include "engine/ui/node.h"
#include "engine/ui/node_tweens.h"
#include "game/game.h"
#include "game/game_restarter.h"
#include "menus/character_select.h"
#include "menus/controls_screen.h"
#include "menus/credits_screen.h"
#include "menus/display_settings_screen.h"
#include "menus/dungeon_select.h"
#include "menus/game_over_screen.h"
#include "menus/gamepad_settings_screen.h"
#include "menus/ingame_settings_screen.h"
#include "menus/initial_transition.h"
#include "menus/main_menu.h"
#include "menus/settings_screen.h"
#include "presentation/bouncy_button.h"
#include "presentation/button_glyph.h"
#include "presentation/tooltip_panel.h"
#include "presentation/views.h"

namespace marchbrute::menus {

namespace {

using presentation::ButtonGlyph;

// A hint over the button's top right corner, clear of the icons, which sit on the left.
ButtonGlyph* AddPressHint(presentation::BouncyButton& button, engine::SpriteLibrary& sprites,
                          presentation::InputHints& hints, const char* padControl,
                          const char* key) {
    constexpr float height = 36;
    auto* glyph = button.AddChild<ButtonGlyph>(sprites, height, "PressHint");
    glyph->Place({1, 1}, {10, 10}, {height, height});
    glyph->SetPivot({1, 1});
    glyph->SetControls(padControl, {}, key);
    glyph->Follow(&hints);
    return glyph;
}

// Submit presses whichever control holds the selection: its hint shows while the keyboard or
// the pad has put it there, never for a pointer's press.
void ShowWhileNavigated(presentation::BouncyButton& button, ButtonGlyph& glyph) {
    using engine::ui::SelectionCause;
    const auto fade = [&glyph](float alpha) {
        auto& tweens = engine::Tweens::Global();
        tweens.KillTweensOf(&glyph);
        tweens.Fade(&glyph, engine::ui::NodeTweens::GroupAlpha(&glyph), alpha, 0.1f);
    };
    glyph.SetGroupAlpha(0);
    button.Keep(button.Selected.Subscribe(
        [fade](SelectionCause cause) { fade(cause == SelectionCause::Pointer ? 0.0f : 1.0f); }));
    button.Keep(button.Deselected.Subscribe([fade](SelectionCause) { fade(0); }));
}

}  // namespace

RunMenus::RunMenus(Game& game, engine::ui::Node& parent, engine::SpriteLibrary& sprites,
                   engine::InputActionAsset* actions, engine::DisplayAdapter* display)
    : game_(game), sprites_(sprites), actions_(actions) {
    // Under every screen, in the game screen's top right corner, for as long as a run lasts.
    menuButton_ = presentation::BouncyButton::Create(parent, sprites, "", {84, 84}, false,
                                                     "button-menu", "MenuButton");
    menuButton_->Place({1, 1}, {-36, -30}, {84, 84});
    menuButton_->Hide(true);
    menuButton_->Keep(menuButton_->Clicked.Subscribe([this] { ingameMenu_->Open(); }));
    // In drawing order: the in-run menu over the game-over screen, the settings over both.
    gameOverScreen_ = parent.AddChild<GameOverScreen>(game, sprites);
    ingameMenu_ = parent.AddChild<IngameSettingsScreen>(game, sprites);
    mainMenu_ = parent.AddChild<MainMenu>(game, sprites);
    characterSelect_ = parent.AddChild<CharacterSelect>(game, sprites);
    dungeonSelect_ = parent.AddChild<DungeonSelect>(game, sprites);
    settings_ = parent.AddChild<SettingsScreen>(game, sprites);
    displaySettings_ = parent.AddChild<DisplaySettingsScreen>(game, sprites, display);
    gamepadSettings_ = parent.AddChild<GamepadSettingsScreen>(game, sprites);
    controls_ = parent.AddChild<ControlsScreen>(game, sprites);
    credits_ = parent.AddChild<CreditsScreen>(game, sprites);
    initialTransition_ = parent.AddChild<InitialTransition>();
    screens_ = {gameOverScreen_, ingameMenu_, mainMenu_,        characterSelect_,
                dungeonSelect_,  settings_,   displaySettings_, gamepadSettings_,
                controls_,       credits_};
    mainMenu_->quitApp = true;
    // Leaving the verdict takes one of its controls.
    gameOverScreen_->ignoreEsc = true;
    if (actions)
        if (auto* exit = actions->FindAction("ExitScreen"))
            subscriptions_ += exit->Performed.Subscribe(
                [this](const engine::InputActionContext&) { OnExitScreen(); });
}

RunMenus::~RunMenus() = default;

void RunMenus::AfterLoad() {
    mainMenu_->AfterLoad(*characterSelect_, *dungeonSelect_, *settings_);
    characterSelect_->AfterLoad(*mainMenu_, *dungeonSelect_);
    dungeonSelect_->previousScreen = characterSelect_;
    gameOverScreen_->AfterLoad();
    ingameMenu_->AfterLoad(*settings_);
    settings_->AfterLoad(*displaySettings_, *gamepadSettings_, *controls_, *credits_);
    controls_->AfterLoad();
    subscriptions_ += game_.StartingGame.Subscribe([this] { menuButton_->Show(false); });
    subscriptions_ += game_.LostGame.Subscribe([this] { menuButton_->Hide(false); });
    hints_.Bind(game_, actions_);
    for (MenuScreen* screen : screens_)
        for (presentation::BouncyButton* button : screen->FindAll<presentation::BouncyButton>()) {
            // The main menu's quit control does what the exit control does there.
            const bool isBack = button->Name() == "BackButton" || button->Name() == "QuitButton";
            ButtonGlyph* glyph =
                AddPressHint(*button, sprites_, hints_, isBack ? "buttonEast" : "buttonSouth",
                             isBack ? "ESC" : "ENTER");
            if (!isBack)
                ShowWhileNavigated(*button, *glyph);
        }
    AddPressHint(*menuButton_, sprites_, hints_, "start", "ESC");
    initialTransition_->Start();
    switch (game_.Restarter().restartTarget) {
        case core::RestartTarget::CharacterSelect:
            characterSelect_->Show(true);
            break;
        case core::RestartTarget::DungeonSelect:
            dungeonSelect_->Show(true);
            break;
        case core::RestartTarget::Dungeon:
            // The run started with the game, before the menus were there to see it.
            menuButton_->Show(true);
            break;
        case core::RestartTarget::MainMenu:
            mainMenu_->Show(true);
            break;
    }
}

void RunMenus::BindViews(presentation::Views& views) {
    views.gameOverBackButton = gameOverScreen_->BoardBackButton();
    views.openInGameSettings = [this] { ingameMenu_->Open(); };
    // The menu button stands in the game screen's corner: no tooltip hides it.
    views.tooltipView->KeepClear(*menuButton_);
}

void RunMenus::OnExitScreen() {
    // Every active screen backs out; a screen shown by another's backing out is not active yet.
    for (MenuScreen* screen : screens_)
        if (screen->IsActive())
            screen->OnExitScreen();
}

}  // namespace marchbrute::menus
