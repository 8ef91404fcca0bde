#pragma once

#include <memory>
#include <vector>

#include "goodies/event.h"
#include "goodies/sequence.h"

namespace marchbrute::core {

class DungeonFloor;
class GameContext;
class Tile;

// A piece of loot; used only for its identity (the views key their pictures by it).
class LootPiece {
  public:
    virtual ~LootPiece() = default;
};

// Worth one gold.
class Gold final : public LootPiece {};

// Worth one life, up to the maximum.
class Crystal final : public LootPiece {};

// The loot of the floors: every ordinary floor puts a purse on the table (a crystal at the
// bottom, then gold pieces) that loses its newest piece after every full turn, and whatever is
// left is gathered into the hero's gold and lives when the shopping phase begins. Enemies a
// floor starts with also drop one gold piece each when they die. Created once per scene.
//
// The manager owns every piece it made until it is destroyed, so a piece announced to the
// views stays valid while they animate it.
class LootManager {
  public:
    static constexpr int MinGold = 3;
    static constexpr int BaseGold = 13;

    explicit LootManager(GameContext& game);
    LootManager(const LootManager&) = delete;
    LootManager& operator=(const LootManager&) = delete;
    ~LootManager();

    void SpawnFloorLoot(const DungeonFloor& floor, int floorIndex);
    // The newest uncollected piece vanishes, if there is one.
    void PopLast();
    // Hands the purse to the views piece by piece, newest first; they credit each with Gain.
    goodies::Sequence GatherLoot();
    // A dying enemy's gold: shown on its square and gathered at once.
    void SpawnAndGatherBoardGold(Tile& tile);
    // Credits one gathered piece to the hero.
    void Gain(const LootPiece* piece);
    void SpawnLootGold(int index);
    void SpawnLootCrystal();

    // The current floor's purse, bottom first.
    const std::vector<LootPiece*>& FloorLoot() const { return floorLoot_; }
    int FloorLootGoldCount() const;
    int FloorLootCrystalCount() const;
    // The gold pieces computed for the current floor, before any became crystals.
    int Gold = 0;

    goodies::OwnedEvent<LootManager> GoldAmountCalculated;
    goodies::OwnedEvent<LootManager, const core::Gold&, int> SpawnedLootGold;
    goodies::OwnedEvent<LootManager, const Crystal&> SpawnedLootCrystal;
    goodies::OwnedEvent<LootManager, const core::Gold&, Tile&> SpawnedBoardGold;
    goodies::OwnedEvent<LootManager, const LootPiece&> PoppedPiece;
    goodies::OwnedEvent<LootManager, const LootPiece&> GatheredPiece;

  private:
    template <typename Piece>
    Piece& Make();

    GameContext& game_;
    std::vector<LootPiece*> floorLoot_;
    std::vector<std::unique_ptr<LootPiece>> pieces_;
};

}  // namespace marchbrute::core
