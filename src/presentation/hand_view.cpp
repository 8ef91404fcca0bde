/*
 * Keeps the hero's hand on screen in step with the run and turns input into card selections. Bind
 * wires everything: a drawn card takes a view from the pool, and input actions end in Select,
 * which works by position in cardViews. That list is a snapshot, so UpdateCardViews has to run
 * after views are enabled or disabled, or the indices and key hints no longer match the row.
 * CardViewBeingShown is the state shared by stepping, playing, deselecting and the tooltip. The
 * shoulder glyphs have two separate switches: their alpha follows whether the hand holds cards,
 * their active state the input method and settings.
 */
#include "presentation/hand_view.h"

#include <algorithm>
#include <string>

#include "core/card.h"
#include "core/enemy_manager.h"
#include "core/player.h"
#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node_tweens.h"
#include "game/game.h"
#include "platform/input_method.h"
#include "presentation/button_glyph.h"
#include "presentation/colors.h"
#include "presentation/game_sound.h"
#include "presentation/input_hints.h"
#include "presentation/tile_view.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::Label;
using engine::ui::NodeTweens;

namespace {

// Draws the glyph for a generic pad at first, so it has a picture before FollowHints connects it
// to the pad in use. The node belongs to `parent`; the returned pointer is for access only.
ButtonGlyph* ShoulderHint(engine::ui::Node& parent, engine::SpriteLibrary& sprites,
                          const char* name, const char* control, engine::Vec2 anchor) {
    auto* glyph = parent.AddChild<ButtonGlyph>(sprites, 40, std::string("Gamepad") + name);
    glyph->Place(anchor, {0, 0}, {40, 40});
    glyph->SetControls(control, {});
    glyph->Show(PadGlyph(engine::GamepadKind::Generic, control));
    return glyph;
}

}  // namespace

HandView::HandView(engine::SpriteLibrary& sprites) : CanvasGroup("HandView"), sprites_(sprites) {
    // One LiftHeight above and one below the card leave room for a raised card while the row stays
    // vertically centred.
    SetSizeDelta({680, CardView::Height + 2 * CardView::LiftHeight});
    cardsLayout_ = AddChild<HorizontalLayoutGroup>("Cards");
    // The 30 units of inset on each side are the 60 that UpdateCardViews subtracts from the width;
    // change them together.
    cardsLayout_->Stretch(30, 30, 0, 0);
    cardsLayout_->SetSpacing(cardSpacing);
    cardsLayout_->SetChildAlignment(engine::ui::ChildAlignment::MiddleCenter);
    cardsLayout_->SetUseChildScale(true, false);
    // New views are made inside the cards layout, which is where UpdateCardViews looks for them.
    cardViewPool = TemplatePool<CardView>(cardsLayout_, [this](engine::ui::Node& container) {
        return container.AddChild<CardView>(sprites_);
    });

    gamepadL = ShoulderHint(*this, sprites, "LB", "leftShoulder", {0, 0.5f});
    gamepadL->SetPivot({0, 0.5f});
    gamepadR = ShoulderHint(*this, sprites, "RB", "rightShoulder", {1, 0.5f});
    gamepadR->SetPivot({1, 0.5f});
    // The hand starts empty, so the glyphs start transparent; OnDrewSomeCard fades them in.
    gamepadL->SetGroupAlpha(0);
    gamepadR->SetGroupAlpha(0);
    gamepadHints = {gamepadL, gamepadR};
    for (auto* hint : gamepadHints)
        hint->SetActive(false);
}

// The sound is cut at once rather than faded, and the fades are killed because they would
// otherwise go on writing to glyphs that are being destroyed.
HandView::~HandView() {
    sfxSparkHint.Stop(engine::AudioStopMode::Immediate);
    for (auto* hint : gamepadHints)
        GetTweens().KillTweensOf(hint);
}

