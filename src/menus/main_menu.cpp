/*
 * Builds the title picture and the column of controls, and adapts them to whether there is a saved
 * run. The constructor can only lay things out and subscribe the handlers; AfterLoad then receives
 * the other screens, starts the music and picks one of two layouts. Whether the continue group is
 * active decides which control is the default one. The controls lead on by hiding this screen and
 * showing another, or by handing over to the game.
 */
#include "menus/main_menu.h"

#include <array>
#include <cmath>

#include "engine/application.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "game/game_restarter.h"
#include "goodies/localization.h"
#include "menus/character_select.h"
#include "menus/dungeon_select.h"
#include "menus/settings_screen.h"
#include "presentation/bouncy_button.h"
#include "presentation/game_sound.h"

namespace marchbrute::menus {

using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;
using presentation::BouncyButton;
namespace Theme = engine::ui::Theme;

MainMenu::MainMenu(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("MainMenu", boundGame, spriteLibrary) {
    auto* background = AddChild<Image>("Background", sprites.Find("ui/background"));
    background->Stretch();

    keyArt = AddChild<engine::ui::Node>("KeyArt");
    keyArt->Place({0.5f, 0.5f}, {0, 150}, {1600, 600});
    // The key art: the hero before a torch-lit doorway on a checkered floor, among the pieces
    // (composed at build time, tools/art/make_pictures.py); the title is drawn over its dark
    // upper wall.
    auto* picture = keyArt->AddChild<Image>("Picture", sprites.Find("keyart/title"));
    picture->Stretch();
    picture->SetPreserveAspect(true);
    auto* title =
        Theme::Text(*keyArt, "<style=\"H1-outline\"><style=\"Gold\">Marchbrute</style></style>",
                    110, Theme::White, engine::text::TextAlign::Center, "Title");
    title->Place({0.5f, 0.5f}, {0, 170}, {1600, 220});
    title->SetWordWrap(false);
    title->SetVerticalAlignment(Label::VerticalAlign::Middle);
    auto* tagline = Theme::Text(
        *keyArt, "<style=\"Credits\">" + goodies::GetPhrase("Menu/Tagline") + "</style>", 36,
        Theme::White, engine::text::TextAlign::Center, "Tagline");
    tagline->Place({0.5f, 0.5f}, {0, 40}, {1400, 60});
    tagline->SetWordWrap(false);

    // The column of controls under the key art.
    auto* column = AddChild<engine::ui::Node>("Buttons");
    // The column is anchored to the bottom edge and the key art to the middle of the screen, so
    // the two move apart or together with the screen's height.
    column->Place({0.5f, 0}, {0, 50}, {520, 370});
    column->SetPivot({0.5f, 0});
    continueParent = column->AddChild<engine::ui::Node>("Continue");
    continueParent->Place({0.5f, 1}, {0, 0}, {520, 130});
    continueParent->SetPivot({0.5f, 1});
    continueButton =
        BouncyButton::Create(*continueParent, sprites, goodies::GetPhrase("Menu/Continue"),
                             {460, 78}, true, "button-play", "ContinueButton");
    continueButton->Place({0.5f, 1}, {0, 0}, {460, 78});
    continueInfo = Theme::Text(*continueParent, "", 24, Theme::Mid, engine::text::TextAlign::Center,
                               "ContinueInfo");
    continueInfo->Place({0.5f, 1}, {0, -86}, {900, 36});
    continueInfo->SetWordWrap(false);
    newGameButton = BouncyButton::Create(*column, sprites, goodies::GetPhrase("Menu/NewGame"),
                                         {460, 78}, false, "", "NewGameButton");
    newGameButton->Place({0.5f, 0}, {0, 110}, {460, 78});
    settingsButton = BouncyButton::Create(*column, sprites, goodies::GetPhrase("Menu/Settings"),
                                          {250, 64}, false, "button-settings", "SettingsButton");
    // Settings and quit are 250 wide and centred at -130 and 130, which leaves 10 units between
    // them.
    settingsButton->Place({0.5f, 0}, {-130, 20}, {250, 64});
    settingsButton->Caption()->SetAutoSizeMinimum(18);
    quitButton = BouncyButton::Create(*column, sprites, goodies::GetPhrase("Menu/Quit"), {250, 64},
                                      false, "button-exit", "QuitButton");
    quitButton->Place({0.5f, 0}, {130, 20}, {250, 64});
    quitButton->Caption()->SetAutoSizeMinimum(18);

    Keep(continueButton->Clicked.Subscribe([this] { ContinueGame(); }));
    Keep(newGameButton->Clicked.Subscribe([this] { NewGameConditional(); }));
    // The screen pointer is checked at the time of the click, as it stays null until AfterLoad. A
    // menu that is not active ignores the click, so it cannot open a second screen while it is on
    // its way out.
    Keep(settingsButton->Clicked.Subscribe([this] {
        if (settingsScreen && IsActive())
            settingsScreen->OpenFrom(*this);
    }));
    Keep(quitButton->Clicked.Subscribe([this] { game.QuitGame(); }));

    // On the row of the settings, at either end: the day's shared run and the look back at
    // past runs.
    dailyButton_ = BouncyButton::Create(*column, sprites, goodies::GetPhrase("Menu/DailyRun"),
                                        {250, 64}, false, "", "DailyButton");
    // This lies outside the column's own 520 units: centred at -400, the control spans -525 to
    // -275, 20 units clear of the settings. The history control mirrors it on the right.
    dailyButton_->Place({0.5f, 0}, {-400, 20}, {250, 64});
    dailyButton_->Caption()->SetAutoSizeMinimum(18);
    historyButton_ = BouncyButton::Create(*column, sprites, goodies::GetPhrase("Menu/History"),
                                          {250, 64}, false, "", "HistoryButton");
    historyButton_->Place({0.5f, 0}, {400, 20}, {250, 64});
    historyButton_->Caption()->SetAutoSizeMinimum(18);
    // The daily and history screens are public pointers set from outside, not by AfterLoad, and
    // until then these two controls do nothing.
    Keep(dailyButton_->Clicked.Subscribe([this] {
        if (dailyScreen && IsActive())
            dailyScreen->OpenFrom(*this);
    }));
    Keep(historyButton_->Clicked.Subscribe([this] {
        if (historyScreen && IsActive())
            historyScreen->OpenFrom(*this);
    }));

    auto* version = Theme::Text(*this, std::string("v") + engine::Application::Version(), 22,
                                Theme::MidDark, engine::text::TextAlign::Right, "Version");
    version->Place({1, 0}, {-36, 28}, {300, 34});
    version->SetPivot({1, 0});
    // Only a starting value; SetDefaultSelection chooses again each time it runs.
    defaultSelection = newGameButton;
}

// Call this once the game has loaded, since it reads the restart target and the run data. The
// three screens are kept as pointers, so they must live as long as the menu can be used.
void MainMenu::AfterLoad(CharacterSelect& characters, DungeonSelect& dungeons,
                         SettingsScreen& settings) {
    characterSelect = &characters;
    dungeonSelect = &dungeons;
    settingsScreen = &settings;
    // A scene reloaded straight into a dungeon passes the menu by, so neither the music nor the
    // handler that stops it is set up.
    if (game.Restarter().restartTarget != core::RestartTarget::Dungeon) {
        if (auto* sound = presentation::GameSound::Instance()) {
            // The handler has its own copy of the music id, so a later change to the member cannot
            // make it stop a different event from the one started here.
            Keep(game.StartingGame.Subscribe([sound, music = music] {
                sound->GetEvent(music).Stop(engine::AudioStopMode::AllowFadeOut);
            }));
            sound->StartMenuMusic(music);
        }
    }
    // Both branches place the new-run control again, so the position given in the constructor does
    // not last.
    if (game.RunDataExists()) {
        continueParent->SetActive(true);
        continueInfo->SetText(game.RunData->ToString());
        // The new-run control moves down under the continue line.
        newGameButton->Place({0.5f, 0}, {0, 100}, {460, 78});
    } else {
        // Without a run to continue, starting one is the screen's main control.
        continueParent->SetActive(false);
        newGameButton->Place({0.5f, 0}, {0, 150}, {460, 78});
        // The face is looked up by name, and the cast gives null when there is no such node or it
        // is not an image; the control then keeps its ordinary picture.
        if (auto* face = dynamic_cast<Image*>(newGameButton->Find("Face")))
            face->SetSprite(sprites.Find("ui/button-gold"));
        newGameButton->Caption()->SetColor(Theme::Ink);
        newGameButton->Caption()->SetText(goodies::GetPhrase("Menu/NewGame"));
    }
    // Has to come after the branches above, as it reads the continue group's active flag that they
    // set.
    SetDefaultSelection();
}

bool MainMenu::IsContinueShown() const {
    return continueParent->IsActiveSelf();
}

// Called by the base class on each Show and when the input method changes. The choice is made
// before the base method runs, because that one passes defaultSelection on to the canvas.
void MainMenu::SetDefaultSelection() {
    defaultSelection = IsContinueShown() ? continueButton : newGameButton;
    MenuScreen::SetDefaultSelection();
}

// On the first launch the dungeon selection gets this menu as its previous screen, so that its
// GoBack returns here. The character selection is shown without setting that link.
void MainMenu::NewGameConditional() {
    Hide(false);
    if (game.isFirstLaunch && dungeonSelect) {
        dungeonSelect->previousScreen = this;
        dungeonSelect->Show(false);
    } else if (characterSelect) {
        characterSelect->Show(false);
    }
}

void MainMenu::ContinueGame() {
    // Hide also takes the navigation scope and the selection off this menu, so they do not stay on
    // its controls once the run goes on.
    Hide(false);
    game.ContinueGame();
}

}  // namespace marchbrute::menus
