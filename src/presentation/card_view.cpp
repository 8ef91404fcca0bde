/*
 * Chooses the pictures of pieces and upgrades, and runs a hand card on screen from draw to
 * discard. The free functions look for picture files on disk and fall back when there are none;
 * the card lists use them too. A bound CardView animates in answer to its card's events, while the
 * pointer leads to Preview and Select. Those two share CardViewBeingPreviewed and
 * CardViewBeingShown on the hand with the other cards, which is how one card puts another down.
 * When the discard animation completes, the view pushes itself back to its pool.
 */
#include "presentation/card_view.h"

#include <filesystem>

#include "core/card.h"
#include "core/piece.h"
#include "core/player.h"
#include "engine/audio/audio_system.h"
#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node_tweens.h"
#include "presentation/colors.h"
#include "presentation/hand_view.h"
#include "presentation/template_pool.h"

namespace marchbrute::presentation {

using engine::Ease;
using engine::Tweens;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::Node;
using engine::ui::NodeTweens;

namespace {

// Asks the disk on each call. The error_code overload makes a path that can't be examined count as
// missing instead of throwing.
bool SpriteFileExists(engine::SpriteLibrary& sprites, const std::string& name) {
    const auto base = sprites.Folder() / name;
    std::error_code error;
    return std::filesystem::exists(base.string() + ".svg", error) ||
           std::filesystem::exists(base.string() + ".png", error);
}

// The atlas name of each upgrade kind, in the order of the enumeration.
constexpr std::array<std::string_view, 5> upgradeAtlasNames{"cantrip", "shield", "splash-diagonal",
                                                            "splash-orthogonal", "purify"};

}  // namespace

// Tries the piece's own picture, then the icon, then gives nullptr, which ShowPiece takes as the
// sign to draw a tile or nothing.
const engine::Sprite* PieceSprite(engine::SpriteLibrary& sprites, const core::Piece& piece,
                                  bool large) {
    const std::string& name = large ? piece.largeSprite : piece.smallSprite;
    if (name.empty())
        return nullptr;
    if (SpriteFileExists(sprites, name))
        return sprites.Find(name);
    // "pieces/chess-knight" falls back to the icon "icons/chess-knight".
    const auto slash = name.find_last_of('/');
    const std::string icon =
        "icons/" + (slash == std::string::npos ? name : name.substr(slash + 1));
    if (SpriteFileExists(sprites, icon))
        return sprites.Find(icon);
    return nullptr;
}

// Finds the glyph by asset name, so a shogi piece whose asset is renamed has none until the table
// follows. The returned view points at a string literal and stays valid.
std::string_view ShogiGlyph(const core::Piece& piece) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> glyphs{{
        {"ShogiKing", "\u7389"},
        {"ShogiRook", "\u98DB"},
        {"ShogiBishop", "\u89D2"},
        {"ShogiGoldGeneral", "\u91D1"},
        {"ShogiSilverGeneral", "\u9280"},
        {"ShogiKnight", "\u6842"},
        {"ShogiLance", "\u9999"},
        {"ShogiPawn", "\u6B69"},
        {"ShogiDragonKing", "\u9F8D"},
        {"ShogiDragonHorse", "\u99AC"},
        {"ShogiPromotedSilver", "\u5168"},
        {"ShogiPromotedKnight", "\u572D"},
        {"ShogiPromotedLance", "\u674F"},
        {"ShogiPromotedPawn", "\u3068"},
    }};
    if (piece.gameType != core::GameType::Shogi)
        return {};
    for (const auto& [name, glyph] : glyphs)
        if (piece.AssetName() == name)
            return glyph;
    return {};
}

// Each of the three outcomes sets the sprite, the tint and the glyph's visibility, because the
// same image and label show one piece after another and would otherwise keep traces of the last.
void ShowPiece(engine::SpriteLibrary& sprites, const core::Piece& piece, bool large,
               engine::ui::Image& image, engine::ui::Label& glyph) {
    const bool isShogi = piece.gameType == core::GameType::Shogi;
    // Shogi pieces are inked dark, and red once promoted.
    const engine::Color ink = piece.demotesTo ? Colors::Red : Colors::Dark;
    if (const engine::Sprite* sprite = PieceSprite(sprites, piece, large)) {
        image.SetSprite(sprite);
        image.SetColor(isShogi ? ink : Colors::White);
        glyph.SetActive(false);
        return;
    }
    if (isShogi && !ShogiGlyph(piece).empty()) {
        image.SetSprite(sprites.Find("pieces/shogi-tile"));
        image.SetColor(Colors::White);
        glyph.SetActive(true);
        glyph.SetText("<b>" + std::string(ShogiGlyph(piece)) + "</b>");
        glyph.SetColor(ink);
        return;
    }
    image.SetSprite(nullptr);
    image.SetColor(Colors::White.WithAlpha(0));
    glyph.SetActive(false);
}

