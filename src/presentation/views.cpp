/*
 * Builds the game screen, then connects it to one run. The constructor creates the nodes and
 * registers each view's bind step and each turn control's show and hide; `Bind` runs the steps in
 * order, subscribes to the game and hero, and hooks keys and navigation into the canvas. After
 * that, events and input actions drive it, while `Update` scales the composed content and feeds
 * the square cursor. Selecting a turn button first clears other selections through
 * `DeselectEverything`. The destructor takes the canvas hooks back, since they call into this
 * object.
 */
#include "presentation/views.h"

#include <algorithm>

#include "core/player.h"
#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_binding.h"
#include "engine/input/input_control.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "presentation/board_view.h"
#include "presentation/bouncy_button.h"
#include "presentation/button_glyph.h"
#include "presentation/card_list_view.h"
#include "presentation/colors.h"
#include "presentation/effects/victory_pop_message.h"
#include "presentation/extra_action_button.h"
#include "presentation/hand_view.h"
#include "presentation/loot_bar_view.h"
#include "presentation/run_info.h"
#include "presentation/safe_area_sizer.h"
#include "presentation/stat_bar_view.h"
#include "presentation/tooltip_panel.h"
#include "presentation/transition_view.h"
#include "presentation/tutorial_view.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::Node;
using engine::ui::NodeTweens;

namespace {

constexpr Vec2 reference{1920, 1080};
// In the content's own space, from its lower left corner; the run's line, the trapped hint and the
// floor-won message are placed from it too.
constexpr Vec2 boardCentre{960, 654};

}  // namespace

Views::Views(Node& screen, engine::SpriteLibrary& sprites, engine::InputActionAsset* actions)
    : screen_(screen), sprites_(sprites), actions_(actions) {
    BuildScreen();
}

Views::~Views() {
    hintSwitchers_.clear();
    // The canvas outlives the scene's views.
    if (hookedCanvas_ != nullptr) {
        // Both hooks capture `this`; left in place they would be called on a destroyed object at
        // the next key or step.
        hookedCanvas_->Events().SetReservedKeys({});
        hookedCanvas_->Events().SetNavigationHook({});
    }
    // These hints fade on the global tweens, so they have to be stopped here by target.
    auto& tweens = Tweens::Global();
    if (stuckHint != nullptr)
        tweens.KillTweensOf(stuckHint);
    if (trappedHint != nullptr)
        tweens.KillTweensOf(trappedHint);
}

// --- The screen ------------------------------------------------------------------------------

