#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "core/upgrade.h"
#include "goodies/event.h"
#include "goodies/pool.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class Card;
class GameContext;
class LifeItem;
class ShopItem;
class Tile;
class UpgradeItem;

// Fills the shop after every ordinary floor: up to five upgrade offers for cards of the hero's
// deck and one extra life, on the squares beside the centre column (the hero's path from the
// entrance to the stairs stays free). It keeps the rising price of lives for the whole run.
// Created once per scene; the items are pooled and live as long as the manager.
class ShopManager {
  public:
    static constexpr int baseLifeCost = 5;
    static constexpr int lifeCostIncrease = 2;

    explicit ShopManager(GameContext& game);
    ShopManager(const ShopManager&) = delete;
    ShopManager& operator=(const ShopManager&) = delete;
    ~ShopManager();

    // Draws every choice from the gameplay generator, so a continued shop has the same stock.
    goodies::Sequence SpawnItems();
    void ClearItems();
    LifeItem& SpawnLife(Tile& tile);
    UpgradeItem& SpawnUpgrade(Card& card, Upgrade upgrade, Tile& tile);
    void RemoveLife(LifeItem& item);
    void RemoveUpgrade(UpgradeItem& item);
    void IncreaseLifeCost() { lifeCost += lifeCostIncrease; }

    // The (minimum, maximum) price of an upgrade offer before the chain surcharge.
    static std::pair<int, int> UpgradeCost(Upgrade upgrade);

    // The items in the shop, in spawn order.
    const std::vector<ShopItem*>& Items() const { return items_; }
    const std::array<goodies::Vector2Int, 8>& ItemPositions() const { return itemPositions_; }

    int lifeCost = baseLifeCost;

    goodies::OwnedEvent<ShopManager, LifeItem&> SpawnedLifeItem;
    goodies::OwnedEvent<ShopManager, LifeItem&> RemovedLifeItem;
    goodies::OwnedEvent<ShopManager, UpgradeItem&> SpawnedUpgradeItem;
    goodies::OwnedEvent<ShopManager, UpgradeItem&> RemovedUpgradeItem;

  private:
    template <typename Item>
    Item& Take(std::vector<std::unique_ptr<Item>>& owned, goodies::Pool<Item>& pool);
    template <typename Item>
    void Release(Item& item, std::vector<std::unique_ptr<Item>>& owned, goodies::Pool<Item>& pool);

    GameContext& game_;
    // The squares offers stand on, in authored order.
    static constexpr std::array<goodies::Vector2Int, 8> authoredItemPositions{
        {{1, 4}, {0, 3}, {1, 2}, {0, 1}, {3, 4}, {4, 3}, {3, 2}, {4, 1}}};
    // Every shop shuffles the authored order afresh, so a shop is a function of its seed alone
    // and a continued shop puts its offers where the uninterrupted game did.
    std::array<goodies::Vector2Int, 8> itemPositions_ = authoredItemPositions;
    goodies::Pool<LifeItem> lifePool_;
    goodies::Pool<UpgradeItem> upgradePool_;
    std::vector<std::unique_ptr<LifeItem>> lifeItems_;
    std::vector<std::unique_ptr<UpgradeItem>> upgradeItems_;
    std::vector<ShopItem*> items_;
};

}  // namespace marchbrute::core
