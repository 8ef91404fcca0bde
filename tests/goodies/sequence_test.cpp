/*
 * Runs coroutine sequences on a scheduler whose time comes from a manual clock, so waits of
 * several seconds pass without real delay. The fixture's tests start sequences that append to a
 * log, move the frames on through the driver or by direct Update and EndOfFrame calls, and then
 * check the order of the log. Handles returned by Start tell whether a sequence has ended. The
 * last two tests look at the shared wait objects, which are compared by address.
 */
#include "goodies/sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "goodies/cached_waits.h"

namespace goodies {
namespace {

struct SequenceTest : ::testing::Test {
    // The order of the members counts: the scheduler takes the clock and the driver takes both, so
    // each must be built after what it refers to.
    ManualClock clock;
    std::unique_ptr<Scheduler> scheduler = std::make_unique<Scheduler>(clock);
    ManualDriver driver{*scheduler, clock};
    std::vector<std::string> log;
};

TEST_F(SequenceTest, StartRunsAtOnceUpToTheFirstWait) {
    // The closure has a name because a coroutine reads its captures through the closure object,
    // not from its own frame. Calling a temporary lambda inside Start would leave the part after
    // the wait reading a destroyed closure.
    auto body = [this]() -> Sequence {
        log.push_back("a");
        co_await CachedWaits::WaitForSeconds(1.0f);
        log.push_back("b");
    };
    auto handle = scheduler->Start(body());
    log.push_back("after start");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "after start"}));
    EXPECT_TRUE(handle.IsRunning());
    driver.RunUntilIdle();
    EXPECT_EQ(log.back(), "b");
    EXPECT_TRUE(handle.IsDone());
    EXPECT_DOUBLE_EQ(clock.Now(), 1.0);
}

TEST_F(SequenceTest, NestedSequencesRunInPlaceAndTheClockJumpsBetweenWaits) {
    auto child = [this](std::string name, float seconds) -> Sequence {
        // Times are logged in tenths of a second: x ends at 0.5, logged as 5, and y, started then,
        // ends at 0.5 + 1.5 = 2.0, logged as 20.
        log.push_back(name + " starts at " +
                      std::to_string(static_cast<int>(scheduler->Now() * 10)));
        co_await CachedWaits::WaitForSeconds(seconds);
        log.push_back(name + " ends at " + std::to_string(static_cast<int>(scheduler->Now() * 10)));
    };
    auto parent = [&]() -> Sequence {
        co_await child("x", 0.5f);
        log.push_back("between");
        co_await child("y", 1.5f);
        log.push_back("done");
    };
    scheduler->Start(parent());
    driver.RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"x starts at 0", "x ends at 5", "between",
                                             "y starts at 5", "y ends at 20", "done"}));
}

TEST_F(SequenceTest, UntilAndWhileAreTestedAtOnceAndThenEveryFrame) {
    bool flag = false;
    auto waiter = [&]() -> Sequence {
        co_await WaitUntil([&] { return flag; });
        log.push_back("until");
        co_await WaitWhile([&] { return flag; });
        log.push_back("while");
        co_await WaitUntil([] { return true; });  // already true: no pause at all
        log.push_back("instant");
    };
    auto setter = [&]() -> Sequence {
        co_await CachedWaits::WaitForSeconds(2.0f);
        flag = true;
        // The flag stays up across frames so that the waiter can see it. Raised and dropped in one
        // go, it would be false again at the waiter's next test, and the first wait would not end.
        co_await NextFrame{};
        co_await NextFrame{};
        flag = false;
    };
    scheduler->Start(waiter());
    scheduler->Start(setter());
    driver.RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"until", "while", "instant"}));
    EXPECT_EQ(scheduler->RunningCount(), 0u);
}

TEST_F(SequenceTest, WaitingOnAStartedSequenceResumesWhenItEnds) {
    auto worker = [&]() -> Sequence {
        co_await CachedWaits::WaitForSeconds(1.0f);
        log.push_back("worker");
    };
    auto boss = [&]() -> Sequence {
        // Start runs the worker to its wait and then returns here, so "started" is logged before
        // "worker" and the boss waits on a sequence already under way.
        auto handle = scheduler->Start(worker());
        log.push_back("started");
        co_await handle;
        log.push_back("boss");
        co_await handle;  // already done: goes straight on
        log.push_back("again");
    };
    scheduler->Start(boss());
    driver.RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"started", "worker", "boss", "again"}));
}

TEST_F(SequenceTest, FrameWaitsOrderUpdateBeforeEndOfFrame) {
    auto body = [&]() -> Sequence {
        log.push_back("start f" + std::to_string(scheduler->Frame()));
        co_await CachedWaits::WaitForEndOfFrame();
        log.push_back("end f" + std::to_string(scheduler->Frame()));
        co_await NextFrame{};
        log.push_back("next f" + std::to_string(scheduler->Frame()));
    };
    scheduler->Update();  // frame 1
    scheduler->Start(body());
    // The body, suspended until the end of frame 1, resumes here, still in frame 1. Its NextFrame
    // wait then ends in the second Update, which has already moved the count to 2.
    scheduler->EndOfFrame();
    scheduler->Update();
    scheduler->EndOfFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"start f1", "end f1", "next f2"}));
}

