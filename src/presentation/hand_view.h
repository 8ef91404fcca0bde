#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/ui/canvas_group.h"
#include "goodies/event.h"
#include "goodies/vector2.h"
#include "presentation/card_view.h"
#include "presentation/template_pool.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::core {
class Card;
class Player;
class Tile;
}  // namespace marchbrute::core

namespace marchbrute::engine {
class InputActionAsset;
namespace ui {
class HorizontalLayoutGroup;
class Label;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class ButtonGlyph;
class InputHints;

// Where the player chooses what the hero does: the row of cards in the hero's hand. It keeps
// which card is previewed (the pointer rests on it while none is selected: its targets are
// marked in white) and which is selected (its targets are marked in gold and a click on one
// plays it), turns the number keys, the shoulder buttons and the mouse wheel into selections,
// plays the selected card on the square the board hands it, and starts the spark hint while a
// cantrip card is selected on a floor whose enemies react to cantrips.
//
// It owns the pool of card views (children of its cards layout). Invariants: at most one card
// view is previewed and at most one selected, never the same one; both are enabled card views
// of this hand or none; `CardViews()` lists the enabled card views in layout order, so index 0
// (key 1) is the most recently drawn card.
class HandView : public engine::ui::CanvasGroup {
  public:
    static constexpr std::string_view sfxSparkHintID = "{620f42ee-d26c-4776-a5f0-75ced912e4f6}";
    static constexpr float cardSpacing = 18;

    explicit HandView(engine::SpriteLibrary& sprites);
    ~HandView() override;

    // Binds the hand to a new run's hero. `deselectEverything` is the hub's (it clears the
    // keyboard and gamepad selection and deselects the card); `actions` may be null (tests).
    void Bind(Game& game, PlayerMoveMarks& board, TooltipDisplay& tooltip,
              std::function<void()> deselectEverything, engine::InputActionAsset* actions);

    void Select(int index);
    void SelectNextCard();
    void SelectPreviousCard();
    // The mouse wheel: back for a value left or more than one notch up, otherwise forward.
    void SelectNextOrPreviousCard(goodies::Vector2 value);
    // Plays the selected card on the square (a gold-marked one; the board has checked).
    void PlayCurrentCard(core::Tile& targetTile);
    void DeselectCard();
    void TelegraphSparkHint();
    void ClearSparkHint();
    // Rebuilds the list of selectable card views from the layout's children.
    void UpdateCardViews();
    // Shows the gamepad hints exactly while the gamepad is the input method and the setting
    // asks for them.
    void ShowGamepadHints();
    void SetGamepadIsInputMethod(bool isGamepad);
    // From now on the shoulder glyphs and the cards' key hints follow the screen's hints (the
    // pad in use, the keys as bound now); without, the shoulders read as a letter pad's and
    // the cards show 1, 2, 3.
    void FollowHints(InputHints* hints);
    ButtonGlyph* ShoulderGlyph(bool right) const { return right ? gamepadR : gamepadL; }

    CardView* CardViewBeingShown = nullptr;
    CardView* CardViewBeingPreviewed = nullptr;
    const std::vector<CardView*>& CardViews() const { return cardViews; }
    TemplatePool<CardView>& Pool() { return cardViewPool; }
    core::Player* GetPlayer() const { return player; }
    PlayerMoveMarks* BoardView() const { return board_; }
    // A card view leaves the hand (its discard started): it can no longer be previewed or
    // selected.
    void Forget(CardView& view);

    goodies::Event<> SparkHintTelegraphed;
    goodies::Event<> SparkHintCleared;

  private:
    void OnDrewSomeCard(core::Card& card);
    void OnDiscardedSomeCard(core::Card& card);
    void OnActivatedAction();
    void FadeShoulderHints(float alpha);
    void ShowTooltipOfSelected();
    void UpdateKeyHints();

    engine::SpriteLibrary& sprites_;
    TemplatePool<CardView> cardViewPool;
    std::vector<CardView*> cardViews;
    Game* game = nullptr;
    core::Player* player = nullptr;
    PlayerMoveMarks* board_ = nullptr;
    TooltipDisplay* tooltip_ = nullptr;
    std::function<void()> deselectEverything_;
    engine::ui::HorizontalLayoutGroup* cardsLayout_ = nullptr;
    ButtonGlyph* gamepadL = nullptr;
    ButtonGlyph* gamepadR = nullptr;
    InputHints* hints_ = nullptr;
    goodies::Subscription hintsSubscription_;
    std::vector<engine::ui::Node*> gamepadHints;
    bool isGamepadInputMethod_ = false;
    engine::AudioEventInstance sfxSparkHint;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
