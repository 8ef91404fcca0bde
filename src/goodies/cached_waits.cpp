#include "goodies/cached_waits.h"

#include <map>
#include <memory>

namespace goodies {

const goodies::WaitForSeconds& CachedWaits::WaitForSeconds(float seconds) {
    // Node-based, so references handed out stay valid as the map grows.
    static std::map<float, goodies::WaitForSeconds> waits;
    auto it = waits.find(seconds);
    if (it == waits.end())
        it = waits.emplace(seconds, goodies::WaitForSeconds(seconds)).first;
    return it->second;
}

const goodies::WaitForEndOfFrame& CachedWaits::WaitForEndOfFrame() {
    static const goodies::WaitForEndOfFrame wait;
    return wait;
}

}  // namespace goodies
