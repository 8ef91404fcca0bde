/*
 * Runs one row that shows an action's key and lets the player replace it. A click or submit leads
 * to GainFocus, which takes focus from the other started rows and starts a rebinding, at once or
 * from the next Tick. The chosen path comes back through ApplyBinding, which saves it, settles a
 * clash with another action and drops the focus. Cancelling paths end in LoseFocus too, so the
 * rebinding, the keyboard hold and the visual effects are released in one place. Started rows
 * share a static list, and Start must run before a row joins it.
 */
#include "input/key_binder.h"

#include <algorithm>
#include <cctype>

#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_control.h"
#include "engine/input/rebinding_operation.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "input/rebindable_input_action.h"

namespace marchbrute::input {

namespace {
using engine::ui::NodeTweens;

// True for an empty string as well. The cast matters because std::isspace is undefined for
// negative char values.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

// The size check has to come first, since std::equal reads as many characters from b as a has.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The path the action answers to now: its override, or its authored path without one.
std::string EffectivePath(const RebindableAction& action) {
    std::string path = action.OverrideBindingPath();
    return IsBlank(path) ? action.DefaultBindingPath() : path;
}
}  // namespace

KeyBinder::KeyBinder(Game& game, std::string actionName)
    : Selectable("KeyBinder/" + actionName), game_(game), actionName_(std::move(actionName)) {
    SetSizeDelta({900, 80});
    SetRaycastTarget(true);
    background_ = AddChild<engine::ui::Image>("Background");
    background_->Stretch();
    background_->SetColor(engine::ui::Theme::Light.WithAlpha(0));
    actionTitle_ = engine::ui::Theme::Text(*this, {}, 40, engine::ui::Theme::Light,
                                           engine::text::TextAlign::Left, "ActionTitle");
    // The insets keep the two labels apart: in a row 900 wide the title spans 24 to 570 and the
    // key name 580 to 876.
    actionTitle_->Stretch(24, 330, 0, 0);
    actionTitle_->SetWordWrap(false);
    actionTitle_->SetAutoSizeMinimum(24);
    actionTitle_->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);
    keyName_ = engine::ui::Theme::Text(*this, {}, 40, engine::ui::Theme::Gold,
                                       engine::text::TextAlign::Right, "KeyName");
    keyName_->Stretch(580, 24, 0, 0);
    keyName_->SetWordWrap(false);
    keyName_->SetAutoSizeMinimum(24);
    keyName_->SetBold(true);
    keyName_->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);
}

KeyBinder::~KeyBinder() {
    // Destroying the operation cancels it without its handlers, which would reach this binder.
    rebindingOperation_.reset();
    // The pulse loops without end, so it must be stopped before the label it writes to is
    // destroyed with this row.
    engine::Tweens::Global().KillTweensOf(keyName_);
    engine::Tweens::Global().KillTweensOf(background_);
    // Other rows walk this list when they gain focus, so a dead pointer must not stay in it. A row
    // that never started is simply not found.
    std::erase(keyBinders_, this);
}

const std::map<std::string, std::string, std::less<>>& KeyBinder::KeyNames() {
    return engine::KeyDisplayNames();
}

void KeyBinder::Start() {
    if (started_)
        return;
    started_ = true;
    actionTitle_->SetText(goodies::GetPhrase("Keys/" + actionName_));
    if (const RebindableAction* action = FindAction())
        UpdateKeyNameText(*action, EffectivePath(*action));
    keyBinders_.push_back(this);
    // The event reports changes to other actions too, and UpdateKeyNameText filters them by name.
    // This is how a row can follow a key that another row's swap gave to its action.
    subscriptions_ += game_.GetSettings().KeyBindingChanged.Subscribe(
        [this](RebindableAction& action, const std::string& path) {
            UpdateKeyNameText(action, path);
        });
}

// Null when the name is unknown, and also when the map holds a null entry, so callers check once
// for both.
RebindableAction* KeyBinder::FindAction() const {
    const auto it = game_.rebindableInputActionByName.find(actionName_);
    return it != game_.rebindableInputActionByName.end() ? it->second : nullptr;
}

std::string KeyBinder::KeyLabel(std::string_view fullControlName) {
    return "[ " + engine::KeyDisplayName(fullControlName) + " ]";
}

void KeyBinder::UpdateKeyNameText(const RebindableAction& action,
                                  const std::string& fullControlName) {
    if (action.Name() != actionName_)
        return;
    keyName_->SetText(KeyLabel(fullControlName));
}

void KeyBinder::OnPointerClick(const engine::ui::PointerEvent& e) {
    Selectable::OnPointerClick(e);
    if (e.button != engine::ui::PointerEvent::Left)
        return;
    if (isFocused_)
        LoseFocus();
    else
        GainFocus();
}

void KeyBinder::OnSubmit() {
    Selectable::OnSubmit();
    if (!IsInteractable())
        return;
    if (isFocused_)
        LoseFocus();
    else
        GainFocus(true);
}

void KeyBinder::OnDisable() {
    LoseFocus();
    Selectable::OnDisable();
}

// Reports true for as long as the row waits, even when the base class has no tint left to animate.
// A start held back by a submit is carried out here.
bool KeyBinder::Tick(double delta) {
    const bool tinting = Selectable::Tick(delta);
    if (!isFocused_)
        return tinting;
    // Deactivating an ancestor does not always reach OnDisable, and a rebinding left waiting
    // under a closed screen would swallow the next key the player presses in the game.
    if (!IsActiveInHierarchy()) {
        LoseFocus();
        return tinting;
    }
    if (startPending_)
        StartRebinding();
    return true;
}

