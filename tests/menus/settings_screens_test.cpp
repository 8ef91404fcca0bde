// The settings screens and the in-run menu, through the real toolkit on a headless game: the
// volume sliders (stored, heard at once, the test cue only when the player moves the effects
// slider), square names and language, the key binders with their reset, the display settings on
// a real (offscreen) window, the in-run menu's input lock and its guarded abandon control, and
// the framework's exit control and default selection.
#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "engine/application.h"
#include "engine/audio/audio_system.h"
#include "engine/display_adapter.h"
#include "engine/input/input_action.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_events.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/game.h"
#include "game/game_restarter.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "input/key_binder.h"
#include "input/marchbrute_input_actions.h"
#include "input/marchbrute_input_actions_factory.h"
#include "menus/controls_screen.h"
#include "menus/display_settings_screen.h"
#include "menus/ingame_settings_screen.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "menus/setting_rows.h"
#include "menus/settings_screen.h"
#include "presentation/bouncy_button.h"
#include "presentation/button_glyph.h"
#include "presentation/game_sound.h"
#include "support/headless_game.h"

namespace marchbrute::menus {
namespace {

using engine::ui::MoveDirection;
using namespace engine::sdl_events;

// The other menu test has a class of the same name. Both stand in unnamed namespaces, so each test
// file keeps its own.
class Phrases final : public goodies::PhraseSource {
  public:
    // The languages are ignored, so the English texts stay valid for the checks even after a test
    // has switched to Dansk or Svenska.
    void Register(goodies::Localization& localization, const std::string&,
                  const std::string&) override {
        for (const auto& [key, text] : std::map<std::string, std::string>{
                 {"Menu/ClickAgain", "Click again to confirm"},
                 {"Menu/AbandonRun", "Abandon the run"},
                 {"Settings/ResetKeys", "Reset to the default keys"},
                 {"Settings/Yes", "Yes"},
                 {"Settings/No", "No"},
                 {"Settings/Instant", "Instant"},
                 {"Settings/ScreenMode/Windowed", "Windowed"},
                 {"Settings/ScreenMode/FullScreenWindow", "Borderless full screen"},
                 {"Settings/FPSMode/VSync1", "Full refresh rate"},
                 {"Settings/FPSMode/VSync3", "Third of refresh rate"}}) {
            auto& phrase = localization.GetOrCreatePhrase(key);
            phrase.text = text;
            phrase.isPrimary = true;
        }
    }
};

// A pointer that reports the gamepad or the mouse, as the input layer's tracker does.
class FakeInputMethod final : public InputMethodSource {
  public:
    InputMethod Method() const override { return method; }
    // The method is stored before the event is raised, so a listener that asks Method() while it
    // is being told already gets the new value. The event is raised even if the method stays the
    // same.
    void Swap(InputMethod to) {
        method = to;
        RaiseInputMethodSwapped(to);
    }
    InputMethod method = InputMethod::Pointer;
};

// One launch: the real input actions over a headless game, and the menus on a headless canvas.
class SettingsScreensTest : public ::testing::Test {
  protected:
    // TEST_F builds the fixture without arguments, so the display is null unless a derived fixture
    // passes one. The quiet log, the phrases and the shared renders are settings of the whole
    // process, and the phrases of an earlier test are cleared before these are added.
    explicit SettingsScreensTest(engine::DisplayAdapter* display = nullptr)
        : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources), display_(display) {
        goodies::Log::SetQuiet(true);
        canvas.SetPixelSize(1920, 1080);
        auto& text = goodies::Localization::Instance();
        text.ClearSources();
        text.AddSource(std::make_unique<Phrases>());
        text.RefreshTranslations();
        // Every test starts the menu music, rendered whole: once for them all.
        engine::AudioSystem::SetSharedRenders(true);
        audio.Initialize(std::string(MARCHBRUTE_BUILD_ASSETS) + "/audio/project.json", false,
                         false);
    }
    // The menus go first, while the game, the canvas and the audio they use are still there. The
    // phrases and the quiet log would outlast this object, so they are put back for the next test.
    ~SettingsScreensTest() override {
        menus.reset();
        canvas.GetTweens().KillAll();
        audio.Shutdown();
        goodies::Localization::Instance().ClearSources();
        goodies::Log::SetQuiet(false);
    }
    // The languages, the input actions and the input method are handed to the world before its
    // load, because the load is what builds the game with them. The sound and the menus need that
    // game, so they follow.
    void Load() {
        world.languages = {"English", "Dansk", "Svenska"};
        world.inputActions = &factory;
        world.inputMethod = &inputMethod;
        world.Load();
        sound.Bind(Game());
        BuildMenus();
    }
    // Kept apart from Load because a restarted scene needs new menus over its own game, with the
    // rest of the fixture left as it is.
    void BuildMenus() {
        menus = std::make_unique<RunMenus>(Game(), canvas.Root(), resources.Sprites(),
                                           Actions().Asset(), display_);
        menus->AfterLoad();
    }
    marchbrute::Game& Game() { return world.CurrentGame(); }
    // Call this only after Load: the result is dereferenced unchecked, and it is Load that hands
    // the world the factory these actions come from.
    input::MarchbruteInputActions& Actions() {
        return *input::MarchbruteInputActions::From(Game().GetInputActions());
    }
    // One frame of the menus: tweens and the end-of-frame activation.
    void Frame(double seconds = 0.016) { canvas.GetTweens().Update(seconds); }
    // Time passes in ticks of 0.05 and is rounded up to a whole tick: Frames(0.12) ticks three
    // times and so advances 0.15 seconds.
    void Frames(double seconds) {
        for (double t = 0; t < seconds; t += 0.05)
            Frame(0.05);
    }
    // A key pressed and released, through the input system.
    void Press(SDL_Scancode key) {
        system.HandleEvent(Key(key, true));
        system.Update();
        system.HandleEvent(Key(key, false));
        system.Update();
    }
    // Opens the settings from the main menu and lets them become active.
    SettingsScreen& OpenSettings() {
        Frame();
        menus->GetMainMenu().SettingsButton()->Press();
        Frame();
        return menus->GetSettings();
    }
    // Goes straight to the node, so neither its place on the canvas nor what lies above it
    // matters.
    static void PointerClick(engine::ui::Node& node) {
        engine::ui::PointerEvent e;
        node.OnPointerClick(e);
    }

