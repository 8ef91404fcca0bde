#include "goodies/cached_waits.h"

#include <map>

namespace goodies {

const goodies::WaitForSeconds& CachedWaits::Remember(float seconds) {
    // Node-based, so references handed out stay valid as the map grows.
    static std::map<float, goodies::WaitForSeconds> waits;
    auto it = waits.find(seconds);
    if (it == waits.end())
        it = waits.emplace(seconds, goodies::WaitForSeconds(seconds)).first;
    const auto bits = std::bit_cast<std::uint32_t>(seconds);
    front_[SlotOf(bits)] = {bits, &it->second};
    return it->second;
}

const goodies::WaitForEndOfFrame& CachedWaits::WaitForEndOfFrame() {
    static const goodies::WaitForEndOfFrame wait;
    return wait;
}

}  // namespace goodies