// A new upgrade kind needs its name in upgradeAtlasNames at its enum value, or the index runs past
// the array. Without the atlas the result is nullptr.
const engine::Sprite* UpgradeSprite(engine::SpriteLibrary& sprites, core::Upgrade upgrade) {
    const auto* atlas = sprites.Atlas("upgrades");
    return atlas ? atlas->Find(upgradeAtlasNames[static_cast<std::size_t>(upgrade)]) : nullptr;
}

const engine::Sprite* SpriteOr(engine::SpriteLibrary& sprites, const std::string& name,
                               const std::string& fallback) {
    if (!name.empty() && SpriteFileExists(sprites, name))
        return sprites.Find(name);
    return fallback.empty() ? nullptr : sprites.Find(fallback);
}

void PlayCue(std::string_view id) {
    auto& audio = engine::AudioSystem::Global();
    if (audio.IsInitialized())
        audio.PlayOneShot(id);
}

CardView::CardView(engine::SpriteLibrary& sprites) : Node("CardView"), sprites_(sprites) {
    SetSizeDelta({Width, Height});
    // The root takes the pointer and stays in place; MoveOutline lifts only its child.
    SetRaycastTarget(true);
    SetHandlesPointerEvents(true);

    // Everything that lifts when the card is previewed or selected.
    outline_ = AddChild<Node>("Outline");
    outline_->Stretch();

    background_ = outline_->AddChild<Image>("Background", sprites.Find("ui/panel"));
    background_->SetType(Image::Type::Sliced);
    background_->Stretch();
    background_->SetColor(Colors::Light);

    piece_ = outline_->AddChild<Image>("Piece");
    piece_->Place({0.5f, 1}, {0, -16}, {112, 112});
    piece_->SetPivot({0.5f, 0.5f});
    // With the pivot in the middle, the position is that of the centre: a margin of 16 plus half
    // of 112 is 72 below the top edge. ChangePiece then scales the picture, and the glyph inside
    // it, about that centre.
    piece_->SetAnchoredPosition({0, -16 - 56});
    piece_->SetPreserveAspect(true);
    glyph_ = piece_->AddChild<Label>("Glyph");
    glyph_->Stretch(0, 0, 6, 14);
    glyph_->SetFontSize(58);
    glyph_->SetAlignment(engine::text::TextAlign::Center);
    glyph_->SetVerticalAlignment(Label::VerticalAlign::Middle);
    glyph_->SetWordWrap(false);
    glyph_->SetActive(false);

    // The name sits on one line above the upgrade icons; a long one (a promoted shogi piece,
    // most names in some languages) shrinks, and past 70% it takes two lines of the room up to
    // the picture.
    name_ = outline_->AddChild<Label>("Name");
    name_->Place({0.5f, 0}, {0, 38}, {Width - 12, 40});
    name_->SetPivot({0.5f, 0});
    name_->SetFontSize(20);
    name_->SetBold(true);
    name_->SetColor(Colors::Light);
    name_->SetAlignment(engine::text::TextAlign::Center);
    name_->SetVerticalAlignment(Label::VerticalAlign::Bottom);
    name_->SetWordWrap(false);
    name_->SetAutoSizeMinimum(14);
    name_->SetWrapWhenShrunk(true);
    name_->SetLineSpacing(0.9f);

    upgradesLayout_ = outline_->AddChild<HorizontalLayoutGroup>("Upgrades");
    upgradesLayout_->Place({0.5f, 0}, {0, 24}, {Width - 16, 32});
    upgradesLayout_->SetPivot({0.5f, 0.5f});
    upgradesLayout_->SetChildAlignment(engine::ui::ChildAlignment::MiddleCenter);
    upgradesLayout_->SetSpacing(1);
    for (core::Upgrade upgrade : core::UpgradeDisplayOrder) {
        auto* icon = upgradesLayout_->AddChild<Image>(std::string(core::UpgradeName(upgrade)),
                                                      UpgradeSprite(sprites, upgrade));
        icon->SetSizeDelta({28, 28});
        icon->SetPreserveAspect(true);
        icon->SetActive(false);
        iconByUpgrade_[static_cast<std::size_t>(upgrade)] = icon;
    }

    keyHint_ = outline_->AddChild<Label>("Key");
    keyHint_->Place({0, 1}, {12, -8}, {30, 26});
    keyHint_->SetPivot({0, 1});
    keyHint_->SetFontSize(18);
    keyHint_->SetBold(true);
    keyHint_->SetColor(Colors::Mid);
    keyHint_->SetWordWrap(false);

    // Drawn over the face: a light edge, gold while the card is lifted.
    border_ = outline_->AddChild<Image>("Border", sprites.Find("cards/outline"));
    border_->Stretch(-3, -3, -3, -3);
    border_->SetColor(Colors::White);
}

