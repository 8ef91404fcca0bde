#pragma once

#include <string>

#include "goodies/event.h"
#include "goodies/sequence.h"

namespace marchbrute {

class Game;

// What the tutorial panel does, without its look: the text it shows, whether its continue
// button is out, and the timing between them. A new step fades the old text out, sets the new
// text and the button, and fades it in; two seconds after a step that asks for the button, the
// game's input actions go off until the button is pressed (`ProgressWithButton`), which also
// lets a held shop begin. The tutorial view draws a panel from these events; with no views the
// headless presentation keeps one, so tools and tests press the very control a player presses.
//
// The timing runs on the bound game's scheduler, so a reload ends it with the game; a panel
// unbound or destroyed first stops it. Bound once per run; outside the tutorial it stays empty.
class TutorialPanel {
  public:
    static constexpr float FadeDuration = 0.5f;
    // After a step with the button, until the button grows in and the input actions go off.
    static constexpr float ButtonDelay = 2.0f;

    TutorialPanel() = default;
    TutorialPanel(const TutorialPanel&) = delete;
    TutorialPanel& operator=(const TutorialPanel&) = delete;
    ~TutorialPanel();

    // Empties the panel and follows the game's tutorial, if it has one.
    void Bind(Game& game);
    void Unbind();

    const std::string& Text() const { return text_; }
    // The step that is shown asked for the button.
    bool IsButtonShown() const { return isButtonShown_; }
    // The button has grown in and the input actions are off: only the button goes on.
    bool IsWaitingForButton() const { return isWaiting_; }

    // The continue button: the game is no longer tutorial-locked, the button goes and the
    // input actions come back. Does nothing while no button is shown.
    void ProgressWithButton();

    // A new step: the current text starts fading out.
    goodies::OwnedEvent<TutorialPanel> FadingOut;
    // The new text and whether the button is out; the text starts fading in.
    goodies::OwnedEvent<TutorialPanel, const std::string&, bool> ChangedText;
    // The button grows in; the input actions are off from now on.
    goodies::OwnedEvent<TutorialPanel> OfferedButton;
    // The button was pressed and is gone.
    goodies::OwnedEvent<TutorialPanel> Continued;

  private:
    void OnTutorialProgressed(std::string text, bool showButton);
    goodies::Sequence ChangeText(std::string text, bool showButton);
    goodies::Sequence OfferButtonLater();
    void StopSequences();

    Game* game_ = nullptr;
    std::string text_;
    bool isButtonShown_ = false;
    bool isWaiting_ = false;
    goodies::SequenceHandle changing_;
    goodies::SequenceHandle offering_;
    goodies::Subscriptions subscriptions_;
    // Held on one of the game's events only to learn whether the game still lives: the panel
    // may outlive it, and then has no sequences left to stop.
    goodies::Subscription gameAlive_;
};

}  // namespace marchbrute
