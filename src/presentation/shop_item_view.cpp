/*
 * Shows shop offers on the board and takes them away when they are bought or withdrawn. Each
 * kind's `Bind` stores its typed item and then runs the shared binding, which ties the price tag
 * and the item's events to the view. Either event ends in `OnGotDamaged`, which starts the shrink,
 * unbinds at once and only later hands the view to its pool through the kind's `ReturnToPool`. A
 * life also runs a heartbeat coroutine, stopped by a flag that the two share.
 */
#include "presentation/shop_item_view.h"

#include <algorithm>
#include <string>

#include "core/player.h"
#include "core/shop_item.h"
#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "game/game.h"
#include "goodies/cached_waits.h"
#include "goodies/random_extensions.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"
#include "presentation/shop_price_view.h"
#include "presentation/stat_bar_view.h"
#include "presentation/template_pool.h"
#include "presentation/views.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::NodeTweens;

// --- ShopItemView ----------------------------------------------------------------------------

ShopItemView::ShopItemView(std::string name, engine::SpriteLibrary& library, float size)
    : UnitView(std::move(name), library, size) {
    // The price hangs at the bottom of the square, over the shadow.
    price = AddChild<ShopPriceView>(library);
    price->SetAnchor({0.5f, 0});
    price->SetPivot({0.5f, 0});
    price->SetAnchoredPosition({6, 2});
    MakeClickThrough();
}

ShopItemView::~ShopItemView() {
    KillTweens();
}

void ShopItemView::Bind(Views& boundViews, core::ShopItem& item) {
    shopItem = &item;
    UnitView::Bind(boundViews, item);
    itemSubscriptions_.Clear();
    price->Bind(item);
    // A removal carries no direction, so zero stands for it and keeps the purchase cue silent.
    itemSubscriptions_ += item.GotRemoved.Subscribe([this] { OnGotDamaged({0, 0}); });
    itemSubscriptions_ += item.GotDamaged.Subscribe(
        [this](core::Unit&, goodies::Vector2Int direction) { OnGotDamaged(direction); });
}

void ShopItemView::Unbind() {
    itemSubscriptions_.Clear();
    price->Unbind();
    UnitView::Unbind();
    shopItem = nullptr;
}

void ShopItemView::Represent() {
    if (shopItem == nullptr)
        return;
    price->Represent();
}

void ShopItemView::OnGotDamaged(goodies::Vector2Int direction) {
    auto& tweens = Tweens::Global();
    KillTweens();
    tweens.Scale(this, NodeTweens::Scale(this), 0.0f, shrinkTime).SetEase(engine::Ease::InBack);
    // Virtual, so a life's heartbeat stops here too. The item is let go now, not at the clean-up,
    // so the view needs nothing from it while it shrinks.
    Unbind();
    // The shrink ends at 0.3 s, but the view stays out of the pool until 2 s, so no new item can
    // take it in between.
    tweens.DelayedCall(
        cleanUpDelay,
        [this] {
            SetActive(false);
            ReturnToPool();
        },
        this);
    if (direction != goodies::Vector2Int{0, 0})
        PlayCue(sfxUpgrade);
}

// --- LifeItemView ----------------------------------------------------------------------------

LifeItemView::LifeItemView(engine::SpriteLibrary& library, float size)
    : ShopItemView("LifeItemView", library, size) {
    image->SetSprite(library.Find("icons/heart"));
    image->SetSizeDelta({size * 0.56f, size * 0.56f});
    image->SetAnchoredPosition({0, size * 0.08f});
    MakeClickThrough();
}

// The coroutine may outlive the view; it holds its own reference to the flag and so can learn that
// the view is gone.
LifeItemView::~LifeItemView() {
    if (beating_)
        *beating_ = false;
}

void LifeItemView::Bind(Views& boundViews, core::LifeItem& item) {
    lifeItem = &item;
    ShopItemView::Bind(boundViews, item);
    // Every binding gets a fresh flag. Setting the old one back to true instead would revive a
    // loop still waiting out its pause, and two would beat at once.
    if (beating_)
        *beating_ = false;
    beating_ = std::make_shared<bool>(true);
    if (boundViews.game != nullptr)
        boundViews.game->StartSequence(Heartbeat(beating_));
}

void LifeItemView::Unbind() {
    if (beating_)
        *beating_ = false;
    ShopItemView::Unbind();
    lifeItem = nullptr;
}

void LifeItemView::Represent() {
    ShopItemView::Represent();
}

goodies::Sequence LifeItemView::Heartbeat(std::shared_ptr<bool> beating) {
    while (*beating) {
        const auto pick = static_cast<std::size_t>(goodies::RandomExtensions::GeneralRange(
            0, static_cast<int>(LifeView::beatDelays.size())));
        const core::Player* hero = views && views->game ? views->game->GetPlayer() : nullptr;
        // A drawn pause of 1.5 s becomes 3.5 s with three lives and stays 1.5 s with one, which is
        // also assumed when no hero is at hand.
        const float lives = static_cast<float>(hero != nullptr ? hero->Lives : 1);
        co_await goodies::CachedWaits::WaitForSeconds(
            std::max(0.0f, LifeView::beatDelays[pick] + lives - 1.0f));
        // The flag is read again before any member is touched, as the view may have been unbound
        // or destroyed during the wait.
        if (!*beating)
            co_return;
        // The heart beats for as long as it is offered: ambient animation.
        Tweens::Global()
            .Punch(image, NodeTweens::Scale(image), goodies::Vector2{-0.1f, 0.1f}, 1.0f, 3, 1.0f)
            .SetAmbient();
    }
}

void LifeItemView::ReturnToPool() {
    if (pool_ != nullptr)
        pool_->Push(this);
}

// --- UpgradeItemView -------------------------------------------------------------------------

UpgradeItemView::UpgradeItemView(engine::SpriteLibrary& library, float size)
    : ShopItemView("UpgradeItemView", library, size) {
    // The offered card, small, with the upgrade's icon over its top corner.
    cardView = AddChild<CardView>(library);
    cardView->SetPivot({0.5f, 0.5f});
    const float scale = (size * 0.68f) / CardView::Height;
    cardView->SetScale(scale);
    cardView->SetLocalPosition({-size * 0.08f, size * 0.1f});
    cardView->SetRaycastTarget(false);
    cardView->SetHandlesPointerEvents(false);
    image->SetAsLastSibling();
    image->SetSizeDelta({size * 0.36f, size * 0.36f});
    image->SetAnchoredPosition({size * 0.22f, size * 0.22f});
    // The base constructor did this before the card existed, so it is repeated with the card in
    // the tree.
    MakeClickThrough();
}

UpgradeItemView::~UpgradeItemView() = default;

void UpgradeItemView::Bind(Views& boundViews, core::UpgradeItem& item) {
    upgradeItem = &item;
    ShopItemView::Bind(boundViews, item);
}

void UpgradeItemView::Unbind() {
    ShopItemView::Unbind();
    upgradeItem = nullptr;
}

void UpgradeItemView::Represent() {
    if (upgradeItem == nullptr)
        return;
    if (upgradeItem->ItemCard != nullptr)
        cardView->Represent(*upgradeItem->ItemCard);
    image->SetSprite(UpgradeSprite(sprites, upgradeItem->ItemUpgrade));
    ShopItemView::Represent();
}

void UpgradeItemView::ReturnToPool() {
    if (pool_ != nullptr)
        pool_->Push(this);
}

}  // namespace marchbrute::presentation
