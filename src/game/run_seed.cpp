/*
 * Turns seed texts into generator numbers and derives a day's run from its date. ToNumber cleans
 * its text with Normalize, then takes it as a decimal number or hashes it. Daily packs the date
 * into one integer and mixes it twice, once for the seed and once for the picks, in unsigned
 * arithmetic that wraps alike on each machine. Fresh and Today are the two that depend on outside
 * state, the random generator and the clock.
 */
#include "game/run_seed.h"

#include <fmt/format.h>

#include "goodies/random_extensions.h"

namespace marchbrute::RunSeed {

namespace {

// A 32-bit finaliser with good avalanche: every bit of the day changes about half the bits.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

std::uint32_t DayNumber(const std::chrono::year_month_day& date) {
    // 9 March 2024 becomes 20240309, so two different days do not share a number.
    return static_cast<std::uint32_t>(static_cast<int>(date.year()) * 10000 +
                                      static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
                                      static_cast<int>(static_cast<unsigned>(date.day())));
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string Normalize(std::string_view input) {
    // Control characters and the brackets of markup never belong to a seed: it is shown as
    // text wherever it appears.
    std::string kept;
    for (const char c : input)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && c != '<' && c != '>')
            kept += c;
    std::string_view text = kept;
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    // Counts UTF-8 characters while moving over bytes: a two-byte letter advances end by 2 but
    // characters by 1.
    std::size_t end = 0;
    std::size_t characters = 0;
    while (end < text.size() && characters < MaxLength) {
        ++end;
        // Continuation bytes belong to the character before them.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U)
            ++end;
        ++characters;
    }
    std::string result(text.substr(0, end));
    // The cut may fall right after an inner space, which would then trail.
    while (!result.empty() && IsSpace(result.back()))
        result.pop_back();
    return result;
}

std::int32_t ToNumber(std::string_view text) {
    const std::string seed = Normalize(text);
    // Ten digits are enough for 4294967295. A longer run of digits may wrap value, but isNumber is
    // already false, so it is hashed.
    bool isNumber = !seed.empty() && seed.size() <= 10;
    std::uint64_t value = 0;
    for (const char c : seed) {
        if (c < '0' || c > '9') {
            isNumber = false;
            break;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // 4294967295 gives 2147483647 and 2147483648 gives 0, while 4294967296 falls through to the
    // hash.
    if (isNumber && value <= 0xFFFFFFFFULL)
        return static_cast<std::int32_t>(value & 0x7FFFFFFFULL);
    // An empty seed skips the loop and gives 18652613.
    std::uint32_t hash = 2166136261U;
    for (char c : seed) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return static_cast<std::int32_t>(hash & 0x7FFFFFFFU);
}

std::string Fresh() {
    return std::to_string(goodies::RandomExtensions::GeneralRange(0, 1000000000));
}

std::chrono::year_month_day Today() {
    return std::chrono::year_month_day{
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

std::string DateText(const std::chrono::year_month_day& date) {
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

std::string DailySeed(const std::chrono::year_month_day& date) {
    // The constant differs from the one in Daily, so the seed and the picks come from separate
    // mixes.
    return std::to_string(Mix(DayNumber(date) ^ 0x5eed0000U) % 1000000000U);
}

DailyRun Daily(const std::chrono::year_month_day& date,
               const std::vector<const core::PlayerType*>& characters,
               const std::vector<const core::Dungeon*>& dungeons) {
    DailyRun run;
    run.date = DateText(date);
    run.seed = DailySeed(date);
    std::uint32_t pick = Mix(DayNumber(date) ^ 0xda170000U);
    if (!characters.empty()) {
        run.character = characters[pick % characters.size()];
        // Dividing removes the part already used, so the next choice does not repeat this
        // remainder: with 4 characters, a pick of 23 takes index 3 and leaves 5.
        pick /= static_cast<std::uint32_t>(characters.size());
    }
    if (dungeons.size() > 1) {
        // With 3 dungeons real is 2, so the index is 1 or 2. A lone dungeon is used even though it
        // is the first.
        const auto real = static_cast<std::uint32_t>(dungeons.size() - 1);
        run.dungeon = dungeons[1 + pick % real];
        pick /= real;
    } else if (!dungeons.empty()) {
        run.dungeon = dungeons.front();
    }
    run.chain = static_cast<int>(pick % (DailyMaxChain + 1));
    return run;
}

}  // namespace marchbrute::RunSeed
