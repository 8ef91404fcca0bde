// The game's input actions over the shipped asset: the actions found by name, the rebindable
// ones and their overrides, an asset that disagrees failing when made, enabling as the game
// does it, the typed callbacks, and disposal. Input comes as synthetic SDL events.
#include "input/marchbrute_input_actions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input_action.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_events.h"
#include "game/game.h"
#include "goodies/log.h"
#include "input/marchbrute_input_actions_factory.h"
#include "support/headless_game.h"

namespace marchbrute::input {
namespace {

using namespace engine::sdl_events;

// Reads the whole file into one string for tests that alter the text before making the actions. A
// file that cannot be opened gives an empty string and no error here, so an alteration would find
// nothing to replace.
std::string ShippedAsset() {
    std::ifstream file(std::string(MARCHBRUTE_BUILD_ASSETS) + "/input/actions.json");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Quiet logs for tests that provoke warnings on purpose.
struct QuietLog {
    // The flag belongs to the whole log, not to this object, and the destructor sets it to false
    // whatever it was before. Scopes therefore must not be nested: the inner one would end the
    // quiet of the outer one.
    QuietLog() { goodies::Log::SetQuiet(true); }
    ~QuietLog() { goodies::Log::SetQuiet(false); }
};

class MarchbruteInputActionsTest : public ::testing::Test {
  protected:
    // Hands over every event before the single update, so events in one list share a frame. A test
    // that needs a press and its release in different frames calls this twice.
    void Frame(std::initializer_list<SDL_Event> events) {
        for (const auto& event : events)
            system.HandleEvent(event);
        system.Update();
    }
    // Presses and releases a key in one frame; true when the action performed.
    bool Performs(engine::InputAction& action, SDL_Scancode key) {
        // Declared before the subscription because the callback holds a reference to it: locals
        // are destroyed in reverse order, so the counter outlives the subscription.
        int performed = 0;
        auto subscription =
            action.Performed.Subscribe([&](const engine::InputActionContext&) { ++performed; });
        // The release also leaves the key up, so the next call with the same key starts from a
        // fresh press.
        Frame({Key(key, true), Key(key, false)});
        return performed > 0;
    }

    // Must stay above the factory, which is constructed with a reference to it; members are made
    // in declaration order and destroyed in reverse.
    engine::InputSystem system;
    MarchbruteInputActionsFactory factory{system, MARCHBRUTE_BUILD_ASSETS};
};

TEST_F(MarchbruteInputActionsTest, TheMapsActionsAreFoundByNameInAssetOrder) {
    // The typed pointer below is only a raw view of this object, so this one has to stay in scope
    // while the pointer is used.
    const auto made = factory.CreateInputActions();
    MarchbruteInputActions* actions = MarchbruteInputActions::From(made.get());
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->Asset()->Name(), "MarchbruteInputActions");

    auto main = actions->Main();
    EXPECT_EQ(main.Map().Name(), "Main");
    const auto all = actions->Actions();
    // Stops the test on a mismatch, since the loop indexes the list by the length of the name
    // table.
    ASSERT_EQ(all.size(), MainActionNames.size());
    for (std::size_t i = 0; i < MainActionNames.size(); ++i) {
        EXPECT_EQ(all[i]->Name(), MainActionNames[i]);
        // Compares addresses, not names: the enum value cast from i must reach the very object at
        // place i. Reordering the enum, the name table or the asset's actions alone breaks this.
        EXPECT_EQ(&main.Get(static_cast<MainAction>(i)), all[i]) << MainActionNames[i];
    }
    EXPECT_EQ(main.EndTurn().Name(), "EndTurn");
    EXPECT_EQ(main.SelectNextOrPreviousCard().Name(), "SelectNextOrPreviousCard");
    EXPECT_EQ(actions->ControlSchemeScheme().name, "ControlScheme");
    EXPECT_EQ(actions->ControlSchemeScheme().bindingGroup, "ControlScheme");
    EXPECT_FALSE(actions->BindingMask().has_value()) << "every binding is active";
    // The total over the whole asset, so adding or removing any binding there changes this number.
    EXPECT_EQ(actions->Bindings().size(), 23u);
}

TEST_F(MarchbruteInputActionsTest, TheFiveRebindableActionsCarryTheirAuthoredKeys) {
    const auto actions = factory.CreateInputActions();
    const std::vector<std::pair<std::string, std::string>> expected{
        {"SelectCard1", "<Keyboard>/1"},
        {"SelectCard2", "<Keyboard>/2"},
        {"SelectCard3", "<Keyboard>/3"},
        {"EndTurn", "<Keyboard>/space"},
        {"HeroAction", "<Keyboard>/backquote"}};
    for (const auto& [name, path] : expected) {
        RebindableAction* action = actions->FindRebindableAction(name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->Name(), name);
        EXPECT_EQ(action->DefaultBindingPath(), path);
        // An empty string is how "no override" reads.
        EXPECT_EQ(action->OverrideBindingPath(), "");
    }
    // Both names are actions of the map, yet the lookup gives null because they are not among the
    // rebindable ones.
    EXPECT_EQ(actions->FindRebindableAction("Move"), nullptr);
    EXPECT_EQ(actions->FindRebindableAction("OpenMenu"), nullptr);
}

TEST_F(MarchbruteInputActionsTest, OverridesTakeReadableKeysOnlyAndActAtOnce) {
    const auto made = factory.CreateInputActions();
    auto& actions = *MarchbruteInputActions::From(made.get());
    // A disabled action does not perform, so without this the key checks below would say nothing
    // about the overrides.
    actions.EnableAll();
    RebindableAction& endTurn = *actions.FindRebindableAction("EndTurn");

    EXPECT_TRUE(endTurn.ApplyBindingOverride("<Keyboard>/e"));
    EXPECT_EQ(endTurn.OverrideBindingPath(), "<Keyboard>/e");
    EXPECT_TRUE(Performs(actions.Main().EndTurn(), SDL_SCANCODE_E));
    // The override takes the place of the authored key and is not added beside it.
    EXPECT_FALSE(Performs(actions.Main().EndTurn(), SDL_SCANCODE_SPACE));

    QuietLog quiet;
    // In turn: empty, only blanks, a key the keyboard does not have, a device without a key, and a
    // key without its device. Each returns false and leaves the earlier override in force.
    for (const char* refused : {"", "   ", "<Keyboard>/noSuchKey", "<Keyboard>", "space"}) {
        EXPECT_FALSE(endTurn.ApplyBindingOverride(refused)) << '"' << refused << '"';
        EXPECT_EQ(endTurn.OverrideBindingPath(), "<Keyboard>/e") << "kept after " << refused;
    }
    endTurn.RemoveAllBindingOverrides();
    EXPECT_EQ(endTurn.OverrideBindingPath(), "");
    EXPECT_TRUE(Performs(actions.Main().EndTurn(), SDL_SCANCODE_SPACE));
}

TEST_F(MarchbruteInputActionsTest, AnAssetThatDisagreesWithTheWrapperFailsWhenMade) {
    // Replaces every occurrence, searching from the start each time, so the new text must not
    // contain the old one or the loop would never end. The quotes in the pattern keep longer names
    // whole: "HeroAction" with its opening quote does not match inside "SelectHeroAction".
    const auto renamed = [](std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, from.size(), to);
        return text;
    };
    // An action renamed away (its bindings follow it, so the asset itself is sound), and the
    // control scheme renamed.
    EXPECT_THROW(
        MarchbruteInputActions(renamed(ShippedAsset(), "\"HeroAction\"", "\"Renamed\""), nullptr),
        std::out_of_range);
    // The pattern includes the "name" key, so the binding group, which has the same value, keeps
    // its text and only the scheme's name is missing.
    EXPECT_THROW(MarchbruteInputActions(renamed(ShippedAsset(), "\"name\": \"ControlScheme\"",
                                                "\"name\": \"OtherScheme\""),
                                        nullptr),
                 std::out_of_range);
    // Text that is cut off fails as an asset error, a different type from the out_of_range of a
    // sound asset that lacks an expected name.
    EXPECT_THROW(MarchbruteInputActions("{\"maps\": [", nullptr), engine::InputAssetError);
    // The factory itself throws, so a missing asset shows before any actions are requested from
    // it.
    EXPECT_THROW(MarchbruteInputActionsFactory(system, "/nonexistent/assets"),
                 engine::InputAssetError);
}

TEST_F(MarchbruteInputActionsTest, ASceneLoadEnablesTheBackActionAloneAndARunEnablesAll) {
    fakes::HeadlessGame world;
    world.inputActions = &factory;
    // Stored before the load, because the load is what turns it into an override.
    world.preferences.SetString("NEndTurn", "<Keyboard>/e");
    // The scene prepares the actions before the game loads, to hand them to its views.
    MarchbruteInputActions& prepared = factory.Prepare();
    // Preparing twice before the game takes the actions gives the same object, not a second set.
    EXPECT_EQ(&factory.Prepare(), &prepared);
    world.Load();
    auto* actions = MarchbruteInputActions::From(world.CurrentGame().GetInputActions());
    ASSERT_EQ(actions, &prepared) << "the game receives the prepared actions";
    for (auto* action : actions->Actions())
        EXPECT_EQ(action->IsEnabled(), action->Name() == "ExitScreen") << action->Name();
    EXPECT_EQ(world.CurrentGame().rebindableInputActionByName.size(), 5u);
    EXPECT_EQ(actions->FindRebindableAction("EndTurn")->OverrideBindingPath(), "<Keyboard>/e")
        << "the stored key is applied at load";
    EXPECT_TRUE(Performs(actions->Main().ExitScreen(), SDL_SCANCODE_ESCAPE));
    // E is already the key of this action, so only its being disabled explains the silence; the
    // same press performs once the run has started.
    EXPECT_FALSE(Performs(actions->Main().EndTurn(), SDL_SCANCODE_E));

    world.StartNewRun();
    for (auto* action : actions->Actions())
        EXPECT_TRUE(action->IsEnabled()) << action->Name();
    EXPECT_TRUE(Performs(actions->Main().EndTurn(), SDL_SCANCODE_E));
    EXPECT_FALSE(Performs(actions->Main().EndTurn(), SDL_SCANCODE_SPACE));

    // A reload disposes them and makes new ones, enabled as at the first load.
    world.CurrentGame().RestartGame();
    // The first load counts as one, so two means the reload has happened. The earlier actions
    // pointer must not be used from here on, hence the fresh lookup below.
    ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() == 2; }));
    auto* reloaded = MarchbruteInputActions::From(world.CurrentGame().GetInputActions());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_FALSE(reloaded->Main().EndTurn().IsEnabled());
    // The new actions start from the asset again, so the stored key has to be applied at this load
    // too.
    EXPECT_EQ(reloaded->FindRebindableAction("EndTurn")->OverrideBindingPath(), "<Keyboard>/e");
    EXPECT_TRUE(Performs(reloaded->Main().ExitScreen(), SDL_SCANCODE_ESCAPE));
}

