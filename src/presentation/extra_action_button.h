#pragma once

#include "engine/ui/node.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::core {
class Player;
}

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class Image;
class Label;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class BouncyButton;

// The end-turn button: ends the hero's turn through the game, usable while the hero accepts
// input.
class EndTurnButton {
  public:
    // Wires the button to the game's `SkipTurn` and to the hero's input.
    static void Bind(BouncyButton& button, Game& game, goodies::Subscriptions& subscriptions);
};

// The hero action of characters that collect charges and spend them all at once: a button
// that shows what the next action will do (the diagonal splash from one charge, the orthogonal
// one from two, a free cantrip from three) and the number of charges. Other characters never
// see it: it is deactivated when bound and its Show and Hide do nothing.
class ExtraActionButton : public engine::ui::Node {
  public:
    static constexpr float tweenTime = 0.25f;

    explicit ExtraActionButton(engine::SpriteLibrary& sprites);
    ~ExtraActionButton() override;

    void Bind(Game& game);
    void Show(bool isInstant);
    void Hide(bool isInstant);
    bool IsUsed() const { return isUsed_; }
    BouncyButton& Button() const { return *button; }
    engine::ui::Label* Counter() const { return counter; }

  private:
    void OnChangedCharges();

    BouncyButton* button = nullptr;
    engine::ui::Image* diagonalSplash = nullptr;
    engine::ui::Image* cardinalSplash = nullptr;
    engine::ui::Image* cantrip = nullptr;
    engine::ui::Label* counter = nullptr;
    Game* game = nullptr;
    core::Player* player = nullptr;
    bool isUsed_ = false;
    goodies::Subscriptions subscriptions_;
};

// The charge counter of characters whose charges come from lost lives: an icon and the count.
// Other characters never see it.
class BerserkerCounter : public engine::ui::Node {
  public:
    explicit BerserkerCounter(engine::SpriteLibrary& sprites);
    ~BerserkerCounter() override;

    void Bind(Game& game);
    void Show(bool isInstant);
    void Hide(bool isInstant);
    bool IsUsed() const { return isUsed_; }
    engine::ui::Label* Counter() const { return counter; }

  private:
    void OnChangedCharges();

    engine::ui::Image* image = nullptr;
    engine::ui::Label* counter = nullptr;
    core::Player* player = nullptr;
    bool isUsed_ = false;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
