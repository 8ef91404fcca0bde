/*
 * Turns the floor command's option pairs into one generated dungeon floor, printed as a single
 * JSON line. Arguments are parsed and range-checked first, then the data folder is loaded and the
 * dungeon looked up, and only then is a game context built, seeded and handed to the dungeon. Each
 * step returns early with its exit code when it fails. Problems go to stderr and the JSON to
 * stdout, so the output can be piped or compared as it is.
 */
#include "floor_command.h"
#include "data_folder.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "game/data/asset_kinds.h"
#include "game/data/asset_load_error.h"
#include "goodies/clock.h"

namespace marchbrute::sim {

namespace {

// The chain limit is written out by hand here, while the check in Floor uses MaxChainLevel, so the
// two have to change together.
constexpr std::string_view FloorUsage =
    "usage: marchbrute-sim floor --dungeon ID --floor N --chain C --seed S [--data DIR]\n"
    "  prints the layout the dungeon generates for floor N (0 is the first; N >= the floor\n"
    "  count is a gauntlet floor) at chain C (0 to 10) from seed S, as one JSON object.\n"
    "  DIR is the authored data folder (default: the source tree's assets/data).\n";

// Accepts the text only if the whole of it is a number that fits T: "12" gives 12, while "12x"
// stops before the end and gives nullopt, as do empty text, a leading space or plus sign, and an
// overflow.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Returns the exit code for malformed arguments, so that a caller can report and leave in one
// statement.
int Usage(std::string_view problem) {
    std::cerr << "marchbrute-sim floor: " << problem << "\n" << FloorUsage;
    return 2;
}

// The JSON library adds the surrounding quotes and escapes quotes, backslashes and control
// characters, so an id can go into the format strings as it is.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump();
}

}  // namespace

std::string FloorJson(const core::Dungeon& dungeon, const core::DungeonFloor& floor, int floorIndex,
                      int chain, std::int32_t seed) {
    std::string enemies;
    for (int x = 0; x < core::DungeonFloor::Width; ++x) {
        for (int y = 0; y < core::DungeonFloor::Height; ++y) {
            const core::EnemyType* type = floor(x, y);
            if (type == nullptr)
                continue;
            // The separator goes before an entry, and is empty while nothing has been written:
            // enemies at (0, 1) and (2, 0) get "" and ", ", so no comma trails. An enemy counts as
            // champion when its square carries an extra immune trait.
            enemies += fmt::format("{}{{\"x\": {}, \"y\": {}, \"type\": {}, \"champion\": {}}}",
                                   enemies.empty() ? "" : ", ", x, y, Quoted(type->Id()),
                                   floor.ExtraImmuneTrait(x, y) != nullptr);
        }
    }
    // The shortest text that reads back as the same float, so the output is stable.
    return fmt::format(
        "{{\"dungeon\": {}, \"floor\": {}, \"chain\": {}, \"seed\": {}, \"extraMana\": {}, "
        "\"isGauntlet\": {}, \"gauntletLevel\": {}, \"enemies\": [{}]}}",
        Quoted(dungeon.Id()), floorIndex, chain, seed, floor.extraMana, floor.isGauntlet,
        floor.gauntletLevel, enemies);
}

int Floor(const std::vector<std::string_view>& args) {
    std::optional<std::string_view> dungeonId;
    std::optional<int> floorIndex;
    std::optional<int> chain;
    std::optional<std::int32_t> seed;
    std::string dataFolder = DataFolder();
    // With an even count, args[i + 1] exists for every i the loop visits. A repeated option
    // overwrites the earlier value.
    if (args.size() % 2 != 0)
        return Usage("every option takes a value");
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const auto option = args[i];
        const auto value = args[i + 1];
        if (option == "--dungeon") {
            dungeonId = value;
        } else if (option == "--floor") {
            // Text such as "-1" parses and is then refused by the range check. There is no upper
            // limit, since indexes from the floor count on are gauntlet floors.
            floorIndex = ParseNumber<int>(value);
            if (!floorIndex || *floorIndex < 0)
                return Usage(fmt::format("--floor takes a floor index from 0, not \"{}\"", value));
        } else if (option == "--chain") {
            chain = ParseNumber<int>(value);
            if (!chain || *chain < 0 || *chain > core::GameContext::MaxChainLevel) {
                return Usage(fmt::format("--chain takes a chain level from 0 to {}, not \"{}\"",
                                         core::GameContext::MaxChainLevel, value));
            }
        } else if (option == "--seed") {
            seed = ParseNumber<std::int32_t>(value);
            if (!seed)
                return Usage(fmt::format("--seed takes a 32-bit integer, not \"{}\"", value));
        } else if (option == "--data") {
            dataFolder = std::string(value);
        } else {
            return Usage(fmt::format("unknown option \"{}\"", option));
        }
    }
    // Tests whether each option was given, not its value, so floor 0, chain 0 and seed 0 pass.
    if (!dungeonId || !floorIndex || !chain || !seed)
        return Usage("--dungeon, --floor, --chain and --seed are all needed");

    AssetDatabase data;
    try {
        data = LoadGameData(dataFolder);
    } catch (const AssetLoadError& error) {
        std::cerr << "marchbrute-sim floor: the game data in " << dataFolder << " does not load.\n"
                  << error.what() << "\n";
        return 1;
    }
    const auto* dungeon = data.Find<core::Dungeon>(*dungeonId);
    if (dungeon == nullptr) {
        std::cerr << "marchbrute-sim floor: no dungeon \"" << *dungeonId << "\" in " << dataFolder
                  << ". Dungeons:";
        for (const core::Dungeon* known : data.All<core::Dungeon>())
            std::cerr << " " << known->Id();
        std::cerr << "\n";
        return 1;
    }

    // Exactly as the floor start does it: the game's generator seeded with S, then the floor.
    goodies::ManualClock clock;
    core::GameContext game(clock);
    // GetFloor takes no chain or seed of its own, so both must be set on the context before the
    // call.
    game.ChainLevel = *chain;
    game.RefreshRandom(*seed);
    const core::DungeonFloor floor = dungeon->GetFloor(*floorIndex, game);
    const std::string json = FloorJson(*dungeon, floor, *floorIndex, *chain, *seed) + "\n";
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
}

}  // namespace marchbrute::sim
