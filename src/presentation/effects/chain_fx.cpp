/*
 * Shows and hides one chain picture by scaling the whole node between 0 and 1, with optional cues.
 * Scale tweens run on the node and colour tweens on the picture, so showing, hiding and
 * recolouring never cut each other off. Show and Hide first kill the running scale tween, then
 * read the old `isVisible` to choose the cue, and only then update it.
 */
#include "presentation/effects/chain_fx.h"

#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::NodeTweens;

ChainFx::ChainFx(engine::SpriteLibrary& sprites, std::function<void(std::string_view)> playCue)
    : Node("ChainFx"), playCue_(std::move(playCue)) {
    // Calling an empty std::function throws, so a default goes in here and Show and Hide can call
    // it unchecked.
    if (!playCue_)
        playCue_ = [](std::string_view id) { PlayCue(id); };
    SetSizeDelta({64, 64});
    line_ = AddChild<engine::ui::Image>("Line", sprites.Find("icons/chain"));
    line_->Stretch();
    line_->SetPreserveAspect(true);
    line_->SetRaycastTarget(false);
    line_->SetColor(Colors::Mid);
    SetScale({0, 0});
}

ChainFx::~ChainFx() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.KillTweensOf(line_);
}

// Read from the picture itself, so during a recolour it gives the colour in between.
engine::Color ChainFx::LineColor() const {
    return line_->GetColor();
}

void ChainFx::Show(bool isInstant, bool playSound) {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    if (isInstant) {
        // An instant change plays no cue, even when `playSound` is true.
        SetScale(1);
    } else if (Scale().x == 1 && Scale().y == 1) {
        // Already at full size: a small bounce answers the call, without a cue.
        tweens.Punch(this, NodeTweens::Scale(this), goodies::Vector2{0.1f, 0.1f}, 0.5f, 10, 1);
    } else {
        tweens.Scale(this, NodeTweens::Scale(this), 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
        if (!isVisible && playSound)
            playCue_(sfxAdded);
    }
    isVisible = true;
}

void ChainFx::Hide(bool isInstant, bool playSound) {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    if (isInstant) {
        SetScale({0, 0});
    } else {
        tweens.Scale(this, NodeTweens::Scale(this), goodies::Vector2{0, 0}, 0.3f);
        if (isVisible && playSound)
            playCue_(sfxRemoved);
    }
    isVisible = false;
}

void ChainFx::ColorTo(engine::Color color) {
    colorTween.KillActive();
    // Only one tint tween may write the colour, hence the kill above; the new one starts from the
    // colour reached so far.
    colorTween = GetTweens().Tint(line_, NodeTweens::Tint(line_), color, 0.2f);
}

void ChainFx::ColorBase() {
    ColorTo(Colors::Mid);
}

void ChainFx::ColorGold() {
    ColorTo(Colors::Gold);
}

void ChainFx::ReverseChain() {
    const auto scale = line_->Scale();
    // Flips the picture rather than the node, whose scale Show and Hide overwrite. A second call
    // flips it back.
    line_->SetScale({-scale.x, scale.y});
}

}  // namespace marchbrute::presentation
