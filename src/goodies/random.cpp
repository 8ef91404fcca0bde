#include "goodies/random.h"

#include <cstdlib>

namespace goodies {

namespace {
// Wrapping 32-bit arithmetic, so the table updates never hit signed overflow.
std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
}  // namespace

Random::Random(std::int32_t seed) : seed_(seed) {
    const std::int32_t t = seed == INT32_MIN ? MBIG : std::abs(seed);
    std::int32_t mj = Sub(MSEED, t);
    seedArray_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1, ii = 21; i < 55; ++i, ii = ii + 21 >= 55 ? ii + 21 - 55 : ii + 21) {
        seedArray_[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0)
            mk = Sub(mk, -MBIG);
        mj = seedArray_[ii];
    }
    // Four passes of seedArray_[i] -= seedArray_[1 + (i + 30) % 55], in place and in order;
    // the index wraps at i = 25, so each pass is plain loops (a reseed happens on every floor,
    // shop and run). Up to i = 48 a square reads one the pass has not written, so those loops
    // have no order within them; from i = 49 it reads one written earlier in the pass.
    const auto mix = [this](int i, int j) {
        std::int32_t value = Sub(seedArray_[i], seedArray_[j]);
        if (value < 0)
            value = Sub(value, -MBIG);
        seedArray_[i] = value;
    };
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 25; ++i)
            mix(i, i + 31);
        for (int i = 25; i < 49; ++i)
            mix(i, i - 24);
        for (int i = 49; i < 56; ++i)
            mix(i, i - 24);
    }
    inext_ = 0;
    inextp_ = 21;
}

std::int32_t Random::NextRaw() {
    if (++inext_ >= 56)
        inext_ = 1;
    if (++inextp_ >= 56)
        inextp_ = 1;
    std::int32_t r = Sub(seedArray_[inext_], seedArray_[inextp_]);
    if (r == MBIG)
        r = MBIG - 1;
    if (r < 0)
        r = Sub(r, -MBIG);
    seedArray_[inext_] = r;
    return r;
}

std::int32_t Random::Next(std::int32_t min, std::int32_t max) {
    const auto range = static_cast<std::int64_t>(max) - min;
    return static_cast<std::int32_t>(
        static_cast<std::int64_t>(Sample() * static_cast<double>(range)) + min);
}

}  // namespace goodies