// Tweens target these nodes and some callbacks capture this, so none may outlive the view. A tween
// started on another part needs its node in this list too.
CardView::~CardView() {
    auto& tweens = Tweens::Global();
    for (const void* target :
         {static_cast<const void*>(this), static_cast<const void*>(outline_),
          static_cast<const void*>(border_), static_cast<const void*>(background_),
          static_cast<const void*>(piece_), static_cast<const void*>(upgradesLayout_)})
        tweens.KillTweensOf(target);
}

// A null hand marks a card standing alone, which ignores hover and selection and shows no name.
// SetSpriteOf reads hand_, so it has to be set before the card is represented.
void CardView::SetHand(HandView* hand, PlayerMoveMarks* board, TemplatePool<CardView>* pool) {
    hand_ = hand;
    board_ = board;
    pool_ = pool;
}

// Draws nothing by itself: the picture comes with the card's Drawn event or a call to Represent.
// Unbind goes first so that a view bound again follows only its new card.
void CardView::Bind(core::Player& player, TooltipDisplay* tooltip, core::Card& card) {
    Unbind();
    player_ = &player;
    tooltip_ = tooltip;
    card_ = &card;
    enabled_ = true;
    cardSubscriptions_ += card.Drawn.Subscribe([this] { OnDrawn(); });
    cardSubscriptions_ += card.Discarded.Subscribe([this] { OnDiscarded(); });
    cardSubscriptions_ += card.Promoted.Subscribe([this] { OnPromoted(); });
    cardSubscriptions_ += card.Demoted.Subscribe([this] { OnDemoted(); });
    cardSubscriptions_ +=
        card.GainedUpgrade.Subscribe([this](core::Upgrade u) { OnGainedUpgrade(u); });
    cardSubscriptions_ += card.LostUpgrade.Subscribe([this](core::Upgrade u) { OnLostUpgrade(u); });
}

void CardView::Unbind() {
    // OnDiscarded reaches this from inside the event being unsubscribed, so the event has to allow
    // that. player_ and tooltip_ stay set, and OnPointerExit still uses the tooltip while the card
    // is on its way out.
    cardSubscriptions_.Clear();
    enabled_ = false;
    card_ = nullptr;
}

// Works as a switch across the hand. With card A shown, selecting B lowers A and raises B;
// selecting B again lowers it and leaves nothing shown. A preview is put down first, even this
// card's own, so its white marks are gone before the gold ones appear.
void CardView::Select() {
    if (!hand_ || !player_ || !player_->IsAcceptingInput() || !enabled_)
        return;
    if (CardView* previewed = hand_->CardViewBeingPreviewed) {
        previewed->HideCard();
        previewed->HideTiles();
    }
    CardView* selected = hand_->CardViewBeingShown;
    if (selected) {
        selected->HideCard();
        selected->HideTiles();
    }
    hand_->CardViewBeingPreviewed = nullptr;
    if (selected == this) {
        hand_->CardViewBeingShown = nullptr;
        return;
    }
    ShowCard();
    ShowTiles();
    hand_->CardViewBeingShown = this;
    // The hint has to come after the HideCard calls above, since HideCard clears it.
    if (card_ && card_->HasUpgrade(core::Upgrade::Cantrip))
        hand_->TelegraphSparkHint();
}

void CardView::ShowTooltip() {
    if (tooltip_ && card_)
        tooltip_->Show(card_->TooltipText());
}

