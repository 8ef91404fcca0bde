/*
 * Hands the picture's present look to the ghost, then resets the picture to the new sprite and
 * tweens both.
 */
#include "menus/cross_fade.h"

#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"

namespace marchbrute::menus {

using engine::Tweens;
using engine::ui::NodeTweens;

void CrossFade(engine::ui::Image& picture, engine::ui::Image& ghost, const engine::Sprite* next,
               engine::Color color, float scale, float time) {
    auto& tweens = picture.GetTweens();
    tweens.KillTweensOf(&ghost);
    // Copied before the picture is overwritten below. Taking the current alpha and scale lets a
    // change in mid-fade go on from what is on screen: a picture at alpha 0.4 leaves a ghost
    // starting at 0.4.
    ghost.SetSprite(picture.GetSprite());
    ghost.SetColor(picture.GetColor().WithAlpha(picture.Alpha()));
    ghost.SetScale(picture.Scale());
    // The same picture again only settles into place.
    ghost.SetActive(picture.GetSprite() != nullptr && picture.GetSprite() != next);
    tweens.Fade(&ghost, NodeTweens::Alpha(&ghost), 0.0f, time);
    tweens.Scale(&ghost, NodeTweens::Scale(&ghost), scale, time);

    tweens.KillTweensOf(&picture);
    picture.SetSprite(next);
    picture.SetColor(color.WithAlpha(0));
    picture.SetScale(scale);
    // Ends at the given colour's own alpha, so a translucent tint stays translucent.
    tweens.Fade(&picture, NodeTweens::Alpha(&picture), color.a, time);
    tweens.Scale(&picture, NodeTweens::Scale(&picture), 1.0f, time).SetEase(engine::Ease::OutBack);
}

}  // namespace marchbrute::menus
