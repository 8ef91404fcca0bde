#include "presentation/tile_view.h"

#include <string>

#include "core/card.h"
#include "core/enemy.h"
#include "core/shop_item.h"
#include "core/tile.h"
#include "engine/sprite_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "game/game.h"
#include "presentation/board_view.h"
#include "presentation/colors.h"
#include "presentation/effects/particle_looks.h"
#include "presentation/hand_view.h"
#include "presentation/unit_view.h"

namespace marchbrute::presentation {

using engine::Color;
using engine::Tweens;
using engine::ui::CanvasGroup;
using engine::ui::Image;
using engine::ui::NodeTweens;
using engine::ui::PointerEvent;
using engine::ui::SelectionCause;

namespace {

constexpr float highlightFade = 0.2f;
constexpr float markFade = 0.5f;
constexpr float moveMarkFade = 0.2f;
constexpr float cursorFade = 0.08f;

// Colours of the empty squares: a warm checkerboard that the marks read well on.
constexpr Color lightSquare = Color::FromRgba8(76, 58, 70);
constexpr Color darkSquare = Color::FromRgba8(58, 43, 54);

bool IsPrimaryPress(const PointerEvent& e) {
    return e.isTouch || e.button == PointerEvent::Left;
}

// Fades an image in from its current opacity, activating it first.
void FadeIn(Image* image, float alpha, float seconds) {
    auto& tweens = Tweens::Global();
    image->SetActive(true);
    tweens.KillTweensOf(image);
    tweens.Fade(image, NodeTweens::Alpha(image), alpha, seconds);
}

// Fades an image out and deactivates it at the end.
void FadeOut(Image* image, float seconds) {
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(image);
    tweens.Fade(image, NodeTweens::Alpha(image), 0.0f, seconds).OnComplete([image] {
        image->SetActive(false);
    });
}

}  // namespace

TileView::TileView(engine::SpriteLibrary& sprites, float size, bool isLightSquare)
    : Selectable("TileView") {
    SetSizeDelta({size, size});
    SetRaycastTarget(true);
    // The square shows its own focus; the selectable's tints stay neutral.
    Tints tints;
    tints.highlighted = Color::White();
    tints.pressed = Color::White();
    tints.selected = Color::White();
    tints.disabled = Color::White();
    SetTints(tints);

    face = AddChild<Image>("Face", sprites.Find("board/tile"));
    face->Stretch();
    face->SetColor(isLightSquare ? lightSquare : darkSquare);
    SetTargetGraphic(face);

    blightStain = AddChild<Image>("BlightStain", sprites.Find("board/tile"));
    blightStain->Stretch();
    blightStain->SetColor(Color::FromRgba8(120, 60, 170, 0));
    blightStain->SetActive(false);

    // Mark i: a red wash that deepens with the damage, and i + 1 crossed swords in the corner.
    for (int i = 0; i < attackTelegraphCount; ++i) {
        auto* mark = AddChild<CanvasGroup>("AttackTelegraph " + std::to_string(i + 1));
        mark->Stretch();
        mark->SetGroupAlpha(0);
        mark->SetActive(false);
        auto* wash = mark->AddChild<Image>("Wash", sprites.Find("board/tile"));
        wash->Stretch();
        wash->SetColor(Colors::Red.WithAlpha(0.16f + 0.07f * static_cast<float>(i)));
        auto* edge = mark->AddChild<Image>("Edge", sprites.Find("board/ring"));
        edge->Stretch();
        edge->SetColor(Colors::Red.WithAlpha(0.55f + 0.15f * static_cast<float>(i)));
        for (int j = 0; j <= i; ++j) {
            auto* swords = mark->AddChild<Image>("Swords", sprites.Find("icons/attack"));
            swords->Place({1, 1}, {-8 - 30.0f * static_cast<float>(j), -8}, {32, 32});
            swords->SetPivot({1, 1});
            swords->SetPreserveAspect(true);
        }
        attackTelegraphs[static_cast<std::size_t>(i)] = mark;
    }

    // Over the marks: the squares the hovered enemy threatens glow red through them.
    attackTargetHighlight = AddChild<Image>("AttackTargetHighlight", sprites.Find("board/tile"));
    attackTargetHighlight->Stretch();
    attackTargetHighlight->SetColor(Colors::Red.WithAlpha(0));
    attackTargetHighlight->SetActive(false);

    blight = AddChild<engine::ui::ParticleNode>("Blight", ParticleLooks::BlightMist());
    blight->Place({0.5f, 0}, {0, 18}, {0, 0});

    stairs = AddChild<Image>("Stairs", sprites.Find("icons/stairs"));
    stairs->Place({0.5f, 0.5f}, {0, 0}, {size * 0.62f, size * 0.62f});
    stairs->SetPreserveAspect(true);
    stairs->SetActive(false);

    movementRing = AddChild<Image>("MovementRing", sprites.Find("board/ring"));
    movementRing->Stretch(3, 3, 3, 3);
    movementRing->SetColor(Colors::TransparentWhite);
    movementRing->SetActive(false);
    movementTelegraph = AddChild<Image>("MovementTelegraph", sprites.Find("board/move-mark"));
    movementTelegraph->Place({0.5f, 0.5f}, {0, 0}, {size * 0.3f, size * 0.3f});
    movementTelegraph->SetPreserveAspect(true);
    movementTelegraph->SetColor(Colors::TransparentWhite);
    movementTelegraph->SetActive(false);

    focusHighlight = AddChild<Image>("FocusHighlight", sprites.Find("board/tile"));
    focusHighlight->Stretch();
    focusHighlight->SetColor(Colors::Light.WithAlpha(0));
    focusHighlight->SetActive(false);

    // The keyboard and pad cursor: white corner brackets edged in black, plain on the light
    // squares and the dark ones alike, and on the gold and red marks.
    cursorFrame = AddChild<Image>("CursorFrame", sprites.Find("board/cursor"));
    cursorFrame->Stretch(-6, -6, -6, -6);
    cursorFrame->SetColor(Colors::TransparentWhite);
    cursorFrame->SetRaycastTarget(false);
    cursorFrame->SetActive(false);
}

TileView::~TileView() {
    auto& tweens = Tweens::Global();
    for (const void* target :
         {static_cast<const void*>(movementTelegraph), static_cast<const void*>(movementRing),
          static_cast<const void*>(focusHighlight), static_cast<const void*>(attackTargetHighlight),
          static_cast<const void*>(cursorFrame), static_cast<const void*>(blightStain),
          static_cast<const void*>(stairs)})
        tweens.KillTweensOf(target);
    for (auto* mark : attackTelegraphs)
        tweens.KillTweensOf(mark);
}

void TileView::Bind(Game& boundGame, BoardView& board, TooltipDisplay& tooltip,
                    core::Tile& boundTile) {
    subscriptions_.Clear();
    game = &boundGame;
    boardView = &board;
    tooltipView = &tooltip;
    tile = &boundTile;
    const auto position = tile->Position();
    SetName("Tile (" + std::to_string(position.x) + ", " + std::to_string(position.y) + ")");
    subscriptions_ += tile->AttackSourceAdded.Subscribe(
        [this](const core::Enemy& enemy) { OnAttackSourceAdded(&enemy); });
    subscriptions_ += tile->AttackSourceRemoved.Subscribe(
        [this](const core::Enemy& enemy) { OnAttackSourceRemoved(&enemy); });
    subscriptions_ += tile->BlightAdded.Subscribe([this](bool extras) { OnBlightAdded(extras); });
    subscriptions_ += tile->BlightRemoved.Subscribe([this] { OnBlightRemoved(); });
    subscriptions_ += tile->UnitEntered.Subscribe([this](core::Unit&) {
        if (isFocused)
            ShowTooltip();
    });
    subscriptions_ += tile->UnitExited.Subscribe([this](core::Unit&) {
        if (isFocused)
            HideTooltip();
    });
}

// --- Move marks ------------------------------------------------------------------------------

void TileView::ShowMoveMark(Color color, float delay, bool isTarget) {
    isValidMovementTarget = isTarget;
    auto& tweens = Tweens::Global();
    movementTelegraph->SetActive(true);
    tweens.KillTweensOf(movementTelegraph);
    tweens.Tint(movementTelegraph, NodeTweens::Tint(movementTelegraph), color, moveMarkFade)
        .SetDelay(delay);
    movementRing->SetActive(true);
    tweens.KillTweensOf(movementRing);
    tweens
        .Tint(movementRing, NodeTweens::Tint(movementRing),
              color.WithAlpha(isTarget ? 0.9f : 0.35f), moveMarkFade)
        .SetDelay(delay);
    // A gold mark breathes a little, so the squares that can be played stand out.
    if (isTarget) {
        movementTelegraph->SetScale(1);
        tweens.Scale(movementTelegraph, NodeTweens::Scale(movementTelegraph), 1.18f, 0.6f)
            .SetDelay(delay + moveMarkFade)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    } else {
        movementTelegraph->SetScale(0.85f);
    }
}

void TileView::TelegraphPlayerMove(float delay) {
    ShowMoveMark(Colors::White, delay, false);
}

void TileView::MarkPlayerMove(float delay) {
    ShowMoveMark(Colors::Gold, delay, true);
}

void TileView::HidePlayerMove(float delay) {
    isValidMovementTarget = false;
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(movementTelegraph);
    tweens
        .Tint(movementTelegraph, NodeTweens::Tint(movementTelegraph), Colors::TransparentWhite,
              moveMarkFade)
        .SetDelay(delay)
        .OnComplete([mark = movementTelegraph] { mark->SetActive(false); });
    tweens.KillTweensOf(movementRing);
    tweens
        .Tint(movementRing, NodeTweens::Tint(movementRing), Colors::TransparentWhite, moveMarkFade)
        .SetDelay(delay)
        .OnComplete([ring = movementRing] { ring->SetActive(false); });
}

// --- Threat highlight ------------------------------------------------------------------------

void TileView::HighlightAsAttackTarget() {
    FadeIn(attackTargetHighlight, attackTargetAlpha, highlightFade);
}

void TileView::FadeAsAttackTarget() {
    FadeOut(attackTargetHighlight, highlightFade);
}

// --- Pointer, selection and submit -----------------------------------------------------------

void TileView::Submit() {
    if (!isValidMovementTarget || tile == nullptr)
        return;
    if (HandView_ != nullptr)
        HandView_->PlayCurrentCard(*tile);
}

void TileView::OnPointerEnter(const PointerEvent& e) {
    Selectable::OnPointerEnter(e);
    SetFocused(true, isSelectedByNavigation);
}

void TileView::OnPointerExit(const PointerEvent& e) {
    Selectable::OnPointerExit(e);
    isPointerDown = false;
    SetFocused(false, isSelectedByNavigation);
}

void TileView::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (!IsPrimaryPress(e))
        return;
    isPointerDown = true;
    pointerDownTimer = 0;
    if (auto* canvas = GetCanvas())
        canvas->AddTicker(this);
}

