#include "goodies/random_extensions.h"

namespace goodies::RandomExtensions {

void GeneralGenerator::seed(result_type value) {
    state_[0] = static_cast<std::uint32_t>(value);
    for (std::size_t i = 1; i < StateSize; ++i) {
        const std::uint32_t previous = state_[i - 1];
        state_[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
    }
    next_ = 0;
}

GeneralGenerator::result_type GeneralGenerator::operator()() {
    // The twist of word k reads words k + 1 and k + 397: not yet renewed in this round, unless
    // they wrapped round to words already renewed, exactly as the whole-state twist reads them.
    const std::size_t k = next_;
    const std::uint32_t upper = state_[k] & 0x80000000u;
    const std::uint32_t lower = state_[(k + 1) % StateSize] & 0x7fffffffu;
    const std::uint32_t y = upper | lower;
    state_[k] = state_[(k + Shift) % StateSize] ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908b0dfu : 0u);
    next_ = k + 1 == StateSize ? 0 : k + 1;

    std::uint32_t z = state_[k];
    z ^= z >> 11;
    z ^= (z << 7) & 0x9d2c5680u;
    z ^= (z << 15) & 0xefc60000u;
    z ^= z >> 18;
    return z;
}

GeneralGenerator& General() {
    static GeneralGenerator generator{std::random_device{}()};
    return generator;
}

std::int32_t GeneralRange(std::int32_t min, std::int32_t max) {
    if (max - min <= 1)
        return min;
    std::uniform_int_distribution<std::int32_t> pick(min, max - 1);
    return pick(General());
}

float GeneralRange(float min, float max) {
    std::uniform_real_distribution<float> pick(min, max);
    return pick(General());
}

}  // namespace goodies::RandomExtensions