TEST_F(SequenceTest, DestroyingTheSchedulerMidWaitEndsEverySequenceCleanly) {
    auto guard = std::make_shared<int>(0);
    std::weak_ptr<int> watch = guard;
    auto inner = [](std::shared_ptr<int> keep) -> Sequence {
        co_await CachedWaits::WaitForSeconds(10.0f);
        ++*keep;
    };
    auto outer = [&](std::shared_ptr<int> keep) -> Sequence {
        co_await inner(keep);
        log.push_back("never");
    };
    // Moving guard in leaves the test with no reference of its own, so watch expires just when the
    // copies held by outer and inner are both gone.
    scheduler->Start(outer(std::move(guard)));
    driver.RunFor(1.0);
    EXPECT_FALSE(watch.expired());
    scheduler.reset();
    EXPECT_TRUE(watch.expired());  // both coroutine frames were destroyed
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, StopEndsOneSequenceAndItsWaitersGoOn) {
    auto sleeper = [&]() -> Sequence {
        co_await CachedWaits::WaitForSeconds(5.0f);
        log.push_back("woke");
    };
    auto self = [&]() -> Sequence {
        log.push_back("self");
        co_await NextFrame{};
        log.push_back("never");
    };
    auto handle = scheduler->Start(sleeper());
    auto selfHandle = scheduler->Start(self());
    scheduler->Stop(selfHandle);
    scheduler->Stop(handle);
    EXPECT_TRUE(handle.IsDone());
    driver.RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"self"}));
}

TEST_F(SequenceTest, ExceptionsReachTheStarterOrTheAwaitingParent) {
    auto failing = []() -> Sequence {
        // The wait comes first so that the exception arises while the driver runs frames, not
        // inside Start.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    auto parent = [&]() -> Sequence {
        try {
            co_await failing();
        } catch (const std::runtime_error&) {
            log.push_back("caught");
        }
    };
    scheduler->Start(parent());
    driver.RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"caught"}));
    scheduler->Start(failing());
    // With no parent to catch it, the exception leaves through the call that was driving the
    // scheduler.
    EXPECT_THROW(driver.RunUntilIdle(), std::runtime_error);
}

TEST_F(SequenceTest, HandlesOfEndedSequencesStayDoneWhileLaterOnesRun) {
    // Many short sequences in turn, so later starts run on the records of ended ones.
    auto brief = []() -> Sequence { co_await NextFrame{}; };
    auto sleeper = [&]() -> Sequence {
        co_await CachedWaits::WaitForSeconds(1.0f);
        log.push_back("woke");
    };
    std::vector<SequenceHandle> ended;
    for (int i = 0; i < 20; ++i) {
        ended.push_back(scheduler->Start(brief()));
        scheduler->Stop(scheduler->Start(brief()));
        ended.push_back(scheduler->Start(brief()));
        driver.Step();
    }
    const SequenceHandle running = scheduler->Start(sleeper());
    for (const SequenceHandle& handle : ended) {
        EXPECT_TRUE(handle.IsDone());
        scheduler->Stop(handle);  // stopping an ended one touches nothing else
    }
    EXPECT_TRUE(running.IsRunning());
    // An old handle that acted on the record's present user would have stopped the sleeper and
    // left 0 here.
    EXPECT_EQ(scheduler->RunningCount(), 1u);
    driver.RunUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"woke"}));
    EXPECT_TRUE(running.IsDone());
    EXPECT_EQ(scheduler->RunningCount(), 0u);
}

TEST(CachedWaitsTest, OneSharedObjectPerDuration) {
    EXPECT_EQ(&CachedWaits::WaitForSeconds(0.5f), &CachedWaits::WaitForSeconds(0.5f));
    EXPECT_NE(&CachedWaits::WaitForSeconds(0.5f), &CachedWaits::WaitForSeconds(1.0f));
    EXPECT_FLOAT_EQ(CachedWaits::WaitForSeconds(1.5f).Seconds(), 1.5f);
}

TEST(CachedWaitsTest, ManyDurationsAskedInTurnKeepTheirOwnObjects) {
    // More durations than the look-up keeps at hand, so some of them share its places.
    std::vector<const WaitForSeconds*> first;
    for (int i = 0; i < 300; ++i)
        first.push_back(&CachedWaits::WaitForSeconds(0.01f * static_cast<float>(i)));
    for (int round = 0; round < 2; ++round) {
        for (int i = 299; i >= 0; --i) {
            const float seconds = 0.01f * static_cast<float>(i);
            const WaitForSeconds& wait = CachedWaits::WaitForSeconds(seconds);
            // The seconds are computed just as in the filling loop, so the floats are equal bit
            // for bit and must find the same object. Walking down instead of up asks for durations
            // that share a place in a different order.
            EXPECT_EQ(&wait, first[static_cast<std::size_t>(i)]);
            EXPECT_EQ(wait.Seconds(), seconds);
        }
    }
}

}  // namespace
}  // namespace goodies
