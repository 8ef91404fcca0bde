/*
 * Stocks the shop and takes items back into their pools. SpawnItems shuffles squares and cards,
 * then hands each pick to SpawnUpgrade and ends with SpawnLife; both take an item from a pool,
 * price it, announce it and place it. Two lists must stay in step: a typed list owns each item on
 * sale, while items_ keeps plain pointers in spawn order. Removal runs through Release, which
 * updates both lists before the removal event is raised.
 */
#include "core/shop_manager.h"

#include <algorithm>

#include "core/board.h"
#include "core/card.h"
#include "core/game_context.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/shop_item.h"
#include "goodies/cached_waits.h"
#include "goodies/exact_cast.h"
#include "goodies/random_extensions.h"

namespace marchbrute::core {

using goodies::CachedWaits;
namespace RandomExtensions = goodies::RandomExtensions;

// The pool factories hold the game by reference, so the context has to outlive this manager.
ShopManager::ShopManager(GameContext& game)
    : game_(game),
      lifePool_([&game] { return std::make_unique<LifeItem>(game); }),
      upgradePool_([&game] { return std::make_unique<UpgradeItem>(game); }) {}

// Defined here because destroying the owned items needs their complete types, which the header
// only forward-declares.
ShopManager::~ShopManager() = default;

std::pair<int, int> ShopManager::UpgradeCost(Upgrade upgrade) {
    switch (upgrade) {
        case Upgrade::Cantrip:
            return {10, 10};
        case Upgrade::Shield:
        case Upgrade::DiagonalSplash:
        case Upgrade::OrthogonalSplash:
            return {6, 6};
        case Upgrade::Purify:
            return {8, 8};
    }
    return {0, 0};
}

// Without a player nothing is spawned, not even the life, and no random number is drawn. The waits
// let the items appear one after another.
goodies::Sequence ShopManager::SpawnItems() {
    Player* player = game_.GetPlayer();
    if (player == nullptr)
        co_return;
    goodies::Random& random = game_.GameplayRandom();
    Board& board = game_.GetBoard();
    const PlayerType& type = player->Type();

    itemPositions_ = authoredItemPositions;
    RandomExtensions::Shuffle(itemPositions_, random);
    std::vector<Card*> eligible;
    eligible.reserve(player->Deck.size());
    for (Card* card : player->Deck) {
        // A card qualifies while it has fewer upgrades than the pool has entries: with a pool of
        // five, a card with four can still get an offer.
        if (card->UpgradeCount() < static_cast<int>(type.UpgradePool.size()))
            eligible.push_back(card);
    }
    RandomExtensions::Shuffle(eligible, random);

    // Offers use positions 0 to picks - 1 and the life uses position picks. Two eligible cards put
    // the life at index 2; the full five put it at index 5, still inside the eight squares.
    const std::size_t picks = std::min<std::size_t>(5, eligible.size());
    std::vector<Upgrade> missing;
    missing.reserve(type.UpgradePool.size());
    for (std::size_t i = 0; i < picks; ++i) {
        Card* card = eligible[i];
        Tile& tile = board[itemPositions_[i]];
        missing.clear();
        for (const Upgrade upgrade : type.UpgradePool) {
            if (!card->HasUpgrade(upgrade))
                missing.push_back(upgrade);
        }
        // Only a pool that lists an upgrade twice leaves an eligible card with nothing new.
        if (missing.empty())
            continue;
        // This draw alternates with the price draw in SpawnUpgrade, card by card, so reordering
        // either changes the stock a given seed produces.
        const Upgrade upgrade = RandomExtensions::RandomElement(missing, random);
        co_await CachedWaits::WaitForSeconds(0.1f);
        SpawnUpgrade(*card, upgrade, tile);
    }
    co_await CachedWaits::WaitForSeconds(0.1f);
    SpawnLife(board[itemPositions_[picks]]);
}

template <typename Item>
Item& ShopManager::Take(std::vector<std::unique_ptr<Item>>& owned, goodies::Pool<Item>& pool) {
    owned.push_back(pool.Pop());
    return *owned.back();
}

template <typename Item>
void ShopManager::Release(Item& item, std::vector<std::unique_ptr<Item>>& owned,
                          goodies::Pool<Item>& pool) {
    // The plain pointer goes first, so Items() no longer lists the item when LeaveShop runs.
    std::erase(items_, static_cast<ShopItem*>(&item));
    item.LeaveShop();
    auto it = std::find_if(owned.begin(), owned.end(),
                           [&](const auto& entry) { return entry.get() == &item; });
    // An item that is not in the owning list is not pushed, so the pool cannot receive the same
    // item twice.
    if (it == owned.end())
        return;
    pool.Push(std::move(*it));
    owned.erase(it);
}

UpgradeItem& ShopManager::SpawnUpgrade(Card& card, Upgrade upgrade, Tile& tile) {
    const auto [minimum, maximum] = UpgradeCost(upgrade);
    // One draw, even though every price pair has equal ends.
    int price = RandomExtensions::RangeInclusive(game_.GameplayRandom(), minimum, maximum);
    // From chain level 4 on, every offer costs one more: Purify goes from 8 to 9.
    if (game_.ChainLevel >= 4)
        ++price;
    UpgradeItem& item = Take(upgradeItems_, upgradePool_);
    item.ItemCard = &card;
    item.ItemUpgrade = upgrade;
    item.Initialize(*this, price, CostUnit::Gold);
    // Listeners get the item already priced but not yet placed, and anything they subscribe to on
    // it is in place before affordability is evaluated.
    SpawnedUpgradeItem.Raise(item);
    item.EvaluateAffordability();
    item.Place(tile);
    items_.push_back(&item);
    return item;
}

LifeItem& ShopManager::SpawnLife(Tile& tile) {
    LifeItem& item = Take(lifeItems_, lifePool_);
    item.Initialize(*this, lifeCost, CostUnit::Gold);
    SpawnedLifeItem.Raise(item);
    item.EvaluateAffordability();
    item.Place(tile);
    items_.push_back(&item);
    return item;
}

void ShopManager::RemoveLife(LifeItem& item) {
    Release(item, lifeItems_, lifePool_);
    // The reference is still usable here because Release moved the item into the pool instead of
    // destroying it.
    RemovedLifeItem.Raise(item);
}

void ShopManager::RemoveUpgrade(UpgradeItem& item) {
    Release(item, upgradeItems_, upgradePool_);
    RemovedUpgradeItem.Raise(item);
}

void ShopManager::ClearItems() {
    // Last to first; removal shrinks the list.
    while (!items_.empty()) {
        ShopItem* item = items_.back();
        item->Remove();
        if (auto* life = goodies::ExactCast<LifeItem>(item)) {
            RemoveLife(*life);
        } else if (auto* offer = goodies::ExactCast<UpgradeItem>(item)) {
            RemoveUpgrade(*offer);
        } else {
            // Any other kind has no pool here; dropping its pointer is what lets the loop end.
            items_.pop_back();
        }
    }
}

}  // namespace marchbrute::core