// Clearing the old subscriptions first lets the hand be bound again without each event being
// handled twice. The game, board and tooltip are kept as plain pointers, so they must outlive
// their use here. A game without a player is accepted: the card handlers are then not connected
// and the selection methods return early.
void HandView::Bind(Game& boundGame, PlayerMoveMarks& board, TooltipDisplay& tooltip,
                    std::function<void()> deselectEverything, engine::InputActionAsset* actions) {
    subscriptions_.Clear();
    board_ = &board;
    tooltip_ = &tooltip;
    game = &boundGame;
    player = boundGame.GetPlayer();
    deselectEverything_ = std::move(deselectEverything);
    if (player) {
        subscriptions_ +=
            player->DrewSomeCard.Subscribe([this](core::Card& card) { OnDrewSomeCard(card); });
        subscriptions_ += player->DiscardedSomeCard.Subscribe(
            [this](core::Card& card) { OnDiscardedSomeCard(card); });
        subscriptions_ += player->ActivatedAction.Subscribe([this] { OnActivatedAction(); });
    }
    // Only the pointer is dropped: unlike DeselectCard, this does not call HideCard or HideTiles
    // on the view.
    subscriptions_ += boundGame.SwappingFloor.Subscribe([this] { CardViewBeingShown = nullptr; });
    // After a lost run the hand only looks on: the game-over screen takes the pointer.
    subscriptions_ += boundGame.LostGame.Subscribe([this] { SetBlocksRaycasts(false); });

    if (actions) {
        // An action missing from the asset is skipped, so a reduced asset still binds. The
        // reference captures are sound because the lambda is used only within this block.
        auto onPerformed = [&](std::string_view name, auto handler) {
            if (auto* action = actions->FindAction(name))
                subscriptions_ += action->Performed.Subscribe(handler);
        };
        using Context = engine::InputActionContext;
        onPerformed("SelectNextCard", [this](const Context&) { SelectNextCard(); });
        onPerformed("SelectPreviousCard", [this](const Context&) { SelectPreviousCard(); });
        onPerformed("SelectNextOrPreviousCard",
                    [this](const Context& c) { SelectNextOrPreviousCard(c.ReadVector2()); });
        onPerformed("SelectCard1", [this](const Context&) { Select(0); });
        onPerformed("SelectCard2", [this](const Context&) { Select(1); });
        onPerformed("SelectCard3", [this](const Context&) { Select(2); });
    }

    // The current method is read here because the event reports only later swaps.
    if (InputMethodSource* methods = boundGame.InputMethods()) {
        isGamepadInputMethod_ = methods->Method() == InputMethod::Gamepad;
        subscriptions_ += methods->InputMethodSwapped.Subscribe([this](InputMethod method) {
            SetGamepadIsInputMethod(method == InputMethod::Gamepad);
        });
    }
    ShowGamepadHints();
    subscriptions_ += boundGame.GetSettings().ShowGamepadHintsChanged.Subscribe(
        [this](bool) { ShowGamepadHints(); });
}

// Does nothing for an index outside the current hand, so key 3 with two cards held is ignored and
// the present selection stays.
void HandView::Select(int index) {
    if (!player || !player->IsAcceptingInput() || index < 0 ||
        index >= static_cast<int>(cardViews.size()))
        return;
    // The square cursor stays where it is, so the chosen card can be played there at once.
    engine::ui::Canvas* canvas = GetCanvas();
    // dynamic_cast gives null both when nothing is selected and when the selected node is not a
    // square, so either case counts as not being on a square.
    const bool onSquare =
        canvas != nullptr && dynamic_cast<TileView*>(canvas->Events().CurrentSelected()) != nullptr;
    if (deselectEverything_ && !onSquare)
        deselectEverything_();
    else
        DeselectCard();
    cardViews[static_cast<std::size_t>(index)]->Select();
}

// Steps one card forward and stops at the end instead of wrapping. With three cards, no selection
// gives index 0, index 1 gives 2, and index 2 gives 3, which is out of range and leaves the
// selection alone.
void HandView::SelectNextCard() {
    if (!player || !player->IsAcceptingInput() || cardViews.empty())
        return;
    int index = 0;
    if (CardViewBeingShown) {
        const auto it = std::find(cardViews.begin(), cardViews.end(), CardViewBeingShown);
        index = static_cast<int>(it - cardViews.begin()) + 1;
        if (index >= static_cast<int>(cardViews.size()))
            return;
    }
    Select(index);
    ShowTooltipOfSelected();
}