// The live action is looked up before anything changes, so a row that cannot be rebound only logs
// a warning and leaves another row's wait running. The dynamic_cast gives null for a null action
// as well as for one of another kind.
void KeyBinder::GainFocus(bool waitForNextKeys) {
    auto* rebindable = dynamic_cast<RebindableInputAction*>(FindAction());
    engine::InputAction* action = rebindable != nullptr ? rebindable->Action() : nullptr;
    engine::InputSystem* system =
        action != nullptr ? action->ActionMap().Asset().System() : nullptr;
    if (system == nullptr) {
        goodies::Log::Warning("[KeyBinder.GainFocus] {} cannot be rebound: no live input action",
                              actionName_);
        return;
    }
    // Must run before isFocused_ is set, because this row is normally in the list too and would
    // drop its own focus. Walking a copy keeps the loop valid if the list changes on the way.
    for (KeyBinder* binder : std::vector<KeyBinder*>(keyBinders_))
        binder->LoseFocus();
    isFocused_ = true;
    FadeBackground(FocusedAlpha);
    PulseKeyName(true);
    if (engine::ui::Canvas* canvas = GetCanvas()) {
        canvas->AddTicker(this);
        canvas->Events().TakeKeyboard(this);
    }
    startPending_ = waitForNextKeys;
    if (!startPending_)
        StartRebinding();
}

// Looks the action up again, because frames may pass between a submit and this call and the input
// system may be gone by then. In that case the focus is given back instead of leaving a row that
// waits for nothing.
void KeyBinder::StartRebinding() {
    startPending_ = false;
    auto* rebindable = dynamic_cast<RebindableInputAction*>(FindAction());
    engine::InputAction* action = rebindable != nullptr ? rebindable->Action() : nullptr;
    engine::InputSystem* system =
        action != nullptr ? action->ActionMap().Asset().System() : nullptr;
    if (system == nullptr) {
        LoseFocus();
        return;
    }
    rebindingOperation_ = std::make_unique<engine::RebindingOperation>(*system, *action);
    rebindingOperation_->WithControlsHavingToMatchPath("<Keyboard>")
        .WithControlsExcluding("<Keyboard>/anyKey")
        .WithControlsExcluding("<Keyboard>/escape")
        .WithControlsExcluding("<Keyboard>/printScreen")
        .OnApplyBinding(
            [this](engine::RebindingOperation&, const std::string& path) { ApplyBinding(path); })
        .Start();
}

// Can be called at any time and repeatedly. A nested call made while cancelling finds no operation
// left, and an unfocused row returns before it touches the canvas or restarts a fade.
void KeyBinder::LoseFocus() {
    if (rebindingOperation_ != nullptr) {
        // Moved out first: cancelling may call back, and nothing must see a half-released one.
        auto operation = std::move(rebindingOperation_);
        operation->Cancel();
    }
    startPending_ = false;
    if (!isFocused_)
        return;
    isFocused_ = false;
    if (engine::ui::Canvas* canvas = GetCanvas())
        canvas->Events().ReleaseKeyboard(this);
    FadeBackground(0);
    PulseKeyName(false);
}

// Killing a pulse midway leaves the alpha somewhere between 0.3 and 1, so it is reset to 1 both
// before a new pulse and when the pulse ends. One full breath takes 0.9: 0.45 down and 0.45 back.
void KeyBinder::PulseKeyName(bool on) {
    auto& tweens = engine::Tweens::Global();
    tweens.KillTweensOf(keyName_);
    keyName_->SetAlpha(1);
    // The key being replaced breathes while the binder waits, so the row that takes the next
    // key stands out wherever the selection is.
    if (on)
        tweens.Fade(keyName_, NodeTweens::Alpha(keyName_), 0.3f, 0.45f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
}

// The old fade is killed first, otherwise a quick focus and unfocus would leave two tweens writing
// the same alpha towards different targets.
void KeyBinder::FadeBackground(float alpha) {
    auto& tweens = engine::Tweens::Global();
    tweens.KillTweensOf(background_);
    tweens.Fade(background_, NodeTweens::Alpha(background_), alpha, FadeTime);
}

void KeyBinder::ApplyBinding(std::string path) {
    RebindableAction* action = FindAction();
    if (action == nullptr) {
        LoseFocus();
        return;
    }
    goodies::Log::Info("Binding applied: {}", path);
    // Has to be read before the settings change the binding, because the old key is what a
    // conflicting action receives in exchange.
    const std::string previousPath = EffectivePath(*action);
    Settings& settings = game_.GetSettings();
    settings.StoreKeyBinding(*action, path);
    settings.ChangeKeyBinding(*action, path);
    SwapConflictingBinding(*action, path, previousPath);
    UpdateKeyNameText(*action, path);
    LoseFocus();
}

// With Jump on space and Fire on f, binding Jump to f arrives here with path f and previousPath
// space, so Fire moves to space. Choosing the key the action already had returns early, as there
// is nothing to trade.
void KeyBinder::SwapConflictingBinding(const RebindableAction& action, const std::string& path,
                                       const std::string& previousPath) {
    if (IsBlank(previousPath) || SameIgnoringCase(previousPath, path))
        return;
    // The action just rebound is skipped by address: it may already answer to the new path and
    // would otherwise match itself and get its old key back. Paths are compared without regard to
    // case, and the effective path is used so that keys still at their default count as taken.
    for (const auto& [name, other] : game_.rebindableInputActionByName) {
        if (other == nullptr || other == &action || !SameIgnoringCase(EffectivePath(*other), path))
            continue;
        goodies::Log::Info("[KeyBinder.ApplyBinding] {} gave up {} and takes {}", name, path,
                           previousPath);
        Settings& settings = game_.GetSettings();
        settings.StoreKeyBinding(*other, previousPath);
        settings.ChangeKeyBinding(*other, previousPath);
    }
}

}  // namespace marchbrute::input
