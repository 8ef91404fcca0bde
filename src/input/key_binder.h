#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/selectable.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
class RebindableAction;
}  // namespace marchbrute

namespace marchbrute::engine {
class RebindingOperation;
namespace ui {
class Image;
class Label;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::input {

// One row of the key settings: the title of a rebindable action and the key it is bound to,
// shown as "[ SPACE ]". A left click, or a submit while the keyboard or the pad has the row
// selected, focuses it (the background lights up) and starts an interactive rebinding that
// takes the next keyboard key except escape, print screen and the any-key control; pointer and
// gamepad input are ignored while it waits, and the keys neither navigate nor submit then, so
// the arrows and Enter can be chosen too. The chosen key is stored in the preferences and laid
// over the live action at once. A second click or submit, a click on another binder, or the
// binder being disabled (its screen closing) cancels the wait, and then nothing is stored.
//
// A key already bound to another rebindable action is swapped: that action takes this one's
// previous key, so no key ever drives two actions.
//
// The binder owns its background, its two labels and the running rebinding; the game must
// outlive it. `Start` is called once the game has loaded (its rebindable actions exist).
// Invariant: at most one binder of `KeyBinders()` is focused, a binder waits for a key exactly
// while it is focused (its rebinding runs from the end of the frame it was submitted in), and
// the focused binder holds the canvas's keyboard.
class KeyBinder : public engine::ui::Selectable {
  public:
    static constexpr float FocusedAlpha = 0.15f;
    static constexpr float FadeTime = 0.2f;

    KeyBinder(Game& game, std::string actionName);
    ~KeyBinder() override;

    // Shows the action's title and key, and starts following the key bindings. Once only.
    void Start();

    const std::string& ActionName() const { return actionName_; }
    bool IsFocused() const { return isFocused_; }
    bool IsWaitingForKey() const { return rebindingOperation_ != nullptr || startPending_; }
    engine::ui::Label& ActionTitle() const { return *actionTitle_; }
    engine::ui::Label& KeyName() const { return *keyName_; }
    engine::ui::Image& Background() const { return *background_; }

    // Shows the key of `fullControlName` ("<Keyboard>/space") if `action` is this binder's.
    void UpdateKeyNameText(const RebindableAction& action, const std::string& fullControlName);
    // "[ SPACE ]" for "<Keyboard>/space", "[ ` ]" for "<Keyboard>/backquote".
    static std::string KeyLabel(std::string_view fullControlName);

    // Display names for control names that read badly in upper case.
    static const std::map<std::string, std::string, std::less<>>& KeyNames();
    // Every binder that has started and still lives, in start order.
    static const std::vector<KeyBinder*>& KeyBinders() { return keyBinders_; }

    void OnPointerClick(const engine::ui::PointerEvent& e) override;
    void OnSubmit() override;
    void OnDisable() override;
    // While focused: a binder whose screen went inactive stops waiting.
    bool Tick(double delta) override;

  private:
    RebindableAction* FindAction() const;
    // From a submit, the wait starts once this frame's input has been read: the Enter that
    // submitted the row is not the key it waits for.
    void GainFocus(bool waitForNextKeys = false);
    void StartRebinding();
    void LoseFocus();
    void FadeBackground(float alpha);
    void PulseKeyName(bool on);
    void ApplyBinding(std::string path);
    // Gives the key `path` up to `action`: the rebindable action that holds it now, if any,
    // takes `previousPath` instead.
    void SwapConflictingBinding(const RebindableAction& action, const std::string& path,
                                const std::string& previousPath);

    static inline std::vector<KeyBinder*> keyBinders_;

    Game& game_;
    std::string actionName_;
    engine::ui::Image* background_;
    engine::ui::Label* actionTitle_;
    engine::ui::Label* keyName_;
    bool started_ = false;
    bool isFocused_ = false;
    bool startPending_ = false;
    std::unique_ptr<engine::RebindingOperation> rebindingOperation_;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::input
