/*
 * Reads a processor list such as "StickDeadzone;Invert" into a vector of small value-shaping steps
 * and runs them over control values. ParseList looks each step's name up in the Specs table, which
 * supplies the defaults and parameter names, and stores the numbers in two floats whose meaning
 * depends on the step's kind. Parsing is all or nothing: one bad step fails the whole list. Apply
 * keeps no state between calls, so a parsed list serves many values, and ApplyProcessors feeds
 * each step's result to the next.
 */
#include "engine/input/input_processor.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace marchbrute::engine {

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// An empty parameter name means the step does not take that parameter.
struct Spec {
    std::string_view name;
    InputProcessor::Kind kind;
    std::string_view firstName;
    float firstDefault;
    std::string_view secondName;
    float secondDefault;
};

// Flags are kept as numbers, 1 for true. Step names match with exact case, unlike control paths.
constexpr Spec Specs[] = {
    {"StickDeadzone", InputProcessor::Kind::StickDeadzone, "min",
     InputProcessor::DefaultDeadzoneMin, "max", InputProcessor::DefaultDeadzoneMax},
    {"AxisDeadzone", InputProcessor::Kind::AxisDeadzone, "min", InputProcessor::DefaultDeadzoneMin,
     "max", InputProcessor::DefaultDeadzoneMax},
    {"Invert", InputProcessor::Kind::Invert, {}, 0, {}, 0},
    {"InvertVector2", InputProcessor::Kind::InvertVector2, "invertX", 1, "invertY", 1},
    {"Scale", InputProcessor::Kind::Scale, "factor", 1, {}, 0},
    {"ScaleVector2", InputProcessor::Kind::ScaleVector2, "x", 1, "y", 1},
    {"NormalizeVector2", InputProcessor::Kind::NormalizeVector2, {}, 0, {}, 0},
};

// The whole text must be one finite number: "0.5x", "inf" and an empty value are refused.
std::optional<float> ParseNumber(std::string_view text) {
    if (text == "true")
        return 1.0f;
    if (text == "false")
        return 0.0f;
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Maps |v| from min..max onto 0..1; below min is zero.
float Deadzone(float magnitude, float min, float max) {
    if (magnitude < min)
        return 0.0f;
    // With min equal to max the division below would be by zero, so the deadzone turns into a
    // switch: 0 below min, 1 from it on.
    if (max <= min)
        return 1.0f;
    // With the defaults 0.125 and 0.925, 0.525 gives 0.4 / 0.8 = 0.5, while 1.0 is first cut to
    // 0.925 and gives 1.
    return (std::min(magnitude, max) - min) / (max - min);
}

}  // namespace

std::optional<std::vector<InputProcessor>> InputProcessor::ParseList(std::string_view text,
                                                                     std::string* error) {
    const auto fail = [&](std::string message) -> std::optional<std::vector<InputProcessor>> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    std::vector<InputProcessor> list;
    while (!Trim(text).empty()) {
        // Split off one step; parameters in parentheses may not hold ';'.
        const auto semicolon = text.find(';');
        const auto step = Trim(text.substr(0, semicolon));
        // Without a semicolon, npos + 1 would wrap to 0 and hand back the same text, so the loop
        // would never end. One trailing ';' leaves blank text and is accepted.
        text =
            semicolon == std::string_view::npos ? std::string_view{} : text.substr(semicolon + 1);
        if (step.empty())
            return fail("empty processor in the list");

        const auto open = step.find('(');
        const auto name = Trim(step.substr(0, open));
        const auto* spec = std::find_if(std::begin(Specs), std::end(Specs),
                                        [&](const Spec& s) { return s.name == name; });
        if (spec == std::end(Specs))
            return fail("unknown processor \"" + std::string(name) + "\"");
        InputProcessor processor;
        processor.kind_ = spec->kind;
        processor.first_ = spec->firstDefault;
        processor.second_ = spec->secondDefault;

        if (open != std::string_view::npos) {
            if (step.back() != ')')
                return fail("processor \"" + std::string(name) + "\" lacks its ')'");
            // Cuts both parentheses: "Scale(factor=2)" has 15 characters with '(' at 5, so 8
            // remain, "factor=2".
            auto parameters = step.substr(open + 1, step.size() - open - 2);
            // Empty parentheses keep the defaults, and a parameter given twice keeps its last
            // value.
            while (!Trim(parameters).empty()) {
                const auto comma = parameters.find(',');
                const auto parameter = Trim(parameters.substr(0, comma));
                parameters = comma == std::string_view::npos ? std::string_view{}
                                                             : parameters.substr(comma + 1);
                const auto equals = parameter.find('=');
                if (equals == std::string_view::npos)
                    return fail("parameter \"" + std::string(parameter) + "\" of " +
                                std::string(name) + " needs a value");
                const auto key = Trim(parameter.substr(0, equals));
                const auto number = ParseNumber(Trim(parameter.substr(equals + 1)));
                if (!number)
                    return fail("parameter \"" + std::string(key) + "\" of " + std::string(name) +
                                " is not a number");
                // The check for an empty name keeps "Invert(=1)" from matching a parameter that
                // does not exist.
                if (!spec->firstName.empty() && key == spec->firstName)
                    processor.first_ = *number;
                else if (!spec->secondName.empty() && key == spec->secondName)
                    processor.second_ = *number;
                else
                    return fail(std::string(name) + " has no parameter \"" + std::string(key) +
                                "\"");
            }
        }
        // Checked once all parameters are in, because they may come in either order and one may be
        // left at its default: "min=0.95" alone fails against the default max of 0.925.
        if ((processor.kind_ == Kind::StickDeadzone || processor.kind_ == Kind::AxisDeadzone) &&
            (processor.first_ < 0 || processor.second_ < processor.first_))
            return fail(std::string(name) + " needs 0 <= min <= max");
        list.push_back(processor);
    }
    return list;
}

ControlValue InputProcessor::Apply(ControlValue value, ControlKind kind) const {
    switch (kind_) {
        case Kind::StickDeadzone: {
            const float length = value.Magnitude(kind);
            // A resting stick has no direction, and dividing by its length would give NaN.
            if (length == 0.0f)
                return value;
            // (0.3, 0.4) has length 0.5, which the default deadzone maps to 0.46875; the scale
            // 0.9375 gives about (0.281, 0.375).
            const float scale = Deadzone(length, first_, second_) / length;
            return {value.x * scale, value.y * scale};
        }
        case Kind::AxisDeadzone: {
            // Works on the absolute value and puts the sign back: -0.525 becomes -0.5 with the
            // defaults.
            const auto one = [&](float v) {
                return std::copysign(Deadzone(std::abs(v), first_, second_), v);
            };
            return {one(value.x), kind == ControlKind::Vector2 ? one(value.y) : 0.0f};
        }
        case Kind::Invert:
            return {-value.x, -value.y};
        case Kind::InvertVector2:
            return {first_ != 0 ? -value.x : value.x, second_ != 0 ? -value.y : value.y};
        case Kind::Scale:
            return {value.x * first_, value.y * first_};
        case Kind::ScaleVector2:
            return {value.x * first_, value.y * second_};
        case Kind::NormalizeVector2: {
            const float length = value.Magnitude(kind);
            if (length == 0.0f)
                return value;
            return {value.x / length, value.y / length};
        }
    }
    return value;
}

ControlValue ApplyProcessors(const std::vector<InputProcessor>& processors, ControlValue value,
                             ControlKind kind) {
    for (const auto& processor : processors)
        value = processor.Apply(value, kind);
    return value;
}

}  // namespace marchbrute::engine
