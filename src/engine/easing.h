#pragma once

#include <optional>
#include <string_view>

namespace marchbrute::engine {

// The easing curves of tweens: each maps the linear progress t in [0, 1] of a tween to the
// progress of its value. Every curve gives exactly 0 at t = 0 and exactly 1 at t = 1, so a
// tween always lands on its end value; the Back and Elastic families overshoot in between.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace Easing {

// The eased progress for t; t outside [0, 1] is clamped.
float Evaluate(Ease ease, float t);

// The curve's name as written in authored data ("OutBack"), and back.
std::string_view Name(Ease ease);
std::optional<Ease> Parse(std::string_view name);

}  // namespace Easing

}  // namespace marchbrute::engine