void TileView::OnPointerUp(const PointerEvent& e) {
    Selectable::OnPointerUp(e);
    if (IsPrimaryPress(e))
        isPointerDown = false;
}

void TileView::OnPointerClick(const PointerEvent& e) {
    if (!IsPrimaryPress(e))
        return;
    isPointerDown = false;
    // A long press was an inspection: the player read the tooltip.
    if (pointerDownTimer > pointerDownTimeout)
        return;
    Submit();
}

void TileView::OnSelect(SelectionCause cause) {
    Selectable::OnSelect(cause);
    // A press selects the square too; the pointer's own hover covers that case.
    if (cause != SelectionCause::Pointer)
        SetFocused(isPointerOver, true);
}

void TileView::OnDeselect(SelectionCause cause) {
    Selectable::OnDeselect(cause);
    SetFocused(isPointerOver, false);
}

void TileView::OnSubmit() {
    Selectable::OnSubmit();
    Submit();
}

bool TileView::Tick(double delta) {
    const bool selectableTicks = Selectable::Tick(delta);
    if (isPointerDown && isFocused) {
        pointerDownTimer += static_cast<float>(delta);
        return true;
    }
    return selectableTicks;
}

void TileView::SetFocused(bool pointerOver, bool selected) {
    isPointerOver = pointerOver;
    if (selected != isSelectedByNavigation) {
        if (selected)
            FadeIn(cursorFrame, 1.0f, cursorFade);
        else
            FadeOut(cursorFrame, cursorFade);
    }
    isSelectedByNavigation = selected;
    const bool focused = pointerOver || selected;
    if (focused == isFocused)
        return;
    isFocused = focused;
    if (tile == nullptr)
        return;
    if (focused)
        OnFocused();
    else
        OnUnfocused();
}

