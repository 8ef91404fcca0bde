#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "goodies/random.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::core {
class Card;
class Player;
class ShopItem;
class Tile;
}  // namespace marchbrute::core

namespace marchbrute::sim {

// What a player does at one decision: play a card onto a square (in a fight or a shop), use the
// hero action, or end the turn. These are exactly the calls the presentation makes for a
// player: `Player.PlayCard`, `Player.ConsumeCharges`, `Game.SkipTurn`.
struct BotChoice {
    enum class Kind { PlayCard, HeroAction, EndTurn };
    Kind kind = Kind::EndTurn;
    core::Card* card = nullptr;
    core::Tile* tile = nullptr;
};

// A card and a square it may be played to, as the hand view offers them (tutorial-locked
// squares are never offered).
struct LegalPlay {
    core::Card* card;
    core::Tile* tile;
};

// Every play the hand offers now, card by card in hand order, each card's squares in the order
// its moves give them; a square two moves reach is listed once per card.
std::vector<LegalPlay> LegalPlays(Game& game, const std::vector<core::Card*>& hand);
// The same plays into `plays`, which keeps its room from call to call.
void LegalPlaysInto(Game& game, const std::vector<core::Card*>& hand,
                    std::vector<LegalPlay>& plays);

// The first step of a shortest walk in the shop to `goal` with the shopping hand, over free
// squares only: stepping onto an affordable item buys it, and the stairs and the portal end the
// shop. None when the goal cannot be reached.
std::optional<LegalPlay> StepTowards(Game& game, core::Tile& goal);

// The tutorial shuts the stairs until an upgrade is bought: a step towards the nearest
// affordable one, as its text asks; none while the stairs are open.
std::optional<LegalPlay> StepTowardsUpgradeIfStairsLocked(Game& game);

// What a bot would pay for a shop item; nothing for one it does not want or cannot afford.
using ItemWorth = std::function<std::optional<double>(Game&, const core::ShopItem&)>;

// One shop step: towards the most wanted item it can afford and reach (the first of equals in
// board order), else the stairs; on the victory floor, the portal.
BotChoice WalkTheShop(Game& game, const ItemWorth& worth);

// Whether the hero action (the shogun's charges) may be used now.
bool CanUseHeroAction(Game& game);
// Whether ending the turn is a choice the player has (the first tutorial floor allows it only
// with no card to play).
bool CanEndTurn(Game& game);

// How a bot plays. A policy is made per run and may keep state for that run; it only reads the
// game and answers with a choice, which the caller carries out.
class BotPolicy {
  public:
    virtual ~BotPolicy() = default;
    // The hero accepts input in a fight.
    virtual BotChoice ChooseFightingPlay(Game& game) = 0;
    // The hero accepts input in a shop, or on the victory floor.
    virtual BotChoice ChooseShoppingStep(Game& game) = 0;
};

// "random" (a random legal play; random shop steps, then the stairs), "greedy" (one play
// ahead: kills first, no telegraphed squares, sensible purchases) or "expert" (the whole turn
// planned: expert_policy.h); null for another name.
std::unique_ptr<BotPolicy> MakePolicy(std::string_view name, std::int32_t seed);

}  // namespace marchbrute::sim
