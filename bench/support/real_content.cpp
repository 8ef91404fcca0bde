/*
 * Loads the game data on first use and looks things up in it. The free functions read the one
 * shared copy, while BenchContext searches the data it was constructed with. An unknown id ends
 * the process in RealDungeon, but gives null from the context's finders.
 */
#include "support/real_content.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/dungeon.h"
#include "core/player_type.h"
#include "game/data/asset_load_error.h"

namespace marchbrute::bench {

namespace {

GameContent LoadOrExit() {
    const std::string folder = std::string(MARCHBRUTE_SOURCE_ASSETS) + "/data";
    try {
        return LoadGameContent(folder);
    } catch (const AssetLoadError& error) {
        std::fprintf(stderr, "The game data in %s does not load:\n%s\n", folder.c_str(),
                     error.what());
        std::exit(1);
    }
}

[[noreturn]] void Missing(std::string_view kind, std::string_view id) {
    // A string view need not end in a null character, so its length is passed along, as the int
    // that the format expects.
    std::fprintf(stderr, "The game data has no %.*s \"%.*s\".\n", static_cast<int>(kind.size()),
                 kind.data(), static_cast<int>(id.size()), id.data());
    std::exit(1);
}

}  // namespace

const GameContent& RealContent() {
    // Initialised by the first call, even when threads race for it, and kept until the process
    // exits, so callers may hold on to the reference.
    static const GameContent content = LoadOrExit();
    return content;
}

std::vector<const core::Dungeon*> RealDungeons() {
    std::vector<const core::Dungeon*> dungeons;
    for (const core::Dungeon* dungeon : RealContent().data.dungeons) {
        if (!dungeon->isTutorial)
            dungeons.push_back(dungeon);
    }
    return dungeons;
}

const core::Dungeon& RealDungeon(std::string_view id) {
    for (const core::Dungeon* dungeon : RealContent().data.dungeons) {
        if (dungeon->Id() == id)
            return *dungeon;
    }
    Missing("dungeon", id);
}

std::string DungeonName(const core::Dungeon& dungeon) {
    // Cuts by length without comparing the prefix, so the id must start with it; an id shorter
    // than the prefix makes substr throw.
    return dungeon.Id().substr(core::Dungeon::IdPrefix.size());
}

// The context keeps a reference to the data for its finders, so the data must outlive it.
BenchContext::BenchContext(const goodies::Clock& clock, const GameData& data)
    : GameContext(clock), data_(data) {
    ward = data.ward;
    gauntletGate = data.gauntletGate;
    gauntletPillar = data.gauntletPillar;
}

const core::PlayerType* BenchContext::FindPlayerType(std::string_view id) const {
    for (const core::PlayerType* type : data_.playerTypes) {
        if (type->Id() == id)
            return type;
    }
    return nullptr;
}

const core::Dungeon* BenchContext::FindDungeon(std::string_view id) const {
    for (const core::Dungeon* dungeon : data_.dungeons) {
        if (dungeon->Id() == id)
            return dungeon;
    }
    return nullptr;
}

}  // namespace marchbrute::bench
