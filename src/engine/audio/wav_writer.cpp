/*
 * Writes float samples out as a WAV file: a 44-byte header whose sizes are worked out beforehand,
 * then the samples, converted in memory to 16-bit integers.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace marchbrute::engine {

namespace {

// Shifting the bytes out lowest first gives the little-endian order of WAV on any host.
void Put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels,
              int sampleRate) {
    std::ofstream out(path, std::ios::binary);
    if (!out || channels < 1 || sampleRate < 1)
        return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight-byte chunk head: 100 samples make 200 data bytes and
    // a size of 236.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, static_cast<std::uint32_t>(channels), 2);
    Put(out, static_cast<std::uint32_t>(sampleRate), 4);
    Put(out, static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    Put(out, static_cast<std::uint32_t>(channels * 2), 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, dataBytes, 4);
    // Little-endian 16-bit samples, written in one go.
    std::vector<char> data(static_cast<std::size_t>(dataBytes));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamping before rounding keeps the result within ±32767, so the 16-bit cast can't wrap;
        // 0.5 becomes 16383.5, rounds to 16384 and is stored as 00 40.
        const auto value = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f)));
        data[2 * i] = static_cast<char>(value & 0xff);
        data[2 * i + 1] = static_cast<char>(value >> 8);
    }
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

}  // namespace marchbrute::engine
