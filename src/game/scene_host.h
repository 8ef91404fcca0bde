#pragma once

#include <functional>
#include <memory>

#include "game/game_restarter.h"

namespace goodies {
class Scheduler;
}

namespace marchbrute {

class Game;

// What a game asks of its scene: a reload, which ends this game and builds a new one.
class SceneLoader {
  public:
    virtual ~SceneLoader() = default;
    // Asked for from inside the game's own sequences; the reload happens at a safe point
    // later. Several requests before it happens are one reload.
    virtual void RequestReload() = 0;
    virtual bool IsReloadRequested() const = 0;
};

// The scene: it owns the live game (and, in the app, the views and menus built with it) and
// the restarter that survives reloads. A reload is carried out between frames, never from
// inside a sequence of the game being replaced: the old game is destroyed with every sequence
// it runs, then a new one is built, loaded, and told everything has loaded.
//
// The host runs the frames: `Update` and `EndOfFrame` go to the live game's scheduler, and a
// requested reload happens right after the end of the frame.
class SceneHost final : public SceneLoader {
  public:
    // Builds a new game for this host (the factory passes the host as the game's scene).
    using GameFactory = std::function<std::unique_ptr<Game>(SceneHost& host)>;

    explicit SceneHost(GameFactory factory);
    ~SceneHost() override;
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;

    // Builds and loads the first game.
    void Load();
    void Update();
    void EndOfFrame();

    void RequestReload() override { reloadRequested_ = true; }
    bool IsReloadRequested() const override { return reloadRequested_; }

    Game& CurrentGame() { return *game_; }
    bool HasGame() const { return game_ != nullptr; }
    goodies::Scheduler& Scheduler();
    GameRestarter& Restarter() { return restarter_; }
    // How many games this host has built; a reload adds one.
    int LoadCount() const { return loadCount_; }

  private:
    void BuildGame();

    GameFactory factory_;
    GameRestarter restarter_;
    std::unique_ptr<Game> game_;
    bool reloadRequested_ = false;
    int loadCount_ = 0;
};

}  // namespace marchbrute