void Views::BuildScreen() {
    auto* background = screen_.AddChild<Image>("Background", sprites_.Find("ui/background"));
    background->Stretch();
    background->SetColor(engine::Color::FromRgba8(210, 200, 205));
    background->SetRaycastTarget(false);

    // Everything is composed for the 1920 by 1080 reference and scaled to fit the screen's
    // safe area (the background alone reaches under a notch).
    safeArea = screen_.AddChild<SafeAreaSizer>(reference);
    auto* content = safeArea->AddChild<Node>("Content");
    // Fixed at the reference size and anchored in the middle: `Update` changes its scale, not its
    // size, so the coordinates below hold for any window.
    content->Place({0.5f, 0.5f}, {0, 0}, reference);

    // Three areas side by side: the left column spans x 40 to 580, the strip 600 to 1320 and the
    // right column 1340 to 1896.
    leftColumn = content->AddChild<Node>("LeftColumn");
    leftColumn->Place({0, 0}, {40, 24}, {540, 1032});
    rightColumn = content->AddChild<Node>("RightColumn");
    rightColumn->Place({0, 0}, {1340, 24}, {556, 1032});
    bottomStrip = content->AddChild<Node>("BottomStrip");
    bottomStrip->Place({0, 0}, {600, 20}, {720, 256});

    // The board, in the middle.
    boardView = content->AddChild<BoardView>(sprites_);
    boardView->Place({0, 0}, boardCentre, boardView->SizeDelta());
    boardView->SetPivot({0.5f, 0.5f});
    boardEffectsParent = boardView->EffectsParent();

    // The hand, under the board.
    handView = bottomStrip->AddChild<HandView>(sprites_);
    handView->SetAnchor({0.5f, 0});
    handView->SetPivot({0.5f, 0});
    handView->SetAnchoredPosition({0, 0});

    // The hero's status, gold and draw pile, left of the board.
    statBarView = leftColumn->AddChild<StatBarView>(sprites_);
    statBarView->Place({0, 1}, {12, -8}, {520, 56});
    statBarView->SetPivot({0, 1});
    lootBarView = leftColumn->AddChild<LootBarView>(sprites_);
    lootBarView->Place({0, 1}, {0, -84}, {520, 220});
    lootBarView->SetPivot({0, 1});
    deckView = leftColumn->AddChild<CardListView>(sprites_, ListMode::Decklist);
    deckView->Place({0, 1}, {20, -330}, {deckView->SizeDelta().x, 690});
    deckView->SetPivot({0, 1});

    // The discard pile and the turn's controls, right of it.
    discardView = rightColumn->AddChild<CardListView>(sprites_, ListMode::Discard);
    discardView->Place({1, 1}, {-4, -330}, {discardView->SizeDelta().x, 540});
    discardView->SetPivot({1, 1});
    // The tutorial's texts and the victory floor's summary take the discard list's place.
    tutorialView = rightColumn->AddChild<TutorialView>(sprites_);
    // The pivot is in the middle here, but at the right edge in the discard list: -4 - 520 / 2 =
    // -264 puts both right edges at -4, and both tops are at -330.
    tutorialView->Place({1, 1}, {-4 - TutorialView::Width / 2, -330}, tutorialView->SizeDelta());
    tutorialView->SetPivot({0.5f, 1});
    tutorialView->discardElements = {discardView};
    tutorialView->SetActive(false);
    endTurnButton =
        BouncyButton::Create(*content, sprites_, goodies::GetPhrase("Main/EndTurnButton"),
                             {250, 92}, true, "button-end-turn", "EndTurnButton");
    endTurnButton->Place({0, 0}, {1470, 110}, {250, 92});
    endTurnButton->SetPivot({0.5f, 0.5f});
    extraActionButton = content->AddChild<ExtraActionButton>(sprites_);
    extraActionButton->Place({0, 0}, {1470, 224}, extraActionButton->SizeDelta());
    extraActionButton->SetPivot({0.5f, 0.5f});
    berserkerCounter = content->AddChild<BerserkerCounter>(sprites_);
    // The same spot as the extra action button, so the two would overlap if both showed.
    berserkerCounter->Place({0, 0}, {1470, 224}, berserkerCounter->SizeDelta());
    berserkerCounter->SetPivot({0.5f, 0.5f});

    // Beside the turn's buttons, the buttons and keys that reach them.
    const auto hintPair = [this](engine::ui::Selectable& button, const char* padControl,
                                 const char* keyAction, ButtonGlyph*& selects,
                                 ButtonGlyph*& presses) {
        // Pointers to the two members, so that one loop creates both glyphs and stores them. They
        // share one spot on the button's upper left corner, and the switcher below gets the pair.
        for (ButtonGlyph** glyph : {&selects, &presses}) {
            *glyph = button.AddChild<ButtonGlyph>(sprites_, 40, "Hint");
            (*glyph)->Place({0, 1}, {-6, 6}, {40, 40});
            (*glyph)->SetPivot({0.5f, 0.5f});
        }
        selects->SetName("SelectHint");
        selects->SetControls(padControl, keyAction);
        presses->SetName("PressHint");
        presses->SetControls("buttonSouth", {}, "ENTER");
        hintSwitchers_.push_back(std::make_unique<GamepadHintSwitcher>(button, selects, presses));
    };
    // The action names here are those `SubscribeToActions` listens for: renaming an action means
    // changing both places.
    hintPair(*endTurnButton, "buttonNorth", "EndTurn", endTurnHint, endTurnPressHint);
    hintPair(extraActionButton->Button(), "buttonWest", "HeroAction", heroActionHint,
             heroActionPressHint);

    // The hints: no card can move (over the end-turn button it points to), the hero trapped.
    stuckHint = content->AddChild<Label>("StuckHint", goodies::GetPhrase("Main/StuckHint"));
    stuckHint->Place({0, 0}, {1470, 300}, {420, 84});
    stuckHint->SetPivot({0.5f, 0.5f});
    stuckHint->SetFontSize(27);
    stuckHint->SetBold(true);
    stuckHint->SetColor(Colors::Gold);
    stuckHint->SetAlignment(engine::text::TextAlign::Center);
    stuckHint->SetVerticalAlignment(Label::VerticalAlign::Middle);
    trappedHint = content->AddChild<Image>("TrappedHint", sprites_.Find("icons/chain"));
    trappedHint->Place({0, 0}, {boardCentre.x - 420, boardCentre.y - 330}, {64, 64});
    trappedHint->SetPivot({0.5f, 0.5f});
    trappedHint->SetPreserveAspect(true);
    trappedHint->SetColor(Colors::Light);

    // Over the board and the columns: the tooltip panel, and in front of it the floor-won
    // message, which must never be hidden by a tooltip left open on a square.
    overlayLayer = content->AddChild<Node>("Overlay");
    overlayLayer->Stretch();
    tooltipView = overlayLayer->AddChild<TooltipView>(sprites_);
    // Starts at the first place of the list below, with the pivot on the top edge as the places
    // require.
    tooltipView->Place({0, 0}, {1560, 1050}, tooltipView->SizeDelta());
    tooltipView->SetPivot({0.5f, 1});
    // Above the discard list, between the board's frame and the in-run menu's button; where the
    // panel would reach down over the list or the turn's controls (a tall enemy's text and
    // diagram), or where the tutorial's text or the run summary is in the way, over the hero's
    // status and draw pile on the other side instead.
    tooltipView->SetPlaces({{1560, 1050}, {310, 1050}});
    // The tooltip stores the addresses of these panels, so they have to live as long as it is
    // used.
    for (const Node* panel :
         {static_cast<const Node*>(tutorialView), static_cast<const Node*>(discardView),
          static_cast<const Node*>(endTurnButton), static_cast<const Node*>(extraActionButton),
          static_cast<const Node*>(berserkerCounter)})
        tooltipView->KeepClear(*panel);
    floorVictory = overlayLayer->AddChild<VictoryPopMessage>(
        sprites_, goodies::GetPhrase("Main/FloorVictory"));
    floorVictory->Place({0, 0}, {boardCentre.x, boardCentre.y + 40}, floorVictory->SizeDelta());
    floorVictory->SetPivot({0.5f, 0.5f});
    floorVictory->Start();

    // The floor's title card covers the whole window.
    screenTransitionView = screen_.AddChild<TransitionView>(sprites_, "ScreenTransitionView");

    // The views of the screen, in the order they are bound.
    AddView(BindOrder::Board, [this](Game& g) { boardView->Bind(g, *this); });
    AddView(BindOrder::Hand, [this](Game& g) {
        handView->Bind(
            g, *boardView, *tooltipView, [this] { DeselectEverything(); }, actions_);
    });
    AddView(BindOrder::DeckList, [this](Game& g) { deckView->Bind(g, *tooltipView, boardView); });
    AddView(BindOrder::DiscardList, [this](Game& g) { discardView->Bind(g, *tooltipView); });
    AddView(BindOrder::StatBar, [this](Game& g) { statBarView->Bind(g); });
    // The run's line, over the board.
    auto* runInfo = content->AddChild<RunInfo>();
    runInfo->Place({0, 0}, {boardCentre.x, 1047}, runInfo->SizeDelta());
    runInfo->SetPivot({0.5f, 0.5f});
    // `runInfo` is no member, so the step captures the pointer by value. It shares the stat bar's
    // order and, being added later, binds after it.
    AddView(BindOrder::StatBar, [runInfo](Game& g) { runInfo->Bind(g); });
    AddView(BindOrder::LootBar, [this](Game& g) {
        lootBarView->Bind(
            g, [this](const core::Tile& tile) { return boardView->TileCanvasPosition(tile); });
    });
    AddView(BindOrder::Tutorial, [this](Game& g) { tutorialView->Bind(g); });
    AddView(BindOrder::EndTurnButton,
            [this](Game& g) { EndTurnButton::Bind(*endTurnButton, g, subscriptions_); });
    AddView(BindOrder::HeroActionButton, [this](Game& g) { extraActionButton->Bind(g); });
    AddView(BindOrder::BerserkerCounter, [this](Game& g) { berserkerCounter->Bind(g); });
    // Each control registers a pair that takes the `instant` flag, so the events that allow or
    // stop extra actions can call it directly, and a lost game can hide all of them in one loop.
    AddExtraActionControl([this](bool instant) { endTurnButton->Show(instant); },
                          [this](bool instant) { endTurnButton->Hide(instant); });
    AddExtraActionControl([this](bool instant) { extraActionButton->Show(instant); },
                          [this](bool instant) { extraActionButton->Hide(instant); });
    AddExtraActionControl([this](bool instant) { berserkerCounter->Show(instant); },
                          [this](bool instant) { berserkerCounter->Hide(instant); });

    // Until a run starts there is nothing to play: the turn's controls wait hidden.
    endTurnButton->Hide(true);
    extraActionButton->Hide(true);
    berserkerCounter->Hide(true);
}

