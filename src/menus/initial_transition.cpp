#include "menus/initial_transition.h"

#include "engine/tween.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"

namespace marchbrute::menus {

InitialTransition::InitialTransition() : Image("InitialTransition") {
    Stretch();
    SetColor(engine::ui::Theme::Night);
    SetRaycastTarget(false);
}

InitialTransition::~InitialTransition() {
    engine::Tweens::Global().KillTweensOf(this);
}

void InitialTransition::Start() {
    SetAlpha(1);
    SetActive(true);
    engine::Tweens::Global()
        .Fade(this, engine::ui::NodeTweens::Alpha(this), 0.0f, fadeTime)
        .OnComplete([this] { SetActive(false); });
}

}  // namespace marchbrute::menus
