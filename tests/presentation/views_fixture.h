#pragma once

// A whole game with the real views of the game screen, headless: the tiny test world of
// `fakes::TinyContent` on a scene host with a manual clock, the views hub built on a canvas
// without a renderer, and presentation hooks that bind that hub (so the unit views, not a
// headless handler, answer the enemies' attacks and the loot bar credits the loot). Each frame
// runs the game's sequences, the global tweens and the canvas with the frame's game time, and
// the clock jumps to the next due wait when nothing waits on a frame, as the headless game does.

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/board.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/player.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "game/game.h"
#include "game/presentation_hooks.h"
#include "game/scene_host.h"
#include "goodies/clock.h"
#include "goodies/log.h"
#include "presentation/board_view.h"
#include "presentation/hand_view.h"
#include "presentation/tile_view.h"
#include "presentation/views.h"
#include "support/headless_game.h"
#include "support/in_memory_file_system.h"
#include "support/in_memory_preference_store.h"

namespace marchbrute::presentation::views_testing {

// Binds the scene's views hub in every new run, as the app's hooks do.
class ViewsHooks final : public PresentationHooks {
  public:
    void BindViews(Game& game) override {
        if (views != nullptr)
            views->Bind(game);
    }
    Views* views = nullptr;
};

class ViewsWorld {
  public:
    static constexpr double frameStep = 1.0 / 60.0;

    // With `withActions`, the views follow the game's own action asset on an input system of
    // the world's, fed with `Send`. `gameInput` and `inputMethod` fake the game's input layer; both
    // may be null and must outlive the world.
    explicit ViewsWorld(bool withActions = false, InputActionsFactory* gameInput = nullptr,
                        InputMethodSource* inputMethod = nullptr)
        : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        if (withActions) {
            actions =
                engine::InputActionAsset::LoadFile(MARCHBRUTE_BUILD_ASSETS "/input/actions.json");
            input.AddAsset(*actions);
            actions->Enable();
        }
        // The tiny world has no phrases; the missing ones would fill the output.
        goodies::Log::SetQuiet(true);
        canvas.SetPixelSize(1920, 1080);
        host = std::make_unique<SceneHost>([this, gameInput, inputMethod](SceneHost& scene) {
            // The last scene's tweens point into its views: they stop before the views go, as
            // the app's scene stops its own.
            canvas.GetTweens().KillAll();
            views.reset();
            if (screen != nullptr)
                screen->SetParent(nullptr).reset();
            screen = canvas.Root().AddChild<engine::ui::Node>("Scene");
            screen->Stretch();
            views = std::make_unique<Views>(*screen, resources.Sprites(), actions.get());
            hooks.views = views.get();
            return std::make_unique<Game>(content.Data(),
                                          GameServices{.clock = clock,
                                                       .files = files,
                                                       .preferences = preferences,
                                                       .restarter = scene.Restarter(),
                                                       .presentation = hooks,
                                                       .display = nullptr,
                                                       .scene = &scene,
                                                       .input = gameInput,
                                                       .inputMethod = inputMethod});
        });
        host->Load();
    }
    ~ViewsWorld() {
        canvas.GetTweens().KillAll();
        host.reset();
        views.reset();
        actions.reset();
        goodies::Log::SetQuiet(false);
    }

    Game& CurrentGame() { return host->CurrentGame(); }
    core::Player& Hero() { return *CurrentGame().GetPlayer(); }
    BoardView& Board() { return *views->boardView; }
    TileView& TileAt(int x, int y) { return *Board().ViewOf(CurrentGame().GetBoard().At(x, y)); }

    void StartNewRun(std::string_view dungeonId = "Dungeon/Caves") {
        Game& game = CurrentGame();
        game.PlayerTypeId = content.hero.Id();
        game.DungeonId = dungeonId;
        game.StartGame(false);
    }

    // Destroys every enemy that must die, as a play would, then ends the hero's turn.
    void WinFloorNow() {
        core::EnemyManager& enemies = CurrentGame().GetEnemyManager();
        for (core::Enemy* enemy : enemies.Enemies())
            if (!enemy->Type().isObstacle)
                enemy->GetDamaged({0, 1});
        enemies.ProcessDeaths();
        CurrentGame().TryTriggerWin();
        Hero().ClearMoves();
    }

