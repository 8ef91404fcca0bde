#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ui/canvas_group.h"
#include "goodies/event.h"
#include "platform/input_method.h"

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

namespace marchbrute::presentation {
class BouncyButton;
}

namespace marchbrute::menus {

// The base of every menu screen: a full-screen panel that fades and shrinks into place when
// shown and fades out growing when hidden, knows the screen to go back to, and goes back when
// the player presses the exit control while it is active. A screen becomes active only at the
// end of the frame in which it was shown, so the press that opened it cannot also close it.
//
// With the gamepad, showing a screen selects its main control (and so does switching to the
// gamepad while it is active); with the pointer nothing is highlighted, but keyboard navigation
// starts from that control.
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
    // The exit control (Escape, the gamepad's east button): nothing on a screen that ignores
    // it, quitting on the screen that quits, otherwise `GoBack`.
    void OnExitScreen();
    // Back to the previous screen, if there is one; only while active.
    void GoBack();
    // Hides `from` and shows this screen, which goes back to it.
    void OpenFrom(MenuScreen& from);
    // Puts the keyboard and gamepad selection on the screen's main control.
    virtual void SetDefaultSelection();
    bool IsActive() const { return isActive; }
    bool IsShown() const { return isShown_; }
    void SetPreviousMenuScreen(MenuScreen* screen) { previousScreen = screen; }

    MenuScreen* previousScreen = nullptr;
    bool ignoreEsc = false;
    bool quitApp = false;
    // Extra work of whoever assembles the screens, run on every show and hide.
    std::vector<std::function<void()>> onShow;
    std::vector<std::function<void()>> onHide;

    goodies::Event<> Showing;
    goodies::Event<> Hiding;
    // The player left the screen with its exit or back control.
    goodies::Event<> BackingOut;

  protected:
    // A centred heading at the top of the screen.
    engine::ui::Label* AddTitle(const std::string& text);
    // A back control at the bottom left that goes back like the exit control.
    presentation::BouncyButton* AddBackButton();
    // The parts the run set-up screens share: the full-screen background; a square arrow
    // control centred at `position` in `parent`, named `name` or else "Next" or "Previous"; the
    // screen's way on, a primary control at the bottom right; and a text fading in from
    // transparent, on the tweens of the canvas it is on.
    void AddBackground();
    presentation::BouncyButton* AddArrow(engine::ui::Node& parent, bool forward,
                                         engine::Vec2 position, float size, float fontSize,
                                         std::string name = {});
    presentation::BouncyButton* AddForwardButton(engine::ui::Node& parent, const char* key,
                                                 std::string name);
    static void FadeIn(engine::ui::Node* node, float seconds);
    // The index `forward` (or back) of `index` among `count`, wrapping around; 0 for an index
    // not among them.
    static int CycleIndex(int index, int count, bool forward);
    void OnInputMethodSwapped(InputMethod method);
    bool IsGamepadMode() const;
    // While an overlay is up over a run, the game takes no input but the exit control.
    void DisableGameInput();
    void EnableGameInput();

    Game& game;
    engine::SpriteLibrary& sprites;
    engine::ui::Selectable* defaultSelection = nullptr;

  private:
    bool isActive = false;
    bool isShown_ = false;
    std::uint64_t showCount_ = 0;
};

}  // namespace marchbrute::menus
