#include "menus/menu_screen.h"

#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/selectable.h"
#include "engine/ui/theme.h"
#include "game/game.h"

namespace marchbrute::menus {

using engine::Tweens;
using engine::ui::NodeTweens;
namespace Theme = engine::ui::Theme;

MenuScreen::MenuScreen(std::string name, Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : CanvasGroup(std::move(name)), game(boundGame), sprites(spriteLibrary) {
    Stretch();
    SetGroupAlpha(0);
    SetInteractable(false);
    SetBlocksRaycasts(false);
    SetActive(false);
}

MenuScreen::~MenuScreen() {
    Tweens::Global().KillTweensOf(this);
}

void MenuScreen::Show(bool isInstant) {
    ++showCount_;
    isShown_ = true;
    SetActive(true);
    SetBlocksRaycasts(true);
    SetInteractable(true);
    const float duration = isInstant ? 0.0f : transitionTime;
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(this);
    // Active from the next frame on: the press that opened the screen cannot close it.
    const std::uint64_t shown = showCount_;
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
        SetScale(transitionScale);
        tweens.Scale(this, NodeTweens::Scale(this), 1.0f, duration).SetEase(engine::Ease::OutQuad);
    }
    SetDefaultSelection();
}

void MenuScreen::Hide(bool isInstant) {
    isActive = false;
    isShown_ = false;
    ++showCount_;
    SetBlocksRaycasts(false);
    SetInteractable(false);
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(this);
    if (isInstant) {
        SetGroupAlpha(0);
        SetActive(false);
        return;
    }
    tweens.Fade(this, NodeTweens::GroupAlpha(this), 0.0f, transitionTime);
    tweens.Scale(this, NodeTweens::Scale(this), transitionScale, transitionTime).OnComplete([this] {
        SetActive(false);
    });
}

void MenuScreen::Exit() {
    if (!isActive || !previousScreen)
        return;
    Hide(false);
    previousScreen->Show(false);
}

void MenuScreen::SetDefaultSelection() {
    if (defaultSelection && GetCanvas())
        GetCanvas()->Events().SetFirstSelected(defaultSelection);
}

engine::ui::Label* MenuScreen::AddTitle(const std::string& text) {
    auto* title = Theme::Text(*this, "<style=\"H1-outline\">" + text + "</style>", 64, Theme::White,
                              engine::text::TextAlign::Center, "Title");
    title->Place({0.5f, 1}, {0, -70}, {1600, 110});
    title->SetWordWrap(false);
    title->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);
    return title;
}

}  // namespace marchbrute::menus
