/*
 * Holds an opaque cover over a new scene while the pictures beneath it are prepared, then fades it
 * out. Start turns on deferred rasterising and registers the ticker; Tick then moves through the
 * phases by watching the canvas's draw count, and Lift undoes the canvas and texture settings
 * before the fade. Start needs the node to be in a canvas already, as it takes the textures from
 * there.
 */
#include "menus/initial_transition.h"

#include "engine/resources.h"
#include "engine/texture_cache.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"

namespace marchbrute::menus {

InitialTransition::InitialTransition() : Image("InitialTransition") {
    Stretch();
    SetColor(engine::ui::Theme::Night);
    SetRaycastTarget(false);
}

InitialTransition::~InitialTransition() {
    // The fade's completion handler holds this object, so it must not outlive it.
    GetTweens().KillTweensOf(this);
    // Gone before the screen beneath was ready (a scene reload): pictures come as they are
    // drawn again.
    if (phase_ != Phase::Lifting && textures_ != nullptr)
        textures_->SetDeferring(false);
}

void InitialTransition::Start() {
    SetAlpha(1);
    SetActive(true);
    canvas_ = GetCanvas();
    engine::Resources* resources = canvas_ != nullptr ? canvas_->GetResources() : nullptr;
    textures_ = resources != nullptr ? resources->Textures() : nullptr;
    // Without a renderer there is nothing to rasterise.
    if (textures_ == nullptr) {
        // The phase is still Lifting here, so Lift skips its clean-up, which would use the null
        // textures_.
        Lift();
        return;
    }
    textures_->SetDeferring(true);
    canvas_->SetOpaqueCover(this);
    phase_ = Phase::FirstFrame;
    drawsBefore_ = canvas_->DrawCount();
    waited_ = 0;
    canvas_->AddTicker(this);
}

bool InitialTransition::Tick(double delta) {
    const bool drawn = canvas_->DrawCount() > drawsBefore_;
    switch (phase_) {
        case Phase::FirstFrame:
            // The first frame is on screen: the next draws the screen beneath, under the cover.
            if (drawn) {
                canvas_->SetOpaqueCover(nullptr);
                drawsBefore_ = canvas_->DrawCount();
                phase_ = Phase::DrawingBeneath;
            }
            return true;
        case Phase::DrawingBeneath:
            if (drawn) {
                canvas_->SetOpaqueCover(this);
                phase_ = Phase::Rasterising;
            }
            return true;
        case Phase::Rasterising:
            // Only time in this phase counts towards the limit, so slow first frames do not
            // shorten the wait.
            waited_ += delta;
            if (textures_->Collect() > 0 && waited_ < maxPrepareTime)
                return true;
            Lift();
            return false;
        case Phase::Lifting:
            return false;
    }
    return false;
}

void InitialTransition::Lift() {
    if (phase_ != Phase::Lifting) {
        textures_->SetDeferring(false);
        canvas_->SetOpaqueCover(nullptr);
        phase_ = Phase::Lifting;
    }
    GetTweens().Fade(this, engine::ui::NodeTweens::Alpha(this), 0.0f, fadeTime).OnComplete([this] {
        SetActive(false);
    });
}

}  // namespace marchbrute::menus
