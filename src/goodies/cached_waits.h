#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "goodies/sequence.h"

namespace goodies {

// Shared wait objects. Timed sequences pause very often (every blight hit, every animation
// step), so one immutable object per distinct duration keeps waiting free of allocations.
struct CachedWaits {
    // The shared wait for exactly this many seconds, created on first use.
    static const goodies::WaitForSeconds& WaitForSeconds(float seconds) {
        // A game uses a few dozen durations, each asked for again and again: most look-ups
        // end in the front, a direct-mapped table by the duration's bits.
        const auto bits = std::bit_cast<std::uint32_t>(seconds);
        const Slot& slot = front_[SlotOf(bits)];
        if (slot.wait != nullptr && slot.bits == bits)
            return *slot.wait;
        return Remember(seconds);
    }
    static const goodies::WaitForEndOfFrame& WaitForEndOfFrame();

  private:
    static constexpr int FrontBits = 6;
    static constexpr std::uint32_t SlotOf(std::uint32_t bits) {
        return (bits * 0x9E3779B1u) >> (32 - FrontBits);
    }
    // Empty while `wait` is null (the table starts zeroed).
    struct Slot {
        std::uint32_t bits;
        const goodies::WaitForSeconds* wait;
    };
    // Finds or makes the wait in the store of every duration asked for, and puts it in front.
    static const goodies::WaitForSeconds& Remember(float seconds);
    static inline std::array<Slot, std::size_t{1} << FrontBits> front_{};
};

}  // namespace goodies
