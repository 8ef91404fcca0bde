// The menus in a real window (under Xvfb, or SDL's offscreen driver without a display), driven
// as a player would through the window's event queue: from the main menu into the settings and
// every screen under them and back (a key rebound on the way), then in a run the in-run menu,
// its settings and back to the board; once with the keyboard, once with the mouse and once with
// a gamepad (SDL's virtual joystick).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game_scene.h"
#include "core/dungeon.h"
#include "core/player.h"
#include "core/player_type.h"
#include "engine/clipboard.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "game/game.h"
#include "game/run_seed.h"
#include "game/scene_host.h"
#include "goodies/localization.h"
#include "input/key_binder.h"
#include "menus/character_select.h"
#include "menus/controls_screen.h"
#include "menus/credits_screen.h"
#include "menus/daily_screen.h"
#include "menus/display_settings_screen.h"
#include "menus/dungeon_select.h"
#include "menus/game_over_screen.h"
#include "menus/gamepad_settings_screen.h"
#include "menus/history_screen.h"
#include "menus/ingame_settings_screen.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "menus/seed_screen.h"
#include "menus/settings_screen.h"
#include "presentation/bouncy_button.h"
#include "presentation/run_info.h"
#include "presentation/scene_fixture.h"
#include "presentation/views.h"

namespace marchbrute {
namespace {

enum class Device { Keyboard, Mouse, Gamepad };

class MenusWindowTest : public scene_testing::SceneTest,
                        public ::testing::WithParamInterface<Device> {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure() || GetParam() != Device::Gamepad)
            return;
        // Other tests' windows may have the focus: the pad must be heard anyway.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // The scene and the input system let go of the pad before it is unplugged.
        scene.reset();
        if (pad != nullptr) {
            SDL_JoystickClose(pad);
            SDL_JoystickDetachVirtual(0);
        }
        SceneTest::TearDown();
    }

    menus::RunMenus& Menus() { return screens->menus; }

