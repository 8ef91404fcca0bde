#include "game/scene_host.h"

#include "game/game.h"

namespace marchbrute {

SceneHost::SceneHost(GameFactory factory) : factory_(std::move(factory)) {}

SceneHost::~SceneHost() = default;

void SceneHost::Load() {
    BuildGame();
}

void SceneHost::BuildGame() {
    // The old game goes first, with every sequence it runs, so the new one starts alone.
    game_.reset();
    reloadRequested_ = false;
    game_ = factory_(*this);
    ++loadCount_;
    game_->Load();
    game_->AfterLoad();
}

void SceneHost::Update() {
    if (game_ != nullptr)
        game_->Sequences().Update();
}

void SceneHost::EndOfFrame() {
    if (game_ != nullptr)
        game_->Sequences().EndOfFrame();
    if (reloadRequested_)
        BuildGame();
}

goodies::Scheduler& SceneHost::Scheduler() {
    return game_->Sequences();
}

}  // namespace marchbrute
