#include "run_player.h"

#include <fmt/format.h>

#include <iostream>
#include <optional>
#include <set>
#include <string>

#include "bot_policy.h"
#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/tile.h"
#include "core/traits/grasp.h"
#include "game/headless_host.h"
#include "game/tutorial_panel.h"
#include "goodies/event.h"
#include "goodies/random_extensions.h"

namespace marchbrute::sim {

namespace {

using core::GameState;

// A run the bot has not finished in this many turns counts as lost: it is stuck.
constexpr int MaxTurns = 500;
// Decisions without a turn going by: a bot that keeps choosing plays that change nothing.
constexpr int MaxDecisionsPerTurn = 200;
// Game time the bot waits for the board to settle once it may play.
constexpr double MaxSettleSeconds = 20.0;
// Frames between two decisions before a run is declared stalled.
constexpr std::size_t MaxFramesPerDecision = 200'000;

std::uint64_t SplitMix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

bool HasGrasp(const core::EnemyType& type) {
    for (const auto* trait : type.OnKilledTraits) {
        if (dynamic_cast<const core::Grasp*>(trait) != nullptr)
            return true;
    }
    return false;
}

void Trace(Game& game, int k, const BotChoice& choice) {
    const core::Player& hero = *game.GetPlayer();
    const auto at = hero.GetTile()->Position();
    std::string board;
    for (int y = game.GetBoard().Height() - 1; y >= 0; --y) {
        board += "\n    ";
        for (int x = 0; x < game.GetBoard().Width(); ++x) {
            const core::Tile& tile = game.GetBoard().At(x, y);
            const core::Unit* unit = tile.GetUnit();
            const std::string id = unit == nullptr ? "." : unit->Id();
            const auto slash = id.find('/');
            const std::string name = slash == std::string::npos ? id : id.substr(slash + 1);
            board += fmt::format("{:>12}{}{}", name.substr(0, 12), tile.Damage(),
                                 tile.Blights() > 0 ? '*' : ' ');
        }
    }
    std::string what = choice.kind == BotChoice::Kind::HeroAction ? "hero action"
                       : choice.kind == BotChoice::Kind::EndTurn  ? "end turn"
                                                                  : "";
    if (choice.kind == BotChoice::Kind::PlayCard) {
        what = fmt::format("{} to ({}, {})", choice.card->GetPiece().Id(),
                           choice.tile->Position().x, choice.tile->Position().y);
    }
    std::cerr << fmt::format(
        "run {} floor {} turn {} {} hero ({}, {}) lives {} shields {} moves {} gold {}: {}{}\n", k,
        game.FloorIndex, hero.TotalTurns, core::GameStateName(game.State), at.x, at.y, hero.Lives,
        hero.Shields, hero.Moves, hero.Gold, what, board);
}

}  // namespace

std::uint64_t RunSeed(std::int32_t seed, int k) {
    return SplitMix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 32) ^
                    static_cast<std::uint32_t>(k));
}

