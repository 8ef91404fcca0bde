#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "game/game.h"
#include "game/game_restarter.h"
#include "game/presentation_hooks.h"
#include "goodies/clock.h"
#include "goodies/sequence.h"

namespace marchbrute {

class MemoryFileSystem;
class PreferenceStore;

// Runs games with no window, no disk and no real time, for tools that play many runs (the
// simulator, benchmarks). It owns what a game reaches outside the rules: a manual clock, a data
// folder and a preference store that live in memory, the headless presentation and the
// restarter. Each run gets a game as new as a scene reload would give it: the host builds one
// game and, for every later run, resets it (`Game::Reset`) and loads it again, which plays
// exactly as a new game would without building and tearing down the game per run. A game never
// outlives the host. Every game starts from empty files and nothing reads back what it would
// save, so the games write no save records (`GameServices::writesSaves`): a run plays exactly as
// it would with them, without serialising them at every floor.
//
// Each game is stepped by a `goodies::ManualDriver`: frames while a sequence waits on a frame
// boundary, otherwise the clock jumps to the next due wait, so a whole floor plays out in
// microseconds.
class HeadlessHost {
  public:
    // `frameStep` is the game time of one frame while predicate waits are polled.
    explicit HeadlessHost(GameData data, double frameStep = 1.0 / 60.0);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Ends the current game (and every sequence of it) and loads it as a new one with empty
    // save files, as a fresh installation would. The reference stays the same for the host's
    // life.
    Game& NewGame();
    Game& CurrentGame() { return *game_; }
    bool HasGame() const { return game_ != nullptr; }

    // One frame; false when nothing can happen without outside input.
    bool Step();
    // Steps until the predicate holds (checked before each frame); false if it never did within
    // `maxFrames`.
    template <typename Predicate>
    bool RunUntil(const Predicate& predicate, std::size_t maxFrames = 1'000'000) {
        return driver_->RunUntil(predicate, maxFrames);
    }
    // True when a timed wait is due some time later (a deal, an animation delay, a walk).
    bool HasPendingTimedWaits() const;

    const goodies::ManualClock& Clock() const { return clock_; }
    // Called with the game at the end of every `NewGame`, loaded and before any run starts:
    // a test watches each run's events from here.
    std::function<void(Game&)> onNewGame;
    // The tutorial panel of the current run, whose continue button a bot presses.
    TutorialPanel& Panel() { return presentation_.HeadlessTutorialPanel(); }

  private:
    GameData data_;
    double frameStep_;
    goodies::ManualClock clock_;
    std::unique_ptr<MemoryFileSystem> files_;
    std::unique_ptr<PreferenceStore> preferences_;
    PresentationHooks presentation_;
    GameRestarter restarter_;
    std::unique_ptr<Game> game_;
    // Steps the game's scheduler; made with the game.
    std::unique_ptr<goodies::ManualDriver> driver_;
};

}  // namespace marchbrute
