#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/upgrade.h"
#include "engine/ui/node.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::core {
class Card;
}

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class HorizontalLayoutGroup;
class Image;
class Label;
class VerticalLayoutGroup;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class BoardView;
class CardListView;
class TooltipDisplay;

// Which pile a card list shows.
enum class ListMode : std::int32_t { Decklist = 0, Discard = 1 };

// One card of the deck in a list: the piece's small picture, its name and its upgrade icons.
// In a draw-pile list it is shown while its card waits in the draw pile and lights up while
// the shop's upgrade offer for that card is hovered; in a discard list it is shown while its
// card lies in the discard pile. Hovering it shows the card's tooltip.
class ListCardView : public engine::ui::Node {
  public:
    static constexpr float Width = 330;
    static constexpr float Height = 44;

    ListCardView(engine::SpriteLibrary& sprites, CardListView& list);
    ~ListCardView() override;

    // With a board, the draw pile's card lights up while a shop item that upgrades it is
    // hovered.
    void Bind(TooltipDisplay* tooltip, core::Card& card, ListMode mode, BoardView* board);
    void Show();
    void Hide();
    void Represent();
    void ClearHighlight();
    // Shown, or being shown (hiding ends with the view inactive).
    bool IsShown() const { return isShown_; }
    engine::ui::Image* Highlight() const { return highlight; }

    void OnPointerEnter(const engine::ui::PointerEvent& e) override;
    void OnPointerExit(const engine::ui::PointerEvent& e) override;

  private:
    void FadeHighlight(float alpha);
    void AnimateUpgrade(core::Upgrade upgrade, bool gained);

    engine::SpriteLibrary& sprites_;
    CardListView& list_;
    TooltipDisplay* tooltipView = nullptr;
    core::Card* card = nullptr;
    ListMode mode_ = ListMode::Decklist;
    bool isShown_ = true;
    engine::ui::Image* highlight = nullptr;
    engine::ui::Image* piece = nullptr;
    engine::ui::Label* glyph = nullptr;
    engine::ui::Label* name_ = nullptr;
    engine::ui::HorizontalLayoutGroup* upgradesLayout = nullptr;
    std::array<engine::ui::Image*, 5> iconByUpgrade{};
    goodies::Subscriptions subscriptions_;
};

// The whole deck split into piles: one list shows the draw pile, the other the discard pile.
// Each list makes one list card per card of the hero's deck when it is bound (the run's deck
// is fixed; its cards only change their pieces and upgrades), and the list cards come and go
// with the cards' events. The title counts the cards shown.
class CardListView : public engine::ui::Node {
  public:
    CardListView(engine::SpriteLibrary& sprites, ListMode mode);

    void Bind(Game& game, TooltipDisplay& tooltip, BoardView* board = nullptr);
    ListMode Mode() const { return mode; }
    const std::vector<ListCardView*>& Cards() const { return cards_; }
    // How many list cards are shown (or being shown).
    int ShownCount() const;
    // Called by list cards when they show or hide.
    void UpdateTitle();

  private:
    engine::SpriteLibrary& sprites_;
    ListMode mode;
    engine::ui::Label* title_ = nullptr;
    engine::ui::VerticalLayoutGroup* cardsParentTransform = nullptr;
    std::vector<ListCardView*> cards_;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
