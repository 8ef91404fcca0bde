/*
 * Runs each tutorial step as a coroutine on the bound game's scheduler: the text change comes
 * first and, if the step wants a button, starts a second coroutine that offers it. Keeping a
 * handle to each lets a newer step, a press or an unbind stop what is still pending.
 */
#include "game/tutorial_panel.h"

#include <utility>

#include "game/game.h"
#include "game/tutorial.h"
#include "goodies/cached_waits.h"

namespace marchbrute {

using goodies::CachedWaits;

TutorialPanel::~TutorialPanel() {
    Unbind();
}

void TutorialPanel::Bind(Game& game) {
    Unbind();
    game_ = &game;
    // The handler has nothing to do; the subscription's IsActive turns false once the event has
    // died with the game.
    gameAlive_ = game.StartingGame.Subscribe([] {});
    if (Tutorial* tutorial = game.GetTutorial()) {
        subscriptions_ += tutorial->TutorialProgressed.Subscribe(
            [this](const std::string& text, bool showButton) {
                OnTutorialProgressed(text, showButton);
            });
    }
}

void TutorialPanel::Unbind() {
    subscriptions_.Clear();
    // Has to run before the lines below, since stopping needs both the game pointer and the
    // liveness subscription.
    StopSequences();
    gameAlive_.Reset();
    game_ = nullptr;
    text_.clear();
    isButtonShown_ = false;
    isWaiting_ = false;
}

void TutorialPanel::StopSequences() {
    if (game_ == nullptr || !gameAlive_.IsActive())
        return;
    game_->Sequences().Stop(changing_);
    game_->Sequences().Stop(offering_);
}

void TutorialPanel::OnTutorialProgressed(std::string text, bool showButton) {
    if (game_ == nullptr)
        return;
    // A step arriving during a change replaces it, from wherever the fade has got to.
    game_->Sequences().Stop(changing_);
    changing_ = game_->StartSequence(ChangeText(std::move(text), showButton));
}

// Takes the text by value because the coroutine outlives the raise that delivered it.
goodies::Sequence TutorialPanel::ChangeText(std::string text, bool showButton) {
    FadingOut.Raise();
    co_await CachedWaits::WaitForSeconds(FadeDuration);
    text_ = std::move(text);
    isButtonShown_ = showButton;
    game_->Sequences().Stop(offering_);
    // The delay starts at the text change, so the offer comes about 0.5 + 2 = 2.5 seconds after
    // the step arrived.
    if (showButton)
        offering_ = game_->StartSequence(OfferButtonLater());
    ChangedText.Raise(text_, isButtonShown_);
}

goodies::Sequence TutorialPanel::OfferButtonLater() {
    co_await CachedWaits::WaitForSeconds(ButtonDelay);
    if (!isButtonShown_)
        co_return;
    // The button is the only way on: nothing else may be played meanwhile.
    if (InputActions* actions = game_->GetInputActions())
        actions->DisableAll();
    isWaiting_ = true;
    OfferedButton.Raise();
}

void TutorialPanel::ProgressWithButton() {
    if (game_ == nullptr || !isButtonShown_)
        return;
    game_->IsTutorialLocked = false;
    isButtonShown_ = false;
    isWaiting_ = false;
    // A press counts from the text change on, so the offer may still be pending here.
    game_->Sequences().Stop(offering_);
    if (InputActions* actions = game_->GetInputActions())
        actions->EnableAll();
    Continued.Raise();
}

}  // namespace marchbrute
