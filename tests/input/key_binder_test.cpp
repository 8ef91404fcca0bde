// The key binders of the settings: their labels, rebinding by the next key with the filters,
// cancelling by a second click, another binder or a closing screen, swapping a taken key, and
// the stored key surviving a relaunch. A headless game with the real input actions, fed with
// synthetic SDL events; the binders stand on a headless canvas.
#include "input/key_binder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_action.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_events.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "input/marchbrute_input_actions.h"
#include "input/marchbrute_input_actions_factory.h"
#include "support/headless_game.h"

namespace marchbrute::input {
namespace {

using namespace engine::sdl_events;

// Supplies the titles from a fixed table and ignores both string arguments. The keys are "Keys/"
// plus the action's name, so an action added to the settings needs a row here before its title can
// be checked.
class Titles final : public goodies::PhraseSource {
  public:
    void Register(goodies::Localization& localization, const std::string&,
                  const std::string&) override {
        for (const auto& [key, text] :
             std::map<std::string, std::string>{{"Keys/SelectCard1", "Select card 1"},
                                                {"Keys/SelectCard2", "Select card 2"},
                                                {"Keys/SelectCard3", "Select card 3"},
                                                {"Keys/EndTurn", "End turn"},
                                                {"Keys/HeroAction", "Hero action"}}) {
            auto& phrase = localization.GetOrCreatePhrase(key);
            phrase.text = text;
            phrase.isPrimary = true;
        }
    }
};

// One launch of the game: its input system, its actions and a settings screen with the five
// binders, started in the settings' order.
struct Launch {
    // `stored`: preferences kept from an earlier launch.
    explicit Launch(const std::map<std::string, std::string>& stored = {}) {
        // Preferences go in before Load, so a key stored by an earlier launch is there when the
        // game sets up its actions.
        for (const auto& [key, value] : stored)
            world.preferences.SetString(key, value);
        world.inputActions = &factory;
        world.Load();
        actions = MarchbruteInputActions::From(world.CurrentGame().GetInputActions());
        actions->EnableAll();
    }
    // Members are built from top to bottom: the factory takes the input system, and the
    // constructor body hands the factory to the world. They are destroyed in reverse, so the world
    // goes before what it points to.
    engine::InputSystem system;
    MarchbruteInputActionsFactory factory{system, MARCHBRUTE_BUILD_ASSETS};
    fakes::HeadlessGame world;
    MarchbruteInputActions* actions = nullptr;
};

// Holds one launch, a headless canvas and the started binders. Events go straight into the input
// system instead of SDL's queue, and Click calls the binder's handler directly, so no pointer
// position or hit test is involved.
class KeyBinderTest : public ::testing::Test {
  protected:
    KeyBinderTest() : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        canvas.SetPixelSize(1920, 1080);
        // The localization is one instance shared by the whole process, so sources left by other
        // tests are cleared first. The titles are registered before the binders start.
        auto& text = goodies::Localization::Instance();
        text.ClearSources();
        text.AddSource(std::make_unique<Titles>());
        text.RefreshTranslations();
        screen = canvas.Root().AddChild<engine::ui::Node>("KeysScreen");
        // Game() works here because launch, a member, is complete before this body runs. The map
        // keeps plain pointers for look-up by name.
        for (const auto name : RebindableActionNames) {
            auto* binder = screen->AddChild<KeyBinder>(Game(), std::string(name));
            binder->Start();
            binders[std::string(name)] = binder;
        }
        goodies::Log::SetQuiet(true);
        previousListener = goodies::Log::SetListener(
            [this](goodies::LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }
    ~KeyBinderTest() override {
        // The listener captures this fixture and writes to logLines, so it is taken out before the
        // members are destroyed.
        goodies::Log::SetListener(std::move(previousListener));
        goodies::Log::SetQuiet(false);
        canvas.GetTweens().KillAll();
        goodies::Localization::Instance().ClearSources();
    }

    marchbrute::Game& Game() { return launch.world.CurrentGame(); }
    KeyBinder& Binder(const std::string& name) { return *binders.at(name); }
    std::string Label(const std::string& name) { return Binder(name).KeyName().Text(); }
    std::string Stored(const std::string& name) {
        // The preference key is "N" plus the action's name, for example "NEndTurn", the form the
        // relaunch test also writes.
        return launch.world.preferences.GetString("N" + name);
    }
    static void Click(KeyBinder& binder, int button = engine::ui::PointerEvent::Left) {
        engine::ui::PointerEvent e;
        e.button = button;
        binder.OnPointerClick(e);
    }
    void Frame(std::initializer_list<SDL_Event> events) {
        for (const auto& event : events)
            launch.system.HandleEvent(event);
        launch.system.Update();
    }
    // A key pressed and released in two frames; true when the action performed.
    static bool Performs(Launch& on, engine::InputAction& action, SDL_Scancode key) {
        // The release gets its own frame so that the key is up again for the next call. Passing
        // the launch in lets the same helper test a relaunched game with its own input system.
        int performed = 0;
        auto subscription =
            action.Performed.Subscribe([&](const engine::InputActionContext&) { ++performed; });
        on.system.HandleEvent(Key(key, true));
        on.system.Update();
        on.system.HandleEvent(Key(key, false));
        on.system.Update();
        return performed > 0;
    }
    float BackgroundAlphaAfterFade(KeyBinder& binder) {
        // Advancing by the full fade time finishes the fades running on the canvas, not just this
        // binder's, so one call serves for several binders.
        canvas.GetTweens().Update(KeyBinder::FadeTime);
        return binder.Background().Alpha();
    }

    engine::Resources resources;
    engine::ui::Canvas canvas;
    Launch launch;
    engine::ui::Node* screen = nullptr;
    std::map<std::string, KeyBinder*> binders;
    std::vector<std::string> logLines;
    goodies::Log::Listener previousListener;
};

TEST_F(KeyBinderTest, EachBinderShowsItsActionsTitleAndKey) {
    const std::vector<std::tuple<std::string, std::string, std::string>> rows{
        {"SelectCard1", "Select card 1", "[ 1 ]"},
        {"SelectCard2", "Select card 2", "[ 2 ]"},
        {"SelectCard3", "Select card 3", "[ 3 ]"},
        {"EndTurn", "End turn", "[ SPACE ]"},
        {"HeroAction", "Hero action", "[ ` ]"}};
    for (const auto& [name, title, key] : rows) {
        EXPECT_EQ(Binder(name).ActionTitle().Text(), title);
        EXPECT_EQ(Label(name), key) << name;
    }
    // The list is shared by all binders, so a count of five also shows that binders of earlier
    // tests have left it.
    ASSERT_EQ(KeyBinder::KeyBinders().size(), 5u);
    EXPECT_EQ(KeyBinder::KeyBinders().front(), &Binder("SelectCard1")) << "in start order";
}

TEST(KeyBinderLabelTest, KeyNamesReadInUpperCaseOrAsTheirSymbol) {
    // The label is the part after the slash in capitals, unless the key has a symbol:
    // "<Keyboard>/e" gives "[ E ]" and "<Keyboard>/leftArrow" an arrow. Symbols are found whatever
    // the case, as BackQuote shows, and a path without a device is used whole.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"<Keyboard>/space", "[ SPACE ]"},      {"<Keyboard>/e", "[ E ]"},
        {"<Keyboard>/backquote", "[ ` ]"},      {"<Keyboard>/leftArrow", "[ \u2190 ]"},
        {"<Keyboard>/upArrow", "[ \u2191 ]"},   {"<Keyboard>/rightArrow", "[ \u2192 ]"},
        {"<Keyboard>/downArrow", "[ \u2193 ]"}, {"<Keyboard>/numpadEnter", "[ NUMPADENTER ]"},
        {"<Keyboard>/BackQuote", "[ ` ]"},      {"leftShift", "[ LEFTSHIFT ]"}};
    for (const auto& [path, label] : cases)
        EXPECT_EQ(KeyBinder::KeyLabel(path), label) << path;
}

TEST_F(KeyBinderTest, RebindingEndTurnToEStoresItAndEEndsTheTurnNowAndAfterARelaunch) {
    KeyBinder& endTurn = Binder("EndTurn");
    Click(endTurn);
    EXPECT_TRUE(endTurn.IsFocused());
    EXPECT_TRUE(endTurn.IsWaitingForKey());
    EXPECT_NEAR(BackgroundAlphaAfterFade(endTurn), KeyBinder::FocusedAlpha, 1e-4);

    // Escape, print screen, the mouse and the gamepad cannot be chosen.
    Frame({Key(SDL_SCANCODE_ESCAPE, true), Key(SDL_SCANCODE_PRINTSCREEN, true),
           MouseButton(SDL_BUTTON_RIGHT, true, 10, 10),
           PadButton(0, SDL_CONTROLLER_BUTTON_Y, true)});
    Frame({Key(SDL_SCANCODE_ESCAPE, false), Key(SDL_SCANCODE_PRINTSCREEN, false),
           MouseButton(SDL_BUTTON_RIGHT, false, 10, 10),
           PadButton(0, SDL_CONTROLLER_BUTTON_Y, false)});
    EXPECT_TRUE(endTurn.IsWaitingForKey());
    // The default key is already in the preferences before any rebinding, so the stored value
    // reads as unchanged, not empty.
    EXPECT_EQ(Stored("EndTurn"), "<Keyboard>/space");

    int endedTurns = 0;
    auto counter = launch.actions->Main().EndTurn().Performed.Subscribe(
        [&](const engine::InputActionContext&) { ++endedTurns; });
    // Just the press is sent: the choice is made on the key going down, without waiting for the
    // release.
    Frame({Key(SDL_SCANCODE_E, true)});
    EXPECT_EQ(Label("EndTurn"), "[ E ]");
    EXPECT_EQ(Stored("EndTurn"), "<Keyboard>/e");
    EXPECT_NE(std::find(logLines.begin(), logLines.end(), "Binding applied: <Keyboard>/e"),
              logLines.end());
    EXPECT_FALSE(endTurn.IsFocused());
    EXPECT_FALSE(endTurn.IsWaitingForKey());
    EXPECT_NEAR(BackgroundAlphaAfterFade(endTurn), 0.0f, 1e-4);
    EXPECT_EQ(endedTurns, 0) << "the press that chose the key does not also end the turn";
    // Without this release E would still count as held, and the press inside Performs would not be
    // a new one.
    Frame({Key(SDL_SCANCODE_E, false)});
    EXPECT_TRUE(Performs(launch, launch.actions->Main().EndTurn(), SDL_SCANCODE_E));
    EXPECT_FALSE(Performs(launch, launch.actions->Main().EndTurn(), SDL_SCANCODE_SPACE));

    // A new launch keeps only the preferences.
    Launch relaunch({{"NEndTurn", Stored("EndTurn")}});
    EXPECT_TRUE(Performs(relaunch, relaunch.actions->Main().EndTurn(), SDL_SCANCODE_E));
    EXPECT_FALSE(Performs(relaunch, relaunch.actions->Main().EndTurn(), SDL_SCANCODE_SPACE));
}

TEST_F(KeyBinderTest, ClickingASecondBinderCancelsTheFirstWithNothingStored) {
    KeyBinder& endTurn = Binder("EndTurn");
    KeyBinder& heroAction = Binder("HeroAction");
    Click(endTurn);
    Click(heroAction);
    EXPECT_FALSE(endTurn.IsFocused());
    EXPECT_FALSE(endTurn.IsWaitingForKey());
    EXPECT_TRUE(heroAction.IsWaitingForKey());
    EXPECT_NEAR(BackgroundAlphaAfterFade(endTurn), 0.0f, 1e-4);
    // Already settled, because the fade helper above advanced the whole canvas.
    EXPECT_NEAR(heroAction.Background().Alpha(), KeyBinder::FocusedAlpha, 1e-4);

    Frame({Key(SDL_SCANCODE_Q, true)});
    EXPECT_EQ(Stored("HeroAction"), "<Keyboard>/q");
    EXPECT_EQ(Label("HeroAction"), "[ Q ]");
    EXPECT_EQ(Stored("EndTurn"), "<Keyboard>/space");
    EXPECT_EQ(Label("EndTurn"), "[ SPACE ]");
}

TEST_F(KeyBinderTest, ASecondClickOrAClosingScreenCancelsAndARightClickDoesNothing) {
    KeyBinder& selectCard2 = Binder("SelectCard2");
    Click(selectCard2, engine::ui::PointerEvent::Right);
    EXPECT_FALSE(selectCard2.IsFocused());

    Click(selectCard2);
    Click(selectCard2);
    EXPECT_FALSE(selectCard2.IsWaitingForKey());
    Click(selectCard2);
    screen->SetActive(false);  // the screen closes
    canvas.Update(0);
    EXPECT_FALSE(selectCard2.IsFocused());
    EXPECT_FALSE(selectCard2.IsWaitingForKey());
    // A rebinding still listening after the close would take W, so the unchanged key and label
    // show that it really ended.
    Frame({Key(SDL_SCANCODE_W, true)});
    EXPECT_EQ(Stored("SelectCard2"), "<Keyboard>/2");
    EXPECT_EQ(Label("SelectCard2"), "[ 2 ]");
}

TEST_F(KeyBinderTest, AKeyTakenByAnotherActionIsSwappedSoNoKeyDrivesTwo) {
    Click(Binder("EndTurn"));
    // EndTurn held space and SelectCard1 held 1. EndTurn takes 1 and SelectCard1 gets space, so
    // both actions keep a key.
    Frame({Key(SDL_SCANCODE_1, true)});
    EXPECT_EQ(Stored("EndTurn"), "<Keyboard>/1");
    EXPECT_EQ(Stored("SelectCard1"), "<Keyboard>/space") << "it takes the freed key";
    EXPECT_EQ(Label("EndTurn"), "[ 1 ]");
    EXPECT_EQ(Label("SelectCard1"), "[ SPACE ]");
    Frame({Key(SDL_SCANCODE_1, false)});
    auto main = launch.actions->Main();
    // The stored text and labels could change without the live bindings, so the actions are also
    // tried with key events.
    EXPECT_TRUE(Performs(launch, main.EndTurn(), SDL_SCANCODE_1));
    EXPECT_FALSE(Performs(launch, main.SelectCard1(), SDL_SCANCODE_1));
    EXPECT_TRUE(Performs(launch, main.SelectCard1(), SDL_SCANCODE_SPACE));

    // Choosing the key the action already has changes nothing else.
    Click(Binder("EndTurn"));
    Frame({Key(SDL_SCANCODE_1, true)});
    EXPECT_EQ(Stored("SelectCard1"), "<Keyboard>/space");
}

TEST_F(KeyBinderTest, ResettingTheKeysResetsEveryLabel) {
    Click(Binder("SelectCard3"));
    Frame({Key(SDL_SCANCODE_LEFT, true)});
    EXPECT_EQ(Label("SelectCard3"), "[ \u2190 ]");
    // The reset goes through the game, not the binder, so the binder must pick up the change
    // itself to show the default again.
    Game().ResetKeys();
    EXPECT_EQ(Label("SelectCard3"), "[ 3 ]");
    EXPECT_EQ(Stored("SelectCard3"), "<Keyboard>/3");
}

}  // namespace
}  // namespace marchbrute::input
