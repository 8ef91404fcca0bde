#pragma once

#include "goodies/sequence.h"

namespace goodies {

// Shared wait objects. Timed sequences pause very often (every blight hit, every animation
// step), so one immutable object per distinct duration keeps waiting free of allocations.
struct CachedWaits {
    // The shared wait for exactly this many seconds, created on first use.
    static const goodies::WaitForSeconds& WaitForSeconds(float seconds);
    static const goodies::WaitForEndOfFrame& WaitForEndOfFrame();
};

}  // namespace goodies
