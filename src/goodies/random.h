#pragma once

#include <array>
#include <cstdint>

namespace goodies {

// The seeded gameplay generator: Knuth's subtractive generator in the variant with a
// 56-entry table and a 32-bit seed. Saved runs replay from their seed, so every sample this
// class produces is part of the save-file contract and must never change.
class Random {
  public:
    static constexpr std::int32_t MBIG = 2147483647;
    static constexpr std::int32_t MSEED = 161803398;

    explicit Random(std::int32_t seed);

    // The raw sample in [0, MBIG).
    std::int32_t NextRaw();
    // The unit sample in [0, 1).
    double Sample() { return NextRaw() * (1.0 / MBIG); }
    // An integer in [min, max); consumes exactly one raw sample, also for a single value.
    std::int32_t Next(std::int32_t min, std::int32_t max);
    double NextDouble() { return Sample(); }

    std::int32_t Seed() const { return seed_; }

  private:
    std::array<std::int32_t, 56> seedArray_{};
    int inext_ = 0;
    int inextp_ = 21;
    std::int32_t seed_;
};

}  // namespace goodies
