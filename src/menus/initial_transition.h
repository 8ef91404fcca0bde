#pragma once

#include <cstdint>

#include "engine/ui/image.h"

namespace marchbrute::engine {
class TextureCache;
}

namespace marchbrute::menus {

// The cover over everything when a scene comes up, lifting in half a second so the first
// screen fades in rather than appearing at once. It never takes the pointer.
//
// While it is closed the screen beneath gets ready out of sight: the first frame shows the
// cover alone (nothing under it is drawn), the next draws the screen beneath once so that every
// picture it needs is asked for and rasterised on background threads, and the cover lifts once
// they are all in (or after `maxPrepareTime` at most). The fade then shows the whole screen
// from its first frame, and nothing is rasterised while it runs.
class InitialTransition : public engine::ui::Image {
  public:
    static constexpr float fadeTime = 0.5f;
    static constexpr double maxPrepareTime = 2.0;

    InitialTransition();
    ~InitialTransition() override;

    // Once the scene has loaded.
    void Start();

  protected:
    bool Tick(double delta) override;

  private:
    enum class Phase { FirstFrame, DrawingBeneath, Rasterising, Lifting };
    void Lift();

    Phase phase_ = Phase::Lifting;
    engine::ui::Canvas* canvas_ = nullptr;
    engine::TextureCache* textures_ = nullptr;
    std::uint64_t drawsBefore_ = 0;
    double waited_ = 0;
};

}  // namespace marchbrute::menus
