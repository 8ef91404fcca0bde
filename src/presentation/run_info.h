#pragma once

#include "engine/ui/label.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::presentation {

// The run's one-line status at the top of the game screen: hero, dungeon, floor (or shop,
// gauntlet, victory), chain and seed. It is shown for every dungeon but the tutorial, and at every
// floor start and shopping start it fades out, takes the new line and fades back in.
class RunInfo : public engine::ui::Label {
  public:
    RunInfo();
    ~RunInfo() override;

    void Bind(Game& game);

  private:
    void Refresh();

    Game* game = nullptr;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
