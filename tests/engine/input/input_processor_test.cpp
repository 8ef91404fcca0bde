/*
 * Checks that a processor list is parsed from text and applied from left to right to a value. Good
 * lists are run through Process and compared by number, and faulty ones must give a message naming
 * the fault.
 */
#include "engine/input/input_processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marchbrute::engine {
namespace {

// A list that fails to parse is reported as a test failure and yields a zero value, so the
// caller's loop can go on.
ControlValue Process(std::string_view processors, ControlValue value, ControlKind kind) {
    const auto list = InputProcessor::ParseList(processors);
    EXPECT_TRUE(list.has_value()) << processors;
    return list ? ApplyProcessors(*list, value, kind) : ControlValue{};
}

TEST(InputProcessorTest, StickDeadzoneRescalesTheLengthAndKeepsTheDirection) {
    struct Case {
        const char* processors;
        ControlValue in;
        ControlValue out;
    };
    // With the default limits 0.125 and 0.925, a length of 0.525 becomes 0.4 / 0.8 = 0.5.
    const float mid = (0.525f - 0.125f) / 0.8f;
    // With min=0.2 and max=0.6, a length of 0.4 gives 0.2 / 0.4 = 0.5. Parameters left out keep
    // their defaults, so invertX=false still flips y.
    const Case cases[] = {
        {"StickDeadzone", {0.1f, 0.0f}, {0, 0}},
        {"StickDeadzone", {0.0f, -0.125f}, {0, 0}},
        {"StickDeadzone", {0.0f, 0.525f}, {0, mid}},
        {"StickDeadzone", {0.6f, 0.8f}, {0.6f, 0.8f}},  // length 1, past max: length 1
        {"StickDeadzone(min=0.2,max=0.6)", {0.0f, 0.4f}, {0, 0.5f}},
        {"StickDeadzone ; ScaleVector2(x=2)", {0.0f, 1.0f}, {0, 1}},
        {"InvertVector2(invertX=false)", {0.5f, 0.5f}, {0.5f, -0.5f}},
        {"NormalizeVector2", {3.0f, 4.0f}, {0.6f, 0.8f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.processors);
        const auto out = Process(c.processors, c.in, ControlKind::Vector2);
        EXPECT_NEAR(out.x, c.out.x, 1e-5f);
        EXPECT_NEAR(out.y, c.out.y, 1e-5f);
    }
    // The order shows in the result: 0.925 reaches the upper limit and becomes 1, Invert makes it
    // -1 and Scale -2.
    EXPECT_NEAR(Process("AxisDeadzone;Invert;Scale(factor=2)", {0.925f}, ControlKind::Axis).x,
                -2.0f, 1e-5f);
}

TEST(InputProcessorTest, FaultyListsSayWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {"Deadzone", "unknown processor \"Deadzone\""},
        {"StickDeadzone(min=0.1", "lacks its ')'"},
        {"StickDeadzone(low=0.1)", "has no parameter \"low\""},
        {"StickDeadzone(min=x)", "is not a number"},
        {"StickDeadzone(min=0.9,max=0.2)", "needs 0 <= min <= max"},
        {"Invert;;Invert", "empty processor"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(InputProcessor::ParseList(text, &error)) << text;
        EXPECT_THAT(error, ::testing::HasSubstr(message)) << text;
    }
    // A blank list is valid and does nothing, unlike an empty entry between two separators.
    EXPECT_TRUE(InputProcessor::ParseList("  ")->empty());
}

}  // namespace
}  // namespace marchbrute::engine
