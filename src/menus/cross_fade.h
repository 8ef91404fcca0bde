#pragma once

#include "engine/color.h"

namespace marchbrute::engine {
struct Sprite;
namespace ui {
class Image;
}
}  // namespace marchbrute::engine

namespace marchbrute::menus {

// Changes a picture the way the set-up screens change hero and dungeon: the old picture, held
// by `ghost` (a sibling placed like it, behind it), grows to `scale` and fades out while the new
// one shrinks from `scale` into place with an overshoot and fades in, both over `time`. The
// same picture again only settles into place.
void CrossFade(engine::ui::Image& picture, engine::ui::Image& ghost, const engine::Sprite* next,
               engine::Color color, float scale, float time);

}  // namespace marchbrute::menus
