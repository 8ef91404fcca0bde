/*
 * Builds the two pile columns and keeps them in step with the deck through card events.
 * CardListView::Bind makes one row per card of the player's Decklist; each row then subscribes to
 * its own card, and those events drive Show, Hide, Represent and AnimateUpgrade. Reshuffled shows
 * a card's row in the draw-pile list and hides it in the discard list. The title counts the
 * isShown_ flags, which change as soon as a row starts to show or hide, not when its half-second
 * scale animation ends.
 */
#include "presentation/card_list_view.h"

#include "core/card.h"
#include "core/piece.h"
#include "core/player.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node_tweens.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "presentation/board_view.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"
#include "presentation/info_view.h"

namespace marchbrute::presentation {

using engine::Ease;
using engine::Tweens;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;

// --- ListCardView ------------------------------------------------------------------------

ListCardView::ListCardView(engine::SpriteLibrary& sprites, CardListView& list)
    : Node("ListCard"), sprites_(sprites), list_(list) {
    SetSizeDelta({Width, Height});
    SetRaycastTarget(true);
    SetHandlesPointerEvents(true);

    highlight = AddChild<Image>("Highlight", sprites.Find("cards/highlight"));
    highlight->Stretch(-4, -4, -2, -2);
    highlight->SetColor(Colors::Gold.WithAlpha(0));

    piece = AddChild<Image>("Piece");
    piece->Place({0, 0.5f}, {8, 0}, {38, 38});
    piece->SetPivot({0, 0.5f});
    piece->SetPreserveAspect(true);
    glyph = piece->AddChild<Label>("Glyph");
    glyph->Stretch(0, 0, 2, 4);
    glyph->SetFontSize(20);
    glyph->SetAlignment(engine::text::TextAlign::Center);
    glyph->SetVerticalAlignment(Label::VerticalAlign::Middle);
    glyph->SetWordWrap(false);
    glyph->SetActive(false);

    name_ = AddChild<Label>("Name");
    // The parts of the 330 wide row don't overlap: the picture ends at 8 + 38 = 46, the name runs
    // from 56 to 206, and the icons take the last 120, from 210 on.
    name_->Place({0, 0.5f}, {56, 0}, {150, 32});
    name_->SetPivot({0, 0.5f});
    name_->SetFontSize(21);
    name_->SetColor(Colors::Light);
    name_->SetWordWrap(false);
    name_->SetVerticalAlignment(Label::VerticalAlign::Middle);

    upgradesLayout = AddChild<HorizontalLayoutGroup>("Upgrades");
    upgradesLayout->Place({1, 0.5f}, {-60, 0}, {120, 30});
    // A centred pivot lets AnimateUpgrade close the icons towards their own middle. The width
    // holds all five: 5 * 23 plus 4 gaps of 1 is 119 of 120.
    upgradesLayout->SetPivot({0.5f, 0.5f});
    upgradesLayout->SetChildAlignment(engine::ui::ChildAlignment::MiddleRight);
    upgradesLayout->SetSpacing(1);
    // Adding the icons in display order sets their place in the row, while storing them by enum
    // value gives direct lookup. The array has five slots, so the values must stay within 0 to 4.
    for (core::Upgrade upgrade : core::UpgradeDisplayOrder) {
        auto* icon = upgradesLayout->AddChild<Image>(std::string(core::UpgradeName(upgrade)),
                                                     UpgradeSprite(sprites, upgrade));
        icon->SetSizeDelta({23, 23});
        icon->SetPreserveAspect(true);
        icon->SetActive(false);
        iconByUpgrade[static_cast<std::size_t>(upgrade)] = icon;
    }
}

// Tweens write to these nodes and their callbacks capture this, so they are stopped here, before
// the Node base is destroyed.
ListCardView::~ListCardView() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.KillTweensOf(highlight);
    tweens.KillTweensOf(upgradesLayout);
}

