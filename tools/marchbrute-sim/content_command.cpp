/*
 * Turns the authored content into one line of JSON on stdout. Content parses the options, loads
 * the data and hands it to ContentJson, which joins one IdList per category. Usage text and load
 * errors go to stderr, so stdout carries nothing but the JSON.
 */
#include "content_command.h"
#include "data_folder.h"

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "core/traits/trait.h"
#include "game/data/asset_load_error.h"
#include "game/data/game_content.h"

namespace marchbrute::sim {

namespace {

constexpr std::string_view ContentUsage =
    "usage: marchbrute-sim content [--data DIR]\n"
    "  loads the authored data as the game does and prints the ids of the characters,\n"
    "  dungeons, enemy types, pieces and traits, in their authored order, as one JSON object.\n"
    "  DIR is the authored data folder (default: the source tree's assets/data).\n";

// Returns the exit code for malformed arguments, so a caller can report and leave in one return
// statement.
int Usage(std::string_view problem) {
    std::cerr << "marchbrute-sim content: " << problem << "\n" << ContentUsage;
    return 2;
}

template <typename List>
std::string IdList(const List& assets) {
    std::string text = "[";
    for (const auto* asset : assets) {
        // A size above 1 means an id already follows the bracket, so ids a and b give ["a", "b"]
        // and an empty list gives [].
        if (text.size() > 1)
            text += ", ";
        // dump() adds the quotes and escapes special characters in the id.
        text += nlohmann::json(asset->Id()).dump();
    }
    return text + "]";
}

}  // namespace

std::string ContentJson(const GameContent& content) {
    const AssetDatabase& assets = content.assets;
    return "{\"characters\": " + IdList(content.data.playerTypes) +
           ", \"dungeons\": " + IdList(content.data.dungeons) +
           ", \"enemyTypes\": " + IdList(assets.All<core::EnemyType>()) +
           ", \"pieces\": " + IdList(assets.All<core::Piece>()) +
           ", \"traits\": " + IdList(assets.All<core::Trait>()) + "}";
}

int Content(const std::vector<std::string_view>& args) {
    std::string dataFolder = DataFolder();
    // An even count guarantees that args[i + 1] exists in the loop below.
    if (args.size() % 2 != 0)
        return Usage("every option takes a value");
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (args[i] != "--data")
            return Usage("unknown option \"" + std::string(args[i]) + "\"");
        // When --data is repeated, the last value wins.
        dataFolder = std::string(args[i + 1]);
    }
    try {
        const GameContent content = LoadGameContent(dataFolder);
        // The whole text is built before anything is written, so a failed load prints no partial
        // JSON.
        const std::string json = ContentJson(content) + "\n";
        std::fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    } catch (const AssetLoadError& error) {
        std::cerr << "marchbrute-sim content: the game data in " << dataFolder
                  << " does not load.\n"
                  << error.what() << "\n";
        return 1;
    }
}

}  // namespace marchbrute::sim
