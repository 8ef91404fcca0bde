#pragma once

#include <string>

#include "engine/ui/canvas_group.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class Label;
class Selectable;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::menus {

// The base of every menu screen: a full-screen panel that fades and shrinks into place when
// shown and fades out growing when hidden, knows the screen to go back to, and goes back when
// the player presses the exit control while it is active. A screen becomes active only at the
// end of the frame in which it was shown, so the press that opened it cannot also close it.
//
// Invariant: an active screen is shown and interactable; a hidden one is not hit-testable and,
// once its fade has ended, inactive.
class MenuScreen : public engine::ui::CanvasGroup {
  public:
    static constexpr float transitionTime = 0.3f;
    static constexpr float transitionScale = 1.1f;

    MenuScreen(std::string name, Game& game, engine::SpriteLibrary& sprites);
    ~MenuScreen() override;

    virtual void Show(bool isInstant);
    virtual void Hide(bool isInstant);
    // The exit control: back to the previous screen, if there is one.
    virtual void Exit();
    // Puts the keyboard and gamepad selection on the screen's main control.
    virtual void SetDefaultSelection();
    bool IsActive() const { return isActive; }
    bool IsShown() const { return isShown_; }

    MenuScreen* previousScreen = nullptr;

  protected:
    // A centred heading at the top of the screen.
    engine::ui::Label* AddTitle(const std::string& text);
    Game& game;
    engine::SpriteLibrary& sprites;
    engine::ui::Selectable* defaultSelection = nullptr;

  private:
    bool isActive = false;
    bool isShown_ = false;
    std::uint64_t showCount_ = 0;
};

}  // namespace marchbrute::menus