    // Members are built in this order and destroyed in reverse. The canvas points to the
    // resources, the factory to the input system and the sound to the audio, so each must come
    // after what it uses, with the menus last of all.
    engine::Resources resources;
    engine::ui::Canvas canvas;
    engine::DisplayAdapter* display_;
    engine::InputSystem system;
    input::MarchbruteInputActionsFactory factory{system, MARCHBRUTE_BUILD_ASSETS};
    FakeInputMethod inputMethod;
    engine::AudioSystem audio;
    presentation::GameSound sound{audio};
    fakes::HeadlessGame world;
    std::unique_ptr<RunMenus> menus;
};

TEST_F(SettingsScreensTest, ASliderMovedStoresItsVolumeAndTheMixFollows) {
    Load();
    ASSERT_TRUE(audio.IsInitialized());
    // The menu music plays already; the cues come on top of it.
    const int playing = audio.PlayingCount();
    SettingsScreen& settings = OpenSettings();
    ASSERT_TRUE(settings.IsActive());
    EXPECT_EQ(settings.MasterVolume().GetSlider().Value(), 15) << "0.75 of 20 steps";
    EXPECT_EQ(audio.PlayingCount(), playing) << "opening the settings plays nothing";

    // The keyboard: down from the master volume to the music, then two steps left.
    canvas.Events().SetSelected(&settings.MasterVolume().GetSlider());
    canvas.Events().Navigate(MoveDirection::Down);
    ASSERT_EQ(canvas.Events().CurrentSelected(), &settings.MusicVolume().GetSlider());
    canvas.Events().Navigate(MoveDirection::Left);
    canvas.Events().Navigate(MoveDirection::Left);
    // Two steps left of 15 is 13, and 13 of 20 steps is 0.65.
    EXPECT_FLOAT_EQ(Game().GetSettings().MusicVolume(), 13 / 20.0f);
    // Read from the audio system and not from the settings, so this shows that the stored value
    // has reached the mix.
    EXPECT_FLOAT_EQ(audio.GetVca("{fc2650ef-0496-4f3e-b250-63cc2135c38a}").Volume(), 0.65f);
    EXPECT_EQ(audio.PlayingCount(), playing) << "only the effects slider has a test cue";

    // The pointer: a press at the left end of the master slider silences everything.
    engine::ui::Slider& master = settings.MasterVolume().GetSlider();
    // The points pressed below are computed from the sliders' places, which are right only once
    // the layout has been done.
    canvas.EnsureLayout();
    // One unit inside the left edge, so that the press still hits the slider while its value
    // rounds to step 0.
    const engine::Vec2 left = master.TransformPoint({master.Rect().x + 1, 0});
    canvas.Events().PointerDown(0, left);
    canvas.Events().PointerUp(0, left);
    EXPECT_EQ(master.Value(), 0);
    EXPECT_FLOAT_EQ(Game().GetSettings().MasterVolume(), 0.0f);
    EXPECT_FLOAT_EQ(audio.GetBus("{6daddb4d-6e79-4ffa-a093-70730ecd842e}").Volume(), 0.0f);

    // Dragging the effects slider to its right end plays the test cue as it goes.
    engine::ui::Slider& effects = settings.EffectsVolume().GetSlider();
    // The drag starts well inside the slider and ends exactly on its right edge, which must give
    // the full 20 steps.
    const engine::Vec2 middle = effects.WorldCenter();
    const engine::Vec2 right = effects.TransformPoint({effects.Rect().x + effects.Rect().w, 0});
    canvas.Events().PointerDown(0, middle);
    canvas.Events().PointerMoved(0, right);
    canvas.Events().PointerUp(0, right);
    EXPECT_EQ(effects.Value(), 20);
    EXPECT_FLOAT_EQ(Game().GetSettings().EffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.GetVca("{8e717d12-36de-437d-87ed-d1cf9c490e3f}").Volume(), 1.0f);
    // Only "more than before" is asked, since the number of cues still sounding depends on how
    // many steps the drag went through.
    EXPECT_GT(audio.PlayingCount(), playing) << "the effects test cue";
}

TEST_F(SettingsScreensTest, SquareNamesAndLanguageCycleAndAreStored) {
    Load();
    SettingsScreen& settings = OpenSettings();
    EXPECT_EQ(settings.SquareNotation().ValueText().Text(), "No");
    int toggled = 0;
    // The counter starts after the screen is open, so the one toggle counted below comes from the
    // press and not from setting up.
    auto subscription = Game().GetBoard().SquareNotationToggled.Subscribe([&] { ++toggled; });
    settings.SquareNotation().Press();
    EXPECT_TRUE(Game().GetSettings().ShowSquareNotation());
    EXPECT_EQ(toggled, 1) << "the board view is told";
    EXPECT_EQ(settings.SquareNotation().ValueText().Text(), "Yes");

    // The board's high-contrast palette: stored, and told to the squares at once.
    std::vector<bool> contrast;
    // The values are recorded in order, so the final comparison shows that each press was
    // announced once and with its new state.
    auto contrastSubscription = Game().GetSettings().HighContrastChanged.Subscribe(
        [&](bool on) { contrast.push_back(on); });
    EXPECT_EQ(settings.HighContrast().ValueText().Text(), "No");
    settings.HighContrast().Press();
    EXPECT_TRUE(Game().GetSettings().HighContrast());
    EXPECT_EQ(settings.HighContrast().ValueText().Text(), "Yes");
    settings.HighContrast().Press();
    EXPECT_EQ(contrast, (std::vector<bool>{true, false}));

    // Backwards from English is the last language; forwards from the last wraps to English.
    settings.NextLanguage(false);
    EXPECT_EQ(Game().GetSettings().Language(), "Svenska");
    EXPECT_EQ(settings.Language().ValueText().Text(), "Svenska");
    EXPECT_TRUE(settings.IsLanguagePending()) << "the table is loaded with the next scene";
    settings.NextLanguage(true);
    EXPECT_EQ(Game().GetSettings().Language(), "English");
    // The walk ends on Dansk, not on the English it began with, so there is a real change of
    // language waiting when the screen is left.
    settings.NextLanguage(true);
    EXPECT_EQ(Game().GetSettings().Language(), "Dansk");

    // Leaving the settings of the main menu reloads the scene in the new language at once.
    const int loads = world.host->LoadCount();
    settings.GoBack();
    EXPECT_TRUE(Game().isRestarting);
    ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
    EXPECT_EQ(Game().Restarter().restartTarget, core::RestartTarget::MainMenu);
}

TEST_F(SettingsScreensTest, TheAnimationSpeedRowCyclesAndTheRulesFollowAtOnce) {
    Load();
    SettingsScreen& settings = OpenSettings();
    CycleSetting& row = settings.AnimationSpeedRow();
    EXPECT_EQ(row.ValueText().Text(), "1x");
    std::vector<std::string> shown;
    // One press for each speed goes once round the cycle. The first text recorded is the one after
    // 1x, and the last is 1x again.
    for (int i = 0; i < AnimationSpeedCount; ++i) {
        row.Press();
        shown.push_back(row.ValueText().Text());
        // Compared after every press, so a speed that was only stored, and not passed on to the
        // running sequences, would be caught at the step where it happens.
        EXPECT_EQ(Game().Sequences().TimeScale(),
                  AnimationSpeedScale(Game().GetSettings().GetAnimationSpeed()));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1.5x", "2x", "3x", "Instant", "1x"}));
    settings.NextAnimationSpeed(false);
    EXPECT_EQ(world.preferences.GetString("AnimationSpeed"), "Instant") << "back from 1x wraps";
    // "Instant" is still a finite speed: the sequences run at 20 times their normal pace.
    EXPECT_EQ(Game().Sequences().TimeScale(), 20.0);
}

// A button of the row of screens grown under the pointer keeps clear of its neighbours.
TEST_F(SettingsScreensTest, AGrownScreenButtonKeepsClearOfItsNeighbours) {
    Load();
    SettingsScreen& settings = OpenSettings();
    // One long tick ends the opening animation, which would otherwise shift the edges while they
    // are measured. The layout must be done before any edge is read.
    Frame(5);
    canvas.EnsureLayout();
    std::vector<presentation::BouncyButton*> row;
    // Listed from left to right, as the comparison of each button with the next one needs. A name
    // that is missing or is no bouncy button stops the test at the assertion.
    for (const char* name : {"DisplayButton", "GamepadButton", "ControlsButton", "CreditsButton"}) {
        row.push_back(dynamic_cast<presentation::BouncyButton*>(settings.Find(name)));
        ASSERT_NE(row.back(), nullptr) << name;
    }
    // The edges are taken through the node's transform, so the growth of a button is part of its
    // width here, which its own rectangle would not show.
    const auto span = [](const engine::ui::Node& node) {
        const float a = node.TransformPoint(node.Rect().Min()).x;
        const float b = node.TransformPoint(node.Rect().Max()).x;
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    // Each button is grown alone and given a second to reach its full size, then a second to
    // shrink back. Otherwise the next round would measure two grown buttons.
    for (presentation::BouncyButton* grown : row) {
        grown->OnPointerEnter(engine::ui::PointerEvent{});
        Frame(1);
        for (std::size_t i = 0; i + 1 < row.size(); ++i)
            EXPECT_LT(span(*row[i]).second, span(*row[i + 1]).first)
                << grown->Name() << " grown: " << row[i]->Name() << " reaches "
                << row[i + 1]->Name();
        grown->OnPointerExit(engine::ui::PointerEvent{});
        Frame(1);
    }
}

TEST_F(SettingsScreensTest, AKeyReboundOnTheControlsScreenIsStoredSurvivesAndResets) {
    Load();
    ControlsScreen& controls = menus->GetControls();
    controls.Show(true);
    // The binders for the cards come first, so the end of turn is the fourth. The assertion below
    // guards that position, as the rest of the test depends on it.
    input::KeyBinder* endTurn = controls.KeyBinders()[3];
    ASSERT_EQ(endTurn->ActionName(), "EndTurn");
    PointerClick(*endTurn);
    system.HandleEvent(Key(SDL_SCANCODE_E, true));
    system.Update();
    system.HandleEvent(Key(SDL_SCANCODE_E, false));
    system.Update();
    EXPECT_EQ(endTurn->KeyName().Text(), "[ E ]");
    // The preference is named after the action with an N in front, and it holds the path of the
    // key, not the text shown on the binder.
    EXPECT_EQ(world.preferences.GetString("NEndTurn"), "<Keyboard>/e");

    // The next scene load reads the stored key and the binder shows it.
    const int loads = world.host->LoadCount();
    Game().FadeAndRestartToMenu(0);
    ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
    // The old menus must be gone before new ones are built over the reloaded game. From here on
    // the controls screen and the binder fetched above no longer exist, so both are fetched again.
    menus.reset();
    BuildMenus();
    menus->GetControls().Show(true);
    input::KeyBinder* reloaded = menus->GetControls().KeyBinders()[3];
    EXPECT_EQ(reloaded->KeyName().Text(), "[ E ]");

    // Reset asks first; the second click puts every key back.
    presentation::BouncyButton& reset = *menus->GetControls().ResetButton();
    // The first press only changes the caption: the stored key is still E. The second press, made
    // while the question stands, writes the default.
    reset.Press();
    EXPECT_EQ(world.preferences.GetString("NEndTurn"), "<Keyboard>/e");
    EXPECT_EQ(reset.Caption()->Text(), "Click again to confirm");
    reset.Press();
    EXPECT_EQ(world.preferences.GetString("NEndTurn"), "<Keyboard>/space");
    // The same binder as before the reset, so the text has to change in place without the screen
    // being opened again.
    EXPECT_EQ(reloaded->KeyName().Text(), "[ SPACE ]");
    EXPECT_EQ(reset.Caption()->Text(), "Reset to the default keys");
}

TEST_F(SettingsScreensTest, TheKeyBindersAreWalkedAndUsedByTheKeysAndThePad) {
    Load();
    // One frame of the window: the event to the input system and to the canvas, as the
    // application hands it on, then the input read and the canvas ticked.
    const auto send = [this](const SDL_Event& event) {
        system.HandleEvent(event);
        canvas.HandleEvent(event, 1.0f);
        system.Update();
        canvas.Update(0.016);
        Frame();
    };
    // Press and release are two whole frames, so a wait begun by the press is already under way
    // when the release arrives.
    const auto tap = [&](SDL_Scancode key) {
        send(Key(key, true));
        send(Key(key, false));
    };
    ControlsScreen& controls = menus->GetControls();
    // Swapped before the screen is shown, so that the screen opens for a gamepad and selects its
    // first binder by itself.
    inputMethod.Swap(InputMethod::Gamepad);
    controls.Show(true);
    Frame();
    canvas.EnsureLayout();
    const std::vector<input::KeyBinder*>& binders = controls.KeyBinders();
    const auto selected = [this] { return canvas.Events().CurrentSelected(); };
    ASSERT_EQ(selected(), binders[0]) << "the pad starts on the first binder";

    // The keys walk the rows; Enter starts the wait and is not itself the new key.
    tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(selected(), binders[1]);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(binders[1]->IsWaitingForKey());
    // Still the old key: neither the press nor the release of Enter has been taken as the new one.
    EXPECT_EQ(binders[1]->KeyName().Text(), "[ 2 ]");
    Frames(0.3);
    EXPECT_LT(binders[1]->KeyName().Alpha(), 0.9f) << "the waiting key breathes";
    // While it waits the arrows are keys like any other: bound, and the selection stays.
    tap(SDL_SCANCODE_UP);
    EXPECT_FALSE(binders[1]->IsWaitingForKey());
    EXPECT_EQ(binders[1]->KeyName().Text(), "[ \u2191 ]");
    EXPECT_EQ(world.preferences.GetString("NSelectCard2"), "<Keyboard>/upArrow");
    EXPECT_EQ(selected(), binders[1]);
    // The breathing stops with the wait and leaves the text fully opaque, whatever point it had
    // reached.
    EXPECT_FLOAT_EQ(binders[1]->KeyName().Alpha(), 1);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(selected(), binders[2]) << "and they walk the rows again afterwards";

    // The pad's south button starts the wait and, pressed again, cancels it; a key press in
    // between would have been the new key.
    send(PadButton(0, SDL_CONTROLLER_BUTTON_A, true));
    send(PadButton(0, SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_TRUE(binders[2]->IsWaitingForKey());
    send(PadButton(0, SDL_CONTROLLER_BUTTON_A, true));
    send(PadButton(0, SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_FALSE(binders[2]->IsWaitingForKey());
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(selected(), binders[3]) << "a cancelled wait gives the keys back";
    // The pad starts the wait and the keyboard ends it, so the two devices can be mixed within one
    // binding.
    send(PadButton(0, SDL_CONTROLLER_BUTTON_A, true));
    send(PadButton(0, SDL_CONTROLLER_BUTTON_A, false));
    tap(SDL_SCANCODE_E);
    EXPECT_EQ(binders[3]->KeyName().Text(), "[ E ]");
    // The third card still has its default key: the Down pressed after the cancelled wait moved
    // the selection and was not bound.
    EXPECT_EQ(world.preferences.GetString("NSelectCard3"), "<Keyboard>/3");
    EXPECT_EQ(world.preferences.GetString("NEndTurn"), "<Keyboard>/e");
}

TEST_F(SettingsScreensTest, TheMenuButtonsShowWhatPressesThemAsTheHintsSay) {
    Load();
    MainMenu& main = menus->GetMainMenu();
    Frame();
    // Finds the hint glyph inside a button. It uses EXPECT because the fatal ASSERT macros need a
    // function that returns nothing, and this one returns the glyph.
    const auto hint = [](engine::ui::Node& button) {
        auto* glyph = dynamic_cast<presentation::ButtonGlyph*>(button.Find("PressHint"));
        EXPECT_NE(glyph, nullptr) << button.Name();
        return glyph;
    };
    // The glyphs are fetched once and looked at after every change, so each swap has to update
    // them in place.
    presentation::ButtonGlyph& newGame = *hint(*main.NewGameButton());
    presentation::ButtonGlyph& quit = *hint(*main.Find("QuitButton"));
    presentation::ButtonGlyph& back = *hint(*menus->GetSettings().Find("BackButton"));

    // The mouse: the keys, the back controls' at all times, none on a control not navigated.
    EXPECT_EQ(quit.Look(), presentation::KeyGlyph("ESC"));
    EXPECT_EQ(back.Look(), presentation::KeyGlyph("ESC"));
    EXPECT_TRUE(quit.IsActiveSelf());
    // New Game is not selected yet, so its hint is there but fully faded. Back controls show
    // theirs without a selection.
    EXPECT_FLOAT_EQ(newGame.GroupAlpha(), 0);

    // The pad: its buttons, and the submit button on the control it stands on.
    inputMethod.Swap(InputMethod::Gamepad);
    Frames(0.2);
    ASSERT_EQ(canvas.Events().CurrentSelected(), main.NewGameButton());
    EXPECT_EQ(newGame.Look(), presentation::PadGlyph(engine::GamepadKind::Generic, "buttonSouth"));
    EXPECT_FLOAT_EQ(newGame.GroupAlpha(), 1);
    EXPECT_EQ(quit.Look(), presentation::PadGlyph(engine::GamepadKind::Generic, "buttonEast"));
    canvas.Events().Navigate(MoveDirection::Down);
    Frames(0.2);
    EXPECT_FLOAT_EQ(newGame.GroupAlpha(), 0) << "it goes with the selection";

    // The keys, navigated: Enter on the control the keys stand on.
    inputMethod.Swap(InputMethod::Pointer);
    // The cause matters: the method is the pointer again, and it is the navigated selection that
    // brings the Enter hint up.
    canvas.Events().SetSelected(main.NewGameButton(), engine::ui::SelectionCause::Navigation);
    Frames(0.2);
    EXPECT_EQ(newGame.Look(), presentation::KeyGlyph("ENTER"));
    EXPECT_FLOAT_EQ(newGame.GroupAlpha(), 1);

    // Hints off: none at all.
    Game().GetSettings().SetShowGamepadHints(false);
    EXPECT_FALSE(newGame.IsActiveSelf());
    EXPECT_FALSE(quit.IsActiveSelf());
    EXPECT_FALSE(back.IsActiveSelf());
    Game().GetSettings().SetShowGamepadHints(true);
    EXPECT_TRUE(quit.IsActiveSelf());
}

TEST_F(SettingsScreensTest, TheInRunMenuLocksTheGameAndAbandonsOnlyWhenConfirmed) {
    Load();
    world.StartNewRun("Dungeon/Caves");
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // The run must be on disk before the menu is opened, or the later check that abandoning
    // removes it would prove nothing.
    ASSERT_TRUE(world.files.Exists("run.json"));
    IngameSettingsScreen& menu = menus->GetIngameMenu();
    menu.Open();
    EXPECT_TRUE(menu.IsShown());
    EXPECT_FALSE(Actions().Main().EndTurn().IsEnabled()) << "no game input under the menu";
    // The exit control is left out of the lock, since it is also what closes the menu.
    EXPECT_TRUE(Actions().Main().ExitScreen().IsEnabled());

    presentation::BouncyButton& abandon = *menu.AbandonButton();
    // Lets the menu become active before its button is used.
    Frame();
    abandon.Press();
    EXPECT_EQ(abandon.Caption()->Text(), "Click again to confirm");
    // Slightly over two seconds, by which time the question has lapsed and the caption is back.
    Frames(2.1);
    EXPECT_EQ(abandon.Caption()->Text(), "Abandon the run") << "the question times out";
    // After the lapse the count starts again: this press asks a new question although the button
    // was pressed before, and only the next one abandons the run.
    abandon.Press();
    EXPECT_TRUE(world.files.Exists("run.json")) << "one click is not a confirmation";
    abandon.Press();
    EXPECT_FALSE(world.files.Exists("run.json"));
    EXPECT_TRUE(Game().isRestarting);
}

TEST_F(SettingsScreensTest, EscapeClosesTheInRunMenuAndTheSettingsGoBackToIt) {
    Load();
    world.StartNewRun("Dungeon/Caves");
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    IngameSettingsScreen& menu = menus->GetIngameMenu();
    menu.Open();
    // Sent without a frame after Open, so the menu is shown but not yet active and has to ignore
    // the key.
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(menu.IsShown()) << "the press in the frame that opened it does not close it";
    Frame();

    menu.SettingsButton()->Press();
    SettingsScreen& settings = menus->GetSettings();
    Frame();
    ASSERT_TRUE(settings.IsActive());
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(settings.IsShown());
    EXPECT_TRUE(menu.IsShown()) << "back to the in-run menu";
    // Leaving the settings must not give the input back, because the in-run menu below them is
    // open again.
    EXPECT_FALSE(Actions().Main().EndTurn().IsEnabled());
    // Coming back counts as being shown anew, so the menu needs another tick before Escape can
    // close it.
    Frame();
    Press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(menu.IsShown());
    EXPECT_TRUE(Actions().Main().EndTurn().IsEnabled()) << "the game has its input back";
}

TEST_F(SettingsScreensTest, TheGamepadGetsTheDefaultControlAndThePointerDoesNot) {
    Load();
    MainMenu& main = menus->GetMainMenu();
    Frame();
    EXPECT_EQ(canvas.Events().CurrentSelected(), nullptr);
    // The selection has to be there as soon as the swap is announced, without waiting for a frame.
    inputMethod.Swap(InputMethod::Gamepad);
    EXPECT_EQ(canvas.Events().CurrentSelected(), main.NewGameButton());
    // A hidden screen does not take the selection when the method changes.
    SettingsScreen& settings = OpenSettings();
    // Cleared so that the selection found at the end can only come from the swap. The method goes
    // to the pointer first because it is the gamepad already, and the test wants a real change to
    // it.
    canvas.Events().ClearSelection();
    inputMethod.Swap(InputMethod::Pointer);
    inputMethod.Swap(InputMethod::Gamepad);
    EXPECT_EQ(canvas.Events().CurrentSelected(), &settings.MasterVolume().GetSlider());
}

TEST_F(SettingsScreensTest, TheMainMenuQuitsWithTheExitControlAndSaysSo) {
    std::vector<std::string> lines;
    // The listener writes to a local list, so the earlier one is kept here and put back before the
    // test ends. It must receive lines even though the fixture has set the log to quiet.
    auto previous = goodies::Log::SetListener(
        [&](goodies::LogLevel, std::string_view line) { lines.emplace_back(line); });
    Load();
    // Without this frame the main menu would not be active yet, and the exit control would do
    // nothing.
    Frame();
    Press(SDL_SCANCODE_ESCAPE);
    goodies::Log::SetListener(std::move(previous));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Quitting with OS button"), lines.end());
}

// The display settings change a real window (SDL's offscreen driver, drawing nothing).
class DisplaySettingsTest : public ::testing::Test {
  protected:
    // Runs while the application member is being built, ahead of the constructor's body. SDL reads
    // the driver hint when its video part starts, so both hints are set before the options are
    // returned.
    static engine::ApplicationOptions Options() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        engine::ApplicationOptions options;
        options.width = 1024;
        options.height = 640;
        options.hidden = true;
        options.forceSoftware = true;
        options.assets = MARCHBRUTE_BUILD_ASSETS;
        return options;
    }
    // The world is loaded before the screen is added, because the screen takes the current game.
    // It is added straight to the canvas, without the rest of the menus.
    DisplaySettingsTest() : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        goodies::Log::SetQuiet(true);
        auto& text = goodies::Localization::Instance();
        text.ClearSources();
        text.AddSource(std::make_unique<Phrases>());
        text.RefreshTranslations();
        world.Load();
        screen = canvas.Root().AddChild<DisplaySettingsScreen>(world.CurrentGame(),
                                                               resources.Sprites(), &display);
    }
    ~DisplaySettingsTest() override {
        canvas.GetTweens().KillAll();
        goodies::Localization::Instance().ClearSources();
        goodies::Log::SetQuiet(false);
    }
    // Written the way the resolution row shows a size, "1024 x 640", so the two can be compared as
    // text.
    std::string SizeText() const {
        const goodies::Vector2Int size = display.CurrentSize();
        return std::to_string(size.x) + " x " + std::to_string(size.y);
    }
    // The application comes first because the display adapter works on it, and both must outlast
    // the screen that is given the adapter.
    engine::Application app{Options()};
    engine::DisplayAdapter display{app};
    engine::Resources resources;
    engine::ui::Canvas canvas;
    fakes::HeadlessGame world;
    // A plain pointer to a child of the canvas root, good for as long as the canvas lives and not
    // to be deleted here.
    DisplaySettingsScreen* screen = nullptr;
};

TEST_F(DisplaySettingsTest, ScreenModeAndPacingAreAppliedAndShown) {
    ASSERT_TRUE(app.IsOpen());
    screen->Show(true);
    // The size the window was opened with in Options, read before any change of mode.
    EXPECT_EQ(screen->ResolutionLabel().ValueText().Text(), "1024 x 640");
    EXPECT_EQ(screen->ScreenModeLabel().ValueText().Text(), "Windowed");
    screen->NextScreenMode(false);
    // Whether full screen is granted is up to the video driver, so its texts are checked only when
    // the mode was really entered. The checks after this block hold in either case.
    if (display.CurrentScreenMode() == ScreenMode::FullScreenWindow) {
        EXPECT_EQ(screen->ScreenModeLabel().ValueText().Text(), "Borderless full screen");
        EXPECT_EQ(screen->ResolutionLabel().ValueText().Text(), SizeText()) << "the display's";
    }
    // Kept to compare with after the return to a window, which takes over this size and does not
    // go back to the one it was opened with.
    const std::string fullScreenSize = SizeText();
    screen->NextScreenMode(true);
    EXPECT_EQ(display.CurrentScreenMode(), ScreenMode::Windowed);
    EXPECT_EQ(screen->ScreenModeLabel().ValueText().Text(), "Windowed");
    EXPECT_EQ(SizeText(), fullScreenSize) << "a new screen mode keeps the resolution";
    EXPECT_EQ(screen->ResolutionLabel().ValueText().Text(), fullScreenSize);

    // One step back from the first pacing mode goes to the last, VSync3, both in the stored
    // setting and in the row's text.
    screen->NextFPSMode(false);
    EXPECT_EQ(world.CurrentGame().GetSettings().FPSMode(), FPSLimitMode::VSync3) << "wraps";
    EXPECT_EQ(screen->FPSLabel().ValueText().Text(), "Third of refresh rate");
}

}  // namespace
}  // namespace marchbrute::menus
