// What a screen left alone costs: the CPU time of the whole process (every thread, llvmpipe's
// workers included) per second of wall time, while the real frame loop runs at its own pace
// with nothing touching it. Each screen is reached in a fresh process by the screen tour, as a
// player would reach it, and is then left alone for a few seconds. The yardstick, measured in
// the same run, is a bare SDL program built from this source: a window and an accelerated
// renderer presenting a cleared frame at vertical sync.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/screen_tour.h"
#include "app/screenshot_maker.h"
#include "app/title_screen.h"
#include "engine/application.h"
#include "support/child_process.h"
#include "support/registry.h"
#include "support/scratch_folders.h"

namespace marchbrute::bench {
namespace {

// The screens measured, in the order a player meets them: the opening title (the game's name
// over its glow, shown until the menus exist), then the screens of the tour.
constexpr std::string_view idleScreens[] = {"opening", "title", "characters", "dungeons",
                                            "fight",   "shop",  "settings",   "gameover"};
// Real seconds the screen is left to settle before the measured seconds start: its entrance
// animations, the loot flying to its counters, the fading eyes of the game-over screen.
constexpr double settleSeconds = 7;
constexpr double measuredSeconds = 4;
constexpr double bareFrameRate = 60;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs frame() for the measured seconds and signals the parent with the CPU seconds, the wall
// seconds and the frames drawn.
template <typename Frame>
void MeasureAndSignal(Frame frame, const std::function<std::uint64_t()>& framesDrawn) {
    const double wallStart = Now();
    const double cpuStart = ProcessCpuSeconds();
    const std::uint64_t drawnBefore = framesDrawn();
    while (Now() - wallStart < measuredSeconds)
        frame();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const double wall = Now() - wallStart;
    SignalParent(fmt::format("{} {} {}", cpu, wall, framesDrawn() - drawnBefore));
}

// In the child: `idle-bare`. The yardstick: SDL's accelerated renderer with vertical sync,
// a cleared frame presented every refresh and nothing else. Where presenting does not block
// (a display without refreshes), the program waits for the next sixtieth of a second itself,
// as any program that asks for vertical sync would be held to it.
int BareProbe(const std::vector<std::string>& args) {
    if (!args.empty())
        return 2;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 3;
    SDL_Window* window = SDL_CreateWindow("B0", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          1600, 900, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window != nullptr
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (renderer == nullptr) {
        SDL_Quit();
        return 3;
    }
    std::uint64_t frames = 0;
    double deadline = Now();
    const auto frame = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        ++frames;
        deadline = std::max(deadline + 1 / bareFrameRate, Now() - 1 / bareFrameRate);
        const double wait = deadline - Now();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    };
    for (int i = 0; i < 30; ++i)
        frame();
    MeasureAndSignal(frame, [&] { return frames; });
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
const ProbeRegistration bareProbe("idle-bare", &BareProbe);

// In the child: `idle SCREEN software|accelerated`. The game as main starts it (in English, on a
// fresh profile), walked by the screen tour to the screen (the opening title is shown alone),
// then left alone: the real frame loop at the game's default pacing (vertical sync), the
// background throttle off since the window of a benchmark rarely has the focus.
// Leaves the screen alone: the real loop for the settling seconds, then the measured ones.
void LeaveAlone(engine::Application& app) {
    app.SetBackgroundThrottle(false);
    app.Clock().SetTimeScale(1);
    const double settleEnd = Now() + settleSeconds;
    while (Now() < settleEnd && !app.IsQuitting())
        app.RunFrame();
    MeasureAndSignal([&] { app.RunFrame(); }, [&] { return app.FramesDrawn(); });
}

int OpeningProbe(engine::ApplicationOptions options, bool accelerated) {
    engine::Application app(options);
    if (!app.IsOpen() || app.IsAccelerated() != accelerated)
        return 3;
    {
        TitleScreen title(app);
        LeaveAlone(app);
    }
    return 0;
}

int IdleProbe(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return 2;
    const std::string& target = args[0];
    ScratchFolders folders;
    engine::ApplicationOptions options;
    options.assets = MARCHBRUTE_BUILD_ASSETS;
    options.forceSoftware = args[1] != "accelerated";
    if (target == "opening")
        return OpeningProbe(options, !options.forceSoftware);
    TourSession session(folders.Path(), "English", options);
    if (!session.Error().empty())
        return 3;
    engine::Application& app = session.App();
    if (app.IsAccelerated() != (args[1] == "accelerated"))
        return 3;
    bool reached = false;
    for (const ScreenTour::Screen& screen : ScreenTour::Screens()) {
        if (!screen.reach(session.Tour()))
            return 4;
        if (screen.name == target) {
            reached = true;
            break;
        }
    }
    if (!reached)
        return 4;
    LeaveAlone(app);
    return 0;
}
const ProbeRegistration idleProbe("idle", &IdleProbe);

struct IdleCost {
    double cpuPercent = 0;
    double framesPerSecond = 0;
};

// Runs a probe and reads its figures; an error message when it did not report.
std::optional<IdleCost> RunIdleProbe(const std::vector<std::string>& args, std::string& error) {
    const ChildRun run = RunProbeInChild(args);
    if (run.exitCode == 3) {
        error = "no such renderer here";
        return std::nullopt;
    }
    if (!run.ok || run.signalSeconds < 0) {
        std::string command;
        for (const std::string& arg : args)
            command += " " + arg;
        error = fmt::format("the probe ended with {}; run it alone to see why: --probe{}",
                            run.exitCode, command);
        return std::nullopt;
    }
    std::istringstream signal(run.signal);
    double cpu = 0;
    double wall = 0;
    double frames = 0;
    signal >> cpu >> wall >> frames;
    if (wall <= 0) {
        error = "the probe measured no time";
        return std::nullopt;
    }
    return IdleCost{100 * cpu / wall, frames / wall};
}

// The yardstick of this run, measured once, by the first benchmark that needs it.
std::optional<IdleCost>& Bare() {
    static std::optional<IdleCost> bare;
    return bare;
}

void Report(benchmark::State& state, const IdleCost& cost) {
    state.SetIterationTime(measuredSeconds);
    state.counters["cpu_percent"] = cost.cpuPercent;
    state.counters["frames_per_s"] = cost.framesPerSecond;
}

void BM_IdleBare(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        Bare() = RunIdleProbe({"idle-bare"}, error);
        if (!Bare()) {
            state.SkipWithError(error.c_str());
            return;
        }
        Report(state, *Bare());
    }
}

// The counter `to_b0` is the screen's CPU over the yardstick's.
void BM_Idle(benchmark::State& state, std::string screen, std::string renderer) {
    for (auto _ : state) {
        std::string error;
        if (!Bare())
            Bare() = RunIdleProbe({"idle-bare"}, error);
        const auto cost = RunIdleProbe({"idle", screen, renderer}, error);
        if (!cost) {
            state.SkipWithError(error.c_str());
            return;
        }
        Report(state, *cost);
        if (Bare() && Bare()->cpuPercent > 0)
            state.counters["to_b0"] = cost->cpuPercent / Bare()->cpuPercent;
    }
}

const BenchmarkRegistration registration([] {
    benchmark::RegisterBenchmark("BM_Idle/B0", BM_IdleBare)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    for (const std::string_view screen : idleScreens) {
        for (const char* renderer : {"accelerated", "software"}) {
            const std::string name = fmt::format("BM_Idle/{}/{}", screen, renderer);
            benchmark::RegisterBenchmark(name.c_str(), BM_Idle, std::string(screen),
                                         std::string(renderer))
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    }
});

}  // namespace
}  // namespace marchbrute::bench