// Records which handler each phase reached.
class Recorder final : public IMainActions {
  public:
    // One entry for each call, in order. A press adds the same name twice, once for started and
    // once for performed.
    std::vector<std::string> calls;
    void OnMove(const Context&) override { calls.push_back("Move"); }
    void OnSubmit(const Context&) override { calls.push_back("Submit"); }
    void OnExitScreen(const Context&) override { calls.push_back("ExitScreen"); }
    void OnDeselectCard(const Context&) override { calls.push_back("DeselectCard"); }
    void OnSelectCard1(const Context&) override { calls.push_back("SelectCard1"); }
    void OnSelectCard2(const Context&) override { calls.push_back("SelectCard2"); }
    void OnSelectCard3(const Context&) override { calls.push_back("SelectCard3"); }
    // The one handler that tells the cancelled phase apart, so a test can see a release as well as
    // a press.
    void OnEndTurn(const Context& c) override {
        calls.push_back(c.phase == engine::InputActionPhase::Cancelled ? "EndTurn cancelled"
                                                                       : "EndTurn");
    }
    void OnHeroAction(const Context&) override { calls.push_back("HeroAction"); }
    void OnPoint(const Context&) override { calls.push_back("Point"); }
    void OnClick(const Context&) override { calls.push_back("Click"); }
    void OnDeselectEverything(const Context&) override { calls.push_back("DeselectEverything"); }
    void OnSelectEndTurn(const Context&) override { calls.push_back("SelectEndTurn"); }
    void OnSelectHeroAction(const Context&) override { calls.push_back("SelectHeroAction"); }
    void OnOpenMenu(const Context&) override { calls.push_back("OpenMenu"); }
    void OnSelectNextCard(const Context&) override { calls.push_back("SelectNextCard"); }
    void OnSelectPreviousCard(const Context&) override { calls.push_back("SelectPreviousCard"); }
    void OnSelectNextOrPreviousCard(const Context&) override {
        calls.push_back("SelectNextOrPreviousCard");
    }
};

