/*
 * Draws one unit as a picture over a shadow and moves it by listening to the unit's events.
 * `Initialize` must come before any placement, since positions and row containers are read from
 * the board; `Bind` then connects `Placed`, which puts the figure down at once, and `Moved`, which
 * tweens it. A move that finds the queue empty starts a walk, one that finds it filled is stored.
 * `Reset` brings back a neutral state so that the view can be used again.
 */
#include "presentation/unit_view.h"

#include "core/tile.h"
#include "core/unit.h"
#include "engine/sprite_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "presentation/board_view.h"
#include "presentation/colors.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::Vec2;
using engine::ui::NodeTweens;

UnitView::UnitView(std::string name, engine::SpriteLibrary& library, float size)
    : Node(std::move(name)), sprites(library) {
    SetSizeDelta({size, size});
    shadow = AddChild<engine::ui::Image>("Shadow", library.Find("board/shadow"));
    // Sizes are shares of `size`: for 100 the picture is 80 square, and the shadow 78 by 22 with
    // its middle 36 below the centre.
    shadow->Place({0.5f, 0.5f}, {0, -size * 0.36f}, {size * 0.78f, size * 0.22f});
    image = AddChild<engine::ui::Image>("Image");
    image->Place({0.5f, 0.5f}, {0, 0}, {size * 0.8f, size * 0.8f});
    image->SetPreserveAspect(true);
    MakeClickThrough();
}

UnitView::~UnitView() {
    KillTweens();
}

void UnitView::KillTweens() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.KillTweensOf(image);
    tweens.KillTweensOf(shadow);
}

void UnitView::MakeClickThrough() {
    // Reaches the nodes that exist now; a child added later needs another call.
    Visit([](Node& node) { node.SetRaycastTarget(false); });
}

void UnitView::Reset() {
    SetActive(true);
    // Tweens die before the values are set, or one still running would write over them.
    KillTweens();
    image->SetColor(Colors::White);
    image->SetLocalPosition({0, 0});
    image->SetScale(1);
    shadow->SetAlpha(1);
    SetLocalPosition({0, 0});
    SetScale(1);
    // Has to go with the killed walk: a square left here would make `OnMoved` take a walk to be
    // running and start none.
    moveSequence.clear();
}

void UnitView::Initialize(BoardView& board) {
    boardView = &board;
}

void UnitView::Bind(Views& boundViews, core::Unit& boundUnit) {
    views = &boundViews;
    unit = &boundUnit;
    // Old subscriptions go first, so the figure does not follow two units at once.
    unitSubscriptions_.Clear();
    unitSubscriptions_ += unit->Placed.Subscribe([this](core::Tile& tile) { OnPlaced(tile); });
    unitSubscriptions_ += unit->Moved.Subscribe([this](core::Tile& tile) { OnMoved(tile); });
}

void UnitView::Unbind() {
    unitSubscriptions_.Clear();
    unit = nullptr;
}

Vec2 UnitView::PositionOf(const core::Tile& tile) const {
    return boardView->TilePosition(tile);
}

void UnitView::EnterRowOf(const core::Tile& tile) {
    Node* row = boardView->UnitRows[static_cast<std::size_t>(tile.Position().y)];
    if (Parent() == row)
        return;
    SetParent(row, true).release();
    // Leaving a container stops the ticks of everything below; the figure's effects go on.
    if (engine::ui::Canvas* canvas = GetCanvas())
        for (auto* effect : FindAll<engine::ui::ParticleNode>(false))
            if (effect->System().IsAlive())
                canvas->AddTicker(effect);
}

void UnitView::OnPlaced(core::Tile& tile) {
    EnterRowOf(tile);
    SetLocalPosition(PositionOf(tile));
}

void UnitView::OnMoved(core::Tile& tile) {
    const bool wasEmpty = moveSequence.empty();
    // Queued even when the walk starts at once, so that a move raised meanwhile finds the queue
    // filled and starts no second tween.
    moveSequence.push_back(&tile);
    if (!wasEmpty)
        return;
    // The row is the one the unit stands in now, so a walk over several rows is drawn in front
    // of what it ends up in front of.
    if (unit != nullptr && unit->GetTile() != nullptr)
        EnterRowOf(*unit->GetTile());
    moveTween = GetTweens()
                    .Move(this, NodeTweens::LocalPosition(this), PositionOf(tile), moveTime)
                    .OnComplete([this] {
                        if (!moveSequence.empty())
                            moveSequence.pop_front();
                        if (!moveSequence.empty()) {
                            core::Tile* next = moveSequence.front();
                            moveSequence.pop_front();
                            OnMoved(*next);
                        }
                    });
}

void UnitView::TintTo(engine::Color color, float seconds) {
    // Ends the earlier tint through its own handle, so other tweens on the picture go on.
    colorTween.KillActive();
    colorTween = GetTweens().Tint(image, NodeTweens::Tint(image), color, seconds);
}

void UnitView::HighlightAsAttackSource() {
    TintTo(Colors::Red, tintTime);
}

void UnitView::FadeAsAttackSource() {
    // A view with no unit counts as vulnerable and returns to white; gold marks a unit that is not
    // vulnerable.
    const bool vulnerable = unit == nullptr || unit->IsVulnerable;
    TintTo(vulnerable ? Colors::White : Colors::Gold, tintTime);
}

void UnitView::PopIn() {
    SetScale(0);
    GetTweens()
        .Scale(this, NodeTweens::Scale(this), 1.0f, popInTime)
        .SetEase(engine::Ease::OutBack);
}

}  // namespace marchbrute::presentation
