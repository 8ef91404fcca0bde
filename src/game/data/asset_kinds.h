#pragma once

#include <filesystem>

#include "game/data/asset_database.h"

namespace marchbrute {

// Registers every kind of authored asset the game has. Each new kind adds one line here.
void RegisterAssetKinds(AssetDatabase& database);

// The game's data at start-up: every kind registered, then every file under `dataFolder`
// ("assets/data") loaded and checked. Throws AssetLoadError naming each fault.
AssetDatabase LoadGameData(const std::filesystem::path& dataFolder,
                           const AssetDatabase::PhraseCheck& hasPhrase = {});

}  // namespace marchbrute
