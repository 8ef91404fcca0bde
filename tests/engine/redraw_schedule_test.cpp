// Which frames the loop draws: a still screen never, ambient animation at its slow pace, input
// and tweens that end at once. The frames run on a manual clock at 60 a second; nothing sleeps.
#include "engine/redraw_schedule.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/particles/particle_system.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"

namespace marchbrute::engine {
namespace {

constexpr double frameTime = 1.0 / 60;

TEST(RedrawScheduleTest, AmbientChangesEveryFrameDrawAtTheAmbientPace) {
    RedrawSchedule schedule;
    ASSERT_DOUBLE_EQ(schedule.AmbientRate(), 15);
    std::vector<int> drawn;
    for (int i = 0; i < 60; ++i) {
        schedule.RequestAmbient();
        if (schedule.Decide(i * frameTime + (i % 2 == 0 ? 0.001 : -0.001)))  // a jittery display
            drawn.push_back(i);
    }
    // Every fourth refresh, from the first: 15 drawings in the second, evenly spaced.
    ASSERT_EQ(drawn.size(), 15u);
    for (std::size_t k = 0; k < drawn.size(); ++k)
        EXPECT_EQ(drawn[k], static_cast<int>(4 * k));
    // Between two drawings the loop may wait for input until the next one is due.
    schedule.RequestAmbient();
    EXPECT_NEAR(schedule.AmbientDue(57 * frameTime), 60 * frameTime, 0.005);
    EXPECT_DOUBLE_EQ(RedrawSchedule{}.AmbientDue(1.5), 1.5) << "nothing waits";
}

TEST(RedrawScheduleTest, AChangeToSeeAtOnceDrawsTheVeryNextFrameAndTakesTheAmbientOnesAlong) {
    RedrawSchedule schedule;
    schedule.RequestAmbient();
    ASSERT_TRUE(schedule.Decide(0));
    schedule.RequestAmbient();
    EXPECT_FALSE(schedule.Decide(frameTime));
    schedule.RequestNow();  // a key press, a click
    EXPECT_TRUE(schedule.Decide(2 * frameTime));
    EXPECT_FALSE(schedule.HasRequest()) << "the ambient change was drawn with it";
    // The ambient pace counts from the last drawing, whatever asked for it.
    schedule.RequestAmbient();
    EXPECT_FALSE(schedule.Decide(5 * frameTime));
    EXPECT_TRUE(schedule.Decide(6 * frameTime));

    RedrawSchedule unpaced;
    unpaced.SetAmbientRate(0);
    for (int i = 0; i < 4; ++i) {
        unpaced.RequestAmbient();
        EXPECT_TRUE(unpaced.Decide(i * frameTime)) << "without an ambient rate, at once";
    }
}

// On a CPU rasteriser a large loop waits after each drawing in proportion to what it filled;
// a small one keeps the ambient pace, and a frame drawn for another reason owes nothing.
TEST(RedrawScheduleTest, AmbientDrawingsThatFillMuchWaitLonger) {
    struct Case {
        double filled;  // pixels, every layer counted
        int drawings;   // in two seconds at 60 frames a second
    };
    for (const Case c : {Case{20'000, 30}, Case{1'000'000, 4}, Case{2'000'000, 2}}) {
        RedrawSchedule schedule;
        schedule.SetAmbientFillRate(2e6);
        int drawings = 0;
        for (int i = 0; i < 120; ++i) {
            schedule.RequestAmbient();
            if (schedule.Decide(i * frameTime)) {
                ++drawings;
                schedule.AmbientFilled(c.filled);
            }
        }
        EXPECT_EQ(drawings, c.drawings) << c.filled << " pixels a drawing";
    }
    RedrawSchedule schedule;
    schedule.SetAmbientFillRate(2e6);
    schedule.RequestAmbient();
    ASSERT_TRUE(schedule.Decide(0));
    schedule.AmbientFilled(4e6);
    schedule.RequestAmbient();
    EXPECT_FALSE(schedule.Decide(1.0));
    EXPECT_NEAR(schedule.AmbientDue(1.0), 2.0, 0.005);
    schedule.RequestNow();
    EXPECT_TRUE(schedule.Decide(1.0));
    schedule.RequestAmbient();
    EXPECT_TRUE(schedule.Decide(1.0 + 4 * frameTime)) << "the fill was paid by the drawing";
    schedule.AmbientFilled(4e6);
    schedule.SetAmbientFillRate(0);
    schedule.RequestAmbient();
    EXPECT_TRUE(schedule.Decide(1.0 + 8 * frameTime)) << "no fill rate, no wait";
}

// The frame loop's part in drawing, as Application::RunFrame does it, on a manual clock: each
// frame advances the tweens and the canvas, hands the schedule what changed and draws when it
// says so. The canvas holds plain nodes and particles, which draw without a renderer.
class FrameLoopTest : public ::testing::Test {
  protected:
    // Runs frames and returns the ones (counted from the first of this call) that drew.
    std::vector<int> Run(int frames, int inputAt = -1) {
        std::vector<int> drawn;
        for (int i = 0; i < frames; ++i, now += frameTime) {
            tweens.Update(frameTime);
            canvas.Update(frameTime);
            if (i == inputAt || canvas.IsDirty() || tweens.EndingCount() > 0)
                schedule.RequestNow();
            if (canvas.IsAmbientDirty())
                schedule.RequestAmbient();
            if (schedule.Decide(now)) {
                canvas.Draw(nullptr);
                drawn.push_back(i);
            }
        }
        return drawn;
    }

    Tweens tweens;
    ui::Canvas canvas{nullptr};
    ui::Node* glow = canvas.Root().AddChild<ui::Node>("Glow");
    RedrawSchedule schedule;
    double now = 0;
};

TEST_F(FrameLoopTest, AStillScreenDrawsOnceAndThenNeverAgain) {
    EXPECT_EQ(Run(120), std::vector<int>{0});
    EXPECT_FALSE(canvas.IsDirty() || canvas.IsAmbientDirty());
}

TEST_F(FrameLoopTest, AnEndlessLoopDrawsAtTheAmbientPaceAndInputOrATweenAtOnce) {
    Run(1);
    tweens.Fade(glow, ui::NodeTweens::Alpha(glow), 0.4f, 2.6f).SetLoops(-1, LoopType::Yoyo);
    // A scale changes the layout too; a heartbeat chains one-shot punches, each set ambient.
    ui::Node* ring = canvas.Root().AddChild<ui::Node>("Ring");
    tweens.Scale(ring, ui::NodeTweens::Scale(ring), 1.18f, 0.6f).SetLoops(-1, LoopType::Yoyo);
    ui::Node* heart = canvas.Root().AddChild<ui::Node>("Heart");
    tweens
        .Punch(heart, ui::NodeTweens::Scale(heart), goodies::Vector2{-0.05f, 0.05f}, 1.0f, 3, 1.0f)
        .SetAmbient();
    Run(1);
    EXPECT_EQ(tweens.EndingCount(), 0u);
    // Every fourth refresh from the last drawing (the new nodes were drawn at once).
    EXPECT_EQ(Run(16), (std::vector<int>{3, 7, 11, 15}));

    // A key press at the third frame is drawn by that frame; the pace restarts from it.
    EXPECT_EQ(Run(8, 2), (std::vector<int>{2, 6}));

    // A tween that ends (a button's press) draws every frame until it has played.
    ui::Node* button = canvas.Root().AddChild<ui::Node>("Button");
    tweens.Fade(button, ui::NodeTweens::Alpha(button), 0.5f, 0.1f);
    const std::vector<int> pressed = Run(12);
    ASSERT_GE(pressed.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pressed[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(tweens.EndingCount(), 0u);
    EXPECT_LT(pressed.size(), 12u) << "back at the ambient pace once the tween has ended";
}

TEST_F(FrameLoopTest, ALoopingEmitterIsAmbientAndABurstIsDrawnEveryFrame) {
    Run(1);
    ParticleSettings settings;
    settings.looping = true;
    settings.lifetime = 0.5f;
    auto* embers = canvas.Root().AddChild<ui::ParticleNode>("Embers", settings);
    embers->Play();
    EXPECT_EQ(Run(12), (std::vector<int>{0, 4, 8})) << "the first frame draws the Play itself";

    embers->Stop(true);
    Run(4);
    ParticleSettings once;
    once.looping = false;
    once.rateOverTime = 0;
    once.lifetime = 0.1f;
    auto* hit = canvas.Root().AddChild<ui::ParticleNode>("Hit", once);
    hit->Emit(8);
    const std::vector<int> drawn = Run(6);
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace marchbrute::engine
