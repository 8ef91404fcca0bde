#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::core {
class Dungeon;
class PlayerType;
}  // namespace marchbrute::core

namespace marchbrute {

// A run's seed as the player sees it and shares it: a short text (digits, or any words) that
// stands for one 32-bit number. Every fresh gameplay seed of a run is drawn from a generator
// seeded with that number, so the same hero, dungeon, chain and seed give the same floors and
// shops on every machine. The number is derived from the text alone, never from the platform.
namespace RunSeed {

// The longest seed text a player may enter, in characters (not bytes).
inline constexpr std::size_t MaxLength = 24;

// The text without control characters and markup brackets ('<', '>'), with spaces trimmed at
// both ends and cut to MaxLength characters, never inside a character.
std::string Normalize(std::string_view text);
// The number a seed text stands for: a decimal number up to 4294967295 stands for itself
// (taken modulo 2^31, the generator's range); anything else is hashed byte by byte (FNV-1a
// over the UTF-8 text with ASCII letters lower-cased, so "Banana" and "banana" are one seed).
std::int32_t ToNumber(std::string_view text);
// A fresh seed text: a decimal number below one billion drawn from the general generator.
std::string Fresh();

// A calendar day in UTC, and its "yyyy-MM-dd" form (the form the files keep).
std::chrono::year_month_day Today();
std::string DateText(const std::chrono::year_month_day& date);

// The daily run of a day: the same for every player, from the date alone.
struct DailyRun {
    std::string date;
    std::string seed;
    const core::PlayerType* character = nullptr;
    const core::Dungeon* dungeon = nullptr;
    int chain = 0;
};

// The seed of a day's run: a decimal number below one billion mixed from the date.
std::string DailySeed(const std::chrono::year_month_day& date);
// The whole daily run: the seed above; the character, dungeon (never the tutorial, the first
// dungeon) and chain (0 to DailyMaxChain) picked from the date's mix among those given, in
// their order.
inline constexpr int DailyMaxChain = 3;
DailyRun Daily(const std::chrono::year_month_day& date,
               const std::vector<const core::PlayerType*>& characters,
               const std::vector<const core::Dungeon*>& dungeons);

}  // namespace RunSeed
}  // namespace marchbrute
