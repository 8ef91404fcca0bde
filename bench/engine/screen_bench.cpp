// The app on screen: start-up to the first presented frame and the peak memory of the first
// frames (each in a fresh process), and the CPU time of a drawn frame. Four screens: the game as
// it starts (the game scene with its menus, `Menu`), the game in the busiest fight it has
// (`Fight`), the title screen and the platform layer's gallery (every widget, text in several
// scripts, particles and tweens). Under X (Xvfb) the accelerated renderer is OpenGL on llvmpipe;
// without a display SDL's offscreen driver stands in.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/title_screen.h"
#include "core/dungeon.h"
#include "core/player.h"
#include "core/player_type.h"
#include "engine/application.h"
#include "engine/gallery/gallery_scene.h"
#include "engine/resources.h"
#include "engine/texture_cache.h"
#include "game/game.h"
#include "menus/game_over_screen.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "presentation/bouncy_button.h"
#include "presentation/views.h"
#include "support/child_process.h"
#include "support/registry.h"
#include "support/scratch_folders.h"

namespace marchbrute::bench {
namespace {

// Enough for every texture of a screen to be rasterised and every font face opened.
constexpr std::uint64_t firstFrames = 60;
constexpr int warmUpFrames = 10;

bool HasDisplay() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// Null when the renderer asked for is not there.
std::unique_ptr<engine::Application> OpenApplication(bool accelerated) {
    engine::ApplicationOptions options;
    options.assets = MARCHBRUTE_BUILD_ASSETS;
    options.forceSoftware = !accelerated;
    if (!HasDisplay())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto app = std::make_unique<engine::Application>(options);
    if (!app->IsOpen() || app->IsAccelerated() != accelerated)
        return nullptr;
    return app;
}

// The run menus around the game screen, as the game's main builds them.
class RunMenuScreens final : public SceneScreens {
  public:
    explicit RunMenuScreens(SceneParts& parts)
        : menus_(parts.game, parts.layer, parts.sprites, parts.actions, &parts.display),
          views_(parts.views) {}
    void AfterLoad() override {
        menus_.AfterLoad();
        menus_.BindViews(views_);
    }
    // The main menu goes away, as the last menu does when its start control is pressed.
    void HideMainMenu() { menus_.GetMainMenu().Hide(true); }

  private:
    menus::RunMenus menus_;
    presentation::Views& views_;
};

// One of the screens, owned for as long as it is shown. Screens hold textures of the
// application's renderer, so they go before it. The game's screens keep their files in scratch
// folders, so every start is a first launch and the player's own files are never touched.
class Screen {
  public:
    Screen(engine::Application& app, const std::string& name) : app_(app) {
        if (name == "Gallery") {
            gallery_ = std::make_unique<engine::gallery::GalleryScene>(app);
        } else if (name == "Title") {
            title_ = std::make_unique<TitleScreen>(app);
        } else if (name == "Menu" || name == "Fight") {
            wantsFight_ = name == "Fight";
            folders_ = std::make_unique<ScratchFolders>();
            scene_ = std::make_unique<GameScene>(app);
            if (!scene_->IsReady())
                return;
            scene_->AddScreens([this](SceneParts& parts) {
                auto menus = std::make_unique<RunMenuScreens>(parts);
                menus_ = menus.get();
                return menus;
            });
            scene_->Start();
            if (wantsFight_)
                StartBusiestFight();
        } else {
            unknown_ = true;
        }
    }
    ~Screen() {
        scene_.reset();
        gallery_.reset();
        title_.reset();
    }

    // False for an unknown screen, or a game whose content does not load.
    bool IsReady() const { return !unknown_ && (scene_ == nullptr || scene_->IsReady()); }
    // The bytes of sound the game's audio holds now (0 for the other screens).
    std::size_t SoundBytes() { return scene_ ? scene_->Audio().SoundBytes() : 0; }

    // Runs frames until the screen shows what is to be measured: for the fight, the floor
    // started and the hand dealt. False if that never came.
    bool Settle() {
        if (!wantsFight_)
            return true;
        if (!fighting_)
            return false;
        // Game time runs fast meanwhile: the floor start takes seconds of it.
        app_.Clock().SetTimeScale(settleTimeScale);
        bool settled = false;
        for (int frame = 0; frame < maxSettleFrames && !settled; ++frame) {
            app_.RequestRedraw();
            app_.RunFrame();
            const Game* game = scene_->CurrentGame();
            const core::Player* hero = game != nullptr ? game->GetPlayer() : nullptr;
            settled = hero != nullptr && game->State == core::GameState::Fighting &&
                      hero->IsAcceptingInput() &&
                      hero->Hand.size() >= static_cast<std::size_t>(hero->Type().HandSize);
        }
        app_.Clock().SetTimeScale(1);
        return settled;
    }

