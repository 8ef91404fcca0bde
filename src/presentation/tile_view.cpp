/*
 * Draws one board square and turns input on it into focus, tooltips and card plays. The
 * constructor builds the layers with their marks switched off, Bind links them to a tile, and from
 * then on the tile's events drive the threat marks, badge and blight. Hover and navigation
 * selection both pass through SetFocused, which runs the focus effects when their combined state
 * changes. Showing something stops the node's old tweens before animating, because a fade-out ends
 * by switching its node off.
 */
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
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "game/game.h"
#include "game/settings.h"
#include "presentation/board_palette.h"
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

constexpr float badgeFade = 0.3f;

// A touch counts whatever its button field says. Mouse buttons other than the left neither start
// the long-press timer nor play a card.
bool IsPrimaryPress(const PointerEvent& e) {
    return e.isTouch || e.button == PointerEvent::Left;
}

// Fades an image in from its current opacity, activating it first.
void FadeIn(Image* image, float alpha, float seconds) {
    auto& tweens = image->GetTweens();
    image->SetActive(true);
    tweens.KillTweensOf(image);
    tweens.Fade(image, NodeTweens::Alpha(image), alpha, seconds);
}

// Fades an image out and deactivates it at the end.
void FadeOut(Image* image, float seconds) {
    auto& tweens = image->GetTweens();
    tweens.KillTweensOf(image);
    // The image stays active until the fade ends. The callback holds a bare pointer, so the image
    // must outlive the tween or have its tweens stopped first, as the destructor does.
    tweens.Fade(image, NodeTweens::Alpha(image), 0.0f, seconds).OnComplete([image] {
        image->SetActive(false);
    });
}

}  // namespace

TileView::TileView(engine::SpriteLibrary& sprites, float size, bool isLightSquare)
    : Selectable("TileView"), isLightSquare_(isLightSquare) {
    SetSizeDelta({size, size});
    SetRaycastTarget(true);
    // The square shows its own focus; the selectable's tints stay neutral.
    Tints tints;
    tints.highlighted = Color::White();
    tints.pressed = Color::White();
    tints.selected = Color::White();
    tints.disabled = Color::White();
    SetTints(tints);

    // Worn stone, two cuts of it so the checkerboard does not repeat one slab.
    face =
        AddChild<Image>("Face", sprites.Find(isLightSquare ? "board/square" : "board/square-worn"));
    face->Stretch();
    SetTargetGraphic(face);

    blightStain = AddChild<Image>("BlightStain", sprites.Find("board/tile"));
    blightStain->Stretch();
    blightStain->SetColor(Color::FromRgba8(120, 60, 170, 0));
    blightStain->SetActive(false);

    // Mark i: a wash that deepens with the damage over diagonal stripes, so a threatened square
    // reads by its pattern as well as by its colour. The count and the edge are drawn over the
    // figures (`AttachThreatOverlay`).
    for (int i = 0; i < attackTelegraphCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        auto* mark = AddChild<CanvasGroup>("AttackTelegraph " + std::to_string(i + 1));
        mark->Stretch();
        // A mark is shown and hidden through the group's alpha, so the wash and stripes inside
        // keep the opacities from ApplyPalette. Mark 0 stands for one point of damage, mark 2 for
        // three or more.
        mark->SetGroupAlpha(0);
        mark->SetActive(false);
        washes[at] = mark->AddChild<Image>("Wash", sprites.Find("board/tile"));
        washes[at]->Stretch();
        hatches[at] = mark->AddChild<Image>("Stripes", sprites.Find("board/hatch"));
        hatches[at]->Stretch();
        attackTelegraphs[at] = mark;
    }

    // Over the marks: the squares the hovered enemy threatens glow red through them.
    attackTargetHighlight = AddChild<Image>("AttackTargetHighlight", sprites.Find("board/tile"));
    attackTargetHighlight->Stretch();
    attackTargetHighlight->SetColor(Colors::Red.WithAlpha(0));
    attackTargetHighlight->SetActive(false);

    blight = AddChild<engine::ui::ParticleNode>("Blight", ParticleLooks::BlightMist());
    blight->Place({0.5f, 0}, {0, 18}, {0, 0});

    stairs = AddChild<Image>("Stairs", sprites.Find("board/stairs"));
    stairs->Stretch(6, 6, 6, 6);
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

    // The overlay parts are made now, so they exist before the board places them; until then
    // they are this square's own children, drawn under nothing but its marks.
    // It never takes the pointer: the square under it does.
    threatOverlay = AddChild<CanvasGroup>("ThreatOverlay");
    threatOverlay->SetBlocksRaycasts(false);
    threatOverlay->SetSizeDelta({size, size});
    threatEdge = threatOverlay->AddChild<Image>("Edge", sprites.Find("board/ring"));
    threatEdge->Stretch();
    // The overlay lies over the squares: it must let every press through to the square below.
    threatEdge->SetRaycastTarget(false);
    threatEdge->SetActive(false);
    threatEdge->SetAlpha(0);
    threatBadge = threatOverlay->AddChild<CanvasGroup>("Badge");
    threatBadge->Place({0, 1}, {-10, 10}, {76, 44});
    threatBadge->SetPivot({0, 1});
    threatBadge->SetGroupAlpha(0);
    threatBadge->SetActive(false);
    badgeFill = threatBadge->AddChild<Image>("Fill", sprites.Find("board/badge"));
    badgeFill->Stretch();
    badgeFill->SetRaycastTarget(false);
    badgeEdge = threatBadge->AddChild<Image>("Edge", sprites.Find("board/badge-edge"));
    badgeEdge->Stretch();
    badgeEdge->SetRaycastTarget(false);
    badgeSwords = threatBadge->AddChild<Image>("Swords", sprites.Find("icons/attack-ivory"));
    badgeSwords->Place({0, 0.5f}, {5, 0}, {34, 34});
    badgeSwords->SetPreserveAspect(true);
    badgeSwords->SetRaycastTarget(false);
    threatCount = threatBadge->AddChild<engine::ui::Label>("Count", "");
    threatCount->Place({1, 0.5f}, {-6, 1}, {36, 44});
    threatCount->SetFontSize(32);
    threatCount->SetBold(true);
    threatCount->SetWordWrap(false);
    threatCount->SetAlignment(engine::text::TextAlign::Center);
    threatCount->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);

    // The keyboard and pad cursor: white corner brackets edged in black, plain on the light
    // squares and the dark ones alike, and on the gold and red marks. It is part of the threat
    // overlay, over the threatened square's edge and under its count, so the threats never
    // tint or hide it and it never hides the count.
    cursorFrame = threatOverlay->AddChild<Image>("CursorFrame", sprites.Find("board/cursor"));
    // A new child is added last, which would put it above the badge. Taking the badge's own index
    // moves the frame to just before it.
    cursorFrame->SetSiblingIndex(threatBadge->SiblingIndex());
    cursorFrame->Stretch(-6, -6, -6, -6);
    cursorFrame->SetColor(Colors::TransparentWhite);
    cursorFrame->SetRaycastTarget(false);
    cursorFrame->SetActive(false);

    ApplyPalette(BoardPalette::Of(false));
}