void ListCardView::Bind(TooltipDisplay* tooltip, core::Card& boundCard, ListMode mode,
                        BoardView* board) {
    subscriptions_.Clear();
    tooltipView = tooltip;
    card = &boundCard;
    mode_ = mode;
    Represent();
    if (mode == ListMode::Decklist) {
        subscriptions_ += boundCard.Reshuffled.Subscribe([this] { Show(); });
        subscriptions_ += boundCard.Drawn.Subscribe([this] { Hide(); });
        if (board != nullptr) {
            subscriptions_ += board->HoveredItemCard.Subscribe([this](const core::Card& hovered) {
                // The board raises this event for whichever card is hovered and every draw-pile
                // row hears it. Comparing addresses finds the row's own card, even when two cards
                // have the same piece.
                if (&hovered == card)
                    FadeHighlight(1);
            });
            subscriptions_ += board->UnhoveredItemCard.Subscribe([this](const core::Card& hovered) {
                if (&hovered == card)
                    FadeHighlight(0);
            });
        }
    } else {
        subscriptions_ += boundCard.Discarded.Subscribe([this] { Show(); });
        subscriptions_ += boundCard.Reshuffled.Subscribe([this] { Hide(); });
        // A discard row starts out of sight without an animation. Scale 0 is set as well so that
        // the first Show grows it from nothing.
        isShown_ = false;
        SetActive(false);
        SetScale(0);
    }
    subscriptions_ += boundCard.Promoted.Subscribe([this] { Represent(); });
    subscriptions_ += boundCard.Demoted.Subscribe([this] { Represent(); });
    subscriptions_ += boundCard.GainedUpgrade.Subscribe([this](core::Upgrade u) {
        if (mode_ == ListMode::Decklist)
            ClearHighlight();
        AnimateUpgrade(u, true);
    });
    subscriptions_ +=
        boundCard.LostUpgrade.Subscribe([this](core::Upgrade u) { AnimateUpgrade(u, false); });
}

void ListCardView::Show() {
    FadeHighlight(0);
    isShown_ = true;
    SetActive(true);
    auto& tweens = GetTweens();
    // A hide may still be running, and its completion would deactivate the row that was just
    // shown.
    tweens.KillTweensOf(this);
    // The list is a column: the row grows on both axes so the column makes room smoothly.
    tweens.Scale(this, NodeTweens::Scale(this), 1.0f, 0.5f);
    list_.UpdateTitle();
}

void ListCardView::Hide() {
    FadeHighlight(0);
    // Cleared at once, so the title stops counting the row while it shrinks. The node stays active
    // until the tween completes, or the shrinking would not be seen.
    isShown_ = false;
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.Scale(this, NodeTweens::Scale(this), 0.0f, 0.5f).OnComplete([this] {
        SetActive(false);
    });
    list_.UpdateTitle();
}

void ListCardView::Represent() {
    if (!card)
        return;
    const core::Piece& p = card->GetPiece();
    // ShowPiece sets sprite, tint and glyph together, so the list's own tint has to come after it.
    // An active glyph means the wooden tile, which keeps its tint.
    ShowPiece(sprites_, p, false, *piece, *glyph);
    // The list's small pictures are light on the dark panel: unpromoted shogi pieces in white.
    if (piece->GetSprite() && !glyph->IsActiveSelf() && p.gameType == core::GameType::Shogi)
        piece->SetColor(p.demotesTo ? Colors::Red : Colors::White);
    name_->SetText(p.DisplayName());
    for (core::Upgrade upgrade : core::UpgradeDisplayOrder)
        iconByUpgrade[static_cast<std::size_t>(upgrade)]->SetActive(card->HasUpgrade(upgrade));
}

void ListCardView::ClearHighlight() {
    FadeHighlight(0);
}

void ListCardView::FadeHighlight(float alpha) {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(highlight);
    tweens.Fade(highlight, NodeTweens::Alpha(highlight), alpha, 0.1f);
}