// Unlike Select, this doesn't ask whether the player accepts input, and it leaves the border's
// colour alone. HideTiles must precede the assignment, because shownTileViews is the view's only
// record of the marks to remove.
void CardView::Preview() {
    if (!hand_ || !enabled_)
        return;
    hand_->CardViewBeingPreviewed = this;
    HideTiles();
    if (board_ && card_)
        shownTileViews = board_->PreviewPlayerMoves(*card_);
    MoveOutline(LiftHeight);
}

void CardView::ShowCard() {
    MoveOutline(LiftHeight);
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(border_);
    tweens.Tint(border_, NodeTweens::Tint(border_), Colors::Gold, 0.1f);
}

void CardView::HideCard() {
    MoveOutline(0);
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(border_);
    tweens.Tint(border_, NodeTweens::Tint(border_), Colors::White, 0.1f);
    if (hand_)
        hand_->ClearSparkHint();
}

void CardView::ShowTiles() {
    HideTiles();
    if (board_ && card_)
        shownTileViews = board_->ShowPlayerMoves(*card_);
}

// The board needs the groups it handed out to remove their marks, so they are cleared only after
// the call. A second call finds none and returns.
void CardView::HideTiles() {
    if (shownTileViews.empty())
        return;
    if (board_)
        board_->HidePlayerMoves(shownTileViews);
    shownTileViews.clear();
}

void CardView::Represent() {
    if (card_)
        Represent(*card_);
    else
        SetSpriteOf(nullptr);
}

void CardView::Represent(const core::Card& card) {
    SetSpriteOf(&card);
    RepresentIcons(card);
}

void CardView::RepresentIcons(const core::Card& card) {
    for (core::Upgrade upgrade : core::UpgradeDisplayOrder)
        UpgradeIcon(upgrade)->SetActive(card.HasUpgrade(upgrade));
    // Five icons of 28 with 4 gaps of 1 need 144, more than the layout's 134, hence the smaller
    // scale for a full set.
    ScaleIcons(card.UpgradeCount() >= 5 ? 0.9f : 1.0f);
}

// ChangePiece calls this 0.3 s after the event, when a discard may have unbound the card; card_ is
// then null and the picture goes blank.
void CardView::SetSprite() {
    SetSpriteOf(card_);
}

void CardView::SetSpriteOf(const core::Card* card) {
    if (!card) {
        piece_->SetSprite(nullptr);
        glyph_->SetActive(false);
        name_->SetText("");
        return;
    }
    const core::Piece& piece = card->GetPiece();
    ShowPiece(sprites_, piece, true, *piece_, *glyph_);
    // A card standing alone (the shop's offer) is drawn small: its tooltip names it.
    name_->SetText(hand_ ? piece.DisplayName() : std::string());
}

// The scale tweens stop before the scale is set, or one still running would overwrite it. The
// board isn't told about the dropped marks; a view that came through OnDiscarded has already
// hidden them.
void CardView::Reset() {
    shownTileViews.clear();
    SetActive(true);
    Tweens::Global().KillTweensOf(this);
    SetScale(1);
}

void CardView::SetKeyHint(const std::string& key) {
    keyHint_->SetText(key);
}

void CardView::OnPointerEnter(const engine::ui::PointerEvent& /*e*/) {
    if (!enabled_ || !hand_)
        return;
    ShowTooltip();
    // While a card is selected, hovering another shows its tooltip but starts no preview, so the
    // selected card's marks stay the only ones.
    if (!hand_->CardViewBeingShown)
        Preview();
}

void CardView::OnPointerExit(const engine::ui::PointerEvent& /*e*/) {
    if (!hand_)
        return;
    if (tooltip_)
        tooltip_->Hide();
    if (!hand_->CardViewBeingShown && hand_->CardViewBeingPreviewed == this) {
        hand_->CardViewBeingPreviewed = nullptr;
        HideCard();
        HideTiles();
    }
}

void CardView::OnPointerClick(const engine::ui::PointerEvent& e) {
    if (e.button == engine::ui::PointerEvent::Left)
        Select();
}

void CardView::OnDrawn() {
    enabled_ = true;
    Represent();
    // Reset sets scale 1, so it has to run before the x scale is put to 0 for the opening
    // animation.
    Reset();
    SetAsFirstSibling();
    SetScale({0, 1});
    AnimateScaleX(1, false);
    if (hand_)
        hand_->UpdateCardViews();
    PlayCue(sfxDraw);
}

