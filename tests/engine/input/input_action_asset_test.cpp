/*
 * Checks how an action asset is loaded, searched, rebound and narrowed to some of its bindings.
 * Most tests use the InputTest fixture, which supplies the loaded game asset, a running system,
 * the warnings logged and the phases raised by actions. Overrides lie on top of the authored
 * paths, so the tests compare both and carry overrides through JSON and back. The test of faulty
 * assets builds its own small JSON texts instead. The last test sends SDL events through Frame and
 * reads the outcome with TakePhases, which hands over what was raised since it was last called.
 */
#include "engine/input/input_action_asset.h"

#include "engine/input/input_test_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marchbrute::engine {
namespace {

using ::testing::HasSubstr;

// Pins the shipped actions.json row by row. The loops compare by index, so adding, removing or
// moving an action or binding in the asset needs the same change in these tables.
TEST_F(InputTest, TheGameAssetHoldsTheMainMapInOrder) {
    // Must stop the test on failure, since the next line takes the first map.
    ASSERT_EQ(asset_->Maps().size(), 1u);
    const auto& map = *asset_->Maps()[0];
    EXPECT_EQ(map.Name(), "Main");
    EXPECT_EQ(asset_->Name(), "MarchbruteInputActions");

    // In the rows below, the initial state check is on for the Value and PassThrough actions and
    // off for the Button ones.
    struct ActionRow {
        const char* name;
        InputActionType type;
        const char* expected;
        bool initialStateCheck;
    };
    using T = InputActionType;
    const ActionRow actions[] = {
        {"Move", T::Value, "Vector2", true},
        {"Submit", T::Button, "Button", false},
        {"ExitScreen", T::Button, "Button", false},
        {"DeselectCard", T::Button, "Button", false},
        {"SelectCard1", T::Button, "Button", false},
        {"SelectCard2", T::Button, "Button", false},
        {"SelectCard3", T::Button, "Button", false},
        {"EndTurn", T::Button, "Button", false},
        {"HeroAction", T::Button, "Button", false},
        {"Point", T::Value, "Vector2", true},
        {"Click", T::PassThrough, "Button", true},
        {"DeselectEverything", T::Button, "Button", false},
        {"SelectEndTurn", T::Button, "Button", false},
        {"SelectHeroAction", T::Button, "Button", false},
        {"OpenMenu", T::Button, "Button", false},
        {"SelectNextCard", T::Button, "Button", false},
        {"SelectPreviousCard", T::Button, "Button", false},
        {"SelectNextOrPreviousCard", T::Value, "Vector2", true},
    };
    // The loop indexes both lists with one counter, so their sizes must agree before it starts.
    ASSERT_EQ(map.Actions().size(), std::size(actions));
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        const auto& action = *map.Actions()[i];
        SCOPED_TRACE(actions[i].name);
        EXPECT_EQ(action.Name(), actions[i].name);
        EXPECT_EQ(action.Type(), actions[i].type);
        EXPECT_EQ(action.ExpectedControlType(), actions[i].expected);
        EXPECT_EQ(action.InitialStateCheck(), actions[i].initialStateCheck);
        // Tests that want an action to react therefore have to enable it first.
        EXPECT_FALSE(action.IsEnabled()) << "actions start disabled; the game enables them";
    }

    // An empty groups field marks a binding that belongs to no group. Such a binding drops out
    // once a binding mask is set, as the last test in this file shows for escape.
    struct BindingRow {
        const char* path;
        const char* action;
        const char* processors;
        const char* groups;
    };
    const char* G = "ControlScheme";
    // Rows follow the order of the asset, not that of the actions. An action's own binding index
    // counts only its own rows: OpenMenu has start as 0, select as 1 and escape as 2, although
    // other rows may lie between.
    const BindingRow bindings[] = {
        {"<Keyboard>/1", "SelectCard1", "", G},
        {"<Keyboard>/2", "SelectCard2", "", G},
        {"<Keyboard>/backquote", "HeroAction", "", G},
        {"<Pointer>/position", "Point", "", G},
        {"<Pointer>/press", "Click", "", G},
        {"<Mouse>/rightButton", "DeselectCard", "", G},
        {"<Gamepad>/leftStick", "Move", "StickDeadzone", G},
        {"<Gamepad>/dpad", "Move", "", G},
        {"<Gamepad>/buttonSouth", "Submit", "", G},
        {"<Gamepad>/buttonEast", "DeselectEverything", "", G},
        {"<Mouse>/rightButton", "DeselectEverything", "", G},
        {"<Gamepad>/buttonNorth", "SelectEndTurn", "", G},
        {"<Gamepad>/buttonWest", "SelectHeroAction", "", G},
        {"<Gamepad>/start", "OpenMenu", "", G},
        {"<Gamepad>/select", "OpenMenu", "", G},
        {"<Keyboard>/escape", "OpenMenu", "", ""},
        {"<Gamepad>/rightShoulder", "SelectNextCard", "", G},
        {"<Gamepad>/leftShoulder", "SelectPreviousCard", "", G},
        {"<Gamepad>/buttonEast", "ExitScreen", "", G},
        {"<Keyboard>/escape", "ExitScreen", "", ""},
        {"<Keyboard>/3", "SelectCard3", "", ""},
        {"<Keyboard>/space", "EndTurn", "", ""},
        {"<Mouse>/scroll", "SelectNextOrPreviousCard", "", G},
    };
    const auto all = asset_->Bindings();
    ASSERT_EQ(all.size(), std::size(bindings));
    for (std::size_t i = 0; i < std::size(bindings); ++i) {
        SCOPED_TRACE(bindings[i].path);
        EXPECT_EQ(all[i]->Path(), bindings[i].path);
        EXPECT_EQ(all[i]->ActionName(), bindings[i].action);
        EXPECT_EQ(all[i]->Processors(), bindings[i].processors);
        EXPECT_EQ(all[i]->Groups(), bindings[i].groups);
        // Ids are only required to be there, so giving a binding a new id does not break this
        // test.
        EXPECT_FALSE(all[i]->Id().empty());
    }