// The mirror of SelectNextCard: it starts from the last card when none is selected and stops at
// index 0.
void HandView::SelectPreviousCard() {
    if (!player || !player->IsAcceptingInput() || cardViews.empty())
        return;
    int index = static_cast<int>(cardViews.size()) - 1;
    if (CardViewBeingShown) {
        const auto it = std::find(cardViews.begin(), cardViews.end(), CardViewBeingShown);
        // A selected view that is not in the list makes find return the end, so the step lands on
        // the last card; in SelectNextCard the same case goes past the end and does nothing.
        index = static_cast<int>(it - cardViews.begin()) - 1;
        if (index < 0)
            return;
    }
    Select(index);
    ShowTooltipOfSelected();
}

void HandView::SelectNextOrPreviousCard(goodies::Vector2 value) {
    // A y of exactly 1 still goes forward: {0, 1} selects the next card, {0, 2} and {-1, 0} the
    // previous one.
    if (value.x < 0 || value.y > 1)
        SelectPreviousCard();
    else
        SelectNextCard();
}

void HandView::ShowTooltipOfSelected() {
    if (CardViewBeingShown)
        CardViewBeingShown->ShowTooltip();
}

// Works on a local copy of the selection, because handlers such as OnActivatedAction or Forget can
// clear CardViewBeingShown while the card is being played. A card that cannot be played on the
// square stays selected.
void HandView::PlayCurrentCard(core::Tile& targetTile) {
    CardView* shown = CardViewBeingShown;
    if (!shown || !shown->Card() || !player)
        return;
    core::Card& card = *shown->Card();
    if (!player->CanPlayOn(card, targetTile))
        return;
    player->PlayCard(card, targetTile);
    shown->HideTiles();
    if (game->State == core::GameState::Shopping && shown->IsEnabled()) {
        // The shopping hand is never spent: the hero keeps walking with the same card.
        shown->ShowTiles();
        return;
    }
    shown->HideCard();
    // Compared again so that a different selection made while the card was played is not lost.
    if (CardViewBeingShown == shown)
        CardViewBeingShown = nullptr;
    CardViewBeingPreviewed = nullptr;
}

// The pointer is cleared before the view is hidden, so anything run by the two hide calls already
// sees no selection.
void HandView::DeselectCard() {
    if (!CardViewBeingShown)
        return;
    CardView* shown = CardViewBeingShown;
    CardViewBeingShown = nullptr;
    shown->HideCard();
    shown->HideTiles();
}

// The event is raised even when there is no sound system or it is not initialised; only the sound
// depends on that.
void HandView::TelegraphSparkHint() {
    if (!game || !game->GetEnemyManager().SparkHintNeeded())
        return;
    SparkHintTelegraphed.Raise();
    GameSound* sound = GameSound::Instance();
    if (sound != nullptr && sound->Audio().IsInitialized()) {
        sfxSparkHint = sound->Audio().CreateInstance(sfxSparkHintID);
        sfxSparkHint.Start();
    }
}

// Here the sound may fade out, whereas the destructor stops it immediately.
void HandView::ClearSparkHint() {
    SparkHintCleared.Raise();
    sfxSparkHint.Stop(engine::AudioStopMode::AllowFadeOut);
}

// Rebuilds the list from the layout's children, so its order is the order on screen and disabled
// views take up no index.
void HandView::UpdateCardViews() {
    cardViews.clear();
    for (CardView* view : cardsLayout_->ChildrenOfType<CardView>(true))
        if (view->IsEnabled())
            cardViews.push_back(view);
    UpdateKeyHints();
    // Big hands overlap their cards a little rather than spill out of the hand.
    const auto count = static_cast<float>(cardViews.size());
    const float room = SizeDelta().x - 60;
    // The spacing is what is left of the room divided over the gaps, capped at cardSpacing; a
    // single card has no gap and would divide by zero. The room is 680 - 60 = 620. If cards were
    // 150 wide, three would leave (620 - 450) / 2 = 85, capped to 18, and five would get (620 -
    // 750) / 4 = -32.5, an overlap.
    cardsLayout_->SetSpacing(
        count > 1 ? std::min(cardSpacing, (room - count * CardView::Width) / (count - 1))
                  : cardSpacing);
}

