#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "game/game.h"
#include "game/presentation_hooks.h"
#include "game/scene_host.h"
#include "goodies/clock.h"
#include "in_memory_file_system.h"
#include "in_memory_preference_store.h"

namespace marchbrute::fakes {

// A tiny world authored in code: five king-like pieces that differ only by id ("Piece/Step0" to
// "Piece/Step4", so a deck's order shows), the default character with a deck of one of each, a
// handful of enemy types, the tutorial and one real dungeon ("Dungeon/Caves") whose every floor
// seed holds `enemiesPerFloor` goblins worth exactly the seed's mana.
struct TinyContent {
    explicit TinyContent(int floorCount = 3, int enemiesPerFloor = 2);
    TinyContent(const TinyContent&) = delete;
    TinyContent& operator=(const TinyContent&) = delete;

    GameData Data() const;

    core::Piece king{"ChessKing"};
    std::vector<std::unique_ptr<core::Piece>> steps;
    core::PlayerType hero{"Marchbrute"};
    core::PlayerType nomad{"Nomad"};
    core::EnemyType goblin{"Goblin"};
    core::EnemyType rock{"Rock"};
    core::EnemyType gate{"GauntletGate"};
    core::EnemyType pillar{"GauntletPillar"};
    core::EnemyType ward{"Ward"};
    core::EnemyType capybear{"Capybear"};
    core::EnemyType blightMatron{"BlightMatron"};
    core::Dungeon tutorial{"Tutorial"};
    core::Dungeon caves{"Caves"};
};

// A whole game run headless on a manual clock, the way the app runs it: a scene host that owns
// the game and reloads it on request, an in-memory data folder and preference store, and the
// headless presentation. The stepping follows `goodies::ManualDriver` (frames while something
// waits on a frame, otherwise a jump to the next due wait), but through the host, so that a
// reload between frames is carried out like in the app.
class HeadlessGame {
  public:
    explicit HeadlessGame(int floorCount = 3, int enemiesPerFloor = 2);
    // A game of other content, such as the authored data; it must outlive the host.
    explicit HeadlessGame(GameData data);
    ~HeadlessGame();

    // Builds the first game; tests that seed files or preferences do that before.
    void Load();
    Game& CurrentGame() { return host->CurrentGame(); }
    core::Player& Hero();

    // One frame; false when nothing can happen without outside input.
    bool Step();
    bool RunUntil(const std::function<bool()>& predicate, std::size_t maxFrames = 100'000);
    std::size_t RunUntilIdle(std::size_t maxFrames = 100'000);
    // Runs frames until the clock has moved on by `seconds`.
    void RunFor(double seconds);

    // Starts a new run in the given dungeon with the default character.
    void StartNewRun(std::string_view dungeonId = "Dungeon/Caves", int chain = 0);
    // Runs until the hero may play in a fight (or shop); false if that never happens.
    bool RunUntilHeroCanFight();
    bool RunUntilHeroCanShop();
    // Destroys every enemy that must die, as a play would, then ends the hero's turn.
    void WinFloorNow();
    void LeaveShopByStairs();
    // Wins `floors` floors in a row, leaving every shop but the last by its stairs; false as soon
    // as the hero is never given a fight or a shop.
    bool WinFloorsToTheLastShop(int floors = 3);
    // Runs until the tutorial panel offers its continue button, then presses it as a player
    // would; false if the button never comes.
    bool PressTutorialContinue();
    TutorialPanel& Panel() { return presentation.HeadlessTutorialPanel(); }

    goodies::ManualClock clock;
    InMemoryFileSystem files;
    InMemoryPreferenceStore preferences;
    PresentationHooks presentation;
    // Other hooks for the games to call instead of the headless ones; set before `Load`.
    PresentationHooks* hooks = nullptr;
    TinyContent content;
    std::unique_ptr<SceneHost> host;
    double frameStep = 1.0 / 60.0;
    // The input layer, when a test fakes it; set before `Load`. Must outlive the host.
    InputActionsFactory* inputActions = nullptr;
    InputMethodSource* inputMethod = nullptr;
    // The languages the settings offer; none means English alone.
    std::vector<std::string> languages;
    // Whether the games write their save records (`GameServices::writesSaves`); set before
    // `Load`.
    bool writesSaves = true;

  private:
    // One frame; no jump of the clock goes past `until`.
    bool Step(double until);
};

}  // namespace marchbrute::fakes
