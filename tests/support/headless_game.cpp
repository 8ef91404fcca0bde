/*
 * Builds a small game world and plays it without a window, moving a manual clock from one due wait
 * to the next. The private Step does the work: it runs one host frame, then decides whether and
 * how far time advances. RunUntil, RunUntilIdle and RunFor are loops around it, and the scenario
 * helpers mix those loops with direct calls on the current game. Load must come before any of
 * them, and a reload can happen inside any frame.
 */
#include "headless_game.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/player.h"

namespace marchbrute::fakes {

TinyContent::TinyContent(int floorCount, int enemiesPerFloor) {
    for (const auto direction : core::Board::Neighbors())
        king.moves.push_back({.isAttack = true, .isMove = true, .direction = direction});
    for (int i = 0; i < 5; ++i) {
        steps.push_back(std::make_unique<core::Piece>("Step" + std::to_string(i)));
        steps.back()->moves = king.moves;
    }

    for (core::PlayerType* type : {&hero, &nomad}) {
        for (const auto& step : steps)
            type->Decklist.emplace_back(*step);
        type->ShoppingHand.emplace_back(king);
        type->UpgradePool = {core::Upgrade::Shield, core::Upgrade::Purify};
        type->Lives = 3;
        type->HandSize = 3;
        type->Moves = 1;
    }

    goblin.manaCost = 5.0f;
    rock.isObstacle = true;
    pillar.isObstacle = true;
    capybear.manaCost = 5.0f;
    blightMatron.manaCost = 5.0f;

    tutorial.isTutorial = true;
    // These pointers, like the goblin entries below, lead to sibling members, so a copied
    // TinyContent would still point into its source.
    tutorial.capybear = &capybear;
    tutorial.blightMatron = &blightMatron;
    tutorial.dungeonFloorSeeds.resize(2);

    caves.possibleEnemies = {&goblin};
    for (int i = 0; i < floorCount; ++i) {
        core::FloorSeed seed;
        // Each goblin costs 5 mana, so the default two per floor give a seed of 10, spent exactly.
        seed.mana = 5 * enemiesPerFloor;
        seed.seedEnemies.assign(static_cast<std::size_t>(enemiesPerFloor), &goblin);
        caves.dungeonFloorSeeds.push_back(std::move(seed));
    }
}

// The result points into this object, which therefore has to outlive the games built from it.
GameData TinyContent::Data() const {
    GameData data;
    data.playerTypes = {&hero, &nomad};
    data.dungeons = {&tutorial, &caves};
    data.gauntletGate = &gate;
    data.gauntletPillar = &pillar;
    data.ward = &ward;
    return data;
}

HeadlessGame::HeadlessGame(int floorCount, int enemiesPerFloor)
    : content(floorCount, enemiesPerFloor) {
    // The lambda runs when the host builds a game, not here, so hooks, inputActions and the other
    // fields can still be set between construction and Load.
    host = std::make_unique<SceneHost>([this](SceneHost& scene) {
        return std::make_unique<Game>(
            content.Data(), GameServices{.clock = clock,
                                         .files = files,
                                         .preferences = preferences,
                                         .restarter = scene.Restarter(),
                                         .presentation = hooks != nullptr ? *hooks : presentation,
                                         .display = nullptr,
                                         .scene = &scene,
                                         .input = inputActions,
                                         .inputMethod = inputMethod,
                                         .languages = &languages,
                                         .writesSaves = writesSaves});
    });
}

// The small content is built even here, because StartNewRun takes the hero's id from it. The given
// data stays in the lambda, so a reload starts from the same data.
HeadlessGame::HeadlessGame(GameData data) : content(1, 1) {
    host = std::make_unique<SceneHost>([this, data = std::move(data)](SceneHost& scene) {
        return std::make_unique<Game>(data, GameServices{.clock = clock,
                                                         .files = files,
                                                         .preferences = preferences,
                                                         .restarter = scene.Restarter(),
                                                         .presentation = presentation,
                                                         .display = nullptr,
                                                         .scene = &scene,
                                                         .input = inputActions,
                                                         .inputMethod = inputMethod});
    });
}

HeadlessGame::~HeadlessGame() = default;

void HeadlessGame::Load() {
    host->Load();
}

// Needs a game that already has a player; the RunUntilHeroCan... helpers test for null themselves
// before they ask it anything.
core::Player& HeadlessGame::Hero() {
    return *CurrentGame().GetPlayer();
}

bool HeadlessGame::Step() {
    return Step(std::numeric_limits<double>::infinity());
}

bool HeadlessGame::Step(double until) {
    // Taken before the update so that a reload during this frame shows as a changed count below.
    const int loads = host->LoadCount();
    host->Update();
    host->EndOfFrame();
    goodies::Scheduler& scheduler = host->Scheduler();
    const auto due = scheduler.NextDueTime();
    if (scheduler.HasFrameWaits()) {
        // A wait that falls due within the frame shortens it: at 2.000 s with a wait due at 2.010
        // s, the clock goes to 2.010 and not to 2.0167.
        const double next = due ? std::min(*due, clock.Now() + frameStep) : clock.Now() + frameStep;
        clock.JumpTo(std::min(next, until));
        return true;
    }
    // Something ran, so predicate waits deserve another look before time moves on.
    if (host->LoadCount() != loads || scheduler.ResumedThisFrame() > 0)
        return true;
    // Nothing waits on a frame, so idle time is skipped in one jump: a three-second wait costs a
    // single step.
    if (due) {
        clock.JumpTo(std::min(*due, until));
        return true;
    }
    // The clock has not moved, so a caller that needs time to pass must advance it itself, as
    // RunFor does.
    return false;
}

bool HeadlessGame::RunUntil(const std::function<bool()>& predicate, std::size_t maxFrames) {
    for (std::size_t frames = 0; frames < maxFrames; ++frames) {
        if (predicate())
            return true;
        // The frame that found nothing more to do may still have made the predicate true, hence
        // one last look.
        if (!Step())
            return predicate();
    }
    return predicate();
}

// The count includes the final idle frame, so a game with nothing to do returns 1. A result equal
// to maxFrames may mean that the game never came to rest.
std::size_t HeadlessGame::RunUntilIdle(std::size_t maxFrames) {
    std::size_t frames = 0;
    while (frames < maxFrames) {
        ++frames;
        if (!Step())
            break;
    }
    return frames;
}

// Each step is capped at the end time, so the clock stops exactly there even when the next wait is
// due later. With zero seconds the loop is skipped, but one frame still runs.
void HeadlessGame::RunFor(double seconds) {
    const double end = clock.Now() + seconds;
    while (clock.Now() < end) {
        if (!Step(end))
            clock.JumpTo(end);
    }
    // Whatever fell due exactly at the end runs too.
    Step(end);
}

// The choices are written to the game before StartGame. No frame runs here, so follow it with
// RunUntilHeroCanFight before touching the hero.
void HeadlessGame::StartNewRun(std::string_view dungeonId, int chain) {
    Game& game = CurrentGame();
    game.PlayerTypeId = content.hero.Id();
    game.DungeonId = dungeonId;
    game.ChainLevel = chain;
    game.StartGame(false);
}

bool HeadlessGame::RunUntilHeroCanFight() {
    return RunUntil([this] {
        // Fetched anew on every check, since a reload between frames can replace the game and
        // leave an older reference dangling.
        Game& game = CurrentGame();
        return game.State == core::GameState::Fighting && game.GetPlayer() != nullptr &&
               game.GetPlayer()->IsAcceptingInput();
    });
}

bool HeadlessGame::RunUntilHeroCanShop() {
    return RunUntil([this] {
        Game& game = CurrentGame();
        return game.State == core::GameState::Shopping && game.GetPlayer() != nullptr &&
               game.GetPlayer()->IsAcceptingInput();
    });
}

// Call it once the hero can fight. The order matters: all the damage is dealt first, then deaths
// are processed, then the win is tried, and only then does the hero give up the remaining moves.
void HeadlessGame::WinFloorNow() {
    Game& game = CurrentGame();
    core::EnemyManager& enemies = game.GetEnemyManager();
    for (core::Enemy* enemy : enemies.Enemies()) {
        // Obstacles such as the rock are left standing.
        if (!enemy->Type().isObstacle)
            enemy->GetDamaged({0, 1});
    }
    enemies.ProcessDeaths();
    game.TryTriggerWin();
    Hero().ClearMoves();
}

// Expects a hero who accepts input in the shop, as after RunUntilHeroCanShop returned true.
void HeadlessGame::LeaveShopByStairs() {
    Hero().Move(CurrentGame().GetBoard().FloorExitTile());
}

// With floors = 3 it wins three fights but takes the stairs twice, ending in the third shop with
// the hero ready to act. Zero floors returns true without running a frame.
bool HeadlessGame::WinFloorsToTheLastShop(int floors) {
    for (int floor = 0; floor < floors; ++floor) {
        if (!RunUntilHeroCanFight())
            return false;
        WinFloorNow();
        if (!RunUntilHeroCanShop())
            return false;
        if (floor + 1 < floors)
            LeaveShopByStairs();
    }
    return true;
}

bool HeadlessGame::PressTutorialContinue() {
    // Panel() belongs to the built-in headless presentation, whatever hooks points to.
    if (!RunUntil([this] { return Panel().IsWaitingForButton(); }))
        return false;
    Panel().ProgressWithButton();
    return true;
}

}  // namespace marchbrute::fakes
