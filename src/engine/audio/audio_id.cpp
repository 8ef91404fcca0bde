/*
 * Reads and writes audio ids as dashed hexadecimal text. Parse answers wrong lengths, braces,
 * dashes or digits with nullopt, and what ToString writes, Parse reads back to the same value.
 */
#include "engine/audio/audio_id.h"

#include <fmt/format.h>

namespace marchbrute::engine {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<AudioId> AudioId::Parse(std::string_view text) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}')
            return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36)
        return std::nullopt;
    AudioId id;
    int digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
            continue;
        }
        const int value = HexValue(c);
        if (value < 0)
            return std::nullopt;
        // The 32 digits go in from the most significant end: the first 16 shift up through high
        // and the rest through low. The two digits a5 leave a half holding 10 * 16 + 5 = 165.
        auto& half = digits < 16 ? id.high : id.low;
        half = (half << 4) | static_cast<std::uint64_t>(value);
        ++digits;
    }
    return id;
}

std::string AudioId::ToString() const {
    return fmt::format("{{{:08x}-{:04x}-{:04x}-{:04x}-{:012x}}}", high >> 32, (high >> 16) & 0xffff,
                       high & 0xffff, low >> 48, low & 0xffffffffffffull);
}

}  // namespace marchbrute::engine