    void Key(SDL_Scancode scancode) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event key{};
            key.type = type;
            key.key.windowID = SDL_GetWindowID(app->Window());
            key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            key.key.keysym.scancode = scancode;
            key.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
            SDL_PushEvent(&key);
            Frames(2);
        }
    }
    void PadButton(SDL_GameControllerButton button) {
        for (const Uint8 state : {SDL_PRESSED, SDL_RELEASED}) {
            SDL_JoystickSetVirtualButton(pad, button, state);
            Frames(2);
        }
    }
    // With the gamepad, the first press the game sees puts it in gamepad mode, and the selection
    // on the menu (the pad may take a few frames to be announced).
    void HearThePad() {
        if (GetParam() != Device::Gamepad)
            return;
        for (int i = 0; i < 20 && Canvas().Events().CurrentSelected() == nullptr; ++i)
            PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_NE(Canvas().Events().CurrentSelected(), nullptr) << "the pad is not heard";
    }
    // Moves the keyboard or gamepad selection onto the control, one step at a time.
    bool NavigateTo(engine::ui::Selectable& target) {
        for (int step = 0; step < 16; ++step) {
            Canvas().EnsureLayout();
            engine::ui::Selectable* selected = Canvas().Events().CurrentSelected();
            if (selected == &target)
                return true;
            SDL_Scancode key = SDL_SCANCODE_DOWN;
            SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
            if (selected != nullptr) {
                const engine::Vec2 from = selected->WorldCenter();
                const engine::Vec2 to = target.WorldCenter();
                if (to.y > from.y + 20) {
                    key = SDL_SCANCODE_UP;
                    button = SDL_CONTROLLER_BUTTON_DPAD_UP;
                } else if (to.y >= from.y - 20) {
                    const bool right = to.x > from.x;
                    key = right ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
                    button =
                        right ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT;
                }
            }
            if (GetParam() == Device::Gamepad)
                PadButton(button);
            else
                Key(key);
        }
        return Canvas().Events().CurrentSelected() == &target;
    }

    // Uses a control the way the device of the test does.
    void Use(engine::ui::Selectable& control) {
        switch (GetParam()) {
            case Device::Mouse:
                Click(control);
                return;
            case Device::Keyboard:
                ASSERT_TRUE(NavigateTo(control)) << control.Name();
                Key(SDL_SCANCODE_RETURN);
                return;
            case Device::Gamepad:
                ASSERT_TRUE(NavigateTo(control)) << control.Name();
                PadButton(SDL_CONTROLLER_BUTTON_A);
                return;
        }
    }
    // Leaves the screen: the back control with the mouse, the exit control otherwise.
    void Back(menus::MenuScreen& screen) {
        if (GetParam() == Device::Mouse) {
            auto* back = dynamic_cast<engine::ui::Selectable*>(screen.Find("BackButton"));
            ASSERT_NE(back, nullptr) << screen.Name();
            Click(*back);
        } else if (GetParam() == Device::Gamepad) {
            PadButton(SDL_CONTROLLER_BUTTON_B);
        } else {
            Key(SDL_SCANCODE_ESCAPE);
        }
    }
    // Waits until a screen is active and has grown to its full size: a click aimed while it
    // still grows in lands where its control was some frames before, and on slow frames (a
    // loaded machine, a sanitized build) that is off the control.
    bool Settled(menus::MenuScreen& screen) {
        return RunUntil([&] { return screen.IsActive() && screen.Scale().x == 1.0f; });
    }
    // Opens a screen with a control and comes back from it.
    void Visit(engine::ui::Selectable& control, menus::MenuScreen& screen,
               menus::MenuScreen& from) {
        Use(control);
        ASSERT_TRUE(Settled(screen)) << screen.Name();
        Back(screen);
        ASSERT_TRUE(Settled(from)) << "back from " << screen.Name();
    }
    engine::ui::Selectable& Control(menus::MenuScreen& screen, const char* name) {
        auto* control = dynamic_cast<engine::ui::Selectable*>(screen.Find(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    SDL_Joystick* pad = nullptr;
};

TEST_P(MenusWindowTest, EverySettingsScreenFromTheMainMenuAndTheInRunMenu) {
    ASSERT_NE(screens, nullptr);
    menus::MainMenu& main = Menus().GetMainMenu();
    ASSERT_TRUE(Settled(main)) << "the main menu never came up";
    HearThePad();

    menus::SettingsScreen& settings = Menus().GetSettings();
    Use(*main.SettingsButton());
    ASSERT_TRUE(Settled(settings)) << "no settings";
    Visit(Control(settings, "DisplayButton"), Menus().GetDisplaySettings(), settings);
    Visit(Control(settings, "GamepadButton"), Menus().GetGamepadSettings(), settings);
    // The controls: a key rebound with the device of the test, and then the new key pressed.
    menus::ControlsScreen& controls = Menus().GetControls();
    Use(Control(settings, "ControlsButton"));
    ASSERT_TRUE(Settled(controls)) << controls.Name();
    input::KeyBinder& heroAction = *controls.KeyBinders().back();
    ASSERT_EQ(heroAction.ActionName(), "HeroAction");
    Use(heroAction);
    EXPECT_TRUE(heroAction.IsWaitingForKey()) << "the binder waits for its new key";
    Key(SDL_SCANCODE_H);
    EXPECT_EQ(heroAction.KeyName().Text(), "[ H ]");
    Back(controls);
    ASSERT_TRUE(Settled(settings)) << "back from the controls";
    Visit(Control(settings, "CreditsButton"), Menus().GetCredits(), settings);
    Back(settings);
    ASSERT_TRUE(Settled(main)) << "back to the main menu";

    // Into a run: a first launch goes to the dungeons, where the start control is.
    Use(*main.NewGameButton());
    menus::DungeonSelect& dungeons = Menus().GetDungeonSelect();
    ASSERT_TRUE(Settled(dungeons));
    Click(*dungeons.Find("Next"));
    Click(*dungeons.StartButton());
    Game& game = *scene->CurrentGame();
    ASSERT_TRUE(RunUntil([&] {
        return game.GetPlayer() != nullptr && game.GetPlayer()->IsAcceptingInput();
    })) << "the run never came to the hero";

    menus::IngameSettingsScreen& menu = Menus().GetIngameMenu();
    switch (GetParam()) {
        case Device::Keyboard:
            Key(SDL_SCANCODE_ESCAPE);
            break;
        case Device::Mouse:
            Click(*Menus().MenuButton());
            break;
        case Device::Gamepad:
            PadButton(SDL_CONTROLLER_BUTTON_START);
            break;
    }
    ASSERT_TRUE(Settled(menu)) << "the in-run menu did not open";
    Use(*menu.SettingsButton());
    ASSERT_TRUE(Settled(settings));
    Back(settings);
    ASSERT_TRUE(Settled(menu)) << "back to the in-run menu";
    if (GetParam() == Device::Keyboard)
        Key(SDL_SCANCODE_ESCAPE);
    else
        Use(*menu.ResumeButton());
    ASSERT_TRUE(RunUntil([&] { return !menu.IsShown(); }));
    EXPECT_TRUE(game.GetPlayer()->IsAcceptingInput()) << "the run goes on";
    EXPECT_EQ(game.State, core::GameState::Fighting);
}

TEST_P(MenusWindowTest, TheDailyRunTheHistoryAndAChosenSeed) {
#if defined(__SANITIZE_ADDRESS__)
    if (GetParam() == Device::Mouse)
        GTEST_SKIP() << "the mouse walk runs in the plain build";
#endif
    ASSERT_NE(screens, nullptr);
    Game& first = *scene->CurrentGame();
    const RunSeed::DailyRun daily = first.TodaysDaily();
    menus::MainMenu& main = Menus().GetMainMenu();
    ASSERT_TRUE(Settled(main)) << "the main menu never came up";
    HearThePad();

    // Today's daily, from the main menu: everyone's set-up, started from its screen.
    menus::DailyScreen& dailyScreen = Menus().GetDailyScreen();
    Use(*main.DailyButton());
    ASSERT_TRUE(Settled(dailyScreen)) << "no daily screen";
    EXPECT_EQ(dailyScreen.Status()->Text(), goodies::GetPhrase("Menu/DailyNotPlayed"));
    Use(*dailyScreen.StartButton());
    ASSERT_TRUE(RunUntil([&] {
        Game& game = *scene->CurrentGame();
        return game.GetPlayer() != nullptr && game.GetPlayer()->IsAcceptingInput();
    })) << "the daily never came to the hero";
    Game& game = *scene->CurrentGame();
    EXPECT_TRUE(game.IsDailyRun());
    EXPECT_EQ(game.CurrentRunSeed(), daily.seed);
    EXPECT_EQ(game.PlayerTypeId, daily.character->Id());
    EXPECT_EQ(game.DungeonId, daily.dungeon->Id());

    // The run line copies its seed at a click.
    if (GetParam() == Device::Mouse) {
        auto* runLine = dynamic_cast<presentation::RunInfo*>(Views().Screen().Find("RunInfo"));
        ASSERT_NE(runLine, nullptr);
        ASSERT_TRUE(RunUntil([&] { return runLine->Text().find(daily.seed) != std::string::npos; }))
            << runLine->Text();
        SDL_SetClipboardText("");
        Click(*runLine);
        EXPECT_EQ(engine::GetClipboardText(), daily.seed) << "the run line's seed was copied";
        EXPECT_NE(runLine->Text().find(goodies::GetPhrase("Menu/SeedCopied")), std::string::npos)
            << runLine->Text();
    }

    // The seed in the in-run menu, copied by the device.
    menus::IngameSettingsScreen& menu = Menus().GetIngameMenu();
    if (GetParam() == Device::Mouse)
        Click(*Menus().MenuButton());
    else if (GetParam() == Device::Gamepad)
        PadButton(SDL_CONTROLLER_BUTTON_START);
    else
        Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Settled(menu));
    EXPECT_NE(menu.SeedInfo()->Text().find(daily.seed), std::string::npos);
    SDL_SetClipboardText("");
    Use(*menu.CopySeedButton());
    EXPECT_EQ(engine::GetClipboardText(), daily.seed) << "the seed reached the clipboard";
    Use(*menu.ResumeButton());
    ASSERT_TRUE(RunUntil([&] { return !menu.IsShown(); }));

    // Lost: the verdict shows the seed too, and the history keeps the run.
    game.TriggerLoss();
    menus::GameOverScreen& verdict = Menus().GetGameOverScreen();
    ASSERT_TRUE(Settled(verdict));
    EXPECT_TRUE(verdict.SeedInfo()->IsActiveSelf());
    SDL_SetClipboardText("");
    Use(*verdict.CopySeedButton());
    EXPECT_EQ(engine::GetClipboardText(), daily.seed);
    // The ways back grow in after the screen: a click aimed while they grow lands beside them.
    ASSERT_TRUE(RunUntil([&] { return verdict.Find("Buttons")->Scale().x == 1.0f; }));
    const int loads = scene->Host().LoadCount();
    Use(Control(verdict, "MainMenuButton"));
    // The way back reloads the scene, which on a loaded machine takes many slow frames. The
    // reloaded game may well be made where the old one was: the loads tell them apart.
    ASSERT_TRUE(RunUntil(
        [&] { return scene->Host().LoadCount() > loads && Menus().GetMainMenu().IsActive(); }, 60))
        << "back to the main menu";

    menus::MainMenu& again = Menus().GetMainMenu();
    menus::HistoryScreen& history = Menus().GetHistoryScreen();
    Visit(*again.DailyButton(), Menus().GetDailyScreen(), again);
    Use(*again.HistoryButton());
    ASSERT_TRUE(Settled(history)) << "no history screen";
    const auto row = history.RowTexts(0);
    EXPECT_NE(row[4].find(goodies::GetPhrase("Menu/ResultLost")), std::string::npos) << row[4];
    EXPECT_NE(row[8].find(daily.seed), std::string::npos) << row[8];
    EXPECT_EQ(history.RowTexts(1)[0], "") << "one run so far";
    EXPECT_FALSE(history.EmptyInfo()->IsActiveSelf());
    Back(history);
    ASSERT_TRUE(RunUntil([&] { return again.IsActive(); }));

    // A seed of one's own for the next run: typed, or the last one taken by the pointer or pad.
    Use(*again.NewGameButton());
    menus::DungeonSelect& dungeons = Menus().GetDungeonSelect();
    menus::CharacterSelect& heroes = Menus().GetCharacterSelect();
    ASSERT_TRUE(RunUntil([&] { return dungeons.IsActive() || heroes.IsActive(); }));
    // A screen takes no choice while it grows in.
    if (heroes.IsActive()) {
        ASSERT_TRUE(Settled(heroes));
        Use(Control(heroes, "Unlocked/DungeonButton"));
    }
    ASSERT_TRUE(Settled(dungeons));
    Click(*dungeons.Find("Next"));
    menus::SeedScreen& seeds = Menus().GetSeedScreen();
    Use(*dungeons.SeedButton());
    ASSERT_TRUE(Settled(seeds)) << "no seed screen";
    std::string expected = daily.seed;
    if (GetParam() == Device::Keyboard) {
        for (const char* typed : {"Moon", "lit <b>", "x"}) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = SDL_GetWindowID(app->Window());
            SDL_strlcpy(text.text.text, typed, sizeof(text.text.text));
            SDL_PushEvent(&text);
            Frames(2);
        }
        Key(SDL_SCANCODE_BACKSPACE);
        expected = "Moonlit b";
        EXPECT_EQ(seeds.Text(), expected) << "typed, markup dropped, one character erased";
        Key(SDL_SCANCODE_RETURN);
    } else {
        Use(*seeds.LastButton());
        EXPECT_EQ(seeds.Text(), expected);
        Use(*seeds.DoneButton());
    }
    ASSERT_TRUE(Settled(dungeons)) << "back to the dungeons";
    EXPECT_NE(dungeons.SeedButton()->Caption()->Text().find(expected), std::string::npos);
    Use(*dungeons.StartButton());
    ASSERT_TRUE(RunUntil([&] {
        Game& run = *scene->CurrentGame();
        return run.GetPlayer() != nullptr && run.GetPlayer()->IsAcceptingInput();
    }));
    EXPECT_EQ(scene->CurrentGame()->CurrentRunSeed(), expected);
    EXPECT_FALSE(scene->CurrentGame()->IsDailyRun());
}

INSTANTIATE_TEST_SUITE_P(Devices, MenusWindowTest,
                         ::testing::Values(Device::Keyboard, Device::Mouse, Device::Gamepad),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Device::Keyboard:
                                     return std::string("Keyboard");
                                 case Device::Mouse:
                                     return std::string("Mouse");
                                 case Device::Gamepad:
                                     break;
                             }
                             return std::string("Gamepad");
                         });

}  // namespace
}  // namespace marchbrute