TEST_F(MarchbruteInputActionsTest, CallbacksReachTheHandlerOfEachActionUntilReplaced) {
    const auto made = factory.CreateInputActions();
    auto& actions = *MarchbruteInputActions::From(made.get());
    auto main = actions.Main();
    main.Enable();
    EXPECT_TRUE(main.Enabled());
    Recorder first;
    Recorder second;
    main.SetCallbacks(&first);

    // Press and release come in separate frames, so that the cancelled phase arrives in an update
    // of its own.
    Frame({Key(SDL_SCANCODE_SPACE, true)});
    Frame({Key(SDL_SCANCODE_SPACE, false)});
    EXPECT_EQ(first.calls, (std::vector<std::string>{"EndTurn", "EndTurn", "EndTurn cancelled"}))
        << "started, performed, cancelled";
    first.calls.clear();
    // Two keys, a pad button and the wheel in one frame: four actions with two phases each make
    // the eight entries expected below.
    Frame({Key(SDL_SCANCODE_GRAVE, true), Key(SDL_SCANCODE_3, true),
           PadButton(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true), Wheel(1)});
    EXPECT_EQ(first.calls,
              (std::vector<std::string>{"HeroAction", "HeroAction", "SelectCard3", "SelectCard3",
                                        "SelectNextCard", "SelectNextCard",
                                        "SelectNextOrPreviousCard", "SelectNextOrPreviousCard"}));
    // The held controls are released while the first recorder is still set, so their cancelled
    // calls cannot reach the second one. The wheel has no release to send.
    Frame({Key(SDL_SCANCODE_GRAVE, false), Key(SDL_SCANCODE_3, false),
           PadButton(0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false)});

    main.SetCallbacks(&second);
    first.calls.clear();
    Frame({Key(SDL_SCANCODE_1, true)});
    EXPECT_TRUE(first.calls.empty()) << "the previous object hears nothing more";
    EXPECT_EQ(second.calls, (std::vector<std::string>{"SelectCard1", "SelectCard1"}));
    // Null takes the handler away. The count below stays at the two entries from key 1, although
    // key 2 is pressed while its action is enabled.
    main.SetCallbacks(nullptr);
    Frame({Key(SDL_SCANCODE_2, true)});
    EXPECT_EQ(second.calls.size(), 2u);
}