// The position is copied once, so a square moved afterwards leaves its overlay behind. The two
// line up when the square's own position is also measured from the centre of a container that
// coincides with `layer`.
void TileView::AttachThreatOverlay(engine::ui::Node& layer) {
    threatOverlay->SetParent(&layer, false);
    threatOverlay->SetAnchor({0.5f, 0.5f});
    threatOverlay->SetPivot({0.5f, 0.5f});
    threatOverlay->SetAnchoredPosition(AnchoredPosition());
}

// Changes colours without changing what is visible: the groups' alpha still decides whether a mark
// shows, and the edge keeps the alpha it has at this moment.
void TileView::ApplyPalette(const BoardPalette& palette) {
    face->SetColor(isLightSquare_ ? palette.lightSquare : palette.darkSquare);
    for (std::size_t i = 0; i < washes.size(); ++i) {
        washes[i]->SetColor(palette.threat.WithAlpha(palette.washAlpha[i]));
        hatches[i]->SetColor(palette.threat.WithAlpha(palette.hatchAlpha));
    }
    threatEdge->SetColor(palette.threat.WithAlpha(threatEdge->GetColor().a));
    badgeFill->SetColor(palette.badgeFill);
    badgeEdge->SetColor(palette.threat);
    badgeSwords->SetColor(palette.badgeText);
    threatCount->SetColor(palette.badgeText);
}

// Tweens and their callbacks point at the child nodes, so they are stopped before the nodes go.
// The loop passes plain addresses and reads nothing through them, which matters for the edge,
// badge and cursor frame: once attached they belong to the layer and could be gone first.
TileView::~TileView() {
    auto& tweens = GetTweens();
    for (const void* target :
         {static_cast<const void*>(movementTelegraph), static_cast<const void*>(movementRing),
          static_cast<const void*>(focusHighlight), static_cast<const void*>(attackTargetHighlight),
          static_cast<const void*>(cursorFrame), static_cast<const void*>(blightStain),
          static_cast<const void*>(stairs), static_cast<const void*>(threatEdge),
          static_cast<const void*>(threatBadge)})
        tweens.KillTweensOf(target);
    // Once attached, the overlay belongs to the board's threat layer and goes with it: squares
    // and layer are made and torn down together, and a square may go while the whole canvas
    // is being torn down, when no node may be destroyed on its own any more.
    for (auto* mark : attackTelegraphs)
        tweens.KillTweensOf(mark);
}

