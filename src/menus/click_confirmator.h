#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/node.h"

namespace marchbrute::presentation {
class BouncyButton;
}

namespace marchbrute::menus {

// Guards a button whose action cannot be undone: the first click only turns its caption into
// "click again"; a second click within two seconds performs the action. The caption comes back
// when the time runs out, when the action is performed, or when the button goes away (its
// screen closes). Lives as a child of the
// button it guards.
class ClickConfirmator : public engine::ui::Node {
  public:
    static constexpr float timeout = 2.0f;

    // `phraseKey` is the caption's phrase key, shown again after a confirmation ends.
    static ClickConfirmator* Attach(presentation::BouncyButton& button, std::string phraseKey,
                                    std::function<void()> targetAction);

    ClickConfirmator(presentation::BouncyButton& button, std::string phraseKey,
                     std::function<void()> targetAction);
    ~ClickConfirmator() override;

    void TryConfirm();
    void EndConfirmation();
    int Clicks() const { return clicks; }

    void OnDisable() override;

  private:
    presentation::BouncyButton& button_;
    std::string originalTranslationName;
    std::function<void()> targetAction;
    int clicks = 0;
    std::uint64_t confirmation_ = 0;
};

}  // namespace marchbrute::menus