void TileView::OnFocused() {
    FadeIn(focusHighlight, focusAlpha, highlightFade);
    if (auto* enemy = dynamic_cast<core::Enemy*>(tile->GetUnit())) {
        for (core::Tile* target : enemy->AttackTargets())
            if (TileView* view = boardView->ViewOf(*target))
                view->HighlightAsAttackTarget();
    }
    for (const auto& [enemy, count] : tile->AttackSources())
        if (UnitView* view = boardView->ViewOf(*enemy))
            view->HighlightAsAttackSource();
    ShowTooltip();
    if (auto* item = dynamic_cast<core::UpgradeItem*>(tile->GetUnit()); item && item->ItemCard)
        item->ItemCard->InvokeHovered();
}

void TileView::OnUnfocused() {
    FadeOut(focusHighlight, highlightFade);
    if (auto* enemy = dynamic_cast<core::Enemy*>(tile->GetUnit())) {
        for (core::Tile* target : enemy->AttackTargets())
            if (TileView* view = boardView->ViewOf(*target))
                view->FadeAsAttackTarget();
    }
    for (const auto& [enemy, count] : tile->AttackSources())
        if (UnitView* view = boardView->ViewOf(*enemy))
            view->FadeAsAttackSource();
    HideTooltip();
    if (auto* item = dynamic_cast<core::UpgradeItem*>(tile->GetUnit()); item && item->ItemCard)
        item->ItemCard->InvokeUnhovered();
}