RunOutcome PlayRun(HeadlessHost& host, const RunOptions& options, int k) {
    const std::uint64_t seed = RunSeed(options.seed, k);
    // Every fresh gameplay seed and the spawning traits' picks come from the general
    // generator, so seeding it makes the whole run a function of the seed.
    goodies::RandomExtensions::General().seed(static_cast<std::uint32_t>(seed));
    auto policy = MakePolicy(options.policy, static_cast<std::int32_t>(seed >> 32));

    Game& game = host.NewGame();
    // A fresh profile has only the first character; the bot plays as a player who has unlocked
    // the one it was given, so a won run is recorded against that character.
    game.UnlockCharacter(options.character);
    game.PlayerTypeId = options.character;
    game.DungeonId = options.dungeon;
    game.ChainLevel = options.chain;
    game.RunSeedChoice = options.runSeed;
    game.StartGame(false);
    core::Player& hero = *game.GetPlayer();
    core::EnemyManager& enemies = game.GetEnemyManager();

    RunOutcome outcome;
    bool finished = false;
    int gold = hero.Gold;
    // What would end the run if the hero's last life went now.
    std::string graspCause;
    std::set<const core::Enemy*> watched;
    goodies::Subscriptions subscriptions;

    subscriptions += game.FinishedRun.Subscribe([&] { finished = outcome.won = true; });
    if (game.IsTutorialDungeon())
        subscriptions += game.WonGame.Subscribe([&] { finished = outcome.won = true; });
    subscriptions += game.ChangedTurn.Subscribe([&] { graspCause.clear(); });
    subscriptions += hero.GainedGold.Subscribe([&] {
        outcome.goldGained += std::max(0, hero.Gold - gold);
        gold = hero.Gold;
    });
    subscriptions += hero.LostGold.Subscribe([&] { gold = hero.Gold; });
    // Subscribed after the headless presentation, which answers the attack with the hit: by
    // the time this runs, the hit has been taken.
    const auto watch = [&](core::Enemy& enemy) {
        // The tutorial's hero cannot fall: a blow that would end it leaves a life.
        if (game.IsTutorialDungeon() || !watched.insert(&enemy).second)
            return;
        subscriptions += enemy.Attacked.Subscribe([&, attacker = &enemy](core::Player&, float) {
            if (outcome.killer.empty() && hero.Lives <= 0)
                outcome.killer = attacker->Type().Id();
        });
    };
    subscriptions += enemies.SpawnedEnemy.Subscribe(watch);
    subscriptions += enemies.RemovedEnemy.Subscribe([&](core::Enemy& enemy) {
        if (HasGrasp(enemy.Type()))
            graspCause = enemy.Type().Id();
    });
    subscriptions += hero.LostLife.Subscribe([&] {
        if (outcome.killer.empty() && hero.Lives <= 0 && !game.IsTutorialDungeon())
            outcome.killer = graspCause.empty() ? "Blight" : graspCause;
    });

    const auto ended = [&] { return finished || game.State == GameState::Losing; };
    std::optional<double> inputSince;
    TutorialPanel& panel = host.Panel();
    const auto mayDecide = [&] {
        // The tutorial's panel waits for its continue button.
        if (panel.IsWaitingForButton())
            return true;
        const bool playing = game.State == GameState::Fighting || game.State == GameState::Shopping;
        if (!playing || !hero.IsAcceptingInput() || game.IsProcessingMidTurnTriggers) {
            inputSince.reset();
            return false;
        }
        // On the stairs (or the portal) the shop is over; it closes input at its next look.
        const core::Tile* at = hero.GetTile();
        const core::Board& board = game.GetBoard();
        if (game.State == GameState::Shopping &&
            (at == &board.FloorExitTile() || (game.IsVictoryFloor() && at == &board.RunExitTile())))
            return false;
        if (!inputSince)
            inputSince = host.Clock().Now();
        // Deal, loot and offers first; a board that never settles is played as it stands.
        return !host.HasPendingTimedWaits() || host.Clock().Now() - *inputSince > MaxSettleSeconds;
    };

    int decisionsThisTurn = 0;
    int lastTurn = -1;
    bool stuck = false;
    while (!stuck) {
        if (!host.RunUntil([&] { return ended() || mayDecide(); }, MaxFramesPerDecision)) {
            outcome.killer = "TurnLimit";
            break;
        }
        if (ended())
            break;
        if (panel.IsWaitingForButton()) {
            panel.ProgressWithButton();
            continue;
        }
        if (hero.TotalTurns != lastTurn) {
            lastTurn = hero.TotalTurns;
            decisionsThisTurn = 0;
        }
        if (hero.TotalTurns > MaxTurns || ++decisionsThisTurn > MaxDecisionsPerTurn) {
            outcome.killer = "TurnLimit";
            break;
        }
        const bool fighting = game.State == GameState::Fighting;
        const BotChoice choice =
            fighting ? policy->ChooseFightingPlay(game) : policy->ChooseShoppingStep(game);
        if (options.trace)
            Trace(game, k, choice);
        inputSince.reset();
        switch (choice.kind) {
            case BotChoice::Kind::PlayCard:
                hero.PlayCard(*choice.card, *choice.tile);
                break;
            case BotChoice::Kind::HeroAction:
                hero.ConsumeCharges();
                break;
            case BotChoice::Kind::EndTurn:
                if (fighting) {
                    game.SkipTurn();
                } else {
                    // No way to the stairs: the shop cannot be left.
                    outcome.killer = "TurnLimit";
                    stuck = true;
                }
                break;
        }
    }
    outcome.won = outcome.won && outcome.killer.empty();
    if (!outcome.won && outcome.killer.empty())
        outcome.killer = "TurnLimit";
    outcome.floor = game.FloorIndex;
    outcome.turns = hero.TotalTurns;
    outcome.damageTaken = hero.TotalDamageTaken;
    outcome.kills = hero.TotalKills;
    subscriptions.Clear();
    return outcome;
}

}  // namespace marchbrute::sim
