// Authored data as a modder may break it: one of the shipped data files replaced by the input
// (its first byte picks which). Loading must refuse it with a message or accept it, and data it
// accepts must generate every floor of every dungeon at every chain without a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/dungeon.h"
#include "core/game_context.h"
#include "game/data/asset_database.h"
#include "game/data/asset_kinds.h"
#include "game/data/asset_load_error.h"
#include "game/data/game_content.h"
#include "goodies/clock.h"
#include "goodies/log.h"

namespace {

const std::vector<marchbrute::AssetDocument>& AuthoredDocuments() {
    static const std::vector<marchbrute::AssetDocument> documents = [] {
        std::vector<marchbrute::AssetDocument> read;
        const std::filesystem::path folder =
            std::filesystem::path(MARCHBRUTE_SOURCE_ASSETS) / "data";
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
            if (!item.is_regular_file() || item.path().extension() != ".json")
                continue;
            std::ifstream stream(item.path(), std::ios::binary);
            std::ostringstream text;
            text << stream.rdbuf();
            read.push_back({item.path().lexically_relative(folder).generic_string(), text.str()});
        }
        // The order the seed corpus numbers the files in.
        std::sort(read.begin(), read.end(),
                  [](const auto& a, const auto& b) { return a.path < b.path; });
        return read;
    }();
    return documents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    goodies::Log::SetQuiet(true);
    if (size == 0)
        return 0;
    std::vector<marchbrute::AssetDocument> documents = AuthoredDocuments();
    if (documents.empty())
        __builtin_trap();
    documents[data[0] % documents.size()].text.assign(reinterpret_cast<const char*>(data + 1),
                                                      size - 1);
    marchbrute::AssetDatabase assets;
    marchbrute::RegisterAssetKinds(assets);
    marchbrute::GameData game;
    try {
        assets.LoadDocuments(std::move(documents));
        game = marchbrute::GameDataFromAssets(assets);
    } catch (const marchbrute::AssetLoadError&) {
        return 0;
    }

    goodies::ManualClock clock;
    marchbrute::core::GameContext context(clock);
    for (const marchbrute::core::Dungeon* dungeon : game.dungeons) {
        for (int chain = 0; chain <= marchbrute::core::GameContext::MaxChainLevel; chain += 5) {
            context.ChainLevel = chain;
            // Every authored floor and the first gauntlet levels (a third one repeats the boss).
            for (int index = 0; index < dungeon->FloorCount() + 3; ++index) {
                context.RefreshRandom(index * 31 + chain);
                (void)dungeon->GetFloor(index, context);
            }
        }
    }
    return 0;
}