    // One frame; false when nothing can happen without outside input. Time moves frame by frame
    // while anything waits on a frame or a tween plays; otherwise it jumps to the next due wait,
    // and since nothing animates then, the jump is not played to the tweens (a tween started
    // between two frames starts from rest).
    bool Step(double until = std::numeric_limits<double>::infinity()) {
        input.Update();
        host->Update();
        if (actions != nullptr)
            views->Update(static_cast<float>(pendingDelta));
        canvas.GetTweens().Update(pendingDelta);
        canvas.Update(pendingDelta);
        host->EndOfFrame();
        pendingDelta = 0;
        goodies::Scheduler& scheduler = host->Scheduler();
        const auto due = scheduler.NextDueTime();
        const double now = clock.Now();
        if (scheduler.HasFrameWaits() || canvas.GetTweens().ActiveCount() > 0) {
            const double next = due ? std::min(*due, now + frameStep) : now + frameStep;
            clock.JumpTo(std::min(next, until));
            pendingDelta = clock.Now() - now;
            return true;
        }
        if (scheduler.ResumedThisFrame() > 0)
            return true;
        if (due) {
            clock.JumpTo(std::min(*due, until));
            return true;
        }
        return false;
    }

    // An SDL event as the frame loop hands it on: to the input actions (applied at the next
    // step) and to the canvas (at once).
    void Send(const SDL_Event& event) {
        input.HandleEvent(event);
        canvas.HandleEvent(event, 1);
    }

    bool RunUntil(const std::function<bool()>& predicate, std::size_t maxFrames = 200'000) {
        for (std::size_t frames = 0; frames < maxFrames; ++frames) {
            if (predicate())
                return true;
            if (!Step())
                return predicate();
        }
        return predicate();
    }

    // Runs frames until the clock has moved on by `seconds`.
    void RunFor(double seconds) {
        const double end = clock.Now() + seconds;
        while (clock.Now() < end) {
            if (!Step(end))
                clock.JumpTo(end);
        }
        Step(end);
    }

    bool RunUntilHeroCanFight() {
        return RunUntil([this] {
            Game& game = CurrentGame();
            return game.State == core::GameState::Fighting && game.GetPlayer() != nullptr &&
                   game.GetPlayer()->IsAcceptingInput();
        });
    }

    // Until the hero may play and the whole hand is dealt and on screen.
    bool RunUntilHandIsDealt() {
        return RunUntilHeroCanFight() && RunUntil([this] {
                   const auto& cards = views->handView->CardViews();
                   return Hero().Hand.size() == 3 && cards.size() == 3 &&
                          !canvas.GetTweens().IsTweening(cards.front());
               });
    }

    goodies::ManualClock clock;
    engine::InputSystem input;
    std::unique_ptr<engine::InputActionAsset> actions;
    fakes::InMemoryFileSystem files;
    fakes::InMemoryPreferenceStore preferences;
    fakes::TinyContent content;
    ViewsHooks hooks;
    engine::Resources resources;
    engine::ui::Canvas canvas;
    engine::ui::Node* screen = nullptr;
    std::unique_ptr<Views> views;
    std::unique_ptr<SceneHost> host;
    double pendingDelta = 0;
};

// A colour within rounding of the expected one, shown as 8-bit channels when it is not.
inline ::testing::AssertionResult ColorIs(engine::Color actual, engine::Color expected) {
    auto near = [](float a, float b) { return a > b - 0.002f && a < b + 0.002f; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b) &&
        near(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    auto text = [](engine::Color c) {
        return "(" + std::to_string(static_cast<int>(c.r * 255 + 0.5f)) + ", " +
               std::to_string(static_cast<int>(c.g * 255 + 0.5f)) + ", " +
               std::to_string(static_cast<int>(c.b * 255 + 0.5f)) + ", " +
               std::to_string(static_cast<int>(c.a * 255 + 0.5f)) + ")";
    };
    return ::testing::AssertionFailure()
           << "the colour is " << text(actual) << ", not " << text(expected);
}

// Collects the log lines written while it lives.
class LogCapture {
  public:
    LogCapture() {
        previous_ = goodies::Log::SetListener(
            [this](goodies::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { goodies::Log::SetListener(previous_); }
    bool Contains(std::string_view text) const {
        return std::any_of(lines.begin(), lines.end(), [text](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
    std::vector<std::string> lines;

  private:
    goodies::Log::Listener previous_;
};

}  // namespace marchbrute::presentation::views_testing