    // With exactly one binding, index 0 is the one to override, so code that rebinds these actions
    // need not search for it.
    for (const char* name : {"SelectCard1", "SelectCard2", "SelectCard3", "EndTurn", "HeroAction"})
        EXPECT_EQ(Action(name).BindingCount(), 1u) << name << " is rebound through one binding";
    EXPECT_EQ(Action("EndTurn").Binding(0).Path(), "<Keyboard>/space");

    ASSERT_EQ(asset_->ControlSchemes().size(), 1u);
    EXPECT_EQ(asset_->ControlSchemes()[0].name, "ControlScheme");
    EXPECT_EQ(asset_->ControlSchemes()[0].bindingGroup, "ControlScheme");
    EXPECT_TRUE(asset_->ControlSchemes()[0].devices.empty());
    EXPECT_EQ(asset_->FindControlSchemeIndex("ControlScheme"), 0);
    // Loading a scheme does not select it: no mask is in force until SetBindingMask is called.
    EXPECT_FALSE(asset_->BindingMaskGroup().has_value());
}

// One lookup accepts a plain name, a map/action name or an id, and the plain name is matched
// without regard to case. An unknown action gives null, or an exception when the second argument
// is true.
TEST_F(InputTest, ActionsAreFoundByNameFullNameOrId) {
    auto& endTurn = Action("EndTurn");
    EXPECT_EQ(asset_->FindAction("Main/EndTurn"), &endTurn);
    EXPECT_EQ(asset_->FindAction(endTurn.Id()), &endTurn);
    EXPECT_EQ(asset_->FindAction("endturn"), &endTurn);
    EXPECT_TRUE(asset_->Contains(endTurn));
    EXPECT_EQ(asset_->FindAction("Jump"), nullptr);
    EXPECT_THROW(asset_->FindAction("Main/Jump", true), std::out_of_range);

    // Fills in only the fields to match on. An empty action leaves the search open to the bindings
    // of every action.
    const auto mask = [](std::string path, std::string action = {}) {
        InputActionAsset::BindingMask m;
        m.path = std::move(path);
        m.action = std::move(action);
        return m;
    };
    InputAction* owner = nullptr;
    // The result is an index within the owning action, not within the asset. Escape is OpenMenu's
    // binding 2, after start and select.
    EXPECT_EQ(asset_->FindBinding(mask("<Keyboard>/escape"), &owner), 2)
        << "the first in asset order is OpenMenu's third binding";
    EXPECT_EQ(owner, &Action("OpenMenu"));
    // Naming the action passes over OpenMenu's match. ExitScreen has buttonEast as 0 and escape as
    // 1.
    EXPECT_EQ(asset_->FindBinding(mask("<Keyboard>/escape", "ExitScreen"), &owner), 1);
    EXPECT_EQ(owner, &Action("ExitScreen"));
    // The owner still points at ExitScreen from the search before, so a failed search has to reset
    // it to null.
    EXPECT_EQ(asset_->FindBinding(mask("<Keyboard>/q"), &owner), -1);
    EXPECT_EQ(owner, nullptr);
}

