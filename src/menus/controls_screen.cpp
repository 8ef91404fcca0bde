/*
 * Builds the key settings page as one list: a hint, a binder row for each name in
 * RebindableActionNames, then the reset button. The constructor creates, styles and links the
 * rows, while the binders are started separately by AfterLoad.
 */
#include "menus/controls_screen.h"

#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "input/key_binder.h"
#include "menus/click_confirmator.h"
#include "menus/setting_rows.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

ControlsScreen::ControlsScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("ControlsScreen", boundGame, spriteLibrary) {
    auto* background = AddChild<engine::ui::Image>("Background", sprites.Find("ui/background"));
    background->Stretch();
    AddTitle(goodies::GetPhrase("Settings/Controls"));
    auto* list = AddChild<SettingsList>(sprites, 1040.0f);
    list->Place({0.5f, 1}, {0, -190}, {1040, 800});
    list->AddNote("KeysHint", goodies::GetPhrase("Settings/KeysHint"));
    for (const std::string_view name : RebindableActionNames) {
        auto* binder = list->AddChild<input::KeyBinder>(game, std::string(name));
        binder->SetSizeDelta({1040, SettingsList::RowHeight});
        binder->SetPreferredSize(1040.0f, SettingsList::RowHeight);
        // The rows of the other settings' look, under the binder's own focus light.
        auto* face = binder->AddChild<engine::ui::Image>("Face", sprites.Find("ui/button"));
        face->SetType(engine::ui::Image::Type::Sliced);
        face->Stretch();
        face->SetColor(engine::Color(1, 1, 1, 0.85f));
        // The face is added after whatever the binder built for itself, so it has to move to the
        // front of the sibling order to lie underneath.
        face->SetAsFirstSibling();
        binder->SetTargetGraphic(face);
        engine::ui::Selectable::Tints tints;
        tints.highlighted = engine::Color::FromRgba8(255, 240, 225);
        tints.pressed = engine::Color::FromRgba8(220, 205, 195);
        binder->SetTints(tints);
        list->AddSelectableRow(*binder);
        binders.push_back(binder);
    }
    list->AddGap(16);
    resetButton = list->AddButton("ResetButton", goodies::GetPhrase("Settings/ResetKeys"));
    resetButton->keepSelection = true;
    // The phrase key matches the one used for the button's caption above, so the same text returns
    // when a confirmation ends.
    ClickConfirmator::Attach(*resetButton, "Settings/ResetKeys", [this] { game.ResetKeys(); });
    // Linked last, when the binders and the reset button are already in the list.
    list->LinkNavigation(AddBackButton());
    // Needs at least one rebindable action, since front() on an empty vector is undefined.
    defaultSelection = binders.front();
}

void ControlsScreen::AfterLoad() {
    for (input::KeyBinder* binder : binders)
        binder->Start();
}

}  // namespace marchbrute::menus
