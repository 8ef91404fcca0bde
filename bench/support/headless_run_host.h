#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "game/game.h"
#include "game/presentation_hooks.h"
#include "game/scene_host.h"
#include "goodies/clock.h"
#include "support/in_memory_file_system.h"
#include "support/in_memory_preference_store.h"

namespace marchbrute::bench {

// The game as the app runs it, without a window: a scene host that owns the game and carries
// out its reloads between frames, the real authored data, the headless presentation, and a
// data folder and preference store in memory, so that saving costs what serialising costs and
// never waits for a disk. Frames run on a manual clock: while something waits on a frame the
// clock moves one frame step, otherwise it jumps to the next due wait, so a run takes as long as
// its rules take to compute.
class HeadlessRunHost {
  public:
    HeadlessRunHost();
    ~HeadlessRunHost();
    HeadlessRunHost(const HeadlessRunHost&) = delete;
    HeadlessRunHost& operator=(const HeadlessRunHost&) = delete;

    // Builds and loads the first game.
    void Load();
    Game& CurrentGame() { return host_->CurrentGame(); }
    int LoadCount() const { return host_->LoadCount(); }

    // One frame; false when nothing can happen without outside input.
    bool Step();
    // Frames until the predicate holds (checked before each one); false if it never does.
    bool RunUntil(const std::function<bool()>& predicate, std::size_t maxFrames = 1'000'000);
    std::size_t Frames() const { return frames_; }

  private:
    goodies::ManualClock clock_;
    fakes::InMemoryFileSystem files_;
    fakes::InMemoryPreferenceStore preferences_;
    PresentationHooks presentation_;
    std::unique_ptr<SceneHost> host_;
    std::size_t frames_ = 0;
};

}  // namespace marchbrute::bench
