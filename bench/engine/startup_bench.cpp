// The app's start-up and memory against its yardsticks, measured in the same run: a bare SDL2
// program that opens a window and an accelerated renderer and presents a cleared frame (B0),
// and the same with SDL_image, SDL_ttf and SDL_mixer started (B1), both built from
// bench/baseline. The game goes first to its first screen as the player sees it (`Menu`), and
// to the busiest fight it has. The children run in turn within each iteration, so a busy
// neighbour slows all of them alike; the figures are medians over the iterations.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/run_menu_screens.h"
#include "bot_policy.h"
#include "core/dungeon.h"
#include "core/player.h"
#include "core/player_type.h"
#include "engine/application.h"
#include "game/game.h"
#include "menus/main_menu.h"
#include "support/child_process.h"
#include "support/registry.h"
#include "support/scratch_folders.h"

namespace marchbrute::bench {
namespace {

// A first frame within this of B1's is the goal; so is memory within these of B0's.
constexpr double firstFrameAllowanceMs = 150;
constexpr double titleMemoryAllowanceMiB = 30;
constexpr double fightMemoryAllowanceMiB = 60;

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One child of the comparison: a baseline program beside this one, or the app's probe.
struct Contender {
    std::string name;
    bool baseline = false;
    std::vector<std::string> args;
};

ChildRun Run(const Contender& contender) {
    if (contender.baseline)
        return RunInChild(BenchProgramFolder() + "/" + contender.name, contender.args);
    return RunProbeInChild(contender.args);
}

// Runs each contender once per iteration; false (and the benchmark skipped) when one failed.
bool RunAll(benchmark::State& state, const std::vector<Contender>& contenders,
            std::vector<std::vector<ChildRun>>& runs) {
    runs.assign(contenders.size(), {});
    for (auto _ : state) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            const ChildRun run = Run(contenders[i]);
            if (!run.ok || run.signalSeconds < 0) {
                const std::string message = fmt::format("{} ended with {}; run it alone to see why",
                                                        contenders[i].name, run.exitCode);
                state.SkipWithError(message.c_str());
                return false;
            }
            runs[i].push_back(run);
        }
        state.SetIterationTime(runs.back().back().signalSeconds);
    }
    return true;
}

std::vector<double> Milliseconds(const std::vector<ChildRun>& runs) {
    std::vector<double> ms;
    for (const ChildRun& run : runs)
        ms.push_back(run.signalSeconds * 1000);
    return ms;
}

// What the app probe reports of its sound after its first frames.
std::vector<double> SoundMiB(const std::vector<ChildRun>& runs) {
    std::vector<double> sound;
    for (const ChildRun& run : runs)
        if (const auto line = run.output.find("\nsound "); line != std::string::npos)
            sound.push_back(std::strtod(run.output.c_str() + line + 7, nullptr));
    return sound;
}

std::vector<double> PeaksMiB(const std::vector<ChildRun>& runs) {
    std::vector<double> peaks;
    for (const ChildRun& run : runs)
        peaks.push_back(run.peakRssMiB);
    return peaks;
}

// Exec to the first presented frame of the game's first screen (the main menu over the game
// scene), of B0 and of B1. The time is the game's; `over_goal_ms` is how far the game is past
// B1 + 150 ms (negative within it). The game's first frame is its cover; `ready_ms` is when the
// screen beneath has every picture and the cover starts to lift, `worst_frame_ms` the longest
// frame of the second after that (the lifting cover and the animated menu, paced as a player's
// loop) and `rasterised_after_ready` the pictures rasterised in that second.
void BM_FirstFrameAgainstBaselines(benchmark::State& state, std::string renderer) {
    const std::vector<Contender> contenders{
        {"marchbrute_baseline_bare", true, {renderer}},
        {"marchbrute_baseline_libraries", true, {renderer}},
        {"game", false, {"app", "Menu", renderer}},
    };
    std::vector<std::vector<ChildRun>> runs;
    if (!RunAll(state, contenders, runs))
        return;
    const double b0 = Median(Milliseconds(runs[0]));
    const double b1 = Median(Milliseconds(runs[1]));
    const double game = Median(Milliseconds(runs[2]));
    state.counters["b0_ms"] = b0;
    state.counters["b1_ms"] = b1;
    state.counters["game_ms"] = game;
    state.counters["over_goal_ms"] = game - (b1 + firstFrameAllowanceMs);
    std::vector<double> ready, worst, rasterised;
    for (const ChildRun& run : runs[2]) {
        const auto line = run.output.find("\nready ");
        if (line == std::string::npos)
            continue;
        std::istringstream fields(run.output.substr(line + 7));
        double values[3]{};
        fields >> values[0] >> values[1] >> values[2];
        // The probe times itself from its own start; the first frame counts from the spawn.
        std::istringstream first(run.signal);
        std::string renderer;
        double steps[3]{};
        first >> renderer >> steps[0] >> steps[1] >> steps[2];
        ready.push_back(run.signalSeconds * 1000 + values[0] - (steps[0] + steps[1] + steps[2]));
        worst.push_back(values[1]);
        rasterised.push_back(values[2]);
    }
    state.counters["ready_ms"] = Median(ready);
    state.counters["worst_frame_ms"] = Median(worst);
    state.counters["rasterised_after_ready"] = Median(rasterised);
    state.SetLabel(runs[2].back().signal.substr(0, runs[2].back().signal.find(' ')));
}

