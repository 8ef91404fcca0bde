#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/upgrade.h"
#include "engine/tween.h"
#include "engine/ui/node.h"
#include "goodies/event.h"

namespace marchbrute::core {
class Card;
class EnemyType;
class Piece;
class Player;
}  // namespace marchbrute::core

namespace marchbrute::engine {
struct Sprite;
class SpriteLibrary;
namespace ui {
class HorizontalLayoutGroup;
class Image;
class Label;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class HandView;
class TileView;
template <typename View>
class TemplatePool;

// The target squares of a card as the board marks them, grouped by distance from the hero
// (nearest first); whoever showed them keeps the groups to hide them again.
using TileViewGroups = std::vector<std::vector<TileView*>>;

// What the hand asks of the board: marking a card's target squares, in white as a preview or in
// gold as targets to click, and removing the marks again. The board view provides it.
class PlayerMoveMarks {
  public:
    virtual ~PlayerMoveMarks() = default;
    virtual TileViewGroups PreviewPlayerMoves(const core::Card& card) = 0;
    virtual TileViewGroups ShowPlayerMoves(const core::Card& card) = 0;
    virtual void HidePlayerMoves(const TileViewGroups& groups) = 0;
};

// The one tooltip panel of the game screen, as every view uses it.
class TooltipDisplay {
  public:
    virtual ~TooltipDisplay() = default;
    // Shows the rich text, replacing what is shown.
    virtual void Show(const std::string& text) = 0;
    // Shows the rich text with the diagram of how the enemy type moves and strikes under it;
    // a display without room for pictures shows the text alone.
    virtual void ShowWithPattern(const std::string& text, const core::EnemyType& type) {
        (void)type;
        Show(text);
    }
    virtual void Hide() = 0;
    // Hides the panel if it shows this text: a view that goes away takes its own tooltip with
    // it and leaves another view's alone. A display that cannot tell keeps what it shows.
    virtual void HideIfShowing(const std::string& text) { (void)text; }
};

// The picture of a piece: its sprite (the large one for hand cards, the small one for lists),
// or the matching icon of the icon set while the piece's own picture is missing.
const engine::Sprite* PieceSprite(engine::SpriteLibrary& sprites, const core::Piece& piece,
                                  bool large);
// The character written on a shogi piece ("飛" for the rook), for pieces drawn as a wooden tile
// with their glyph while they have no picture of their own; empty for other pieces.
std::string_view ShogiGlyph(const core::Piece& piece);
// Shows a piece in an image: its picture, or for a shogi piece without one the wooden tile with
// the piece's glyph in `glyph` (a label over the image), inked dark and red once promoted.
void ShowPiece(engine::SpriteLibrary& sprites, const core::Piece& piece, bool large,
               engine::ui::Image& image, engine::ui::Label& glyph);
// The icon of an upgrade kind, as the "upgrades" atlas of inline texts names it.
const engine::Sprite* UpgradeSprite(engine::SpriteLibrary& sprites, core::Upgrade upgrade);
// The sprite of that name, or the fallback while the sprite set has no such picture.
const engine::Sprite* SpriteOr(engine::SpriteLibrary& sprites, const std::string& name,
                               const std::string& fallback);
// Plays a cue by its audio id; silent while the audio system has no project.
void PlayCue(std::string_view id);

// One card of the hero's hand on screen: the card's piece, its upgrade icons and its name on a
// card face, lifted and outlined in gold while the player previews or selects it. It animates
// the card's draw, discard, promotion, demotion and upgrades, and turns the pointer on it into
// previews (hover) and selection (click) through its hand view.
//
// Card views are pooled by the hand: a view is bound to a card when the card is drawn and
// unbound the moment its discard starts (disabled: no longer selectable), then goes back to the
// pool when the discard animation ends. A card view can also stand alone, without a hand, only
// representing a card (the upgrade offer of the shop shows one); it is drawn small there, so it
// leaves out the piece's name and the key.
//
// Invariant: while bound, `Card()` is the card whose events it follows and `IsEnabled()` is
// true; the marks it showed on the board are kept in `shownTileViews` until hidden.
class CardView : public engine::ui::Node {
  public:
    static constexpr float Width = 150;
    static constexpr float Height = 206;
    static constexpr float LiftHeight = 20;
    static constexpr std::string_view sfxDraw = "{cf325315-28b7-42a5-9448-7a21faf4fe66}";
    static constexpr std::string_view sfxPromotion = "{d85701eb-454d-46dd-930a-805e467054b0}";

