#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace marchbrute::core {

// A character's special rules, as bit flags; a character may combine several. The hero's code
// tests them at fixed points rather than running rule objects. The values are part of the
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

constexpr PlayerRule& operator|=(PlayerRule& a, PlayerRule b) {
    return a = a | b;
}

// Every rule with the name authors write in the data, in value order.
inline constexpr std::array<std::pair<std::string_view, PlayerRule>, 12> PlayerRuleNames{{
    {"PromoteOnThreePromotablesInHand", PlayerRule::PromoteOnThreePromotablesInHand},
    {"PromoteOnStartingInTopRow", PlayerRule::PromoteOnStartingInTopRow},
    {"PromoteOnMovingIntoTopRow", PlayerRule::PromoteOnMovingIntoTopRow},
    {"PromoteOnPlayingFirstMove", PlayerRule::PromoteOnPlayingFirstMove},
    {"TurnGoldIntoCrystals", PlayerRule::TurnGoldIntoCrystals},
    {"EveryOtherAttackRanged", PlayerRule::EveryOtherAttackRanged},
    {"CantripAfterTwoKnights", PlayerRule::CantripAfterTwoKnights},
    {"PromoteOnStartingTurn", PlayerRule::PromoteOnStartingTurn},
    {"ShogunCharges", PlayerRule::ShogunCharges},
    {"BerserkerCharges", PlayerRule::BerserkerCharges},
    {"SpawnsWards", PlayerRule::SpawnsWards},
    {"DirectAttacksAreRanged", PlayerRule::DirectAttacksAreRanged},
}};

constexpr std::optional<PlayerRule> PlayerRuleFromName(std::string_view name) {
    for (const auto& [ruleName, rule] : PlayerRuleNames) {
        if (ruleName == name)
            return rule;
    }
    return std::nullopt;
}

}  // namespace marchbrute::core
