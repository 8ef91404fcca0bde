#pragma once

#include <SDL_keycode.h>

#include <functional>
#include <span>
#include <string_view>

namespace marchbrute::engine {
class Application;
namespace ui {
class Node;
}
}  // namespace marchbrute::engine

namespace marchbrute::menus {
class RunMenus;
}

namespace marchbrute::presentation {
class Views;
}

namespace marchbrute {

class Game;
class GameScene;

// Walks a freshly loaded game scene through the screens a player meets, in order, as a player
// would: clicks on the controls and keys of the real window, frames on the real clock (sped
// up). Each screen is one entry of `Screens()`: its name and how it is reached from the screen
// before it. Reaching a screen ends with the screen settled, ready to be looked at.
//
// The fight is a Caves floor with enemies and a hand; the shop follows it, the floor cleared by
// the developer's hand (every enemy struck at once) so that no bot has to win it. Screens of
// the in-run menu are found by their nodes' names: a screen whose node never shows is not
// reachable, and neither are the screens reached from it.
class ScreenTour {
  public:
    struct Screen {
        std::string_view name;
        // Gets there from the previous screen; false when the screen cannot be reached.
        bool (*reach)(ScreenTour& tour);
    };
    static std::span<const Screen> Screens();

    ScreenTour(engine::Application& app, GameScene& scene, std::function<menus::RunMenus*()> menus);

    // Runs frames until the condition holds, for at most that many seconds of game time.
    bool RunUntil(const std::function<bool()>& condition, double seconds = 30);
    // Lets the screen's animations play out.
    void Settle(double seconds = 1.2);
    // A left click on the node's centre, through the window's event queue.
    void Click(const engine::ui::Node& node);
    void PressKey(SDL_Keycode key);
    // The first node of that name that is active and not faded out, or null.
    engine::ui::Node* FindShown(std::string_view name) const;

    Game* TheGame() const;
    presentation::Views* Views() const;
    menus::RunMenus* Menus() const { return menus_(); }
    // The hero's turn of a fight, with cards in hand and input open.
    bool HeroCanPlay() const;

  private:
    void Frames(int count);

    engine::Application& app_;
    GameScene& scene_;
    std::function<menus::RunMenus*()> menus_;
};

}  // namespace marchbrute
