/*
 * Gives the menu screens their shared life cycle: showing, hiding, going back and handing the
 * selection to the canvas. Two flags follow it: isShown_ changes at once, while isActive turns
 * true only through a delayed call and guards the actions a press can trigger. Show and Hide both
 * drop the tweens still running on the screen, so the latest call wins. OpenFrom links a screen to
 * the one it came from, and GoBack follows that link. The remaining helpers build controls that
 * several screens share.
 */
#include "menus/menu_screen.h"

#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/selectable.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

using engine::Tweens;
using engine::ui::NodeTweens;
namespace Theme = engine::ui::Theme;

// A screen starts inactive, transparent and closed to input, and stays so until Show. The
// subscription is made only when the game has a source of input methods.
MenuScreen::MenuScreen(std::string name, Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : CanvasGroup(std::move(name)), game(boundGame), sprites(spriteLibrary) {
    Stretch();
    SetGroupAlpha(0);
    SetInteractable(false);
    SetBlocksRaycasts(false);
    SetActive(false);
    if (InputMethodSource* methods = game.InputMethods())
        Keep(methods->InputMethodSwapped.Subscribe(
            [this](InputMethod method) { OnInputMethodSwapped(method); }));
}

MenuScreen::~MenuScreen() {
    // The tweens' callbacks hold this screen, so they must go before it does.
    GetTweens().KillTweensOf(this);
}

void MenuScreen::Show(bool isInstant) {
    ++showCount_;
    isShown_ = true;
    // Listeners run before the node is active, so they can fill in its contents unseen.
    Showing.Raise();
    for (const auto& callback : onShow)
        callback();
    SetActive(true);
    SetBlocksRaycasts(true);
    SetInteractable(true);
    // The keyboard and the gamepad move among this screen's controls only.
    if (engine::ui::Canvas* canvas = GetCanvas())
        canvas->Events().SetNavigationScope(this);
    const float duration = isInstant ? 0.0f : transitionTime;
    auto& tweens = GetTweens();
    // This also drops the end of an unfinished Hide, which would otherwise switch the screen off
    // after it was shown again. It must come before the delayed call below, which belongs to the
    // same target.
    tweens.KillTweensOf(this);
    // Active from the next frame on: the press that opened the screen cannot close it.
    const std::uint64_t shown = showCount_;
    // The count ties the call to this Show: if Show made it 5 and Hide then made it 6, the call
    // finds 6 and leaves isActive alone.
    tweens.DelayedCall(
        0.0f,
        [this, shown] {
            if (showCount_ == shown && isShown_)
                isActive = true;
        },
        this);
    if (isInstant) {
        SetGroupAlpha(1);
        SetScale(1);
    } else {
        tweens.Fade(this, NodeTweens::GroupAlpha(this), 1.0f, duration);
        // The scale starts afresh, but the fade goes on from the current alpha, so a screen shown
        // again halfway through hiding does not blink.
        SetScale(transitionScale);
        tweens.Scale(this, NodeTweens::Scale(this), 1.0f, duration).SetEase(engine::Ease::OutQuad);
    }
    SetDefaultSelection();
}

void MenuScreen::Hide(bool isInstant) {
    // Cleared before the listeners run, so a GoBack called from one of them returns at once.
    isActive = false;
    isShown_ = false;
    ++showCount_;
    Hiding.Raise();
    for (const auto& callback : onHide)
        callback();
    SetBlocksRaycasts(false);
    SetInteractable(false);
    // The selection does not stay on a control that fades away.
    if (engine::ui::Canvas* canvas = GetCanvas()) {
        auto& events = canvas->Events();
        if (auto* selected = events.CurrentSelected(); selected && selected->IsDescendantOf(this))
            events.ClearSelection();
        // The scope is given up only if it is still this screen's; one that another screen has
        // taken meanwhile stays.
        if (events.NavigationScope() == this)
            events.SetNavigationScope(nullptr);
    }
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    if (isInstant) {
        SetGroupAlpha(0);
        SetActive(false);
        return;
    }
    tweens.Fade(this, NodeTweens::GroupAlpha(this), 0.0f, transitionTime);
    // The fade lasts just as long as the scaling, so the node is switched off when it can no
    // longer be seen.
    tweens.Scale(this, NodeTweens::Scale(this), transitionScale, transitionTime).OnComplete([this] {
        SetActive(false);
    });
}

// A screen with quitApp set ends the game instead of going back, and only while it is active, so a
// press during a transition does not quit.
void MenuScreen::OnExitScreen() {
    if (ignoreEsc)
        return;
    if (quitApp) {
        if (isActive) {
            goodies::Log::Info("Quitting with OS button");
            game.QuitGame();
        }
        return;
    }
    GoBack();
}

// Hide clears isActive, so a second press during the fade does nothing. BackingOut is raised here
// and not in Hide, which lets listeners tell going back from being hidden for another reason: the
// in-game menu returns the game's input on it, but not when it opens the settings.
void MenuScreen::GoBack() {
    if (!isActive)
        return;
    Hide(false);
    BackingOut.Raise();
    if (previousScreen)
        previousScreen->Show(false);
}

// Hiding the other screen first lets it release the selection and the navigation scope before this
// one claims them.
void MenuScreen::OpenFrom(MenuScreen& from) {
    previousScreen = &from;
    from.Hide(false);
    Show(false);
}

bool MenuScreen::IsGamepadMode() const {
    const InputMethodSource* methods = game.InputMethods();
    return methods != nullptr && methods->Method() == InputMethod::Gamepad;
}

// The exit action is enabled after everything is disabled; the other way round, it would be
// switched off too and the exit control could not close the menu.
void MenuScreen::DisableGameInput() {
    if (InputActions* actions = game.GetInputActions()) {
        actions->DisableAll();
        actions->Enable("ExitScreen");
    }
}

void MenuScreen::EnableGameInput() {
    if (InputActions* actions = game.GetInputActions())
        actions->EnableAll();
}

void MenuScreen::SetDefaultSelection() {
    engine::ui::Canvas* canvas = GetCanvas();
    if (!defaultSelection || !canvas)
        return;
    // Keyboard navigation starts from the main control; the gamepad is put on it at once.
    canvas->Events().SetFirstSelected(defaultSelection);
    if (IsGamepadMode())
        canvas->Events().SetSelected(defaultSelection, engine::ui::SelectionCause::Navigation);
}

// The method passed in is not needed, as SetDefaultSelection asks for the current one itself.
void MenuScreen::OnInputMethodSwapped(InputMethod) {
    if (isActive)
        SetDefaultSelection();
}

engine::ui::Label* MenuScreen::AddTitle(const std::string& text) {
    auto* title = Theme::Text(*this, "<style=\"H1-outline\">" + text + "</style>", 64, Theme::White,
                              engine::text::TextAlign::Center, "Title");
    title->Place({0.5f, 1}, {0, -70}, {1600, 110});
    title->SetWordWrap(false);
    title->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);
    return title;
}