// Peak resident set after 60 drawn frames: B0, the game at its first screen and the game in
// its busiest fight (the fifth gauntlet level of the last dungeon at chain 10). The
// `*_over_b0_MiB` counters are what the game adds to the bare program, against goals of 30 MiB
// at the first screen and 60 MiB in the fight (`*_over_goal_MiB`, negative within them);
// `*_sound_MiB` is what its sound holds at the end (the rendered cues and the music's notes).
void BM_PeakMemoryAgainstBaseline(benchmark::State& state, std::string renderer) {
    const std::vector<Contender> contenders{
        {"marchbrute_baseline_bare", true, {renderer}},
        {"title", false, {"app", "Menu", renderer}},
        {"fight", false, {"app", "Fight", renderer}},
    };
    std::vector<std::vector<ChildRun>> runs;
    if (!RunAll(state, contenders, runs))
        return;
    const double b0 = Median(PeaksMiB(runs[0]));
    const double title = Median(PeaksMiB(runs[1]));
    const double fight = Median(PeaksMiB(runs[2]));
    state.counters["b0_MiB"] = b0;
    state.counters["title_MiB"] = title;
    state.counters["fight_MiB"] = fight;
    state.counters["title_over_b0_MiB"] = title - b0;
    state.counters["fight_over_b0_MiB"] = fight - b0;
    state.counters["title_over_goal_MiB"] = title - b0 - titleMemoryAllowanceMiB;
    state.counters["fight_over_goal_MiB"] = fight - b0 - fightMemoryAllowanceMiB;
    state.counters["title_sound_MiB"] = Median(SoundMiB(runs[1]));
    state.counters["fight_sound_MiB"] = Median(SoundMiB(runs[2]));
}

