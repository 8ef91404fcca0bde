#pragma once

#include <array>
#include <string_view>

#include "engine/tween.h"
#include "engine/ui/selectable.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::core {
class Enemy;
class Tile;
class Unit;
}  // namespace marchbrute::core

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class CanvasGroup;
class Image;
class Label;
class ParticleNode;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class BoardView;
class HandView;
class TooltipDisplay;
struct BoardPalette;

// One square of the board on screen. It shows what the rules say about its tile (one attack
// mark for the level of incoming damage, the blight lying on it, the stairs at the floor's
// entrance and exit), highlights itself while the pointer or the keyboard and gamepad
// selection rests on it (and, through the board, the squares an enemy standing here threatens
// and the enemies that threaten it), shows the tile's tooltip, carries the white preview or
// gold target mark of the selected card, and turns a click, tap or submit on a gold mark into
// playing that card here.
//
// It is bound once to its tile for the whole game. Invariants: exactly the attack mark for the
// tile's current damage is shown (the highest one above that); `IsValidMovementTarget()` is
// true only while the gold mark is up; the square is focused while the pointer is over it or
// the keyboard or gamepad selection is on it, and the hover effects are undone exactly once
// when it stops being either.
class TileView final : public engine::ui::Selectable {
  public:
    static constexpr float pointerDownTimeout = 0.5f;
    static constexpr float focusAlpha = 0.16f;
    static constexpr float attackTargetAlpha = 0.42f;
    static constexpr int attackTelegraphCount = 3;
    static constexpr std::string_view sfxBlight = "{fbb37e23-05db-4a88-9e0a-98b8ad5eb279}";

    TileView(engine::SpriteLibrary& sprites, float size, bool isLightSquare);
    ~TileView() override;

    void Bind(Game& game, BoardView& boardView, TooltipDisplay& tooltipView, core::Tile& tile);
    // Puts the parts of the threat marks that must stay readable over a figure (the square's
    // edge and the badge with the number of hits), and the cursor's frame between them, into
    // `layer`, a board-sized container drawn above the figures, at this square's place.
    void AttachThreatOverlay(engine::ui::Node& layer);
    // Recolours the square and its marks (the high-contrast preference).
    void ApplyPalette(const BoardPalette& palette);
    void SetHandView(HandView* handView) { HandView_ = handView; }

    core::Tile* Tile() const { return tile; }
    engine::ui::Image* Stairs() const { return stairs; }
    engine::ui::Image* MovementTelegraph() const { return movementTelegraph; }
    engine::ui::Image* MovementRing() const { return movementRing; }
    engine::ui::CanvasGroup* AttackTelegraph(int index) const {
        return attackTelegraphs[static_cast<std::size_t>(index)];
    }
    engine::ui::Image* FocusHighlight() const { return focusHighlight; }
    // Shown while the keyboard or pad selection is on the square.
    engine::ui::Image* CursorFrame() const { return cursorFrame; }
    engine::ui::Image* AttackTargetHighlight() const { return attackTargetHighlight; }
    // The badge over the figures: shown while hits wait here, with their number.
    engine::ui::CanvasGroup* ThreatBadge() const { return threatBadge; }
    engine::ui::Label* ThreatCount() const { return threatCount; }
    engine::ui::ParticleNode* Blight() const { return blight; }
    bool IsFocused() const { return isFocused; }
    bool IsValidMovementTarget() const { return isValidMovementTarget; }

    // The move marks: white (a preview, not clickable), gold (a target), and none again; each
    // after a delay, so a card's squares light up in a wave.
    void TelegraphPlayerMove(float delay);
    void MarkPlayerMove(float delay);
    void HidePlayerMove(float delay);

    // The threat highlight, shown while the enemy standing on the focused square aims here.
    void HighlightAsAttackTarget();
    void FadeAsAttackTarget();

    // Plays the selected card here if this square is one of its targets and the tutorial
    // allows it.
    void Submit();

    void OnPointerEnter(const engine::ui::PointerEvent& e) override;
    void OnPointerExit(const engine::ui::PointerEvent& e) override;
    void OnPointerDown(const engine::ui::PointerEvent& e) override;
    void OnPointerUp(const engine::ui::PointerEvent& e) override;
    void OnPointerClick(const engine::ui::PointerEvent& e) override;
    void OnSelect(engine::ui::SelectionCause cause) override;
    void OnDeselect(engine::ui::SelectionCause cause) override;
    void OnSubmit() override;
    bool Tick(double delta) override;

  private:
    void SetFocused(bool pointerOver, bool selected);
    void OnFocused();
    void OnUnfocused();
    void ShowMoveMark(engine::Color color, float delay, bool isTarget);
    void OnAttackSourceAdded(const core::Enemy* enemy);
    void OnAttackSourceRemoved(const core::Enemy* enemy);
    void OnBlightAdded(bool emitExtras);
    void OnBlightRemoved();
    void ShowMark(int index);
    void HideMark(int index);
    void ShowTooltip();
    void HideTooltip();
    void UpdateBlightLook();
    void UpdateThreatBadge(int previousDamage);
    bool EnemyStandsOnFocusedSquare(const core::Enemy& enemy) const;

    Game* game = nullptr;
    BoardView* boardView = nullptr;
    TooltipDisplay* tooltipView = nullptr;
    core::Tile* tile = nullptr;
    HandView* HandView_ = nullptr;

    engine::ui::Image* face = nullptr;
    engine::ui::Image* movementTelegraph = nullptr;
    // The mark's frame around the square: it stays visible around a figure standing there.
    engine::ui::Image* movementRing = nullptr;
    std::array<engine::ui::CanvasGroup*, attackTelegraphCount> attackTelegraphs{};
    std::array<engine::ui::Image*, attackTelegraphCount> washes{};
    std::array<engine::ui::Image*, attackTelegraphCount> hatches{};
    // Over the figures: the square's edge, and a badge with crossed swords and the count.
    engine::ui::CanvasGroup* threatOverlay = nullptr;
    engine::ui::Image* threatEdge = nullptr;
    engine::ui::CanvasGroup* threatBadge = nullptr;
    engine::ui::Image* badgeFill = nullptr;
    engine::ui::Image* badgeEdge = nullptr;
    engine::ui::Image* badgeSwords = nullptr;
    engine::ui::Label* threatCount = nullptr;
    int shownDamage = 0;
    bool isLightSquare_ = false;
    engine::ui::Image* focusHighlight = nullptr;
    engine::ui::Image* cursorFrame = nullptr;
    engine::ui::Image* attackTargetHighlight = nullptr;
    engine::ui::Image* blightStain = nullptr;
    engine::ui::ParticleNode* blight = nullptr;
    engine::ui::Image* stairs = nullptr;

    bool isPointerOver = false;
    bool isSelectedByNavigation = false;
    bool isFocused = false;
    bool isValidMovementTarget = false;
    bool isPointerDown = false;
    float pointerDownTimer = 0;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