void TileView::ShowTooltip() {
    if (tooltipView != nullptr)
        tooltipView->Show(tile->GetTooltip());
}

void TileView::HideTooltip() {
    if (tooltipView != nullptr)
        tooltipView->Hide();
}

// --- Attack marks and blight -----------------------------------------------------------------

bool TileView::EnemyStandsOnFocusedSquare(const core::Enemy& enemy) const {
    const core::Tile* enemyTile = enemy.GetTile();
    if (enemyTile == nullptr)
        return false;
    const TileView* view = boardView->ViewOf(*enemyTile);
    return view != nullptr && view->IsFocused();
}

void TileView::ShowMark(int index) {
    CanvasGroup* mark = attackTelegraphs[static_cast<std::size_t>(index)];
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(mark);
    mark->SetActive(true);
    tweens.Fade(mark, NodeTweens::GroupAlpha(mark), 1.0f, markFade);
}

void TileView::HideMark(int index) {
    CanvasGroup* mark = attackTelegraphs[static_cast<std::size_t>(index)];
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(mark);
    tweens.Fade(mark, NodeTweens::GroupAlpha(mark), 0.0f, markFade).OnComplete([mark] {
        mark->SetActive(false);
    });
}

void TileView::OnAttackSourceAdded(const core::Enemy* enemy) {
    if (isFocused)
        ShowTooltip();
    if (enemy != nullptr) {
        if (isFocused)
            if (UnitView* view = boardView->ViewOf(*enemy))
                view->HighlightAsAttackSource();
        if (EnemyStandsOnFocusedSquare(*enemy))
            HighlightAsAttackTarget();
    }
    const int d = tile->Damage();
    if (d - 1 < attackTelegraphCount && d >= 1) {
        ShowMark(d - 1);
        if (d - 2 >= 0)
            HideMark(d - 2);
    }
}

void TileView::OnAttackSourceRemoved(const core::Enemy* enemy) {
    if (isFocused)
        ShowTooltip();
    if (enemy != nullptr) {
        if (isFocused)
            if (UnitView* view = boardView->ViewOf(*enemy))
                view->FadeAsAttackSource();
        if (EnemyStandsOnFocusedSquare(*enemy))
            FadeAsAttackTarget();
    }
    const int d = tile->Damage();
    if (d < attackTelegraphCount) {
        HideMark(d);
        if (d - 1 >= 0)
            ShowMark(d - 1);
    }
}

void TileView::UpdateBlightLook() {
    const int blights = tile->Blights();
    blight->System().SetRateMultiplier(static_cast<float>(blights + 1) * 0.5f);
    if (blights > 0)
        FadeIn(blightStain, std::min(0.18f + 0.1f * static_cast<float>(blights), 0.45f), 0.5f);
    else
        FadeOut(blightStain, 0.5f);
}

void TileView::OnBlightAdded(bool emitExtras) {
    OnAttackSourceAdded(nullptr);
    blight->Play();
    if (emitExtras)
        blight->Emit(10);
    UpdateBlightLook();
    PlayCue(sfxBlight);
}

void TileView::OnBlightRemoved() {
    OnAttackSourceRemoved(nullptr);
    if (tile->Blights() == 0)
        blight->Stop();
    UpdateBlightLook();
}

}  // namespace marchbrute::presentation
