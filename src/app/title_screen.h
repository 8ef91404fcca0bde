#pragma once

#include <memory>

#include "goodies/event.h"

namespace marchbrute::engine {
class Application;
namespace ui {
class Canvas;
class Node;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute {

// The screen the game opens on until the menus exist: the game's name over its background,
// a few pieces, and the version. Escape quits. It owns its canvas and plugs it into the
// application while it lives.
class TitleScreen {
  public:
    explicit TitleScreen(engine::Application& app);
    ~TitleScreen();

  private:
    engine::Application& app_;
    std::unique_ptr<engine::ui::Canvas> canvas_;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute
