#pragma once

#include <string>

#include "engine/ui/label.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::presentation {

// The run's one-line status at the top of the game screen: hero, dungeon, floor (or shop,
// gauntlet, victory), chain and seed. It is shown for every dungeon but the tutorial, and at every
// floor start and shopping start it fades out, takes the new line and fades back in. For a run
// with a seed, the line lights up under the pointer and a click copies the seed to the
// clipboard, the seed's place saying so for a moment.
class RunInfo : public engine::ui::Label {
  public:
    static constexpr float copiedTime = 1.5f;

    RunInfo();
    ~RunInfo() override;

    void Bind(Game& game);
    // Copies the run's seed to the clipboard; false for a run without one or when the
    // clipboard refused it.
    bool CopySeed();

  private:
    void Refresh();
    // The run's line, with the seed or with the word that it was copied.
    std::string Line(bool copied) const;

    Game* game = nullptr;
    goodies::Subscriptions subscriptions_;
    // Bumped by every copy, so only the latest one's delayed call puts the seed back.
    int copies_ = 0;
};

}  // namespace marchbrute::presentation
