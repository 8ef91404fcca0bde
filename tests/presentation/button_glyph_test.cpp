// The button hints: each pad family's labels for the same places, and hints that follow the
// pad in use, the input method, the keys as bound and the hints setting.
#include "presentation/button_glyph.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "game/game.h"
#include "game/settings.h"
#include "input/marchbrute_input_actions.h"
#include "input/marchbrute_input_actions_factory.h"
#include "presentation/input_hints.h"
#include "support/headless_game.h"

namespace marchbrute::presentation {
namespace {

using engine::GamepadKind;

// Each row fills either the text or the symbol and leaves the other empty. Both are compared, so a
// PlayStation face button must not carry a letter beside its shape, nor a letter button a picture.
TEST(ButtonGlyphTest, EachFamilyLabelsTheSamePlacesItsOwnWay) {
    const struct {
        GamepadKind kind;
        const char* control;
        const char* text;
        const char* symbol;
    } cases[] = {
        {GamepadKind::Xbox, "buttonSouth", "A", ""},
        {GamepadKind::Xbox, "buttonNorth", "Y", ""},
        {GamepadKind::Xbox, "leftShoulder", "LB", ""},
        {GamepadKind::PlayStation, "buttonSouth", "", "ui/glyph-cross"},
        {GamepadKind::PlayStation, "buttonEast", "", "ui/glyph-circle"},
        {GamepadKind::PlayStation, "buttonWest", "", "ui/glyph-square"},
        {GamepadKind::PlayStation, "buttonNorth", "", "ui/glyph-triangle"},
        {GamepadKind::PlayStation, "rightShoulder", "R1", ""},
        // The bottom button of a Nintendo pad is B, the right one A.
        {GamepadKind::Nintendo, "buttonSouth", "B", ""},
        {GamepadKind::Nintendo, "buttonEast", "A", ""},
        {GamepadKind::Nintendo, "buttonNorth", "X", ""},
        {GamepadKind::Nintendo, "buttonWest", "Y", ""},
        {GamepadKind::Nintendo, "start", "+", ""},
        {GamepadKind::Generic, "buttonWest", "X", ""},
        {GamepadKind::Generic, "start", "START", ""},
    };
    for (const auto& c : cases) {
        const GlyphLook look = PadGlyph(c.kind, c.control);
        EXPECT_EQ(look.text, c.text) << engine::GamepadKindName(c.kind) << " " << c.control;
        EXPECT_EQ(look.symbol, c.symbol) << engine::GamepadKindName(c.kind) << " " << c.control;
    }
    // Only the faces are compared with each other, so the colours can change freely as long as
    // these two buttons differ.
    EXPECT_NE(PadGlyph(GamepadKind::Xbox, "buttonSouth").face,
              PadGlyph(GamepadKind::Xbox, "buttonEast").face)
        << "the letter pads' buttons have their own colours";
    EXPECT_EQ(KeyGlyph("SPACE").shape, GlyphLook::Shape::Key);
}

// A headless game with the real input actions, and a glyph following its hints.
class InputHintsTest : public ::testing::Test {
  protected:
    // The order matters. The input actions are handed over before Load, because they are read back
    // from the loaded game afterwards. The hints are bound to that game before the glyph starts to
    // follow them.
    InputHintsTest() : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        world.inputActions = &factory;
        world.Load();
        actions = input::MarchbruteInputActions::From(world.CurrentGame().GetInputActions());
        hints.Bind(world.CurrentGame(), actions->Asset(), &system);
        glyph = canvas.Root().AddChild<ButtonGlyph>(resources.Sprites(), 40);
        // The glyph gets both names at once: the pad control for when a pad is in use, and the
        // action whose bound key is shown otherwise.
        glyph->SetControls("buttonNorth", "EndTurn");
        glyph->Follow(&hints);
    }
    // Members are built in this order and destroyed in reverse, so the system must stand before
    // the factory that takes it, and the resources before the canvas.
    engine::InputSystem system;
    input::MarchbruteInputActionsFactory factory{system, MARCHBRUTE_BUILD_ASSETS};
    fakes::HeadlessGame world;
    input::MarchbruteInputActions* actions = nullptr;
    engine::Resources resources;
    engine::ui::Canvas canvas;
    InputHints hints;
    // Points at a child created under the canvas's root; the fixture doesn't delete it.
    ButtonGlyph* glyph = nullptr;
};

TEST_F(InputHintsTest, TheKeyHintFollowsRebindingAndThePadHintTheFamilyInUse) {
    ASSERT_TRUE(glyph->IsActiveSelf());
    EXPECT_EQ(glyph->Look(), KeyGlyph("SPACE")) << "the mouse and keyboard: the bound key";

    Settings& settings = world.CurrentGame().GetSettings();
    // at() throws if no action has this name, so a renamed action fails here rather than further
    // down.
    RebindableAction* endTurn = world.CurrentGame().rebindableInputActionByName.at("EndTurn");
    ASSERT_TRUE(settings.ChangeKeyBinding(*endTurn, "<Keyboard>/e"));
    EXPECT_EQ(glyph->Look(), KeyGlyph("E")) << "rebound, the hint follows at once";
    // An action that wasn't rebound keeps its own key, and its label can be read without a glyph.
    EXPECT_EQ(hints.KeyLabel("HeroAction"), "`");

    // From here the hint comes from buttonNorth instead of the EndTurn key, so the rebinding to E
    // no longer shows.
    hints.SetGamepad(true);
    EXPECT_EQ(glyph->Look().text, "Y");
    // The same control under another family: the letter Y gives way to a triangle.
    hints.SetKind(GamepadKind::PlayStation);
    EXPECT_EQ(glyph->Look().symbol, "ui/glyph-triangle");

    settings.SetShowGamepadHints(false);
    EXPECT_FALSE(glyph->IsActiveSelf()) << "the setting turns every hint off";
    // Going back to the keys while hints are off must not bring the glyph back, but the change is
    // still remembered.
    hints.SetGamepad(false);
    EXPECT_FALSE(glyph->IsActiveSelf()) << "the keys' hints too";
    settings.SetShowGamepadHints(true);
    // Turned on again, the glyph shows E: both the switch to the keyboard made while it was hidden
    // and the earlier rebinding have held.
    EXPECT_EQ(glyph->Look(), KeyGlyph("E"));
}

}  // namespace
}  // namespace marchbrute::presentation
