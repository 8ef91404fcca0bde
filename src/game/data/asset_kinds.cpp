/*
 * Decides which kinds of asset the game data may hold. Each builder returns an AssetKind<T> whose
 * T picks the store that RegisterKind makes, so without its line here a type has no store and
 * All<T> gives an empty span.
 */
#include "game/data/asset_kinds.h"

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/movement_rule.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "core/target_pattern.h"
#include "core/traits/trait.h"
#include "game/data/dungeon_assets.h"
#include "game/data/enemy_type_assets.h"
#include "game/data/movement_rule_assets.h"
#include "game/data/piece_assets.h"
#include "game/data/player_type_assets.h"
#include "game/data/target_pattern_assets.h"
#include "game/data/trait_assets.h"

namespace marchbrute {

void RegisterAssetKinds(AssetDatabase& database) {
    database.RegisterKind(PieceAssetKind());
    database.RegisterKind(PlayerTypeAssetKind());
    database.RegisterKind(DungeonAssetKind());
    database.RegisterKind(EnemyTypeAssetKind());
    database.RegisterKind(TraitAssetKind());
    database.RegisterKind(TargetPatternAssetKind());
    database.RegisterKind(MovementRuleAssetKind());
}

AssetDatabase LoadGameData(const std::filesystem::path& dataFolder,
                           const AssetDatabase::PhraseCheck& hasPhrase) {
    AssetDatabase database;
    RegisterAssetKinds(database);
    // A load error passes straight through and destroys the local database, so the caller gets a
    // fully loaded one or none.
    database.LoadFolder(dataFolder, hasPhrase);
    return database;
}

}  // namespace marchbrute
