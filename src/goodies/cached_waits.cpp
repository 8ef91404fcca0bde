#include "goodies/cached_waits.h"

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>

namespace goodies {

const goodies::WaitForSeconds& CachedWaits::WaitForSeconds(float seconds) {
    // Node-based, so references handed out stay valid as the map grows.
    static std::map<float, goodies::WaitForSeconds> waits;
    // A direct-mapped front by the duration's bits: a game uses a few dozen durations, each
    // asked for again and again, so most look-ups end here without walking the map.
    struct Slot {
        std::uint32_t bits = 0;
        const goodies::WaitForSeconds* wait = nullptr;
    };
    static std::array<Slot, 64> front;
    const auto bits = std::bit_cast<std::uint32_t>(seconds);
    Slot& slot = front[(bits * 0x9E3779B1u) >> 26];
    if (slot.wait != nullptr && slot.bits == bits)
        return *slot.wait;
    auto it = waits.find(seconds);
    if (it == waits.end())
        it = waits.emplace(seconds, goodies::WaitForSeconds(seconds)).first;
    slot = {bits, &it->second};
    return it->second;
}

const goodies::WaitForEndOfFrame& CachedWaits::WaitForEndOfFrame() {
    static const goodies::WaitForEndOfFrame wait;
    return wait;
}

}  // namespace goodies
