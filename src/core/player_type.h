#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/card.h"
#include "core/player_rule.h"
#include "core/upgrade.h"

namespace marchbrute::core {

// A character: the authored data behind the hero (starting deck, hand size, moves per turn,
// lives, the upgrades its shop offers, the cards it walks with in the shop, its look and
// sounds) and the rule flags the hero's code tests at fixed points. Loaded once, shared by
// const pointer and never changed by the rules; the hero plays with copies of its cards.
// The loader guarantees a deck list at least one hand long, so drawing never runs dry.
class PlayerType {
  public:
    static constexpr std::string_view IdPrefix = "PlayerType/";

    // `assetName` is the name after the kind ("Marchbrute" for "PlayerType/Marchbrute").
    explicit PlayerType(std::string_view assetName)
        : id_(std::string(IdPrefix) + std::string(assetName)) {}
    PlayerType(const PlayerType&) = delete;
    PlayerType& operator=(const PlayerType&) = delete;

    PlayerRule rules = PlayerRule::None;
    // The view template of the hero's figure and the pictures of the fallen hero.
    std::string ViewTemplate;
    std::string deadSprite;
    std::string deadEyesSprite;
    // The starting deck, at least `HandSize` cards long.
    std::vector<Card> Decklist;
    // The upgrades the shop offers; whether it holds Cantrip also decides whether cantrips
    // stay on a card after it is played.
    std::vector<Upgrade> UpgradePool;
    std::vector<Card> ShoppingHand;
    int Lives = 3;
    int HandSize = 3;
    int Moves = 1;
    // The sound events of the character's introduction on the selection screen and of the
    // hero being hurt, as audio ids in braced text form.
    std::string SfxIntro;
    std::string SfxDamage;

    const std::string& Id() const { return id_; }
    std::string_view AssetName() const { return std::string_view(id_).substr(IdPrefix.size()); }
    // True when every bit of `rule` is set.
    bool HasRule(PlayerRule rule) const {
        const auto bits = static_cast<std::uint32_t>(rule);
        return (static_cast<std::uint32_t>(rules) & bits) == bits;
    }
    bool UpgradePoolContains(Upgrade upgrade) const;

  private:
    std::string id_;
};

}  // namespace marchbrute::core