TEST_F(MarchbruteInputActionsTest, AfterDisposalNothingIsHeardAndEveryCallIsHarmless) {
    const auto made = factory.CreateInputActions();
    auto& actions = *MarchbruteInputActions::From(made.get());
    // Fetched before disposal on purpose: the lookup gives null afterwards, but this reference is
    // still used below.
    RebindableAction& endTurn = *actions.FindRebindableAction("EndTurn");
    actions.EnableAll();
    Recorder recorder;
    actions.Main().SetCallbacks(&recorder);

    actions.Dispose();
    EXPECT_TRUE(actions.IsDisposed());
    EXPECT_EQ(actions.Asset(), nullptr);
    Frame({Key(SDL_SCANCODE_SPACE, true)});
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(actions.FindRebindableAction("EndTurn"), nullptr);
    // The rebindable action refuses the override and still knows its name, while its authored path
    // reads as empty.
    EXPECT_FALSE(endTurn.ApplyBindingOverride("<Keyboard>/e"));
    EXPECT_EQ(endTurn.Name(), "EndTurn");
    EXPECT_EQ(endTurn.DefaultBindingPath(), "");
    // These three calls have no expectation of their own; the test passes them by their not
    // throwing.
    actions.EnableAll();
    actions.Enable("ExitScreen");
    actions.DisableAll();
    EXPECT_TRUE(actions.Actions().empty());
    EXPECT_EQ(actions.FindAction("EndTurn"), nullptr);
    // With true as the second argument, an action that is not found throws where the call above
    // returned null.
    EXPECT_THROW(actions.FindAction("EndTurn", true), std::out_of_range);
    // The typed accessor returns a reference and so has no null to give; it throws instead.
    EXPECT_THROW(actions.Main().EndTurn(), std::logic_error);
    // A second disposal must be accepted as well.
    actions.Dispose();
}

}  // namespace
}  // namespace marchbrute::input
