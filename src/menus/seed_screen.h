#pragma once

#include <string>
#include <string_view>

#include "menus/menu_screen.h"

namespace marchbrute::menus {

// The choice of the next run's seed, opened from the dungeon selection: a field the keyboard
// types into (the system's text input, Backspace, Ctrl+V), and controls for the pointer and the
// pad to take a fresh random seed, the last run's seed or the clipboard's text. An empty field
// means a fresh seed drawn when the run starts. Every change is the game's choice at once; the
// back control (or Enter, or the exit control) returns to the dungeon selection.
class SeedScreen : public MenuScreen {
  public:
    SeedScreen(Game& game, engine::SpriteLibrary& sprites);

    void Show(bool isInstant) override;
    void Hide(bool isInstant) override;

    // What the keyboard does to the field.
    void Type(std::string_view typed);
    void Erase();
    // What the controls do.
    void TakeRandom();
    void TakeLast();
    void Paste();

    const std::string& Text() const { return text_; }
    engine::ui::Label* Field() const { return field_; }
    presentation::BouncyButton* RandomButton() const { return randomButton_; }
    presentation::BouncyButton* LastButton() const { return lastButton_; }
    presentation::BouncyButton* PasteButton() const { return pasteButton_; }
    presentation::BouncyButton* DoneButton() const { return doneButton_; }

  private:
    void SetText(std::string value);

    std::string text_;
    engine::ui::Label* field_ = nullptr;
    engine::ui::Label* lastInfo_ = nullptr;
    presentation::BouncyButton* randomButton_ = nullptr;
    presentation::BouncyButton* lastButton_ = nullptr;
    presentation::BouncyButton* pasteButton_ = nullptr;
    presentation::BouncyButton* doneButton_ = nullptr;
};

}  // namespace marchbrute::menus
