/*
 * Checks the easing curves and the tween engine by advancing time by hand and comparing values at
 * known moments. A Tweens object creates the tweens and, on each Update, writes through property
 * accessors into plain variables; the handles it returns configure, query and kill them. Tweens
 * appended to a sequence are driven by it from then on, and one long update may pass through
 * several of its steps. Linear easing and round durations keep most expected values easy to work
 * out. The last test runs the updates from a coroutine scheduler on a manual clock.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "goodies/cached_waits.h"
#include "goodies/log.h"
#include "goodies/sequence.h"

namespace marchbrute::engine {
namespace {

using goodies::Vector2;

// Tests pass the fixture's address as the target, which groups tweens for IsTweening and
// KillTweensOf. What a tween changes is given separately by the property.
struct TweenTest : ::testing::Test {
    Tweens tweens;
    float value = 0;
    Vector2 position{};
    Color color = Color::White();
    std::vector<std::string> log;

    // The property is made from the field's address, so the tests see each change in the field
    // itself and may also alter it between updates.
    TweenProperty<float> Value() { return TweenProperties::Of(&value); }
    TweenProperty<Vector2> Position() { return TweenProperties::Of(&position); }
    // Advances in small frames, as the frame loop would.
    void Play(double seconds, double frame = 1.0 / 60.0) {
        // The last frame is cut short so the total comes to the seconds asked for. The 1e-9 keeps
        // rounding in the summed time from adding one more tiny frame.
        for (double t = 0; t < seconds - 1e-9; t += frame)
            tweens.Update(std::min(frame, seconds - t));
    }
};

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOneAndRoundTripsItsName) {
    // Relies on InOutBounce being the last enumerator; a curve added after it would not be covered
    // here.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        const auto name = std::string(Easing::Name(ease));
        // Compared exactly, as tweens count on the curve to reach their end value without a
        // remainder. Times outside 0 to 1, such as -3 and 7, are held to the nearer end.
        EXPECT_EQ(Easing::Evaluate(ease, 0), 0.0f) << name;
        EXPECT_EQ(Easing::Evaluate(ease, 1), 1.0f) << name;
        EXPECT_EQ(Easing::Evaluate(ease, -3), 0.0f) << name;
        EXPECT_EQ(Easing::Evaluate(ease, 7), 1.0f) << name;
        EXPECT_EQ(Easing::Parse(name), ease) << name;
    }
    EXPECT_EQ(Easing::Parse("Sideways"), std::nullopt);
}

TEST(EasingTest, CurvesHaveTheirShapes) {
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::Linear, 0.3f), 0.3f);
    // 0.5 squared is 0.25, and the Out form mirrors it: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InOutCubic, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InOutSine, 0.5f), 0.5f);
    // This is the sine of 45 degrees.
    EXPECT_NEAR(Easing::Evaluate(Ease::OutSine, 0.5f), 0.7071f, 1e-4);
    EXPECT_LT(Easing::Evaluate(Ease::InExpo, 0.5f), 0.05f);
    EXPECT_GT(Easing::Evaluate(Ease::OutExpo, 0.5f), 0.95f);
    // Back overshoots: below 0 early when going in, above 1 late when going out.
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.8f), 1.0f);
}

TEST_F(TweenTest, ValueFollowsTheEasedTimeAndLandsExactlyOnTheEnd) {
    int completions = 0;
    auto tween = tweens.To(this, Value(), 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    EXPECT_TRUE(tween.IsActive());
    tweens.Update(0.25);
    EXPECT_FLOAT_EQ(value, 2.5f);
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(value, 7.5f);
    tweens.Update(0.5);  // overshooting the end clamps to it
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    // An ended tween takes no further part, so the callback does not run a second time.
    tweens.Update(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TheDefaultEaseAppliesToTweensCreatedAfterwards) {
    tweens.SetDefaultEase(Ease::InQuad);
    tweens.To(this, Value(), 1.0f, 1.0f);
    tweens.Update(0.5);
    // No ease was set on the tween, so it took the default at creation: 0.5 squared is 0.25.
    EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, ADelayedTweenStartsFromTheValueAtTheEndOfItsDelay) {
    auto tween = tweens.Fade(this, Value(), 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(1.0f);
    tweens.Update(0.5);
    EXPECT_EQ(value, 0.0f);
    value = 0.5f;  // changed while the tween waits
    // Uses up the rest of the one-second delay, and only then is the start value read: 0.5, not
    // the 0 at creation. Half the way from there to 1 is 0.75.
    tweens.Update(0.5);
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(value, 0.75f);
    // Elapsed leaves out the delay: 1.5 seconds were played, of which 0.5 belong to the tween.
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);
    Play(1);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, TimeScaleAndPlaybackSpeedMultiply) {
    tweens.SetTimeScale(2);
    auto tween = tweens.To(this, Value(), 8.0f, 8.0f).SetEase(Ease::Linear).SetSpeed(0.5f);
    // The tween covers 1 unit per second. Scale 2 times speed 0.5 leaves that as it is, and later
    // 2 times 2 adds 4 units, giving 5.
    tweens.Update(1);
    EXPECT_FLOAT_EQ(value, 1.0f);
    tween.SetSpeed(2);
    tweens.Update(1);
    EXPECT_FLOAT_EQ(value, 5.0f);
    // A scale of zero stops all progress, however long the update.
    tweens.SetTimeScale(0);
    tweens.Update(10);
    EXPECT_FLOAT_EQ(value, 5.0f);
}

TEST_F(TweenTest, KillingWithoutCompletingLeavesTheValueAndSkipsCompletion) {
    std::vector<std::string> events;
    auto tween = tweens.To(this, Value(), 1.0f, 1.0f)
                     .SetEase(Ease::Linear)
                     .OnComplete([&] { events.push_back("complete"); })
                     .OnKill([&] { events.push_back("kill"); });
    tweens.Update(0.5);
    tween.KillActive();
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FALSE(tween.IsActive());
    tween.KillActive();  // a handle to an ended tween is harmless
    // Asking for completion on an ended tween must not move the value to its end or run the
    // callback.
    tween.Kill(true);
    // Setters on an ended handle do nothing but still return a handle, so chained calls keep
    // working.
    tween.SetDelay(3).OnComplete([] {});
    tweens.Update(1);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(events, std::vector<std::string>{"kill"});
}

TEST_F(TweenTest, KillingWithCompletionJumpsToTheEndEvenBeforeTheDelay) {
    std::vector<std::string> events;
    auto tween = tweens.To(this, Value(), 4.0f, 1.0f)
                     .SetDelay(2)
                     .OnComplete([&] { events.push_back("complete"); })
                     .OnKill([&] { events.push_back("kill"); });
    tween.Kill(true);
    EXPECT_EQ(value, 4.0f);
    // Completion is reported before the kill, and both callbacks run although the delay never
    // passed.
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(TweenTest, KillTweensOfKillsOnlyThatTargetsTweens) {
    // Only its address matters, as a second target.
    int other = 0;
    float otherValue = 0;
    tweens.To(this, Value(), 1.0f, 1.0f);
    tweens.Move(this, Position(), Vector2{5, 5}, 1.0f);
    auto kept = tweens.To(&other, TweenProperties::Of(&otherValue), 1.0f, 1.0f);
    EXPECT_TRUE(tweens.IsTweening(this));
    // The result is the number killed: the value tween and the position tween.
    EXPECT_EQ(tweens.KillTweensOf(this), 2);
    EXPECT_FALSE(tweens.IsTweening(this));
    EXPECT_TRUE(kept.IsActive());
    tweens.Update(2);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(position, Vector2{});
    EXPECT_EQ(otherValue, 1.0f);
}

TEST_F(TweenTest, ConvenienceFormsAnimateTheirProperty) {
    Vector2 scale{1, 1};
    // The single number applies to both axes, so halfway from 1 to 3 each is 2.
    tweens.Scale(this, TweenProperties::Of(&scale), 3.0f, 1.0f).SetEase(Ease::Linear);
    tweens.Tint(this, TweenProperties::Of(&color), Color{0, 0, 1, 0}, 1.0f).SetEase(Ease::Linear);
    Color faded = Color::White();
    tweens.Fade(this, TweenProperties::Of(&faded), 0.0f, 1.0f).SetEase(Ease::Linear);
    Vector2 card{1, 1};
    // X narrows the vector property to its x component, so y keeps its value of 1.
    tweens.To(this, TweenProperties::X(TweenProperties::Of(&card)), 0.0f, 1.0f)
        .SetEase(Ease::Linear);
    tweens.Update(0.5);
    EXPECT_EQ(scale, (Vector2{2, 2}));
    EXPECT_EQ(color, (Color{0.5f, 0.5f, 1, 0.5f}));
    EXPECT_EQ(faded, (Color{1, 1, 1, 0.5f}));  // only the alpha moves
    EXPECT_EQ(card, (Vector2{0.5f, 1}));
}

TEST_F(TweenTest, RelativeTweensAddUpWithEachOtherAndWithAnAbsoluteTween) {
    // A button that grows by 0.2 on hover and shrinks by 0.2 on leave, quickly in a row.
    value = 1;
    tweens.By(this, Value(), 0.2f, 0.2f);
    tweens.Update(0.1);
    // Starts while the first is halfway. A relative tween adds its own share to whatever value it
    // finds, so the two sum to +0.2 - 0.2 = 0 whatever their overlap; aiming at fixed end values
    // would leave the button at a wrong size.
    tweens.By(this, Value(), -0.2f, 0.2f);
    Play(1);
    EXPECT_NEAR(value, 1.0f, 1e-5);
}

TEST_F(TweenTest, PunchSwingsBothWaysAndReturnsExactlyToRest) {
    position = {100, 50};
    auto tween = tweens.Punch(this, Position(), Vector2{0, -60}, 0.5f, 10, 1.0f);
    float lowest = 50, highest = 50;
    // 29 frames come to about 0.483 seconds, just short of the 0.5 duration, so each sample is
    // taken while it still swings.
    for (int frame = 0; frame < 29; ++frame) {
        tweens.Update(1.0 / 60.0);
        lowest = std::min(lowest, position.y);
        highest = std::max(highest, position.y);
        EXPECT_EQ(position.x, 100.0f);
    }
    // Rest is 50 and the punch is -60, so the first swing reaches about -10.
    EXPECT_NEAR(lowest, -10.0f, 1.0f);  // the full punch at the first swing
    EXPECT_GT(highest, 80.0f);          // swings back past rest with elasticity 1
    tweens.Update(1);
    EXPECT_EQ(position, (Vector2{100, 50}));
    EXPECT_FALSE(tween.IsActive());

    // Without elasticity it never passes its rest value.
    value = 1;
    tweens.Punch(this, Value(), 0.5f, 1.0f, 3, 0.0f);
    // 70 frames last longer than the one-second punch, so the landing is checked as well.
    for (int frame = 0; frame < 70; ++frame) {
        tweens.Update(1.0 / 60.0);
        EXPECT_GE(value, 1.0f);
    }
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, JumpArcsAndLands) {
    tweens.Jump(this, Position(), Vector2{10, 0}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(position.x, 5.0f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);  // the top of the arc
    tweens.Update(0.5);
    EXPECT_EQ(position, (Vector2{10, 0}));

    position = {};
    // Two jumps share the second, so the first peaks at 0.25 and lands at 0.5. The last argument
    // turns the arc towards negative y, and a height of 1 gives -1 at the peak.
    tweens.Jump(this, Position(), Vector2{0, 0}, 1.0f, 2, 1.0f, Vector2{0, -1})
        .SetEase(Ease::Linear);
    tweens.Update(0.25);
    EXPECT_FLOAT_EQ(position.y, -1.0f);
    tweens.Update(0.25);
    EXPECT_NEAR(position.y, 0.0f, 1e-6);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    int passes = 0;
    tweens.To(this, Value(), 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete([&] { ++passes; });
    tweens.Update(0.75);
    EXPECT_FLOAT_EQ(value, 0.75f);
    // 1.25 seconds in, the second pass has run 0.25 of its way from 1 back to 0, which is 0.75.
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(value, 0.75f);  // on its way back
    EXPECT_EQ(passes, 1);
    tweens.Update(5);
    // An even number of back-and-forth passes ends where the tween began.
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(passes, 2);

    auto endless = tweens.To(this, Value(), 2.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
    // 3.5 passes of one second: the restarted tween is halfway from 0 to 2.
    tweens.Update(3.5);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(endless.IsActive());
    endless.Kill(true);  // completing an endless loop finishes its current pass
    EXPECT_EQ(value, 2.0f);
}

TEST_F(TweenTest, ASequencePlacesAppendedJoinedAndInsertedTweensAndCallbacks) {
    float other = 0;
    auto sequence = tweens.CreateSequence(this);
    // The first tween runs from 0 to 1 and the joined one beside it from 0 to 0.5. The interval
    // lasts until 1.5, where the callback sits, and the last tween runs from 1.5 to 2.5. Inserted
    // steps take absolute times and do not move what is appended: the delayed call fires at 2 +
    // 0.25 = 2.25.
    sequence.Append(tweens.To(this, Value(), 1.0f, 1.0f).SetEase(Ease::Linear))
        .Join(tweens.To(this, TweenProperties::Of(&other), 2.0f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("callback at 1.5, value " + std::to_string(value)); })
        .Append(tweens.To(this, Value(), 0.0f, 1.0f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { log.push_back("inserted at 0.25"); })
        .Insert(2.0f, tweens.DelayedCall(0.25f, [&] { log.push_back("delayed in sequence"); }))
        .OnComplete([&] { log.push_back("complete"); });
    // Tweens placed in a sequence no longer count on their own.
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);

    tweens.Update(0.25);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_FLOAT_EQ(other, 1.0f);
    tweens.Update(0.75);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(other, 2.0f);
    tweens.Update(0.5);
    EXPECT_EQ(value, 1.0f);  // the interval
    tweens.Update(0.5);
    EXPECT_FLOAT_EQ(value, 0.5f);
    tweens.Update(0.5);
    EXPECT_EQ(value, 0.0f);
    // The last update, from 2.0 to 2.5, covers both the delayed call and the completion, and they
    // still arrive in order of time.
    EXPECT_EQ(log, (std::vector<std::string>{"inserted at 0.25", "callback at 1.5, value 1.000000",
                                             "delayed in sequence", "complete"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, OneLongFrameThroughASequencePlaysEveryStepInOrder) {
    // Shrink, swap the picture, grow back: the grow step must start from the shrunk value.
    value = 1;
    std::string picture = "pawn";
    auto sequence = tweens.CreateSequence();
    sequence.Append(tweens.To(this, Value(), 0.0f, 0.3f))
        .AppendCallback([&] {
            // The shrink must have landed exactly on its end before the callback runs, although
            // one update covers both.
            EXPECT_EQ(value, 0.0f);
            picture = "queen";
        })
        .Append(tweens.To(this, Value(), 1.0f, 0.5f).SetEase(Ease::OutBack));
    // Covers the 0.3 second shrink, the callback and the first 0.1 second of growing.
    tweens.Update(0.4);
    EXPECT_EQ(picture, "queen");
    EXPECT_GT(value, 0.0f);
    tweens.Update(10);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, ALoopingSequenceRewindsItsTweensEachPass) {
    int callbacks = 0;
    auto sequence = tweens.CreateSequence();
    sequence.Append(tweens.To(this, Value(), 1.0f, 1.0f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++callbacks; })
        .SetLoops(3);
    // Half a second into the second pass. Without rewinding, the tween would start that pass from
    // 1 and the value would stay there.
    tweens.Update(1.5);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(callbacks, 1);
    tweens.Update(1.0);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(callbacks, 2);
    tweens.Update(1.0);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(callbacks, 3);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, TweensInsideASequenceGoWithIt) {
    std::vector<std::string> events;
    auto inner = tweens.To(this, Value(), 1.0f, 1.0f).OnKill([&] { events.push_back("inner"); });
    auto sequence =
        tweens.CreateSequence().Append(inner).OnKill([&] { events.push_back("sequence"); });
    goodies::Log::SetQuiet(true);
    inner.Kill();  // refused: the sequence drives it
    goodies::Log::SetQuiet(false);
    tweens.Update(0.5);
    EXPECT_TRUE(inner.IsActive());
    // The inner tween has this target but is passed over, as its sequence drives it.
    EXPECT_EQ(tweens.KillTweensOf(this), 0);  // the sequence has no target
    sequence.Kill();
    EXPECT_FALSE(inner.IsActive());
    // The inner tween's kill callback runs before that of the sequence.
    EXPECT_EQ(events, (std::vector<std::string>{"inner", "sequence"}));
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringAnUpdate) {
    Tween second;
    auto first = tweens.To(this, Value(), 1.0f, 0.5f).OnComplete([&] {
        // Runs inside Update, so the engine has to cope with tweens being removed and added while
        // it goes through them.
        tweens.KillAll();
        second = tweens.To(this, Value(), 5.0f, 1.0f).SetEase(Ease::Linear);
    });
    auto sequence = tweens.CreateSequence();
    // Both callbacks are due at time zero. Once the first has killed the sequence, the second must
    // not run, even within the same update.
    sequence.AppendCallback([&] { sequence.Kill(); }).AppendCallback([&] { log.push_back("x"); });
    tweens.Update(1);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(value, 1.0f);  // the new tween starts with the next update
    tweens.Update(0.5);
    // The new tween took its start value from the finished one: halfway from 1 to 5 is 3.
    EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST_F(TweenTest, ATimedSequenceWaitsForCompletionOrForAKill) {
    goodies::ManualClock clock;
    goodies::Scheduler scheduler(clock);
    goodies::ManualDriver driver(scheduler, clock);
    double last = 0;
    // The clock gives absolute time while Update wants the time passed, so the previous reading is
    // kept between frames.
    driver.onFrame = [&] {
        tweens.Update(clock.Now() - last);
        last = clock.Now();
    };
    auto fade = tweens.Fade(this, Value(), 1.0f, 0.5f);
    auto endless = tweens.To(this, TweenProperties::X(Position()), 1.0f, 1.0f).SetLoops(-1);
    double fadeDoneAt = -1, killedAt = -1, killSeenAt = -1;
    // The coroutine reads its captures from the lambda object, so the lambda is a named local that
    // outlives the run; a temporary would leave the references dangling after the first
    // suspension.
    auto killer = [&]() -> goodies::Sequence {
        co_await fade.WaitForCompletion();
        fadeDoneAt = clock.Now();
        EXPECT_EQ(value, 1.0f);
        // Counts the tween's own elapsed time, not time from this wait. It started together with
        // the fade, so the wait ends near 0.75 and not 0.5 + 0.75.
        co_await endless.WaitForElapsed(0.75f);
        killedAt = clock.Now();
        endless.Kill();
    };
    auto waiter = [&]() -> goodies::Sequence {
        // An endless tween never completes by itself, so only the kill from the other coroutine
        // lets this one go on.
        co_await endless.WaitForCompletion();
        killSeenAt = clock.Now();
    };
    auto waiting = scheduler.Start(waiter());
    auto killing = scheduler.Start(killer());
    driver.RunUntilIdle();
    EXPECT_TRUE(waiting.IsDone());
    EXPECT_TRUE(killing.IsDone());
    // A waiter looks once per frame, so it goes on within two frames of the end (the frame
    // in which the tween ends, and rounding of the accumulated frame times).
    const double frame = 1.0 / 60.0;
    EXPECT_GE(fadeDoneAt, 0.5);
    EXPECT_LE(fadeDoneAt, 0.5 + 2 * frame + 1e-9);
    EXPECT_GE(killedAt, 0.75);
    EXPECT_LE(killedAt, 0.75 + 2 * frame + 1e-9);
    EXPECT_GT(killSeenAt, killedAt);  // a later frame, not the same pass
    EXPECT_LE(killSeenAt, killedAt + frame + 1e-9);
}

}  // namespace
}  // namespace marchbrute::engine
