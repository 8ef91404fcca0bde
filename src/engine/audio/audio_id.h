#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marchbrute::engine {

// The 128-bit identifier of an audio event, bus or volume control, written in the braced text
// form "{9766a596-b301-4f94-8248-ecb9ca62aa05}". Parsing also takes the bare form and either
// letter case; ToString always gives the braced lower-case form. The zero id is "none".
struct AudioId {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    static std::optional<AudioId> Parse(std::string_view text);
    std::string ToString() const;
    bool IsNone() const { return high == 0 && low == 0; }

    constexpr auto operator<=>(const AudioId&) const = default;
};

}  // namespace marchbrute::engine

template <>
struct std::hash<marchbrute::engine::AudioId> {
    std::size_t operator()(const marchbrute::engine::AudioId& id) const noexcept {
        return std::hash<std::uint64_t>{}(id.high ^ (id.low * 0x9e3779b97f4a7c15ull));
    }
};