  private:
    static constexpr double settleTimeScale = 20;
    static constexpr int maxSettleFrames = 5000;

    // The default character on the fifth gauntlet level of the last dungeon at the highest
    // chain: a full board of trait-carrying enemies, blight on four rows, a full hand.
    void StartBusiestFight() {
        Game* game = scene_->CurrentGame();
        if (game == nullptr || game->Dungeons().empty() || game->PlayerTypes().empty())
            return;
        const core::Dungeon& dungeon = *game->Dungeons().back();
        game->PlayerTypeId = game->PlayerTypes().front()->Id();
        game->DungeonId = dungeon.Id();
        game->ChainLevel = core::GameContext::MaxChainLevel;
        game->FloorIndex = dungeon.FloorCount() + 4;
        if (menus_ != nullptr)
            menus_->HideMainMenu();
        game->StartGame(false);
        fighting_ = game->GetPlayer() != nullptr;
    }

    engine::Application& app_;
    std::unique_ptr<ScratchFolders> folders_;
    std::unique_ptr<GameScene> scene_;
    // The menus of the scene's current game; the scene owns them.
    RunMenuScreens* menus_ = nullptr;
    std::unique_ptr<engine::gallery::GalleryScene> gallery_;
    std::unique_ptr<TitleScreen> title_;
    bool unknown_ = false;
    bool wantsFight_ = false;
    bool fighting_ = false;
};

// Frames as fast as they can be drawn: the pacer would only add sleeps, and a benchmark's
// window rarely has the focus, without which the loop slows to a few frames a second.
void Unpace(engine::Application& app) {
    app.SetVSyncCount(0);
    app.SetTargetFrameRate(1'000'000);
    app.SetBackgroundThrottle(false);
}

double MillisecondsSince(std::chrono::steady_clock::time_point& mark) {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
}

// In the child: `app SCREEN software|accelerated`. Opens the app as main does and signals the
// first presented frame with the renderer's name and the milliseconds of the three steps
// (the application with its window and renderer, the screen, the first frame), then draws the
// first frames (for the fight, once it is dealt), signals the MiB of sound the game holds then
// ("sound MIB") and exits.
// `--capture FILE` after the two arguments saves the last frame as a PNG, to see what is measured.
int AppProbe(const std::vector<std::string>& args) {
    const bool capture = args.size() == 4 && args[2] == "--capture";
    if (args.size() != 2 && !capture)
        return 2;
    auto mark = std::chrono::steady_clock::now();
    auto app = OpenApplication(args[1] == "accelerated");
    if (!app)
        return 3;
    const double appMs = MillisecondsSince(mark);
    auto screen = std::make_unique<Screen>(*app, args[0]);
    if (!screen->IsReady())
        return 4;
    const double screenMs = MillisecondsSince(mark);
    while (app->FramesDrawn() == 0 && !app->IsQuitting())
        app->RunFrame();
    const double frameMs = MillisecondsSince(mark);
    SignalParent(fmt::format("{} {} {} {}", app->RendererName(), appMs, screenMs, frameMs));
    // The screen is whole once nothing waits for its pictures (the game's first screen gets
    // them ready under its cover); then, in the paced loop as a player has it, the worst frame of
    // the next second and the pictures rasterised meanwhile, which would show as a hitch.
    engine::TextureCache& textures = *app->GetResources().Textures();
    while (textures.IsDeferring() && !app->IsQuitting())
        app->RunFrame();
    const double readyMs = appMs + screenMs + frameMs + MillisecondsSince(mark);
    const std::uint64_t rasterisedBefore = textures.Rasterisations();
    double worstMs = 0;
    const auto watchEnd = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < watchEnd && !app->IsQuitting()) {
        auto frame = std::chrono::steady_clock::now();
        app->RunFrame();
        worstMs = std::max(worstMs, MillisecondsSince(frame));
    }
    SignalParent(fmt::format("ready {} {} {}", readyMs, worstMs,
                             textures.Rasterisations() - rasterisedBefore));
    Unpace(*app);
    if (!screen->Settle())
        return 5;
    const std::uint64_t settled = app->FramesDrawn();
    while (app->FramesDrawn() < settled + firstFrames && !app->IsQuitting()) {
        app->RequestRedraw();
        app->RunFrame();
    }
    if (capture && !app->CaptureScreenToFile(args[3]))
        return 6;
    SignalParent(fmt::format("sound {}", static_cast<double>(screen->SoundBytes()) / (1 << 20)));
    screen.reset();
    return 0;
}
const ProbeRegistration appProbe("app", &AppProbe);

// The time is the child's, from its spawn to its first frame on screen (what is not in the
// three steps is starting the process: loading the program and its libraries); the peak
// resident set is the child's, after its first frames.
void BM_Startup(benchmark::State& state, std::string screen, std::string renderer) {
    double peak = 0;
    std::array<double, 3> steps{};
    for (auto _ : state) {
        const ChildRun run = RunProbeInChild({"app", screen, renderer});
        if (run.exitCode == 3) {
            state.SkipWithError(("no " + renderer + " renderer here").c_str());
            return;
        }
        if (!run.ok || run.signalSeconds < 0) {
            const std::string message =
                fmt::format("the probe ended with {}; run it alone to see why: --probe app {} {}",
                            run.exitCode, screen, renderer);
            state.SkipWithError(message.c_str());
            return;
        }
        state.SetIterationTime(run.signalSeconds);
        std::istringstream signal(run.signal);
        std::string rendererName;
        signal >> rendererName;
        for (double& step : steps) {
            double ms = 0;
            signal >> ms;
            step += ms;
        }
        state.SetLabel(rendererName);
        peak = std::max(peak, run.peakRssMiB);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["app_ms"] = steps[0] / runs;
    state.counters["screen_ms"] = steps[1] / runs;
    state.counters["first_frame_ms"] = steps[2] / runs;
    state.counters["peak_rss_MiB"] = peak;
}

double MainThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One drawn frame of the whole loop (events, input, clock, sequences, tweens, layout, drawing,
// presenting). CPU time counts every thread of the process, llvmpipe's too. The counters
// `main_p99_ms` and `main_p99_pct` are the 99th percentile of the frames' CPU time on the frame
// thread alone, in milliseconds and in percent of a 60 Hz frame (16.7 ms).
void BM_Frame(benchmark::State& state, std::string screenName, std::string renderer) {
    auto app = OpenApplication(renderer == "accelerated");
    if (!app) {
        state.SkipWithError(("no " + renderer + " renderer here").c_str());
        return;
    }
    {
        Screen screen(*app, screenName);
        Unpace(*app);
        if (!screen.IsReady() || !screen.Settle()) {
            const std::string message = fmt::format(
                "the screen did not come up; see why with --probe app {} {}", screenName, renderer);
            state.SkipWithError(message.c_str());
            return;
        }
        for (int i = 0; i < warmUpFrames; ++i) {
            app->RequestRedraw();
            app->RunFrame();
        }
        const std::uint64_t drawnBefore = app->FramesDrawn();
        std::vector<double> mainMs;
        for (auto _ : state) {
            const double start = MainThreadCpuMs();
            app->RequestRedraw();
            app->RunFrame();
            mainMs.push_back(MainThreadCpuMs() - start);
        }
        if (!mainMs.empty()) {
            const auto p99 = mainMs.begin() + static_cast<std::ptrdiff_t>(
                                                  static_cast<double>(mainMs.size() - 1) * 0.99);
            std::nth_element(mainMs.begin(), p99, mainMs.end());
            state.counters["main_p99_ms"] = *p99;
            state.counters["main_p99_pct"] = 100 * *p99 / (1000.0 / 60);
        }
        if (app->FramesDrawn() - drawnBefore != static_cast<std::uint64_t>(state.iterations()))
            state.SkipWithError("some frames were not drawn");
        state.SetItemsProcessed(state.iterations());
        state.SetLabel(app->RendererName());
    }
}

const BenchmarkRegistration registration([] {
    for (const char* screen : {"Menu", "Fight", "Title", "Gallery"}) {
        for (const char* renderer : {"software", "accelerated"}) {
            const std::string suffix = std::string(screen) + "/" + renderer;
            benchmark::RegisterBenchmark(("BM_Startup/" + suffix).c_str(), BM_Startup,
                                         std::string(screen), std::string(renderer))
                ->Iterations(5)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            // Three seconds give the 99th percentile a hundred frames or more to come from.
            benchmark::RegisterBenchmark(("BM_Frame/" + suffix).c_str(), BM_Frame,
                                         std::string(screen), std::string(renderer))
                ->MinTime(3)
                ->MeasureProcessCPUTime()
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
});

}  // namespace
}  // namespace marchbrute::bench
