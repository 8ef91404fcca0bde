/*
 * Picks from the loaded assets what the game itself refers to by fixed id and puts the dungeons in
 * playing order. Missing or unsuitable picks are gathered in one fault list and thrown together at
 * the end, so an author sees them all in one run. The result holds plain pointers into the asset
 * database, which therefore has to outlive it.
 */
#include "game/data/game_content.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "game/data/asset_kinds.h"
#include "game/data/asset_load_error.h"
#include "game/data/player_type_assets.h"

namespace marchbrute {

namespace {

// The types the run flow spawns stand on squares the hero must be able to leave behind: as
// obstacles they never hold up a won floor and are cleared with it.
const core::EnemyType* FindRunFlowType(const AssetDatabase& assets, std::string_view id,
                                       std::string_view role, std::vector<AssetFault>& faults) {
    // An unsuitable type is still returned, and a missing one comes back as null. Either way a
    // fault has been added, so the caller must look at the fault list before using the pointer.
    const auto* type = assets.Find<core::EnemyType>(id);
    if (type == nullptr) {
        faults.push_back(
            {"enemies", "",
             fmt::format("the game needs \"{}\" ({}), which is not defined", id, role)});
    } else if (!type->isObstacle) {
        faults.push_back({"enemies", "",
                          fmt::format("\"{}\" ({}) must have \"isObstacle\": true, or a floor "
                                      "where it stands could never be won",
                                      id, role)});
    }
    return type;
}

}  // namespace

GameData GameDataFromAssets(const AssetDatabase& assets) {
    std::vector<AssetFault> faults;
    GameData data;
    data.playerTypes = PlayerTypesInGameOrder(assets);

    const auto* tutorial = assets.Find<core::Dungeon>(GameContent::TutorialId);
    if (tutorial == nullptr) {
        faults.push_back(
            {"dungeons", "",
             fmt::format("the game needs \"{}\", which is not defined", GameContent::TutorialId)});
    } else if (!tutorial->isTutorial) {
        faults.push_back(
            {"dungeons", "",
             fmt::format("\"{}\" must have \"isTutorial\": true", GameContent::TutorialId)});
    }
    const auto* first = assets.Find<core::Dungeon>(GameContent::FirstDungeonId);
    if (first == nullptr) {
        faults.push_back({"dungeons", "",
                          fmt::format("the game needs \"{}\" (the tutorial leads there), which "
                                      "is not defined",
                                      GameContent::FirstDungeonId)});
    }
    // Both are pushed even when null, which keeps the tutorial at index 0 and the first dungeon at
    // index 1. A null cannot get out, because its fault makes the function throw before returning.
    data.dungeons.push_back(tutorial);
    data.dungeons.push_back(first);
    // The two picks are skipped here so that neither appears twice. Authored as A, Caves, B,
    // Tutorial, the dungeons end up as Tutorial, Caves, A, B.
    for (const core::Dungeon* dungeon : assets.All<core::Dungeon>()) {
        if (dungeon != tutorial && dungeon != first)
            data.dungeons.push_back(dungeon);
    }

    data.ward =
        FindRunFlowType(assets, GameContent::WardId, "left behind by \"SpawnsWards\"", faults);
    data.gauntletGate =
        FindRunFlowType(assets, GameContent::GauntletGateId, "the victory floor's gate", faults);
    data.gauntletPillar = FindRunFlowType(assets, GameContent::GauntletPillarId,
                                          "the victory floor's pillars", faults);
    // This has to stay after the last lookup: throwing earlier would hide later faults, and
    // returning without it could hand out null picks.
    if (!faults.empty())
        throw AssetLoadError(std::move(faults));
    return data;
}

GameContent LoadGameContent(const std::filesystem::path& dataFolder,
                            const AssetDatabase::PhraseCheck& hasPhrase) {
    GameContent content;
    // The database is put in its place in the result before anything is picked, so the pointers
    // are taken from the stored database and not from a temporary one.
    content.assets = LoadGameData(dataFolder, hasPhrase);
    content.data = GameDataFromAssets(content.assets);
    return content;
}

}  // namespace marchbrute