void TileView::Bind(Game& boundGame, BoardView& board, TooltipDisplay& tooltip,
                    core::Tile& boundTile) {
    // Cleared first, so that a repeated call does not leave two handlers on one event. The
    // handlers capture `this`, and the arguments are kept as bare pointers that have to outlive
    // their use here.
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
    // The tooltip depends on who stands here, so a focused square updates it when a unit comes or
    // goes, without waiting for the pointer to move.
    subscriptions_ += tile->UnitEntered.Subscribe([this](core::Unit&) {
        if (isFocused)
            ShowTooltip();
    });
    subscriptions_ += tile->UnitExited.Subscribe([this](core::Unit&) {
        if (isFocused)
            HideTooltip();
    });
    Settings& settings = game->GetSettings();
    ApplyPalette(BoardPalette::Of(settings.HighContrast()));
    subscriptions_ += settings.HighContrastChanged.Subscribe(
        [this](bool on) { ApplyPalette(BoardPalette::Of(on)); });
    // Starting from zero makes damage already on the tile count as new: badge and edge fade in,
    // but without the pop, which needs a previous count above zero.
    shownDamage = 0;
    UpdateThreatBadge(0);
}

// --- Move marks ------------------------------------------------------------------------------

void TileView::ShowMoveMark(Color color, float delay, bool isTarget) {
    // The flag changes at once while the colours wait for `delay`, so Submit goes by the newest
    // call and not by what has faded in so far.
    isValidMovementTarget = isTarget;
    auto& tweens = GetTweens();
    movementTelegraph->SetActive(true);
    // Stops an earlier hide, whose end would switch the mark off, and an earlier breathing loop,
    // which has no end of its own.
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
        // Breathing waits for the tint to finish: with a delay of 0.1 it starts at 0.1 + 0.2 = 0.3
        // seconds. It loops until HidePlayerMove or another ShowMoveMark stops it. The scale is
        // set to 1 beforehand because an interrupted loop leaves the mark at some size in between.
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
    // Cleared before the fade, so the square stops taking cards even while the gold lingers
    // through the delay and the fade.
    isValidMovementTarget = false;
    auto& tweens = GetTweens();
    // This also ends the breathing loop. The scale stays where it stopped; ShowMoveMark sets it
    // again for the next mark.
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
    // Clicks, taps and the submit action all end here. Without a target mark, a bound tile or a
    // hand view, nothing happens.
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
    // The hold time starts over on a primary press. Registering with the canvas gets Tick called
    // during the press, and Tick is what measures it.
    pointerDownTimer = 0;
    if (auto* canvas = GetCanvas())
        canvas->AddTicker(this);
}

void TileView::OnPointerUp(const PointerEvent& e) {
    Selectable::OnPointerUp(e);
    // The timer is left alone, because OnPointerClick still has to read how long the press lasted.
    if (IsPrimaryPress(e))
        isPointerDown = false;
}

// More than 0.5 seconds is a long press: one held for 0.3 goes on to Submit, one held for 0.7 is
// dropped. The time comes from Tick, which counts while the square is both pressed and focused.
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
    // The base class runs first in every case, so its own ticking goes on during a press. Its
    // answer is returned when no press is being timed.
    const bool selectableTicks = Selectable::Tick(delta);
    if (isPointerDown && isFocused) {
        pointerDownTimer += static_cast<float>(delta);
        return true;
    }
    return selectableTicks;
}

// The cursor frame follows `selected` alone, the hover effects follow either source. Example: with
// pointer and pad selection both here, moving the pointer away leaves `focused` true, and the
// early return keeps the tooltip up. A later OnDeselect passes false for both, and OnUnfocused
// runs once.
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
    // Set before the effects run, so whatever they call already sees the new state. An unbound
    // square records its focus but runs no effects.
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
        boardView->InvokeHoveredItemCard(*item->ItemCard);
}

// Undoes OnFocused step by step, using the unit and attack sources as they are now. Sources that
// change in between are handled by OnAttackSourceAdded and OnAttackSourceRemoved, so a new threat
// effect needs its counterpart in those as well.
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
        boardView->InvokeUnhoveredItemCard(*item->ItemCard);
}

void TileView::ShowTooltip() {
    if (tooltipView == nullptr)
        return;
    // An enemy's tooltip teaches how it moves and where it strikes with a small diagram.
    if (const auto* enemy = dynamic_cast<const core::Enemy*>(tile->GetUnit()))
        tooltipView->ShowWithPattern(tile->GetTooltip(), enemy->Type());
    else
        tooltipView->Show(tile->GetTooltip());
}

void TileView::HideTooltip() {
    if (tooltipView != nullptr)
        tooltipView->Hide();
}