presentation::BouncyButton* MenuScreen::AddBackButton() {
    auto* back = presentation::BouncyButton::Create(*this, sprites, goodies::GetPhrase("Menu/Back"),
                                                    {260, 72}, false, "button-back", "BackButton");
    back->Place({0, 0}, {90, 60}, {260, 72});
    back->SetPivot({0, 0});
    Keep(back->Clicked.Subscribe([this] { GoBack(); }));
    return back;
}

void MenuScreen::AddBackground() {
    auto* background = AddChild<engine::ui::Image>("Background", sprites.Find("ui/background"));
    background->Stretch();
}

presentation::BouncyButton* MenuScreen::AddArrow(engine::ui::Node& parent, bool forward,
                                                 engine::Vec2 position, float size, float fontSize,
                                                 std::string name) {
    if (name.empty())
        name = forward ? "Next" : "Previous";
    auto* button = presentation::BouncyButton::Create(
        parent, sprites, forward ? "\u203A" : "\u2039", {size, size}, false, "", std::move(name));
    button->Place({0.5f, 0.5f}, position, {size, size});
    button->Caption()->SetFontSize(fontSize);
    button->Caption()->Stretch(0, 0, 8, 0);
    return button;
}

presentation::BouncyButton* MenuScreen::AddForwardButton(engine::ui::Node& parent, const char* key,
                                                         std::string name) {
    auto* button = presentation::BouncyButton::Create(
        parent, sprites, goodies::GetPhrase(key), {460, 84}, true, "button-play", std::move(name));
    button->Place({1, 0}, {-90, 56}, {460, 84});
    button->SetPivot({1, 0});
    return button;
}

void MenuScreen::FadeIn(engine::ui::Node* node, float seconds) {
    auto& tweens = node->GetTweens();
    // Starting again drops the earlier fade, so two of them do not pull at the alpha; other tweens
    // on the same node are dropped with it.
    tweens.KillTweensOf(node);
    node->SetAlpha(0);
    tweens.Fade(node, NodeTweens::Alpha(node), 1.0f, seconds);
}

// Steps through 0 to count - 1 and wraps at both ends: with a count of 4, forward from 3 gives 4 %
// 4 = 0 and back from 0 gives 3 % 4 = 3. Adding count - 1 instead of subtracting 1 keeps the sum
// from going negative, where % would give a negative index. An index out of range counts as 0, so
// -1 forward gives 1.
int MenuScreen::CycleIndex(int index, int count, bool forward) {
    if (count <= 0)
        return 0;
    if (index < 0 || index >= count)
        index = 0;
    return (index + (forward ? 1 : count - 1)) % count;
}

}  // namespace marchbrute::menus
