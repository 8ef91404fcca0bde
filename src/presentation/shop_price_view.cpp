/*
 * Lays out a gold icon beside the cost and colours the cost by whether the hero can afford the
 * item. `Bind` only stores the item and follows its affordability events; `Represent` must be
 * called after it to fill in the text, the colour and the icon. Both the events and `Represent` go
 * through `TintCost`, the events with a short fade.
 */
#include "presentation/shop_price_view.h"

#include <stdexcept>
#include <string>

#include "core/shop_item.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "goodies/random_extensions.h"
#include "presentation/colors.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;

ShopPriceView::ShopPriceView(engine::SpriteLibrary& sprites) : Node("Price") {
    SetSizeDelta({96, 34});
    // Missing sprites are skipped, so the list can hold two, one or none; with none the icon gets
    // no sprite and `Represent` leaves it alone.
    for (const char* name : {"icons/gold", "icons/gold-coin"})
        if (const auto* sprite = sprites.Find(name))
            goldIcons.push_back(sprite);
    goldIcon = AddChild<Image>("GoldIcon", goldIcons.empty() ? nullptr : goldIcons.front());
    goldIcon->Place({0, 0.5f}, {0, 0}, {32, 32});
    goldIcon->SetPivot({0, 0.5f});
    goldIcon->SetPreserveAspect(true);
    goldCost = AddChild<Label>("GoldCost");
    goldCost->Place({0, 0.5f}, {36, 0}, {60, 34});
    goldCost->SetPivot({0, 0.5f});
    goldCost->SetFontSize(28);
    goldCost->SetBold(true);
    goldCost->SetWordWrap(false);
    goldCost->SetVerticalAlignment(Label::VerticalAlign::Middle);
    goldCost->SetColor(Colors::Gold);
}

ShopPriceView::~ShopPriceView() {
    GetTweens().KillTweensOf(goldCost);
}

void ShopPriceView::Bind(core::ShopItem& item) {
    // Binding again first drops the earlier item's handlers; otherwise both items would tint this
    // label.
    Unbind();
    shopItem = &item;
    subscriptions_ += item.BecameAffordable.Subscribe([this] { TintCost(true, true); });
    subscriptions_ += item.BecameUnaffordable.Subscribe([this] { TintCost(false, true); });
}

void ShopPriceView::Unbind() {
    subscriptions_.Clear();
    shopItem = nullptr;
}

void ShopPriceView::Represent() {
    if (!shopItem)
        return;
    if (shopItem->PriceUnit != core::CostUnit::Gold)
        throw std::out_of_range("ShopPriceView shows gold prices only");
    goldCost->SetText(std::to_string(shopItem->Cost));
    TintCost(shopItem->IsAffordable(), false);
    if (!goldIcons.empty())
        goldIcon->SetSprite(goodies::RandomExtensions::RandomElement(goldIcons));
}

void ShopPriceView::TintCost(bool affordable, bool animate) {
    const engine::Color color = affordable ? Colors::Gold : Colors::Red;
    auto& tweens = GetTweens();
    // Ends a fade still under way, so when affordability flips within 0.1 s the older colour
    // cannot win.
    tweens.KillTweensOf(goldCost);
    if (animate)
        tweens.Tint(goldCost, NodeTweens::Tint(goldCost), color, 0.1f);
    else
        goldCost->SetColor(color);
}

}  // namespace marchbrute::presentation