// Squeezes the icon row flat in 0.2 s, switches the icon while nothing can be seen, then opens the
// row again in 0.2 s. The back ease goes on the opening for a gain and on the closing for a loss.
void ListCardView::AnimateUpgrade(core::Upgrade upgrade, bool gained) {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(upgradesLayout);
    auto scaleX = [this] { return engine::TweenProperties::X(NodeTweens::Scale(upgradesLayout)); };
    auto shrink = tweens.To(upgradesLayout, scaleX(), 0.0f, 0.2f);
    auto grow = tweens.To(upgradesLayout, scaleX(), 1.0f, 0.2f);
    if (gained)
        grow.SetEase(Ease::OutBack);
    else
        shrink.SetEase(Ease::InBack);
    tweens.CreateSequence(upgradesLayout)
        .Append(shrink)
        .AppendCallback([this, upgrade, gained] {
            iconByUpgrade[static_cast<std::size_t>(upgrade)]->SetActive(gained);
        })
        .Append(grow);
}

void ListCardView::OnPointerEnter(const engine::ui::PointerEvent& /*e*/) {
    if (tooltipView && card)
        tooltipView->Show(card->TooltipText());
    FadeHighlight(1);
}

void ListCardView::OnPointerExit(const engine::ui::PointerEvent& /*e*/) {
    if (tooltipView)
        tooltipView->Hide();
    FadeHighlight(0);
}

// --- CardListView ------------------------------------------------------------------------

CardListView::CardListView(engine::SpriteLibrary& sprites, ListMode listMode)
    : Node(listMode == ListMode::Decklist ? "DeckView" : "DiscardView"),
      sprites_(sprites),
      mode(listMode) {
    SetSizeDelta({ListCardView::Width + 20, 720});
    title_ = AddChild<Label>("Title");
    title_->Place({0.5f, 1}, {0, 0}, {ListCardView::Width, 40});
    title_->SetPivot({0.5f, 1});
    title_->SetFontSize(26);
    title_->SetBold(true);
    title_->SetColor(Colors::Mid);
    title_->SetAlignment(engine::text::TextAlign::Center);
    title_->SetWordWrap(false);
    InfoView::Attach(*title_,
                     listMode == ListMode::Decklist ? "Info/DrawPile" : "Info/DiscardPile");

    cardsParentTransform = AddChild<engine::ui::VerticalLayoutGroup>("Cards");
    cardsParentTransform->Stretch(10, 10, 0, 50);
    cardsParentTransform->SetSpacing(2);
    cardsParentTransform->SetChildAlignment(engine::ui::ChildAlignment::UpperCenter);
    // Only the height counts the children's scale: a row at scale 0.5 takes 22 of its 44, so the
    // rows below move smoothly as it shows or hides.
    cardsParentTransform->SetUseChildScale(false, true);
}

void CardListView::Bind(Game& game, TooltipDisplay& tooltip, BoardView* board) {
    subscriptions_.Clear();
    core::Player* player = game.GetPlayer();
    if (!player)
        return;
    for (const auto& card : player->Decklist) {
        auto* view = cardsParentTransform->AddChild<ListCardView>(sprites_, *this);
        view->Bind(&tooltip, *card, mode, board);
        cards_.push_back(view);
        // Puts out a highlight still lit when shopping ends. The lambda holds a raw pointer, so
        // the row must live as long as this subscription.
        subscriptions_ += game.FinishedShopping.Subscribe([view] { view->ClearHighlight(); });
    }
    // Binding a row doesn't update the title, so it is set once here. A deck of 8 starts with 8 in
    // the draw-pile title and 0 in the discard title.
    UpdateTitle();
}

int CardListView::ShownCount() const {
    int count = 0;
    for (const ListCardView* view : cards_)
        count += view->IsShown() ? 1 : 0;
    return count;
}

void CardListView::UpdateTitle() {
    auto& text = goodies::Localization::Instance();
    title_->SetText(text.Get(mode == ListMode::Decklist ? "Main/DrawPile" : "Main/DiscardPile",
                             {{"COUNT", std::to_string(ShownCount())}}));
}

}  // namespace marchbrute::presentation