// --- Attack marks and blight -----------------------------------------------------------------

bool TileView::EnemyStandsOnFocusedSquare(const core::Enemy& enemy) const {
    // This asks about the enemy's own square, not this one: while the player looks at that enemy,
    // this square must join or leave its highlighted targets. An enemy without a tile, or a tile
    // without a view, counts as not focused.
    const core::Tile* enemyTile = enemy.GetTile();
    if (enemyTile == nullptr)
        return false;
    const TileView* view = boardView->ViewOf(*enemyTile);
    return view != nullptr && view->IsFocused();
}

// Expects an index from 0 to 2 and does not check it; the callers do. A HideMark still in progress
// is stopped, or it would switch the mark off again.
void TileView::ShowMark(int index) {
    CanvasGroup* mark = attackTelegraphs[static_cast<std::size_t>(index)];
    auto& tweens = GetTweens();
    tweens.KillTweensOf(mark);
    mark->SetActive(true);
    tweens.Fade(mark, NodeTweens::GroupAlpha(mark), 1.0f, markFade);
}

void TileView::HideMark(int index) {
    CanvasGroup* mark = attackTelegraphs[static_cast<std::size_t>(index)];
    auto& tweens = GetTweens();
    tweens.KillTweensOf(mark);
    tweens.Fade(mark, NodeTweens::GroupAlpha(mark), 0.0f, markFade).OnComplete([mark] {
        mark->SetActive(false);
    });
}

// Runs for a new enemy threat and, with a null `enemy`, for blight, which brings no attacker to
// highlight. The marks move by one step, so the tile's damage must already be updated and each
// added source needs its own call.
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
    // The old number goes in by value, so the method can overwrite shownDamage and still compare
    // the two.
    UpdateThreatBadge(shownDamage);
    // Damage d uses mark d - 1. Going from 1 to 2 shows mark 1 and hides mark 0; going from 3 to 4
    // fails the test and leaves mark 2 up.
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
    UpdateThreatBadge(shownDamage);
    // Steps back down: from 3 to 2, mark 2 is hidden and mark 1 shown; from 1 to 0, mark 0 is
    // hidden and nothing replaces it. At 3 or more, mark 2 stays.
    if (d < attackTelegraphCount) {
        HideMark(d);
        if (d - 1 >= 0)
            ShowMark(d - 1);
    }
}

void TileView::UpdateThreatBadge(int previousDamage) {
    const int d = tile->Damage();
    shownDamage = d;
    auto& tweens = GetTweens();
    if (d <= 0) {
        // Zero after zero leaves the hidden parts alone. When the last hit goes, the badge keeps
        // its old number while it fades, since the text is set for positive counts only.
        if (previousDamage <= 0)
            return;
        for (engine::ui::Node* part : {static_cast<engine::ui::Node*>(threatBadge),
                                       static_cast<engine::ui::Node*>(threatEdge)})
            tweens.KillTweensOf(part);
        tweens.Fade(threatBadge, NodeTweens::GroupAlpha(threatBadge), 0.0f, badgeFade)
            .OnComplete([badge = threatBadge] { badge->SetActive(false); });
        FadeOut(threatEdge, badgeFade);
        return;
    }
    threatCount->SetText(std::to_string(d));
    if (d == previousDamage)
        return;
    // An interrupted punch could leave the badge at an odd size, and an old fade-out would switch
    // it off, so the tweens are stopped and the scale is reset.
    tweens.KillTweensOf(threatBadge);
    threatBadge->SetActive(true);
    threatBadge->SetScale(1);
    tweens.Fade(threatBadge, NodeTweens::GroupAlpha(threatBadge), 1.0f, badgeFade);
    // A count that grows pops, so a new hit on a square is noticed.
    if (d > previousDamage && previousDamage > 0)
        tweens.Punch(threatBadge, NodeTweens::Scale(threatBadge), goodies::Vector2(0.25f, 0.25f),
                     0.3f);
    // The edge grows stronger up to three hits: 0.6 for one, 0.73 for two, 0.86 for three or more.
    const float edgeAlpha = 0.6f + 0.13f * static_cast<float>(std::min(d, 3) - 1);
    FadeIn(threatEdge, edgeAlpha, badgeFade);
}

void TileView::UpdateBlightLook() {
    const int blights = tile->Blights();
    // One blight gives a rate of (1 + 1) * 0.5 = 1, two give 1.5. The stain's opacity is 0.28 for
    // one and 0.38 for two; a third would reach 0.48 and is held at 0.45.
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
    // The mist stops with the last blight; while some remain, UpdateBlightLook just lowers its
    // rate.
    if (tile->Blights() == 0)
        blight->Stop();
    UpdateBlightLook();
}

}  // namespace marchbrute::presentation
