#pragma once

#include <string>
#include <vector>

namespace marchbrute::engine {

// Writes float samples (interleaved when there are several channels) as a 16-bit PCM WAV
// file, so that a synthesised cue can be inspected in any audio editor. False when the file
// can't be written.
bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels,
              int sampleRate);

}  // namespace marchbrute::engine