void Views::AddView(BindOrder order, std::function<void(Game&)> bind) {
    // Stable: views of the same place in the order bind in the order they were added.
    auto at = std::upper_bound(views_.begin(), views_.end(), order,
                               [](BindOrder o, const Registered& r) { return o < r.order; });
    // `upper_bound` needs a sorted list, which inserting at its result keeps sorted: with orders
    // 1, 3, 3 a new 3 goes to the end and a new 2 between the 1 and the first 3. A view added
    // after `Bind` would stay unbound.
    views_.insert(at, Registered{order, std::move(bind)});
}

void Views::AddExtraActionControl(std::function<void(bool)> show, std::function<void(bool)> hide) {
    extraActionControls_.push_back({std::move(show), std::move(hide)});
}

// --- Binding ---------------------------------------------------------------------------------

void Views::Bind(Game& boundGame) {
    // A second pass would subscribe everything again, and each sound and message would come twice.
    if (isBound_) {
        goodies::Log::Warning("[Views.Bind] The views are bound once per scene");
        return;
    }
    isBound_ = true;
    game = &boundGame;
    // Comes before the glyphs and the hand are told to follow `hints`, and before the views bind.
    hints.Bind(boundGame, actions_);
    for (ButtonGlyph* glyph : {endTurnHint, endTurnPressHint, heroActionHint, heroActionPressHint})
        glyph->Follow(&hints);
    handView->FollowHints(&hints);
    for (const Registered& view : views_)
        view.bind(boundGame);

    subscriptions_ += boundGame.StartingGame.Subscribe([] { PlayCue(sfxGameStart); });
    subscriptions_ += boundGame.WonFloor.Subscribe([this] {
        PlayCue(sfxFloorWin);
        floorVictory->Pop();
    });
    // The delayed cue captures nothing, so it does not depend on this object still existing.
    subscriptions_ += boundGame.WonGame.Subscribe(
        [] { Tweens::Global().DelayedCall(gameWinCueDelay, [] { PlayCue(sfxGameWin); }); });
    subscriptions_ += boundGame.FinishedShopping.Subscribe([] { PlayCue(sfxShopEnd); });
    subscriptions_ += boundGame.LostGame.Subscribe([this] {
        PlayCue(sfxGameLoss);
        // The game-over screen's shade is see-through: no turn control may show behind it.
        for (const ExtraActionControl& control : extraActionControls_)
            control.hide(false);
    });
    subscriptions_ += boundGame.StartingFloor.Subscribe(
        [this](const core::Dungeon& dungeon, int floorIndex, bool isGameStart) {
            screenTransitionView->ShowFloor(dungeon, floorIndex, isGameStart);
        });

    for (const ExtraActionControl& control : extraActionControls_) {
        subscriptions_ += boundGame.StartedAllowingExtraActions.Subscribe(control.show);
        subscriptions_ += boundGame.StoppedAllowingExtraActions.Subscribe(control.hide);
    }

    // The hero is asked for once: without one at this moment the stuck and trapped handlers are
    // not connected later either.
    if (core::Player* player = boundGame.GetPlayer()) {
        subscriptions_ += player->GotStuck.Subscribe([this] { OnGotStuck(); });
        subscriptions_ += player->GotUnstuck.Subscribe([this] { OnGotUnstuck(); });
        subscriptions_ += player->GotTrapped.Subscribe([this] { OnGotTrapped(); });
        subscriptions_ += player->GotUntrapped.Subscribe([this] { OnGotUntrapped(); });
    }

    for (Node* hint : {static_cast<Node*>(stuckHint), static_cast<Node*>(trappedHint)}) {
        // Hidden by alpha, not by deactivating, because the handlers read the alpha to tell
        // whether a hint is out.
        hint->SetAlpha(0);
        hint->SetRaycastTarget(false);
    }
    trappedHint->SetHandlesPointerEvents(true);
    // The alpha test keeps a hint that is not visible at all from explaining itself.
    subscriptions_ += trappedHint->PointerEntered.Subscribe([this](const auto&) {
        if (trappedHint->Alpha() > 0)
            tooltipView->Show(goodies::GetPhrase("Main/TrappedHint"));
    });
    subscriptions_ +=
        trappedHint->PointerExited.Subscribe([this](const auto&) { tooltipView->Hide(); });

    SubscribeToActions();
    if (engine::ui::Canvas* canvas = screen_.GetCanvas()) {
        // One press, one deed: a key of the game's actions never also navigates or submits,
        // and the arrows and the pad walk the square cursor while it is free.
        canvas->Events().SetReservedKeys(
            [this](int scancode) { return IsKeyOfAnAction(scancode); });
        canvas->Events().SetNavigationHook(
            [this](engine::ui::MoveDirection direction, engine::ui::NavigationSource source) {
                return OnNavigation(direction, source);
            });
        // Remembered so that the destructor clears the hooks on the same canvas, without asking
        // the screen again.
        hookedCanvas_ = canvas;
    }

    subscriptions_ += boundGame.StartingFloor.Subscribe(
        [this](const core::Dungeon&, int, bool) { DeselectEverything(); });
    subscriptions_ += boundGame.StartingShopping.Subscribe([this] { DeselectEverything(); });
}

