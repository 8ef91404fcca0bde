#pragma once

#include <filesystem>
#include <string_view>

#include "game/data/asset_database.h"
#include "game/game.h"

namespace marchbrute {

// The authored data a game is made from: every asset, and the game's own picks from them (the
// characters in the game's order, the dungeons with the tutorial first, the enemy types the run
// flow spawns itself). The picks point into `assets`, so the two live and move together; the
// assets never change after loading.
struct GameContent {
    static constexpr std::string_view TutorialId = "Dungeon/Tutorial";
    static constexpr std::string_view FirstDungeonId = "Dungeon/Caves";
    static constexpr std::string_view WardId = "EnemyType/Ward";
    static constexpr std::string_view GauntletGateId = "EnemyType/GauntletGate";
    static constexpr std::string_view GauntletPillarId = "EnemyType/GauntletPillar";

    AssetDatabase assets;
    GameData data;
};

// The game's picks from loaded assets: the characters in the game's order (the default one
// first), the tutorial dungeon, then the caves, then the other dungeons in authored order, and
// the ward, gate and pillar types. Throws AssetLoadError when one of them is missing or cannot
// do its job (the ward, gate and pillars must be obstacles, or no floor holding one could be
// won).
GameData GameDataFromAssets(const AssetDatabase& assets);

// Everything at start-up: LoadGameData, then GameDataFromAssets. Throws AssetLoadError naming
// each fault.
GameContent LoadGameContent(const std::filesystem::path& dataFolder,
                            const AssetDatabase::PhraseCheck& hasPhrase = {});

}  // namespace marchbrute