    explicit CardView(engine::SpriteLibrary& sprites);
    ~CardView() override;

    // Set by the hand view when it takes the view from its pool.
    void SetHand(HandView* hand, PlayerMoveMarks* board, TemplatePool<CardView>* pool);
    HandView* Hand() const { return hand_; }

    // Follows the card's events from now on; remembers the hero and the tooltip panel.
    void Bind(core::Player& player, TooltipDisplay* tooltip, core::Card& card);
    void Unbind();
    core::Card* Card() const { return card_; }
    // Bound and selectable (disabled from the start of its discard).
    bool IsEnabled() const { return enabled_; }

    // Selection and previews (the rules of the hand are in HandView).
    void Select();
    void ShowTooltip();
    void Preview();
    // Lifts and outlines the card in gold; HideCard puts it back and clears the spark hint.
    void ShowCard();
    void HideCard();
    // Gold target marks of the card on the board (the previous marks are removed first).
    void ShowTiles();
    void HideTiles();
    bool HasShownTiles() const { return !shownTileViews.empty(); }

    // Pictures: the piece and the upgrade icons of the bound card, or of any card.
    void Represent();
    void Represent(const core::Card& card);
    void SetSprite();
    // Forgets the marks, activates the view, stops its scale tweens and sets scale 1.
    void Reset();
    // The key that selects this card ("1" to "3"), shown in the card's corner; empty hides it.
    void SetKeyHint(const std::string& key);

    void OnPointerEnter(const engine::ui::PointerEvent& e) override;
    void OnPointerExit(const engine::ui::PointerEvent& e) override;
    void OnPointerClick(const engine::ui::PointerEvent& e) override;

    // Parts, for the hand view and tests.
    engine::ui::Node* Outline() const { return outline_; }
    engine::ui::Image* Border() const { return border_; }
    engine::ui::Image* Background() const { return background_; }
    engine::ui::Image* PieceImage() const { return piece_; }
    engine::ui::Label* NameLabel() const { return name_; }
    engine::ui::Image* UpgradeIcon(core::Upgrade upgrade) const {
        return iconByUpgrade_[static_cast<std::size_t>(upgrade)];
    }
    engine::ui::HorizontalLayoutGroup* UpgradesLayout() const { return upgradesLayout_; }

  private:
    void OnDrawn();
    void OnDiscarded();
    void OnPromoted();
    void OnDemoted();
    void OnGainedUpgrade(core::Upgrade upgrade);
    void OnLostUpgrade(core::Upgrade upgrade);
    void ChangePiece(bool isPromotion);
    void ScaleIcons(float scale);
    void AnimateScaleX(float to, bool thenReturnToPool);
    void MoveOutline(float height);
    void SetSpriteOf(const core::Card* card);
    void RepresentIcons(const core::Card& card);

    engine::SpriteLibrary& sprites_;
    HandView* hand_ = nullptr;
    PlayerMoveMarks* board_ = nullptr;
    TemplatePool<CardView>* pool_ = nullptr;
    core::Player* player_ = nullptr;
    TooltipDisplay* tooltip_ = nullptr;
    core::Card* card_ = nullptr;
    bool enabled_ = false;
    TileViewGroups shownTileViews;
    goodies::Subscriptions cardSubscriptions_;

    engine::ui::Node* outline_ = nullptr;
    engine::ui::Image* border_ = nullptr;
    engine::ui::Image* background_ = nullptr;
    engine::ui::Image* piece_ = nullptr;
    engine::ui::Label* glyph_ = nullptr;
    engine::ui::Label* name_ = nullptr;
    engine::ui::Label* keyHint_ = nullptr;
    engine::ui::HorizontalLayoutGroup* upgradesLayout_ = nullptr;
    std::array<engine::ui::Image*, 5> iconByUpgrade_{};
};

}  // namespace marchbrute::presentation
