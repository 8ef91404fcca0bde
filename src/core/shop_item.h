#pragma once

#include <cstdint>
#include <string>

#include "core/unit.h"
#include "core/upgrade.h"
#include "goodies/event.h"

namespace marchbrute::core {

class Card;
class ShopManager;
class TextBuilder;

// What a shop item is paid with.
enum class CostUnit : std::int32_t { Gold = 0, Life = 1 };

// Something for sale, standing on a square of the shop. Its `IsVulnerable` flag means that the
// hero can afford it, so move generation only offers affordable items; the flag follows the
// hero's purse. Playing a shopping card onto the item buys it. Items are pooled by the shop
// manager and given a new price by `Initialize`.
class ShopItem : public Unit {
  public:
    explicit ShopItem(GameContext& game) : Unit(game) {}

    std::string Id() const override { return IdText; }
    bool IsWard() const override;
    // Buying the item: attacking it is the purchase.
    void GetAttacked(goodies::Vector2Int direction, bool isDirectHit) override;
    // The common payment; the kinds add what the item gives.
    void GetDamaged(goodies::Vector2Int direction) override;

    void Initialize(ShopManager& shopManager, int cost, CostUnit unit);
    void EvaluateAffordability();
    void SetAffordability(bool isAffordable);
    bool IsAffordable() const { return IsVulnerable; }
    // Takes the item off the board unbought.
    void Remove();
    // The item goes back to its pool: it stops following the purse of the hero and lets go of
    // its square, so nothing of this shop reaches its next use.
    void LeaveShop();
    void AppendCostString(TextBuilder& text) const;

    // Left empty: an item is not an authored thing.
    std::string IdText;
    int Cost = 0;
    // Named apart from the base class.
    CostUnit PriceUnit = CostUnit::Gold;

    goodies::OwnedEvent<ShopItem> BecameAffordable;
    goodies::OwnedEvent<ShopItem> BecameUnaffordable;
    goodies::OwnedEvent<ShopItem> GotRemoved;

  protected:
    ShopManager* shopManager = nullptr;

  private:
    goodies::Subscriptions purseSubscriptions_;
};

// An extra life: raises both lives and maximum lives, and the price of the next one.
class LifeItem final : public ShopItem {
  public:
    using ShopItem::ShopItem;
    void GetDamaged(goodies::Vector2Int direction) override;
    std::string BuildTooltip() override;
};

// An upgrade for one card of the hero's deck list.
class UpgradeItem final : public ShopItem {
  public:
    using ShopItem::ShopItem;
    void GetDamaged(goodies::Vector2Int direction) override;
    std::string BuildTooltip() override;

    // The card the offer is for, and what it gives that card.
    Card* ItemCard = nullptr;
    core::Upgrade ItemUpgrade = core::Upgrade::Shield;
};

}  // namespace marchbrute::core
