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
#include "core/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/selectable.h"
#include "game/game.h"
#include "input/key_binder.h"
#include "menus/controls_screen.h"
#include "menus/credits_screen.h"
#include "menus/display_settings_screen.h"
#include "menus/dungeon_select.h"
#include "menus/gamepad_settings_screen.h"
#include "menus/ingame_settings_screen.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "menus/settings_screen.h"
#include "presentation/bouncy_button.h"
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
    if (GetParam() == Device::Gamepad) {
        // The first press the game sees puts it in gamepad mode, and the selection on the menu
        // (the pad may take a few frames to be announced).
        for (int i = 0; i < 20 && Canvas().Events().CurrentSelected() == nullptr; ++i)
            PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        ASSERT_NE(Canvas().Events().CurrentSelected(), nullptr) << "the pad is not heard";
    }

    menus::SettingsScreen& settings = Menus().GetSettings();
    Use(*main.SettingsButton());
    ASSERT_TRUE(Settled(settings)) << "no settings";
    Visit(Control(settings, "DisplayButton"), Menus().GetDisplaySettings(), settings);
    Visit(Control(settings, "GamepadButton"), Menus().GetGamepadSettings(), settings);
    // The controls: a key rebound with the device of the test, and then the new key pressed.
    menus::ControlsScreen& controls = Menus().GetControls();
    Use(Control(settings, "ControlsButton"));
    ASSERT_TRUE(RunUntil([&] { return controls.IsActive(); }));
    input::KeyBinder& heroAction = *controls.KeyBinders().back();
    ASSERT_EQ(heroAction.ActionName(), "HeroAction");
    Use(heroAction);
    EXPECT_TRUE(heroAction.IsWaitingForKey()) << "the binder waits for its new key";
    Key(SDL_SCANCODE_H);
    EXPECT_EQ(heroAction.KeyName().Text(), "[ H ]");
    Back(controls);
    ASSERT_TRUE(RunUntil([&] { return settings.IsActive(); })) << "back from the controls";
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
