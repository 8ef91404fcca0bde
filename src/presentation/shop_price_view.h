#pragma once

#include <vector>

#include "engine/ui/node.h"
#include "goodies/event.h"

namespace marchbrute::core {
class ShopItem;
}

namespace marchbrute::engine {
struct Sprite;
class SpriteLibrary;
namespace ui {
class Image;
class Label;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

// The price tag of a shop item standing on the board: a gold icon and the cost, gold while the
// hero can afford the item and red while not. A shop item view carries one and binds it to its
// item for as long as the item is on sale.
class ShopPriceView : public engine::ui::Node {
  public:
    explicit ShopPriceView(engine::SpriteLibrary& sprites);
    ~ShopPriceView() override;

    // Follows the item's affordability until unbound.
    void Bind(core::ShopItem& item);
    void Unbind();
    // Shows the item's cost with a gold icon picked at random. Only gold prices can be shown:
    // an item priced in lives is refused with std::out_of_range.
    void Represent();

    engine::ui::Label* GoldCost() const { return goldCost; }
    engine::ui::Image* GoldIcon() const { return goldIcon; }

  private:
    void TintCost(bool affordable, bool animate);

    std::vector<const engine::Sprite*> goldIcons;
    engine::ui::Image* goldIcon = nullptr;
    engine::ui::Label* goldCost = nullptr;
    core::ShopItem* shopItem = nullptr;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
