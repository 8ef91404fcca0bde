#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "goodies/event.h"
#include "goodies/vector2.h"
#include "presentation/input_hints.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::engine {
class InputActionAsset;
class SpriteLibrary;
namespace ui {
class Button;
class Canvas;
enum class MoveDirection;
enum class NavigationSource;
class Image;
class Label;
class Node;
class Selectable;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class BerserkerCounter;
class BoardView;
class BouncyButton;
class ButtonGlyph;
class GamepadHintSwitcher;
class SafeAreaSizer;
class CardListView;
class ExtraActionButton;
class HandView;
class LootBarView;
class StatBarView;
class TooltipView;
class TransitionView;
class TutorialView;
class VictoryPopMessage;

// The hub of the game screen. It builds the screen (the board in the middle, the hand below
// it, the hero's status, gold and card lists on the left, the tooltip panel, the discard list
// and the end-turn and hero-action buttons on the right, the tutorial panel in the discard list's
// place, the floor curtain over everything),
// holds a reference to every view on it, binds them all once per run in a fixed order, shows
// the game-level hints (stuck, trapped) and the floor-won message, plays the game-level cues,
// and turns the game-level input actions (menu, end turn, hero action, selection shortcuts)
// into button presses and selections.
//
// Views of the screen plug in through `AddView`: a view takes its place in the binding order
// with the step that binds it to a new run; controls that come and go with the hero's extra
// actions add their show and hide through `AddExtraActionControl`.
//
// The hub and its views live for one scene: the scene builds them with its game and destroys
// them with it. Invariant: after `Bind`, `game` is the bound game and every registered view has
// been bound exactly once, in `BindOrder`.
class Views {
  public:
    static constexpr std::string_view sfxGameStart = "{9766a596-b301-4f94-8248-ecb9ca62aa05}";
    static constexpr std::string_view sfxFloorWin = "{b74eaac9-e8f7-4bf1-85e6-df8d16eb82fc}";
    static constexpr std::string_view sfxGameWin = "{244a32cf-f4b6-4161-ba76-0e5309ca3ec6}";
    static constexpr std::string_view sfxGameLoss = "{fe8e7213-178f-41ac-82f8-5ddbf1e3bc03}";
    static constexpr std::string_view sfxShopEnd = "{24e5ca6d-85e9-490a-ac0e-3be395a78615}";
    static constexpr float hintFadeTime = 0.2f;
    static constexpr float gameWinCueDelay = 2.0f;

    // The order in which `Bind` binds the views of the screen.
    enum class BindOrder {
        Board,
        Hand,
        DeckList,
        DiscardList,
        StatBar,
        LootBar,
        Tutorial,
        EndTurnButton,
        HeroActionButton,
        BerserkerCounter,
    };

    // Builds the game screen under `screen` (a node filling the canvas). `actions` may be null
    // (tests): the input actions are then not followed.
    Views(engine::ui::Node& screen, engine::SpriteLibrary& sprites,
          engine::InputActionAsset* actions);
    ~Views();
    Views(const Views&) = delete;
    Views& operator=(const Views&) = delete;

    // Binds every view to the game's new run; called once per run by the game's start.
    void Bind(Game& game);

    // The registration point of the screen's views.
    void AddView(BindOrder order, std::function<void(Game&)> bind);
    void AddExtraActionControl(std::function<void(bool isInstant)> show,
                               std::function<void(bool isInstant)> hide);

    // Clears the keyboard and gamepad selection and deselects the card; after a loss the
    // selection goes to the game-over screen's way back.
    void DeselectEverything();
    // While the hero accepts input: the end-turn (hero action) button takes the selection.
    void SelectEndTurn();
    void SelectHeroAction();

