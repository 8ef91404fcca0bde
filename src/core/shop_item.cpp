/*
 * Sells upgrades and extra lives as units on the board: hitting an item buys it. The hit ends in
 * GetDamaged, where each kind applies its effect and then calls the shared version, which charges
 * the price and leaves the tile; last, the shop manager is told to remove the item. Meanwhile the
 * hero's gold events keep IsVulnerable in step with what the hero can pay.
 */
#include "core/shop_item.h"

#include <string>

#include "core/card.h"
#include "core/game_context.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/shop_manager.h"
#include "core/strings.h"
#include "core/tile.h"
#include "goodies/localization.h"

namespace marchbrute::core {

bool ShopItem::IsWard() const {
    return IdText == Piece::wardId;
}

// Subscriptions from an earlier call are dropped first, so a repeated call doesn't evaluate twice
// per gold change. The affordability flag is not set here; it waits for a gold event or a separate
// EvaluateAffordability call.
void ShopItem::Initialize(ShopManager& manager, int cost, CostUnit unit) {
    shopManager = &manager;
    Cost = cost;
    PriceUnit = unit;
    isTooltipDirty = true;
    // The flag follows the purse of the hero of this run.
    purseSubscriptions_.Clear();
    if (Player* player = game.GetPlayer()) {
        purseSubscriptions_ += player->GainedGold.Subscribe([this] { EvaluateAffordability(); });
        purseSubscriptions_ += player->LostGold.Subscribe([this] { EvaluateAffordability(); });
    }
}

void ShopItem::EvaluateAffordability() {
    const Player* player = game.GetPlayer();
    if (player == nullptr)
        return;
    // A purchase paid in lives must never leave the hero without one.
    SetAffordability(PriceUnit == CostUnit::Gold ? player->Gold >= Cost : Cost < player->Lives);
}

void ShopItem::SetAffordability(bool isAffordable) {
    // The events mark changes only, so gold changes that leave the answer the same raise nothing.
    if (IsVulnerable == isAffordable)
        return;
    IsVulnerable = isAffordable;
    if (isAffordable) {
        BecameAffordable.Raise();
    } else {
        BecameUnaffordable.Raise();
    }
}

void ShopItem::GetAttacked(goodies::Vector2Int direction, bool /*isDirectHit*/) {
    GetDamaged(direction);
}

void ShopItem::GetDamaged(goodies::Vector2Int direction) {
    if (Player* player = game.GetPlayer()) {
        if (PriceUnit == CostUnit::Gold) {
            player->LoseGold(Cost);
        } else {
            // A price in lives is paid as single hits: a cost of 2 damages the hero twice.
            for (int i = 0; i < Cost; ++i)
                player->GetDamaged(direction);
        }
    }
    // PlayShopMove moves the hero onto the square only if no unit is left there after the hit.
    if (Tile* tile = GetTile())
        tile->GetExited(*this);
    Unit::GetDamaged(direction);
}

void ShopItem::Remove() {
    if (Tile* tile = GetTile())
        tile->GetExited(*this);
    GotRemoved.Raise();
}

// Unlike Remove, this raises no GotRemoved; it ends the gold callbacks, which capture this item,
// and drops its tile reference.
void ShopItem::LeaveShop() {
    purseSubscriptions_.Clear();
    if (Tile* tile = GetTile())
        tile->GetExited(*this);
    ForgetTile();
}

void ShopItem::AppendCostString(TextBuilder& text) const {
    auto& localization = goodies::Localization::Instance();
    if (PriceUnit == CostUnit::Gold)
        text.Append(
            localization.Get("Shop/BuyingInstructionGold", {{"COST", std::to_string(Cost)}}));
    text.Append(Strings::Spacer);
}

void LifeItem::GetDamaged(goodies::Vector2Int direction) {
    if (Player* player = game.GetPlayer())
        player->GainMaxLife();
    ShopItem::GetDamaged(direction);
    // The price was charged above, so the increase doesn't affect this purchase. The item must
    // outlive RemoveLife, since shopManager is read from it again afterwards.
    shopManager->RemoveLife(*this);
    shopManager->IncreaseLifeCost();
}

std::string LifeItem::BuildTooltip() {
    auto& localization = goodies::Localization::Instance();
    TextBuilder text;
    AppendCostString(text);
    text.Append(Strings::StyleH2).Append(localization.Get("Upgrade/Life"));
    text.Append(Strings::StyleEnd).AppendLine();
    text.Append(localization.Get("Upgrade/LifeDescription"));
    tooltipText = text.ToString();
    isTooltipDirty = false;
    return tooltipText;
}

void UpgradeItem::GetDamaged(goodies::Vector2Int direction) {
    if (Player* player = game.GetPlayer())
        player->InvokeBoughtUpgrade();
    // Without a card the purchase still charges its price and removes the item.
    if (ItemCard != nullptr)
        ItemCard->GainUpgrade(ItemUpgrade);
    ShopItem::GetDamaged(direction);
    shopManager->RemoveUpgrade(*this);
}

std::string UpgradeItem::BuildTooltip() {
    auto& localization = goodies::Localization::Instance();
    TextBuilder text;
    AppendCostString(text);
    goodies::Localization::TokenValues card;
    if (ItemCard != nullptr)
        card = {{"CARD_NAME", ItemCard->GetPiece().DisplayName()},
                {"INLINE_CARD", ItemCard->InlineRepresentation()}};
    text.Append(localization.Get("Shop/UpgradeInfo", card)).Append(Strings::Spacer);
    // An upgrade named X takes its title from Upgrade/X and its text from Upgrade/XDescription.
    const std::string key = "Upgrade/" + std::string(UpgradeName(ItemUpgrade));
    text.Append(Strings::StyleH2).Append(Strings::InlineIconByUpgrade(ItemUpgrade));
    text.Append(Strings::SpaceIfApplicable()).Append(localization.Get(key));
    text.Append(Strings::StyleEnd).AppendLine();
    text.Append(localization.Get(key + "Description"));
    tooltipText = text.ToString();
    isTooltipDirty = false;
    return tooltipText;
}

}  // namespace marchbrute::core
