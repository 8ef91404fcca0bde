#include "game/data/asset_kinds.h"

#include "core/dungeon.h"
#include "core/piece.h"
#include "game/data/dungeon_assets.h"
#include "game/data/piece_assets.h"

namespace marchbrute {

void RegisterAssetKinds(AssetDatabase& database) {
    database.RegisterKind(PieceAssetKind());
    database.RegisterKind(DungeonAssetKind());
}

AssetDatabase LoadGameData(const std::filesystem::path& dataFolder,
                           const AssetDatabase::PhraseCheck& hasPhrase) {
    AssetDatabase database;
    RegisterAssetKinds(database);
    database.LoadFolder(dataFolder, hasPhrase);
    return database;
}

}  // namespace marchbrute
