/*
 * Runs a scene host frame by frame and decides after each frame how far the manual clock moves.
 * RunUntil repeats Step, and Step updates the scene, ends the frame and then checks in turn for a
 * frame wait, for something that just ran, and for a due time; with none of these it reports that
 * the run is idle.
 */
#include "support/headless_run_host.h"

#include <algorithm>

#include "support/real_content.h"

namespace marchbrute::bench {

namespace {
constexpr double frameStep = 1.0 / 60.0;
}  // namespace

HeadlessRunHost::HeadlessRunHost() {
    host_ = std::make_unique<SceneHost>([this](SceneHost& scene) {
        return std::make_unique<Game>(RealContent().data,
                                      GameServices{.clock = clock_,
                                                   .files = files_,
                                                   .preferences = preferences_,
                                                   .restarter = scene.Restarter(),
                                                   .presentation = presentation_,
                                                   .display = nullptr,
                                                   .scene = &scene});
    });
}

HeadlessRunHost::~HeadlessRunHost() = default;

void HeadlessRunHost::Load() {
    host_->Load();
}

bool HeadlessRunHost::Step() {
    ++frames_;
    const int loads = host_->LoadCount();
    host_->Update();
    host_->EndOfFrame();
    goodies::Scheduler& scheduler = host_->Scheduler();
    const auto due = scheduler.NextDueTime();
    if (scheduler.HasFrameWaits()) {
        // The step stops at the next due time so that no timed wait is overshot: one due in 0.005
        // s moves the clock by 0.005, not by the full 0.0167.
        clock_.JumpTo(due ? std::min(*due, clock_.Now() + frameStep) : clock_.Now() + frameStep);
        return true;
    }
    // Something ran, so predicate waits deserve another look before time moves on.
    if (host_->LoadCount() != loads || scheduler.ResumedThisFrame() > 0)
        return true;
    if (due) {
        clock_.JumpTo(*due);
        return true;
    }
    return false;
}

bool HeadlessRunHost::RunUntil(const std::function<bool()>& predicate, std::size_t maxFrames) {
    for (std::size_t i = 0; i < maxFrames; ++i) {
        if (predicate())
            return true;
        // The last frame before idling may itself have made the predicate true, so it is asked
        // once more.
        if (!Step())
            return predicate();
    }
    return predicate();
}

}  // namespace marchbrute::bench
