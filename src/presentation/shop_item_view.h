#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "goodies/event.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"
#include "presentation/unit_view.h"

namespace marchbrute::core {
class LifeItem;
class ShopItem;
class UpgradeItem;
}  // namespace marchbrute::core

namespace marchbrute::presentation {

class CardView;
class ShopPriceView;
template <typename View>
class TemplatePool;

// Something for sale standing on a square of the shop: its picture and its price, gold while
// the hero can afford it and red while not. Bought (stepped onto) or removed unbought, it
// shrinks away, with the purchase cue only for a purchase, and returns to its pool two seconds
// later.
//
// The kinds add their picture: a beating heart for a life, the offered card with the
// upgrade's icon for an upgrade. Views are pooled by the board view. Invariant: while bound,
// it follows the events of its item alone.
class ShopItemView : public UnitView {
  public:
    static constexpr std::string_view sfxUpgrade = "{f856c78a-59de-4d11-a8a6-94c932550fcc}";
    static constexpr float shrinkTime = 0.3f;
    static constexpr float cleanUpDelay = 2.0f;

    ShopItemView(std::string name, engine::SpriteLibrary& sprites, float size);
    ~ShopItemView() override;

    void Bind(Views& views, core::ShopItem& item);
    virtual void Unbind();
    // The price (only gold prices are shown: a price in lives is refused with an error).
    virtual void Represent();
    void OnGotDamaged(goodies::Vector2Int direction);

    ShopPriceView* Price() const { return price; }

  protected:
    virtual void ReturnToPool() = 0;

    core::ShopItem* shopItem = nullptr;
    ShopPriceView* price = nullptr;
    goodies::Subscriptions itemSubscriptions_;
};

// An extra life for sale: a heart that beats faster the fewer lives the hero has.
class LifeItemView final : public ShopItemView {
  public:
    LifeItemView(engine::SpriteLibrary& sprites, float size);
    ~LifeItemView() override;

    void SetPool(TemplatePool<LifeItemView>* pool) { pool_ = pool; }
    void Bind(Views& views, core::LifeItem& item);
    void Unbind() override;
    void Represent() override;

  private:
    void ReturnToPool() override;
    goodies::Sequence Heartbeat(std::shared_ptr<bool> beating);

    core::LifeItem* lifeItem = nullptr;
    TemplatePool<LifeItemView>* pool_ = nullptr;
    std::shared_ptr<bool> beating_;
};

// An upgrade for one card of the deck: the card as it stands, and the upgrade it would gain.
class UpgradeItemView final : public ShopItemView {
  public:
    UpgradeItemView(engine::SpriteLibrary& sprites, float size);
    ~UpgradeItemView() override;

    void SetPool(TemplatePool<UpgradeItemView>* pool) { pool_ = pool; }
    void Bind(Views& views, core::UpgradeItem& item);
    void Unbind() override;
    void Represent() override;

  private:
    void ReturnToPool() override;

    core::UpgradeItem* upgradeItem = nullptr;
    TemplatePool<UpgradeItemView>* pool_ = nullptr;
    CardView* cardView = nullptr;
};

}  // namespace marchbrute::presentation