void Views::SubscribeToActions() {
    if (actions_ == nullptr)
        return;
    auto on = [this](const char* name, std::function<void()> handler) {
        // An action missing from the asset is passed over, so its control simply does nothing.
        if (engine::InputAction* action = actions_->FindAction(name))
            actionSubscriptions_ += action->Performed.Subscribe(
                [handler = std::move(handler)](const engine::InputActionContext&) { handler(); });
    };
    on("OpenMenu", [this] {
        // Looked up at each press, so the callback may be set after `Bind`, and without one the
        // press is ignored.
        if (openInGameSettings)
            openInGameSettings();
    });
    // The key goes through the button instead of ending the turn itself, so both ways share one
    // path.
    on("EndTurn", [this] { Press(endTurnButton); });
    on("HeroAction", [this] {
        if (extraActionButton != nullptr)
            Press(&extraActionButton->Button());
    });
    on("SelectEndTurn", [this] { SelectEndTurn(); });
    on("SelectHeroAction", [this] { SelectHeroAction(); });
    on("DeselectEverything", [this] { DeselectEverything(); });
}

void Views::Press(BouncyButton* button) {
    if (button != nullptr)
        button->PressFromInput();
}

// --- Selection -------------------------------------------------------------------------------

void Views::DeselectEverything() {
    // Clears two separate selections: the canvas's focused control and the hand's chosen card. The
    // back button of an open game-over screen takes the focus again afterwards, so that step has
    // to come after the clearing.
    if (engine::ui::Canvas* canvas = screen_.GetCanvas())
        canvas->Events().ClearSelection();
    if (handView != nullptr)
        handView->DeselectCard();
    if (gameOverBackButton != nullptr && gameOverBackButton->IsActiveInHierarchy())
        gameOverBackButton->Select();
}