// The resident set now, in MiB.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// In the child: `soak RUNS`. The real scene, as main builds it, plays RUNS whole runs with the
// simulator's greedy bot in the last dungeon, each run after the first started by the
// restart a player's "try again" makes (a scene reload: the game, its views and menus built
// anew). The views animate every play at twenty times the game's pace. Reports the resident
// set after each run as "soak MiB MiB ...".
int SoakProbe(const std::vector<std::string>& args) {
    const int runs = args.empty() ? 0 : std::atoi(args[0].c_str());
    if (runs <= 0)
        return 2;
    ScratchFolders folders;
    engine::ApplicationOptions options;
    options.assets = MARCHBRUTE_BUILD_ASSETS;
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    auto app = std::make_unique<engine::Application>(options);
    if (!app->IsOpen())
        return 3;
    app->SetVSyncCount(0);
    app->SetTargetFrameRate(1'000'000);
    app->SetBackgroundThrottle(false);
    app->Clock().SetTimeScale(20);
    std::string samples = "soak";
    {
        GameScene scene(*app);
        if (!scene.IsReady())
            return 4;
        RunMenuScreens* menus = nullptr;
        // Scene loads so far: the screens are built anew at every load, after its game.
        int loads = 0;
        scene.AddScreens([&menus, &loads](SceneParts& parts) {
            ++loads;
            auto screens = std::make_unique<RunMenuScreens>(parts);
            menus = screens.get();
            return screens;
        });
        scene.Start();
        const auto runFrames = [&](auto&& until, int limit) {
            for (int frame = 0; frame < limit; ++frame) {
                if (until())
                    return true;
                app->RunFrame();
            }
            return until();
        };
        int loadsSeen = 0;
        for (int run = 0; run < runs; ++run) {
            // After a restart, the reloaded scene's game; it starts its run at once, or (after
            // a restart to the menus) here, as the menus would start it. The new game is told
            // by the load, not by its address: the old one's memory is often handed to it.
            if (!runFrames([&] { return loads > loadsSeen && scene.CurrentGame() != nullptr; },
                           20000))
                return 6;
            loadsSeen = loads;
            Game* game = scene.CurrentGame();
            // A restarted dungeon's run starts within the load's first frames.
            runFrames([&] { return game->State != core::GameState::Menu; }, 30);
            if (game->State == core::GameState::Menu) {
                game->PlayerTypeId = game->PlayerTypes().front()->Id();
                game->DungeonId = game->Dungeons().back()->Id();
                menus->Menus().GetMainMenu().Hide(true);
                game->StartGame(false);
            }
            auto bot = sim::MakePolicy("greedy", run);
            bool finished = false;
            const goodies::Subscription won =
                game->FinishedRun.Subscribe([&finished] { finished = true; });
            const auto over = [&] {
                return finished || scene.CurrentGame() != game ||
                       game->State == core::GameState::Losing || game->GetPlayer() == nullptr;
            };
            const auto decides = [&] {
                const core::Player* hero = game->GetPlayer();
                return over() || (hero != nullptr && hero->IsAcceptingInput() &&
                                  !game->IsProcessingMidTurnTriggers &&
                                  (game->State == core::GameState::Fighting ||
                                   game->State == core::GameState::Shopping));
            };
            // A run is a few hundred decisions; a board that never asks again ends it.
            for (int decision = 0; decision < 1000 && runFrames(decides, 3000) && !over();
                 ++decision) {
                core::Player& hero = *game->GetPlayer();
                const bool fighting = game->State == core::GameState::Fighting;
                const sim::BotChoice choice =
                    fighting ? bot->ChooseFightingPlay(*game) : bot->ChooseShoppingStep(*game);
                if (choice.kind == sim::BotChoice::Kind::PlayCard)
                    hero.PlayCard(*choice.card, *choice.tile);
                else if (choice.kind == sim::BotChoice::Kind::HeroAction)
                    hero.ConsumeCharges();
                else if (fighting)
                    game->SkipTurn();
                else
                    break;  // a shop with no way to the stairs
                // The play's animation starts before the next decision.
                app->RunFrame();
            }
            samples += fmt::format(" {:.1f}", ResidentMiB());
            std::fprintf(stderr, "soak: run %d, %.1f MiB\n", run, ResidentMiB());
            // Try again: the scene reloads and the new game starts its run at once.
            if (scene.CurrentGame() == game)
                game->FadeAndRestartDungeon(0);
        }
    }
    SignalParent(samples);
    return 0;
}
const ProbeRegistration soakProbe("soak", &SoakProbe);

// Memory over a long soak in the real scene: the resident set after each of 12 whole runs by
// the greedy bot, each started by a scene reload (more with MARCHBRUTE_SOAK_RUNS). Counters:
// `first_MiB` after the first run, `last_MiB` after the last, `growth_MiB` between the second
// run and the last (the first run makes the textures and sounds that later runs share), and
// `peak_rss_MiB`.
void BM_MemorySoak(benchmark::State& state) {
    const char* runs = std::getenv("MARCHBRUTE_SOAK_RUNS");
    std::vector<double> samples;
    double peak = 0;
    for (auto _ : state) {
        const ChildRun run = RunProbeInChild({"soak", runs != nullptr ? runs : "12"});
        if (!run.ok || run.signal.rfind("soak", 0) != 0) {
            const std::string message =
                fmt::format("the soak ended with {}; run it alone: --probe soak 12", run.exitCode);
            state.SkipWithError(message.c_str());
            return;
        }
        state.SetIterationTime(run.exitSeconds);
        std::istringstream fields(run.signal.substr(4));
        for (double mib = 0; fields >> mib;)
            samples.push_back(mib);
        peak = run.peakRssMiB;
    }
    if (samples.size() < 2)
        return;
    state.counters["first_MiB"] = samples.front();
    state.counters["last_MiB"] = samples.back();
    state.counters["growth_MiB"] = samples.back() - samples[1];
    state.counters["peak_rss_MiB"] = peak;
    state.counters["runs"] = static_cast<double>(samples.size());
}

BENCHMARK(BM_MemorySoak)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_CAPTURE(BM_FirstFrameAgainstBaselines, accelerated, std::string("accelerated"))
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstFrameAgainstBaselines, software, std::string("software"))
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemoryAgainstBaseline, accelerated, std::string("accelerated"))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marchbrute::bench