TEST(InputActionAssetTest, FaultyAssetsNameThePlaceAndTheFault) {
    // Wraps the given texts in a document with one map. They land inside the JSON arrays, so an
    // argument may hold several objects separated by commas.
    const auto asset = [](const std::string& action, const std::string& binding) {
        return R"({"maps": [{"name": "Main", "id": "m", "actions": [)" + action +
               R"(], "bindings": [)" + binding + "]}]}";
    };
    const std::string okAction = R"({"name": "Go", "id": "a", "type": "Button"})";
    const std::string okBinding = R"({"id": "b", "path": "<Keyboard>/space", "action": "Go"})";
    // Shows that the unchanged pieces load, so each failure built from them below comes from the
    // one thing altered.
    ASSERT_NO_THROW(InputActionAsset::FromJson(asset(okAction, okBinding)));

    struct Case {
        std::string text;
        std::string message;
    };
    // Each message gives the place in the document and then the fault. Some rules are easy to
    // miss: action names clash even if only their case differs, as with Go and go; an action and a
    // binding may not share an id; and <Keyboard> alone parses as a control path but is refused as
    // a binding.
    const Case cases[] = {
        {"{", "actions.json: not valid JSON"},
        {R"({"maps": []})", "actions.json: maps: an asset needs at least one action map"},
        {asset(R"({"name": "Go", "id": "a", "type": "Button", "kind": 1})", okBinding),
         "maps[0].actions[0]: unknown key \"kind\""},
        {asset(R"({"name": "Go", "id": "a", "type": "Toggle"})", okBinding),
         "maps[0].actions[0].type: expected Value, Button or PassThrough"},
        {asset(okAction + R"(, {"name": "go", "id": "c", "type": "Button"})", okBinding),
         "maps[0].actions[1].name: a second action named go"},
        {asset(okAction, R"({"id": "a", "path": "<Keyboard>/space", "action": "Go"})"),
         "maps[0].bindings[0].id: the id a is used twice"},
        {asset(okAction, R"({"id": "b", "path": "<Keybord>/space", "action": "Go"})"),
         "maps[0].bindings[0].path: unknown device <Keybord>"},
        {asset(okAction, R"({"id": "b", "path": "<Keyboard>/spcae", "action": "Go"})"),
         "maps[0].bindings[0].path: unknown control \"spcae\" on <Keyboard>"},
        {asset(okAction, R"({"id": "b", "path": "<Keyboard>", "action": "Go"})"),
         "maps[0].bindings[0].path: a binding needs a control"},
        {asset(okAction, R"({"id": "b", "path": "<Keyboard>/space", "action": "Stop"})"),
         "maps[0].bindings[0].action: no action named Stop in Main"},
        {asset(
             okAction,
             R"({"id": "b", "path": "<Gamepad>/leftStick", "action": "Go", "processors": "Deadzone"})"),
         "maps[0].bindings[0].processors: unknown processor \"Deadzone\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Catching by hand gives access to the message. An exception of another type is not caught
        // here and fails the test.
        try {
            InputActionAsset::FromJson(c.text, "actions.json");
            ADD_FAILURE() << "loaded without an error";
        } catch (const InputAssetError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
    // A file that can't be read raises the same exception type as faulty content, so callers need
    // one handler for both.
    EXPECT_THROW(InputActionAsset::LoadFile("/nonexistent/actions.json"), InputAssetError);
}

// Follows overrides through applying, refusing, saving, removing and loading. The steps build on
// each other, so the point at which each JSON text is saved decides what later loads restore.
TEST_F(InputTest, OverridesChangeTheEffectivePathAndRoundTripAsJson) {
    auto& endTurn = Action("EndTurn");
    EXPECT_TRUE(endTurn.ApplyBindingOverride("<Keyboard>/e"));
    EXPECT_EQ(endTurn.GetBindingEffectivePath(0), "<Keyboard>/e");
    EXPECT_EQ(endTurn.Binding(0).Path(), "<Keyboard>/space") << "the authored path stays";

    // A path that does not parse is refused and logged; the previous override stays.
    EXPECT_FALSE(endTurn.ApplyBindingOverride("<Keyboard>/notAKey"));
    EXPECT_FALSE(endTurn.ApplyBindingOverride("<Keyboard>"));
    // EndTurn has a single binding, so index 3 is out of range. It is refused like a bad path,
    // with a warning and no exception.
    EXPECT_FALSE(endTurn.ApplyBindingOverride(3, "<Keyboard>/q"));
    // One warning for each of the three refused calls, and none from the accepted override.
    EXPECT_EQ(warnings_.size(), 3u);
    EXPECT_EQ(endTurn.GetBindingEffectivePath(0), "<Keyboard>/e");

    // Saved while the override to e is in place. The text is loaded again further down, after the
    // override has been removed.
    const auto json = endTurn.SaveBindingOverridesAsJson();
    EXPECT_THAT(json, HasSubstr(R"("action":"Main/EndTurn")"));
    EXPECT_THAT(json, HasSubstr(R"("path":"<Keyboard>/e")"));
    endTurn.RemoveBindingOverride(0);
    EXPECT_FALSE(endTurn.Binding(0).HasOverride());
    EXPECT_EQ(endTurn.GetBindingEffectivePath(0), "<Keyboard>/space");

    // The entries of other actions are left to them.
    ASSERT_TRUE(Action("HeroAction").ApplyBindingOverride("<Keyboard>/h"));
    // By now EndTurn's override is gone, so this text holds only HeroAction's. The asset-wide load
    // below depends on that.
    const auto everything = asset_->SaveBindingOverridesAsJson();
    ASSERT_TRUE(endTurn.LoadBindingOverridesFromJson(json));
    EXPECT_EQ(endTurn.GetBindingEffectivePath(0), "<Keyboard>/e");
    // The text has no entry for SelectCard1. That is not an error: the load succeeds and the
    // action keeps its authored path.
    ASSERT_TRUE(Action("SelectCard1").LoadBindingOverridesFromJson(everything));
    EXPECT_FALSE(Action("SelectCard1").Binding(0).HasOverride());

    // The asset-wide form restores every action, dropping what is not in it.
    ASSERT_TRUE(Action("SelectCard2").ApplyBindingOverride("<Keyboard>/w"));
    // Beforehand EndTurn is on e, SelectCard2 on w and HeroAction on h. Only HeroAction is in the
    // text, so the other two fall back to their authored paths.
    ASSERT_TRUE(asset_->LoadBindingOverridesFromJson(everything));
    EXPECT_EQ(Action("HeroAction").GetBindingEffectivePath(0), "<Keyboard>/h");
    EXPECT_EQ(endTurn.GetBindingEffectivePath(0), "<Keyboard>/space");
    EXPECT_FALSE(Action("SelectCard2").Binding(0).HasOverride());

    warnings_.clear();
    // The first text is cut off and not valid JSON. The second is valid, but its id is a number.
    // Both are refused, each with one warning.
    EXPECT_FALSE(asset_->LoadBindingOverridesFromJson("{\"bindings\": 3"));
    EXPECT_FALSE(endTurn.LoadBindingOverridesFromJson(R"({"bindings": [{"id": 1}]})"));
    // A load that fails must leave the present overrides alone, so the text has to be checked
    // before anything is dropped.
    EXPECT_EQ(Action("HeroAction").GetBindingEffectivePath(0), "<Keyboard>/h")
        << "malformed text changes nothing";
    // Stops the test on failure, because the next line reads the first warning.
    ASSERT_EQ(warnings_.size(), 2u);
    EXPECT_THAT(warnings_[0], HasSubstr("[InputActionAsset.LoadBindingOverridesFromJson] "
                                        "Can't parse json; likely corrupted."));
}

// Narrows the asset in two ways: by binding group and then by device. OpenMenu suits both, as it
// has two gamepad bindings in the group and a keyboard one outside it.
TEST_F(InputTest, BindingMaskLeavesOnlyItsGroupActive) {
    Action("OpenMenu").Enable();
    asset_->SetBindingMask("ControlScheme");
    // The key is released again in the same frame, so that the escape press at the end is a new
    // one.
    Frame(
        {sdl_events::Key(SDL_SCANCODE_ESCAPE, true), sdl_events::Key(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_TRUE(TakePhases().empty()) << "escape has no group, so the mask leaves it out";
    // The pad's start button is left held, so the change of devices below has something to cancel.
    Frame({sdl_events::PadButton(0, SDL_CONTROLLER_BUTTON_START, true)});
    EXPECT_EQ(TakePhases(), (Phases{"OpenMenu started", "OpenMenu performed"}));

    // Lifting the mask brings escape back. Without this the keyboard-only asset would have no
    // binding left for OpenMenu.
    asset_->SetBindingMask(std::nullopt);
    asset_->SetDevices(std::vector<DeviceLayout>{DeviceLayout::Keyboard});
    EXPECT_EQ(TakePhases(), (Phases{"OpenMenu cancelled"})) << "changing bindings cancels";
    // The button goes up and down again, so the silence can't be put down to its having been held
    // all along.
    Frame({sdl_events::PadButton(0, SDL_CONTROLLER_BUTTON_START, false),
           sdl_events::PadButton(0, SDL_CONTROLLER_BUTTON_START, true)});
    EXPECT_TRUE(TakePhases().empty()) << "only the keyboard reaches the asset now";
    Frame({sdl_events::Key(SDL_SCANCODE_ESCAPE, true)});
    EXPECT_EQ(TakePhases(), (Phases{"OpenMenu started", "OpenMenu performed"}));
}

}  // namespace
}  // namespace marchbrute::engine
