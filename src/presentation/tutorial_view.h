#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/node.h"
#include "game/tutorial_panel.h"
#include "goodies/event.h"
#include "platform/input_method.h"

namespace marchbrute {
class Game;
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

// The text panel beside the board. In the tutorial it draws the tutorial panel
// (`TutorialPanel`): each step's text fades out and in, and a step that asks for it brings out
// the continue button, which grows in two seconds later and is then the only way on (the
// input actions are off until it is pressed; a gamepad player finds it selected). In every
// other run it stays hidden until the victory floor, where it shows the run's summary: the
// conquered dungeon, the run's totals and what the run unlocked; the next floor hides it.
//
// While it is shown, the discard pile's place is its own: `discardElements` are hidden.
// It owns its picture, label and button; bound once per run by the views hub.
class TutorialView : public engine::ui::Node {
  public:
    static constexpr float fadeDuration = TutorialPanel::FadeDuration;
    static constexpr float buttonGrowTime = 0.5f;
    static constexpr float summaryHideTime = 1.0f;
    static constexpr float Width = 520;
    static constexpr float Padding = 30;

    explicit TutorialView(engine::SpriteLibrary& sprites);
    ~TutorialView() override;

    void Bind(Game& game);
    // The continue button's action.
    void ProgressWithButton(Game& game);
    void HideDiscard();
    void ShowDiscard();

    // The run summary of the victory floor, in the current language.
    std::string BuildRunSummary() const;

    engine::ui::Label* Tooltip() const { return tooltip; }
    BouncyButton* Button() const { return button; }
    const TutorialPanel& Panel() const { return panel_; }

    std::vector<engine::ui::Node*> discardElements;

  private:
    void OnFadingOut();
    void OnChangedText(const std::string& text, bool showButton);
    void OnOfferedButton();
    void OnSpawnedVictoryFloor();
    void OnStartingFloor(int floorIndex, bool isGameStart);
    void OnInputMethodSwapped(InputMethod method);
    void SetText(const std::string& text, bool withButton = false);
    void FadeTextTo(float alpha, float seconds);

    engine::ui::Image* background = nullptr;
    engine::ui::Label* tooltip = nullptr;
    BouncyButton* button = nullptr;
    TutorialPanel panel_;
    Game* game = nullptr;
    int oldMaxChain = 0;
    std::optional<int> newMaxChain;
    bool unlockedCharacter = false;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
