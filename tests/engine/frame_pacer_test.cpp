// Frame pacing: vertical sync when the driver blocks, a frame limiter when it does not.
#include "engine/frame_pacer.h"

#include <gtest/gtest.h>

#include "engine/game_clock.h"

#include <algorithm>

namespace marchbrute::engine {
namespace {

TEST(FramePacerTest, ALimiterKeepsExactPeriodsWhenVSyncDoesNotBlock) {
    FramePacer pacer;
    pacer.Configure(3, 20, 60);  // VSync3 on a 60 Hz display: a target of 20 frames per second
    pacer.SetDriverSync(true);   // accepted, but presenting never blocks (a virtual display)
    EXPECT_DOUBLE_EQ(pacer.Period(), 0.05);
    double now = 0;
    double first = pacer.EndFrame(now, now + 0.001, now + 0.002);
    EXPECT_NEAR(first, 0.052, 1e-9);
    // Frames of varying cost still end on whole periods from the first deadline.
    now = first;
    const double second = pacer.EndFrame(now, now + 0.009, now + 0.010);
    EXPECT_NEAR(second, 0.102, 1e-9);
    now = second;
    EXPECT_NEAR(pacer.EndFrame(now, now + 0.029, now + 0.030), 0.152, 1e-9);
    EXPECT_FALSE(pacer.VSyncBlocks());
}

TEST(FramePacerTest, NoExtraWaitOnceVSyncIsSeenToBlock) {
    FramePacer pacer;
    pacer.Configure(1, 60, 60);
    pacer.SetDriverSync(true);
    double now = 0;
    double until = 0;
    for (int i = 0; i < 30; ++i) {
        // Drawing takes 3 ms; presenting waits for the rest of the refresh interval.
        until = pacer.EndFrame(now, now + 0.003, now + 1.0 / 60);
        now += 1.0 / 60;
    }
    EXPECT_TRUE(pacer.VSyncBlocks());
    EXPECT_DOUBLE_EQ(until, now) << "the driver paces; the loop goes on at once";
}

TEST(FramePacerTest, FramesThatAreSlowToDrawAreNotMistakenForVSync) {
    FramePacer pacer;
    pacer.Configure(1, 60, 60);
    pacer.SetDriverSync(true);
    double now = 0;
    for (int i = 0; i < 60; ++i) {
        // A software rasteriser: 14 to 24 ms a frame, most of it inside the present.
        const double cost = 0.014 + 0.010 * (i % 3) / 2.0;
        const double until = pacer.EndFrame(now, now + 0.002, now + cost);
        now = std::max(until, now + cost);
    }
    EXPECT_FALSE(pacer.VSyncBlocks());
}

TEST(FramePacerTest, AStallRestartsTheDeadlinesInsteadOfRacingToCatchUp) {
    FramePacer pacer;
    pacer.Configure(0, 50, 60);
    double deadline = pacer.EndFrame(0, 0.0005, 0.001);
    EXPECT_NEAR(deadline, 0.021, 1e-9);
    // A frame that took half a second: the next deadline is one period after it.
    deadline = pacer.EndFrame(0.021, 0.52, 0.521);
    EXPECT_NEAR(deadline, 0.541, 1e-9);
}

TEST(FramePacerTest, WithoutATargetThePeriodIsTheRefreshIntervalTimesTheCount) {
    FramePacer pacer;
    pacer.Configure(2, 0, 144);
    EXPECT_DOUBLE_EQ(pacer.Period(), 2.0 / 144);
    pacer.Configure(1, 0, 0);  // a display without a rate counts as 60 Hz
    EXPECT_DOUBLE_EQ(pacer.Period(), 1.0 / 60);
}

TEST(GameClockTest, AdvancesByScaledTimeAndClampsStalls) {
    GameClock clock;
    clock.Tick(0.016);
    EXPECT_DOUBLE_EQ(clock.Now(), 0.016);
    clock.SetTimeScale(0.5);
    clock.Tick(0.02);
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.01);
    clock.SetTimeScale(1);
    clock.Tick(3.0);  // a window drag
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), GameClock::kMaxFrameTime);
    clock.Tick(-1);
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0) << "time never runs backwards";

    // A fixed step ignores how long the frames took, and is still scaled.
    clock.SetFixedStep(1.0 / 30);
    clock.SetTimeScale(2);
    const double before = clock.Now();
    for (const double took : {0.001, 0.5, -1.0})
        clock.Tick(took);
    EXPECT_DOUBLE_EQ(clock.Now() - before, 3 * 2.0 / 30);
    clock.SetFixedStep(0);
    clock.Tick(0.004);
    EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.008) << "back to real time";
}

}  // namespace
}  // namespace marchbrute::engine
