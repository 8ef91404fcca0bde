/*
 * Builds a floor's purse, shrinks it and hands it out, announcing each change by an event.
 * `pieces_` owns every piece made, while `floorLoot_` only points at those still on the table,
 * newest last. `PopLast` and `GatherLoot` both take from its back and leave the hero alone; gold
 * and lives are credited in `Gain`.
 */
#include "core/loot_manager.h"

#include <algorithm>
#include <cmath>

#include "core/dungeon.h"
#include "core/game_context.h"
#include "core/player.h"
#include "core/player_type.h"
#include "goodies/cached_waits.h"
#include "goodies/exact_cast.h"

namespace marchbrute::core {

LootManager::LootManager(GameContext& game) : game_(game) {}

LootManager::~LootManager() = default;

template <typename Piece>
Piece& LootManager::Make() {
    auto piece = std::make_unique<Piece>();
    // The reference is taken before the move empties `piece`; the object itself stays put when
    // `pieces_` grows.
    Piece& made = *piece;
    pieces_.push_back(std::move(piece));
    return made;
}

void LootManager::SpawnFloorLoot(const DungeonFloor& floor, int floorIndex) {
    if (!game_.IsFloorNormal())
        return;
    // The crystal goes in first, so it is the last piece a slow floor loses.
    SpawnLootCrystal();
    if (floor.isTutorial) {
        Gold = 10;
        GoldAmountCalculated.Raise();
        for (int index = 0; index < Gold; ++index)
            SpawnLootGold(index);
        return;
    }
    // Surplus mana pays half its value in gold, rounded half to even.
    const int fromMana = static_cast<int>(std::nearbyint(floor.extraMana * 0.5f));
    const int enemies = static_cast<int>(floor.Enemies().size());
    // On floor index 4 with 5 surplus mana and 3 enemies, 2.5 rounds to 2 and the purse is 4 + 2 -
    // 3 + 13 = 16.
    Gold = std::max(MinGold, floorIndex + fromMana - enemies + BaseGold);
    GoldAmountCalculated.Raise();
    const Player* player = game_.GetPlayer();
    const bool crystals =
        player != nullptr && player->Type().HasRule(PlayerRule::TurnGoldIntoCrystals);
    for (int index = 0; index < Gold; ++index) {
        // Every third piece becomes a crystal: of 16, indices 2, 5, 8, 11 and 14 do, while `Gold`
        // stays 16.
        if (crystals && (index + 1) % 3 == 0) {
            SpawnLootCrystal();
        } else {
            SpawnLootGold(index);
        }
    }
}

void LootManager::SpawnLootGold(int index) {
    auto& gold = Make<core::Gold>();
    floorLoot_.push_back(&gold);
    SpawnedLootGold.Raise(gold, index);
}

void LootManager::SpawnLootCrystal() {
    auto& crystal = Make<Crystal>();
    floorLoot_.push_back(&crystal);
    SpawnedLootCrystal.Raise(crystal);
}

void LootManager::PopLast() {
    if (floorLoot_.empty())
        return;
    const LootPiece* piece = floorLoot_.back();
    floorLoot_.pop_back();
    PoppedPiece.Raise(*piece);
}

goodies::Sequence LootManager::GatherLoot() {
    while (!floorLoot_.empty()) {
        co_await goodies::CachedWaits::WaitForSeconds(0.1f);
        // The purse may have been emptied during the wait, and `back` on an empty vector is
        // undefined.
        if (floorLoot_.empty())
            break;
        const LootPiece* piece = floorLoot_.back();
        floorLoot_.pop_back();
        GatheredPiece.Raise(*piece);
    }
}

void LootManager::SpawnAndGatherBoardGold(Tile& tile) {
    // This piece never enters `floorLoot_`, so `PopLast` cannot take it.
    auto& gold = Make<core::Gold>();
    SpawnedBoardGold.Raise(gold, tile);
    GatheredPiece.Raise(gold);
}

void LootManager::Gain(const LootPiece* piece) {
    Player* player = game_.GetPlayer();
    if (piece == nullptr || player == nullptr)
        return;
    if (goodies::ExactCast<const core::Gold>(piece) != nullptr) {
        player->GainGold(1);
    } else if (goodies::ExactCast<const Crystal>(piece) != nullptr) {
        // At full lives a crystal gives nothing.
        player->GainLife();
    }
}

int LootManager::FloorLootGoldCount() const {
    return static_cast<int>(std::count_if(floorLoot_.begin(), floorLoot_.end(), [](auto* piece) {
        // The class needs its `core::` prefix here because the member `Gold` hides its name.
        return dynamic_cast<const core::Gold*>(piece) != nullptr;
    }));
}

int LootManager::FloorLootCrystalCount() const {
    return static_cast<int>(std::count_if(floorLoot_.begin(), floorLoot_.end(), [](auto* piece) {
        return dynamic_cast<const Crystal*>(piece) != nullptr;
    }));
}

}  // namespace marchbrute::core