void CardView::OnDiscarded() {
    // A card shown by key or pad never sees the pointer leave: its tooltip goes with it.
    if (tooltip_ && card_)
        tooltip_->HideIfShowing(card_->TooltipText());
    // From here on the card is no longer this view's: a drawn card gets another view.
    Unbind();
    if (hand_)
        hand_->Forget(*this);
    // Both still work after Unbind, because the marks and the board pointer are kept apart from
    // the card.
    HideCard();
    HideTiles();
    AnimateScaleX(0, true);
    if (hand_)
        hand_->UpdateCardViews();
}

// A discard can start while the draw animation is running, so the old tween is stopped before it
// fights over the same scale. On the way out the view is deactivated and then pushed to the pool,
// if it has one; Reset activates it again at the next draw.
void CardView::AnimateScaleX(float to, bool thenReturnToPool) {
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(this);
    auto scaleX = engine::TweenProperties::X(NodeTweens::Scale(this));
    auto tween = tweens.To(this, scaleX, to, 0.5f);
    if (thenReturnToPool)
        tween.OnComplete([this] {
            SetActive(false);
            if (pool_)
                pool_->Push(this);
        });
}

// The height is measured from the resting place, not from where the card is now, so lifting a
// lifted card still ends at 20.
void CardView::MoveOutline(float height) {
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(outline_);
    tweens.Move(outline_, NodeTweens::AnchoredPosition(outline_), {0, height}, 0.1f);
}

void CardView::OnPromoted() {
    auto& tweens = Tweens::Global();
    // An earlier flash may still be fading and would pull the fresh gold towards Light too soon.
    tweens.KillTweensOf(background_);
    background_->SetColor(Colors::Gold);
    tweens.Tint(background_, NodeTweens::Tint(background_), Colors::Light, 1.0f);
    ChangePiece(true);
    PlayCue(sfxPromotion);
}

void CardView::OnDemoted() {
    ChangePiece(false);
}

// Shrinks the picture to 0 in 0.3 s, swaps it while it can't be seen and grows the new one: 0.8 s
// in all for a promotion, 0.6 s for a demotion. The grow tween is made first but takes its turn
// last, where it is appended.
void CardView::ChangePiece(bool isPromotion) {
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(piece_);
    auto grow = tweens.Scale(piece_, NodeTweens::Scale(piece_), 1.0f, isPromotion ? 0.5f : 0.3f);
    if (isPromotion)
        grow.SetEase(Ease::OutBack);
    tweens.CreateSequence(piece_)
        .Append(tweens.Scale(piece_, NodeTweens::Scale(piece_), 0.0f, 0.3f))
        .AppendCallback([this] { SetSprite(); })
        .Append(grow);
}

void CardView::ScaleIcons(float scale) {
    for (Image* icon : iconByUpgrade_)
        icon->SetScale(scale);
}

// Flattens the icon row, shows the new icon at zero height and opens the row again, 0.4 s in all.
// The upgrade count is read at the swap, not at the event, and card_ is checked because a discard
// may have unbound it by then.
void CardView::OnGainedUpgrade(core::Upgrade upgrade) {
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(upgradesLayout_);
    auto scaleY = [this] { return engine::TweenProperties::Y(NodeTweens::Scale(upgradesLayout_)); };
    tweens.CreateSequence(upgradesLayout_)
        .Append(tweens.To(upgradesLayout_, scaleY(), 0.0f, 0.2f))
        .AppendCallback([this, upgrade] {
            UpgradeIcon(upgrade)->SetActive(true);
            ScaleIcons(card_ && card_->UpgradeCount() > 4 ? 0.85f : 1.0f);
        })
        .Append(tweens.To(upgradesLayout_, scaleY(), 1.0f, 0.2f).SetEase(Ease::OutBack));
    PlayCue(sfxPromotion);
}

// Runs like a gain but silently, with the back ease on the closing half instead of the opening
// one.
void CardView::OnLostUpgrade(core::Upgrade upgrade) {
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(upgradesLayout_);
    auto scaleY = [this] { return engine::TweenProperties::Y(NodeTweens::Scale(upgradesLayout_)); };
    tweens.CreateSequence(upgradesLayout_)
        .Append(tweens.To(upgradesLayout_, scaleY(), 0.0f, 0.2f).SetEase(Ease::InBack))
        .AppendCallback([this, upgrade] {
            UpgradeIcon(upgrade)->SetActive(false);
            ScaleIcons(card_ && card_->UpgradeCount() > 4 ? 0.9f : 1.0f);
        })
        .Append(tweens.To(upgradesLayout_, scaleY(), 1.0f, 0.2f));
}

}  // namespace marchbrute::presentation
