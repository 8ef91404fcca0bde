#pragma once

namespace marchbrute::engine {
// The application's version string, as the build stamps it.
const char* ApplicationVersion();
}  // namespace marchbrute::engine