    // Per frame, with the frame's game time: the stick and pad cursor over the board.
    void Update(float deltaTime);
    // Whether a key (an SDL scancode) drives one of the enabled input actions; such keys never
    // navigate or submit on the canvas.
    bool IsKeyOfAnAction(int scancode) const;
    // A navigation step of the arrow keys or the pad; true when the board's cursor took it.
    bool OnNavigation(engine::ui::MoveDirection direction, engine::ui::NavigationSource source);

    engine::SpriteLibrary& Sprites() const { return sprites_; }
    engine::InputActionAsset* Actions() const { return actions_; }
    // The input actions the hub and its views follow from the next `Bind` on.
    void SetActions(engine::InputActionAsset* actions) { actions_ = actions; }
    engine::ui::Node& Screen() const { return screen_; }
    // Where the screen's views stand: the column left of the board, the one right of it and the
    // strip under it (the hand).
    engine::ui::Node* LeftColumn() const { return leftColumn; }
    engine::ui::Node* RightColumn() const { return rightColumn; }
    engine::ui::Node* BottomStrip() const { return bottomStrip; }
    // Holds the composed screen inside the screen's safe area.
    SafeAreaSizer* SafeArea() const { return safeArea; }

    Game* game = nullptr;
    BoardView* boardView = nullptr;
    HandView* handView = nullptr;
    CardListView* deckView = nullptr;
    CardListView* discardView = nullptr;
    StatBarView* statBarView = nullptr;
    TooltipView* tooltipView = nullptr;
    TutorialView* tutorialView = nullptr;
    LootBarView* lootBarView = nullptr;
    TransitionView* screenTransitionView = nullptr;
    BouncyButton* endTurnButton = nullptr;
    ExtraActionButton* extraActionButton = nullptr;
    BerserkerCounter* berserkerCounter = nullptr;
    engine::ui::Label* stuckHint = nullptr;
    engine::ui::Image* trappedHint = nullptr;
    engine::ui::Node* boardEffectsParent = nullptr;
    VictoryPopMessage* floorVictory = nullptr;
    // Set by the scene once the menus exist; null until then.
    engine::ui::Selectable* gameOverBackButton = nullptr;
    std::function<void()> openInGameSettings;
    // What the button hints of the screen show (the pad in use, the keys as bound), and the
    // hints beside the turn's buttons: the button that selects each, and the one that presses it
    // while it is selected.
    InputHints hints;
    ButtonGlyph* endTurnHint = nullptr;
    ButtonGlyph* endTurnPressHint = nullptr;
    ButtonGlyph* heroActionHint = nullptr;
    ButtonGlyph* heroActionPressHint = nullptr;

  private:
    struct Registered {
        BindOrder order;
        std::function<void(Game&)> bind;
    };
    struct ExtraActionControl {
        std::function<void(bool)> show;
        std::function<void(bool)> hide;
    };

    void BuildScreen();
    void OnGotStuck();
    void OnGotUnstuck();
    void OnGotTrapped();
    void OnGotUntrapped();
    void ShowHint(engine::ui::Node* hint);
    void HideHint(engine::ui::Node* hint);
    void SubscribeToActions();
    // A button pressed by its key or gamepad button: the cue and wobble of a click.
    static void Press(BouncyButton* button);

    engine::ui::Node& screen_;
    engine::SpriteLibrary& sprites_;
    engine::InputActionAsset* actions_;
    SafeAreaSizer* safeArea = nullptr;
    engine::ui::Node* leftColumn = nullptr;
    engine::ui::Node* rightColumn = nullptr;
    engine::ui::Node* bottomStrip = nullptr;
    engine::ui::Node* overlayLayer = nullptr;
    std::vector<Registered> views_;
    std::vector<ExtraActionControl> extraActionControls_;
    bool isBound_ = false;
    engine::ui::Canvas* hookedCanvas_ = nullptr;
    std::vector<std::unique_ptr<GamepadHintSwitcher>> hintSwitchers_;
    goodies::Subscriptions subscriptions_;
    goodies::Subscriptions actionSubscriptions_;
};

}  // namespace marchbrute::presentation
