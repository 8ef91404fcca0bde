/*
 * Puts a second click between a button and its action. Every click the button reports reaches
 * TryConfirm, which either arms the node and starts a delayed call or, when already armed, disarms
 * it and runs the action. `clicks` is the armed state, 0 or 1, and `confirmation_` numbers the
 * armings so a late timeout can be told apart.
 */
#include "menus/click_confirmator.h"

#include "engine/tween.h"
#include "goodies/localization.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

ClickConfirmator* ClickConfirmator::Attach(presentation::BouncyButton& button,
                                           std::string phraseKey,
                                           std::function<void()> targetAction) {
    return button.AddChild<ClickConfirmator>(button, std::move(phraseKey), std::move(targetAction));
}

ClickConfirmator::ClickConfirmator(presentation::BouncyButton& button, std::string phraseKey,
                                   std::function<void()> action)
    : Node("ClickConfirmator"),
      button_(button),
      originalTranslationName(std::move(phraseKey)),
      targetAction(std::move(action)) {
    SetSizeDelta({0, 0});
    Keep(button_.Clicked.Subscribe([this] { TryConfirm(); }));
}

ClickConfirmator::~ClickConfirmator() {
    GetTweens().KillTweensOf(this);
}

void ClickConfirmator::TryConfirm() {
    if (clicks == 0) {
        button_.SetCaption(goodies::GetPhrase("Menu/ClickAgain"));
        // Ending a confirmation raises the number too, so a leftover call finds a mismatch: armed
        // as 1, confirmed makes 2, armed again makes 3, and the first call, still holding 1, does
        // nothing.
        const std::uint64_t confirmation = ++confirmation_;
        GetTweens().DelayedCall(
            timeout,
            [this, confirmation] {
                if (confirmation == confirmation_)
                    EndConfirmation();
            },
            this);
        clicks += 1;
        return;
    }
    // Confirmed: the caption comes back at once, so a second use asks again.
    EndConfirmation();
    if (targetAction)
        targetAction();
}

void ClickConfirmator::EndConfirmation() {
    ++confirmation_;
    if (clicks == 0)
        return;
    clicks = 0;
    button_.SetCaption(goodies::GetPhrase(originalTranslationName));
}

void ClickConfirmator::OnDisable() {
    EndConfirmation();
}

}  // namespace marchbrute::menus
