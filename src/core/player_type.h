#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/card.h"
#include "core/upgrade.h"

namespace marchbrute::core {

// A character's special rules, as bit flags; a character may combine several. The values are
// authored data and must not change (1 and 2048 are unused).
enum class PlayerRule : std::uint32_t {
    None = 0,
    PromoteOnThreePromotablesInHand = 2,
    PromoteOnStartingInTopRow = 4,
    PromoteOnMovingIntoTopRow = 8,
    PromoteOnPlayingFirstMove = 16,
    TurnGoldIntoCrystals = 32,
    EveryOtherAttackRanged = 64,
    CantripAfterTwoKnights = 128,
    PromoteOnStartingTurn = 256,
    ShogunCharges = 512,
    BerserkerCharges = 1024,
    SpawnsWards = 4096,
    DirectAttacksAreRanged = 8192,
};

constexpr PlayerRule operator|(PlayerRule a, PlayerRule b) {
    return static_cast<PlayerRule>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// A character: the authored data behind the hero (starting deck, hand size, moves per turn,
// lives, the upgrades its shop offers, the cards it walks with in the shop, its sounds) and the
// rule flags the hero's code tests at fixed points. Loaded once, shared by const pointer and
// never changed by the rules; the hero plays with copies of its cards.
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
    std::string SfxIntro;
    // The sound event of the hero being hurt, a GUID in text form.
    std::string SfxDamage;

    const std::string& Id() const { return id_; }
    // True when every bit of `rule` is set.
    bool HasRule(PlayerRule rule) const {
        const auto bits = static_cast<std::uint32_t>(rule);
        return (static_cast<std::uint32_t>(rules) & bits) == bits;
    }
    bool UpgradePoolContains(Upgrade upgrade) const;

  private:
    std::string id_;
};

inline bool PlayerType::UpgradePoolContains(Upgrade upgrade) const {
    for (const auto entry : UpgradePool) {
        if (entry == upgrade)
            return true;
    }
    return false;
}

}  // namespace marchbrute::core
