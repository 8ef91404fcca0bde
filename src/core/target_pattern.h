#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "goodies/vector2.h"

namespace marchbrute::core {

// An ordered list of offsets from an enemy's own square: the squares it telegraphs (an attack
// pattern) or the squares one step may reach (a movement pattern). A pattern knows nothing of
// the board; the enemy adds each offset to its position and drops what falls outside. The order
// is part of the rules: tiles are telegraphed in it, and the seeded choice of a step picks from
// candidates in it, so a walk replays from a seed only with the same order.
//
// An authored asset ("TargetPattern/<Name>") whose offsets are computed by its class; shared
// by const pointer and never changed after loading.
class TargetPattern {
  public:
    static constexpr std::string_view IdPrefix = "TargetPattern/";

    explicit TargetPattern(std::string_view assetName)
        : id_(std::string(IdPrefix) + std::string(assetName)) {}
    TargetPattern(const TargetPattern&) = delete;
    TargetPattern& operator=(const TargetPattern&) = delete;
    virtual ~TargetPattern() = default;

    const std::string& Id() const { return id_; }
    // The offsets in pattern order.
    virtual std::vector<goodies::Vector2Int> Targets() const = 0;
    // The same offsets without a copy when the pattern keeps them, otherwise read into
    // `scratch`: for the enemy turn, which reads patterns at every telegraph and step.
    const std::vector<goodies::Vector2Int>& TargetsInto(
        std::vector<goodies::Vector2Int>& scratch) const {
        if (const auto* kept = KeptTargets())
            return *kept;
        scratch = Targets();
        return scratch;
    }

  protected:
    // The offsets when the pattern holds them fixed; null for one that computes them.
    virtual const std::vector<goodies::Vector2Int>* KeptTargets() const { return nullptr; }

  private:
    std::string id_;
};

}  // namespace marchbrute::core
