#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "goodies/random.h"

namespace goodies {

// The draws the rules make from the gameplay generator. Each operation consumes exactly the
// samples documented here, because saved runs replay from a seed.
namespace RandomExtensions {

// A float in [0, 1): one unit sample narrowed to float.
inline float Value(Random& random) {
    return static_cast<float>(random.NextDouble());
}

// An int in [min, max): one sample.
inline std::int32_t RangeExclusive(Random& random, std::int32_t min, std::int32_t max) {
    return random.Next(min, max);
}

// An int in [min, max]: one sample.
inline std::int32_t RangeInclusive(Random& random, std::int32_t min, std::int32_t max) {
    return random.Next(min, max + 1);
}

// A float (max - min) * u + min, computed in float: one sample.
inline float Range(Random& random, float min, float max) {
    const float u = static_cast<float>(random.NextDouble());
    return (max - min) * u + min;
}

// One draw, even for a one-element list.
template <typename List>
decltype(auto) RandomElement(List& list, Random& random) {
    return list[static_cast<std::size_t>(
        RangeExclusive(random, 0, static_cast<std::int32_t>(list.size())))];
}

// Permutes in place with count - 1 draws. The index i itself is never drawn, so every element
// leaves its place and the result is a single cycle.
template <typename List>
void Shuffle(List& list, Random& random) {
    for (auto i = static_cast<std::int32_t>(list.size()) - 1; i >= 1; --i) {
        const auto j = RangeExclusive(random, 0, i);
        using std::swap;
        swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
}

// The 32-bit Mersenne Twister: sample for sample what std::mt19937 gives for the same seed (and
// through the standard distributions), but each state word is renewed as its sample is drawn
// rather than all 624 at the first draw after a seed. A tool that reseeds the general generator
// for every run and draws a few samples of it pays for those samples only.
class GeneralGenerator {
  public:
    // The standard's names for a random bit generator, so the standard distributions and code
    // written for std::mt19937 take it as it is.
    using result_type = std::mt19937::result_type;  // NOLINT(readability-identifier-naming)
    static constexpr result_type default_seed = std::mt19937::default_seed;

    explicit GeneralGenerator(result_type value = default_seed) { seed(value); }

    static constexpr result_type min() { return 0; }  // NOLINT(readability-identifier-naming)
    // NOLINTNEXTLINE(readability-identifier-naming)
    static constexpr result_type max() { return 0xffffffffu; }

    void seed(result_type value);  // NOLINT(readability-identifier-naming)
    result_type operator()();

  private:
    static constexpr std::size_t StateSize = 624;
    static constexpr std::size_t Shift = 397;

    std::array<std::uint32_t, StateSize> state_{};
    // The word the next sample renews and tempers.
    std::size_t next_ = 0;
};

// The unseeded general generator for presentation randomness, which must never disturb the
// gameplay sequence.
GeneralGenerator& General();

template <typename List>
decltype(auto) RandomElement(List& list) {
    if (list.size() == 1)
        return list[0];
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    return list[pick(General())];
}

template <typename List>
void Shuffle(List& list) {
    for (auto i = static_cast<std::int64_t>(list.size()) - 1; i >= 1; --i) {
        std::uniform_int_distribution<std::int64_t> pick(0, i - 1);
        using std::swap;
        swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(pick(General()))]);
    }
}

// An int in [min, max) from the general generator.
std::int32_t GeneralRange(std::int32_t min, std::int32_t max);
// A float in [min, max) from the general generator.
float GeneralRange(float min, float max);

}  // namespace RandomExtensions
}  // namespace goodies