void Views::SelectEndTurn() {
    // Ignored while the hero takes no input, before anything is deselected, so a chosen card stays
    // chosen.
    if (game == nullptr || game->GetPlayer() == nullptr || !game->GetPlayer()->IsAcceptingInput())
        return;
    // Has to come first: it drops the canvas selection, and after `Select` it would take the new
    // one away.
    DeselectEverything();
    endTurnButton->Select(engine::ui::SelectionCause::Navigation);
}

void Views::SelectHeroAction() {
    if (game == nullptr || game->GetPlayer() == nullptr || !game->GetPlayer()->IsAcceptingInput())
        return;
    DeselectEverything();
    extraActionButton->Button().Select(engine::ui::SelectionCause::Navigation);
}

// --- Hints -----------------------------------------------------------------------------------

void Views::ShowHint(Node* hint) {
    auto& tweens = Tweens::Global();
    // Ends fade and punch together. A punch cut short leaves an odd scale, so the scale goes back
    // to 1 before the next one starts from it.
    tweens.KillTweensOf(hint);
    hint->SetScale(1);
    tweens.Fade(hint, NodeTweens::Alpha(hint), 1.0f, hintFadeTime);
    tweens.Punch(hint, NodeTweens::Scale(hint), goodies::Vector2{0.5f, 0.5f}, 0.5f, 10, 1);
    hint->SetRaycastTarget(true);
}

void Views::HideHint(Node* hint) {
    auto& tweens = Tweens::Global();
    // The kill also stops a punch midway, and the scale is left as it is; `ShowHint` restores it.
    tweens.KillTweensOf(hint);
    tweens.Fade(hint, NodeTweens::Alpha(hint), 0.0f, hintFadeTime);
    // Turned off at once, so a hint fading out no longer catches the pointer.
    hint->SetRaycastTarget(false);
}