// Cards from the fourth on get an empty hint, which also clears a label left from when the view
// stood further forward.
void HandView::UpdateKeyHints() {
    for (std::size_t i = 0; i < cardViews.size(); ++i) {
        std::string key;
        if (i < 3)
            key = hints_ == nullptr     ? std::to_string(i + 1)
                  : hints_->ShowsKeys() ? hints_->KeyLabel("SelectCard" + std::to_string(i + 1))
                                        : std::string();
        cardViews[i]->SetKeyHint(key);
    }
}

// Replaces whatever was followed before; null goes back to the plain digits. The key hints are
// refreshed at once, since Changed reports only later changes.
void HandView::FollowHints(InputHints* hints) {
    hints_ = hints;
    hintsSubscription_ = hints != nullptr ? hints->Changed.Subscribe([this] { UpdateKeyHints(); })
                                          : goodies::Subscription();
    for (ButtonGlyph* glyph : {gamepadL, gamepadR})
        glyph->Follow(hints);
    UpdateKeyHints();
}

// Only drops the pointers; hiding the view is left to the caller.
void HandView::Forget(CardView& view) {
    if (CardViewBeingShown == &view)
        CardViewBeingShown = nullptr;
    if (CardViewBeingPreviewed == &view)
        CardViewBeingPreviewed = nullptr;
}

// Once InputHints is followed, the glyphs are just told to refresh, and neither the local gamepad
// flag nor the setting is read here.
void HandView::ShowGamepadHints() {
    if (hints_ != nullptr) {
        for (ButtonGlyph* glyph : {gamepadL, gamepadR})
            glyph->Refresh();
        return;
    }
    const bool show = isGamepadInputMethod_ && game && game->GetSettings().ShowGamepadHints();
    for (auto* hint : gamepadHints)
        hint->SetActive(show);
}

void HandView::SetGamepadIsInputMethod(bool isGamepad) {
    isGamepadInputMethod_ = isGamepad;
    ShowGamepadHints();
}

// `player` is not null here, because this handler is connected only when there is one. The view is
// given its hand, board and pool before the card is bound to it.
void HandView::OnDrewSomeCard(core::Card& card) {
    CardView* view = cardViewPool.Pop();
    view->SetHand(this, board_, &cardViewPool);
    view->Bind(*player, tooltip_, card);
    // Later draws find two or more cards and leave the glyphs alone, so the fade is not restarted
    // for each card.
    if (player->Hand.size() < 2)
        FadeShoulderHints(1);
}

void HandView::OnDiscardedSomeCard(core::Card& /*card*/) {
    if (player->Hand.empty())
        FadeShoulderHints(0);
}

// A running fade is killed first: a draw quickly followed by a discard would otherwise leave two
// fades pulling the same alpha in opposite directions.
void HandView::FadeShoulderHints(float alpha) {
    auto& tweens = GetTweens();
    for (ButtonGlyph* hint : {gamepadL, gamepadR}) {
        tweens.KillTweensOf(hint);
        tweens.Fade(hint, NodeTweens::GroupAlpha(hint), alpha, 0.2f);
    }
}

// Lowers both the previewed and the selected card; either pointer may be null.
void HandView::OnActivatedAction() {
    for (CardView* view : {CardViewBeingPreviewed, CardViewBeingShown}) {
        if (!view)
            continue;
        view->HideCard();
        view->HideTiles();
    }
    CardViewBeingPreviewed = nullptr;
    CardViewBeingShown = nullptr;
}

}  // namespace marchbrute::presentation
