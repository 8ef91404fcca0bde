#pragma once

#include <deque>
#include <string>

#include "engine/geometry.h"
#include "engine/tween.h"
#include "engine/ui/node.h"
#include "goodies/event.h"

namespace marchbrute::core {
class Tile;
class Unit;
}  // namespace marchbrute::core

namespace marchbrute::engine {
struct Sprite;
class SpriteLibrary;
namespace ui {
class Image;
}
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class BoardView;
class Views;

// The figure of one unit on the board (the hero, an enemy, a shop item): a picture standing
// on its square with a soft shadow under it. It follows the unit's placement and moves (moves
// raised in quick succession are walked one after the other), pops in when it appears, and is
// tinted red while it threatens the focused square. The kinds add what is their own: the
// enemies' traits, attacks and deaths, the hero's recoil, the shop items' prices.
//
// A unit view lives in one of the board's row containers (the row of its unit's square), so
// units nearer the bottom of the board are drawn over those behind them. Its position is in
// the board's own space, where the square (x, y) is at `BoardView::TilePosition`.
//
// Invariants: while bound, `GetUnit()` is the unit whose `Placed` and `Moved` it follows; the
// move queue holds the squares still to walk to, oldest first, the one being walked to in
// front; at most one tint tween runs on the picture.
class UnitView : public engine::ui::Node {
  public:
    static constexpr float moveTime = 0.3f;
    static constexpr float popInTime = 0.5f;
    static constexpr float tintTime = 0.2f;

    UnitView(std::string name, engine::SpriteLibrary& sprites, float size);
    ~UnitView() override;

    // Back to the state a fresh view has: active, still, opaque, at rest, no queued steps.
    virtual void Reset();
    // Given by the board view when the view is created or taken from a pool.
    void Initialize(BoardView& boardView);
    void Bind(Views& views, core::Unit& unit);
    void Unbind();

    virtual void OnPlaced(core::Tile& tile);
    virtual void OnMoved(core::Tile& tile);

    void HighlightAsAttackSource();
    void FadeAsAttackSource();
    void PopIn();

    engine::ui::Image* Image() const { return image; }
    engine::ui::Image* Shadow() const { return shadow; }
    core::Unit* GetUnit() const { return unit; }
    BoardView* Board() const { return boardView; }
    std::size_t QueuedMoves() const { return moveSequence.size(); }

  protected:
    // Tints the picture, replacing the tint tween that runs.
    void TintTo(engine::Color color, float seconds);
    // The board's row container for the square's row, and the square's position in it.
    void EnterRowOf(const core::Tile& tile);
    engine::Vec2 PositionOf(const core::Tile& tile) const;
    void KillTweens();
    // Nothing in a figure takes the pointer: the square under it does (a figure shrunk to
    // nothing must not catch clicks either).
    void MakeClickThrough();

    engine::SpriteLibrary& sprites;
    engine::ui::Image* image = nullptr;
    engine::ui::Image* shadow = nullptr;
    std::deque<core::Tile*> moveSequence;
    BoardView* boardView = nullptr;
    core::Unit* unit = nullptr;
    Views* views = nullptr;
    engine::Tween colorTween;
    engine::Tween moveTween;

  private:
    goodies::Subscriptions unitSubscriptions_;
};

}  // namespace marchbrute::presentation