void Views::OnGotStuck() {
    // Full alpha means the hint is already out, so a repeated signal does not punch again; at 0.4,
    // midway in a fade, it starts anew.
    if (stuckHint->Alpha() != 1)
        ShowHint(stuckHint);
}

void Views::OnGotUnstuck() {
    if (stuckHint->Alpha() != 0)
        HideHint(stuckHint);
}

void Views::OnGotTrapped() {
    // No alpha test here: each signal punches the hint again, even when it is fully visible.
    ShowHint(trappedHint);
}

void Views::OnGotUntrapped() {
    if (trappedHint->Alpha() != 0)
        HideHint(trappedHint);
}

// --- Per frame -------------------------------------------------------------------------------

void Views::Update(float deltaTime) {
    // The composed screen follows the canvas's size (a portrait window shrinks it to fit).
    if (engine::ui::Canvas* canvas = screen_.GetCanvas()) {
        // Laid out first, so the safe area's size is current when it is read.
        canvas->EnsureLayout();
        const Vec2 size = safeArea->Size();
        // The smaller ratio lets the whole reference fit: 2560 by 1080 gives min(1.33, 1) = 1,
        // with room left at the sides, and 1080 by 1920 gives min(0.5625, 1.78) = 0.5625.
        const float scale = std::min(size.x / reference.x, size.y / reference.y);
        // Found by the name given in `BuildScreen`, so the two names must match. The scale is
        // written only when it differs, so an unchanged window leaves the node alone.
        if (Node* content = screen_.Find("Content"); content && content->Scale().x != scale)
            content->SetScale(scale);
    }
    // With `Move` disabled the cursor is still updated, with a zero vector, so it sees the stick
    // as let go.
    if (actions_ == nullptr || boardView == nullptr)
        return;
    // The stick and the directional pad walk the cursor over the squares, repeating while held.
    if (engine::InputAction* move = actions_->FindAction("Move"))
        boardView->UpdateCursor(move->IsEnabled() ? move->ReadVector2() : goodies::Vector2{},
                                deltaTime);
}

// --- Keys and navigation ---------------------------------------------------------------------

bool Views::IsKeyOfAnAction(int scancode) const {
    if (actions_ == nullptr)
        return false;
    const int control = engine::keyboard::FromScancode(scancode);
    if (control < 0)
        return false;
    for (const engine::InputAction* action : actions_->Actions()) {
        // Keys of disabled actions are not reserved, so the same keys can navigate again while
        // those actions are off.
        if (!action->IsEnabled())
            continue;
        for (std::size_t i = 0; i < action->BindingCount(); ++i)
            if (action->Binding(i).Control().MatchesControl(engine::DeviceLayout::Keyboard,
                                                            control))
                return true;
    }
    return false;
}

bool Views::OnNavigation(engine::ui::MoveDirection direction, engine::ui::NavigationSource source) {
    // `false` leaves the step to the canvas's own navigation, `true` claims it for the square
    // cursor.
    if (boardView == nullptr || !boardView->IsCursorFree() || game == nullptr ||
        game->GetPlayer() == nullptr)
        return false;
    engine::InputAction* move = actions_ != nullptr ? actions_->FindAction("Move") : nullptr;
    if (move == nullptr || !move->IsEnabled())
        return false;  // the run is covered by a screen of its own
    using engine::ui::MoveDirection;
    // Up is +1 in y, and the last case takes whatever is not left, right or up as down.
    const goodies::Vector2Int step = direction == MoveDirection::Left ? goodies::Vector2Int{-1, 0}
                                     : direction == MoveDirection::Right ? goodies::Vector2Int{1, 0}
                                     : direction == MoveDirection::Up    ? goodies::Vector2Int{0, 1}
                                                                      : goodies::Vector2Int{0, -1};
    // The pad's own cursor (UpdateCursor) takes every step that stays on the board, with its
    // repeats; a step off the edge goes on to the controls around the board.
    if (source == engine::ui::NavigationSource::Gamepad)
        return boardView->CanStepCursor(step);
    // Other sources move the cursor here and now. For the gamepad the branch above only asks,
    // since `UpdateCursor` makes that move and stepping here too would count it twice.
    return boardView->StepCursor(step);
}

}  // namespace marchbrute::presentation
