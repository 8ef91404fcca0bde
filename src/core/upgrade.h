#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "goodies/math_extensions.h"

namespace marchbrute::core {

// A card upgrade. The values are stored in save files and must not change.
enum class Upgrade : std::int32_t {
    Cantrip = 0,
    Shield = 1,
    DiagonalSplash = 2,
    OrthogonalSplash = 3,
    Purify = 4,
};

// Every text that lists a card's upgrades lists them in this order.
inline constexpr std::array<Upgrade, 5> UpgradeDisplayOrder{
    Upgrade::Shield, Upgrade::DiagonalSplash, Upgrade::OrthogonalSplash, Upgrade::Cantrip,
    Upgrade::Purify};

// The name written into save files ("Cantrip", "Shield", ...).
constexpr std::string_view UpgradeName(Upgrade upgrade) {
    switch (upgrade) {
        case Upgrade::Cantrip:
            return "Cantrip";
        case Upgrade::Shield:
            return "Shield";
        case Upgrade::DiagonalSplash:
            return "DiagonalSplash";
        case Upgrade::OrthogonalSplash:
            return "OrthogonalSplash";
        case Upgrade::Purify:
            return "Purify";
    }
    return "";
}

constexpr std::optional<Upgrade> UpgradeFromName(std::string_view name) {
    for (auto u : {Upgrade::Cantrip, Upgrade::Shield, Upgrade::DiagonalSplash,
                   Upgrade::OrthogonalSplash, Upgrade::Purify}) {
        if (UpgradeName(u) == name)
            return u;
    }
    return std::nullopt;
}

}  // namespace marchbrute::core

template <>
struct goodies::EnumTraits<marchbrute::core::Upgrade> {
    static constexpr std::array values{
        marchbrute::core::Upgrade::Cantrip, marchbrute::core::Upgrade::Shield,
        marchbrute::core::Upgrade::DiagonalSplash, marchbrute::core::Upgrade::OrthogonalSplash,
        marchbrute::core::Upgrade::Purify};
};
