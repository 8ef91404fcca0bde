/*
 * Returns the build's MARCHBRUTE_VERSION macro as a C string.
 */
#include "engine/version.h"

namespace marchbrute::engine {
const char* ApplicationVersion() {
    return MARCHBRUTE_VERSION;
}
}  // namespace marchbrute::engine
