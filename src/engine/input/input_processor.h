#pragma once

#include "engine/input/input_control.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::engine {

// One step that shapes a control's value before an action sees it, written in a binding's
// processor list as a name with optional parameters: "StickDeadzone",
// "StickDeadzone(min=0.2,max=0.9)", "ScaleVector2(x=1,y=-1)"; steps are separated by ';' and
// run in order. Known steps:
// - StickDeadzone(min=0.125, max=0.925): a vector shorter than min becomes zero, one longer
//   than max is cut to max, and the length between them is stretched to 0..1, direction kept.
// - AxisDeadzone(min=0.125, max=0.925): the same on each component's absolute value.
// - Invert: negates; InvertVector2(invertX=true, invertY=true) negates the chosen components.
// - Scale(factor=1), ScaleVector2(x=1, y=1): multiplies.
// - NormalizeVector2: a non-zero vector becomes length 1.
class InputProcessor {
  public:
    enum class Kind {
        StickDeadzone,
        AxisDeadzone,
        Invert,
        InvertVector2,
        Scale,
        ScaleVector2,
        NormalizeVector2
    };

    static constexpr float DefaultDeadzoneMin = 0.125f;
    static constexpr float DefaultDeadzoneMax = 0.925f;

    // An empty or blank text is an empty list. On failure, error says what is wrong.
    static std::optional<std::vector<InputProcessor>> ParseList(std::string_view text,
                                                                std::string* error = nullptr);

    ControlValue Apply(ControlValue value, ControlKind kind) const;

    Kind GetKind() const { return kind_; }
    float First() const { return first_; }
    float Second() const { return second_; }

  private:
    Kind kind_ = Kind::Invert;
    float first_ = 0.0f;
    float second_ = 0.0f;
};

ControlValue ApplyProcessors(const std::vector<InputProcessor>& processors, ControlValue value,
                             ControlKind kind);

}  // namespace marchbrute::engine
