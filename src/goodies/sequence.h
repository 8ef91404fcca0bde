#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "goodies/clock.h"

namespace goodies {

class Scheduler;
class Sequence;

namespace detail {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until, While, Sequence };

// One started (root) sequence and the wait its innermost nested sequence is suspended on.
struct Task {
    std::uint64_t id = 0;
    Scheduler* scheduler = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    std::uint64_t waitFrame = 0;                       // frame in which the wait was registered
    bool waitInEndPass = false;                        // registered during an end-of-frame pass
    double due = 0;                                    // for Seconds
    const std::function<bool()>* predicate = nullptr;  // for Until and While
    std::uint64_t awaited = 0;                         // for Sequence
    bool done = false;
    // Destroyed by its scheduler (finished or stopped): no longer counted as running.
    bool ended = false;
    bool running = false;
    bool stopRequested = false;
    std::exception_ptr exception;
};

}  // namespace detail

// A timed sequence: a C++20 coroutine driven by a Scheduler. It is lazy: nothing runs until it
// is started on a scheduler (Scheduler::Start) or awaited by another sequence, which runs it
// nested in place. Waits: NextFrame, WaitForEndOfFrame, WaitForSeconds (see CachedWaits),
// WaitUntil, WaitWhile, another Sequence, or the SequenceHandle of one already started.
class [[nodiscard]] Sequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::Task* task = nullptr;
        std::coroutine_handle<> parent;
        std::exception_ptr exception;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        // Frames come from a per-thread store of freed frames of the same size class: a turn
        // makes and ends dozens of sequences, and the store spares a heap allocation for each.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (handle_)
            handle_.destroy();
    }

    // Awaiting a sequence runs it nested: it starts at once and its awaiter goes on in the
    // same moment it finishes.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().task = parent.promise().task;
            child.promise().parent = parent;
            child.promise().task->leaf = child;
            return child;
        }
        void await_resume() {
            if (child && child.promise().exception)
                std::rethrow_exception(child.promise().exception);
        }
    };
    NestedAwaiter operator co_await() & { return {handle_}; }
    NestedAwaiter operator co_await() && { return {handle_}; }

  private:
    friend class Scheduler;
    Handle Release() { return std::exchange(handle_, {}); }
    Handle handle_;
};

// Refers to a started sequence. Cheap to copy; stays valid (and reports done) after the
// sequence has finished or its scheduler has stopped it.
class SequenceHandle {
  public:
    SequenceHandle() = default;
    SequenceHandle(Scheduler* scheduler, std::uint64_t id) : scheduler_(scheduler), id_(id) {}
    bool IsDone() const;
    bool IsRunning() const { return !IsDone(); }
    std::uint64_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

    // Waiting on a started sequence resumes the waiter as soon as it finishes.
    struct Awaiter {
        Scheduler* scheduler;
        std::uint64_t id;
        bool await_ready() const noexcept;
        void await_suspend(Sequence::Handle h) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return {scheduler_, id_}; }

  private:
    Scheduler* scheduler_ = nullptr;
    std::uint64_t id_ = 0;
};

namespace detail {
inline void Register(Sequence::Handle h, WaitKind kind);
}

// Resumes at the next frame's update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        detail::Register(h, detail::WaitKind::NextFrame);
    }
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after it has been drawn.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        detail::Register(h, detail::WaitKind::EndOfFrame);
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame update at which the given seconds of game time have passed.
// Instances are immutable and shared (CachedWaits::WaitForSeconds), so waiting allocates nothing.
class WaitForSeconds {
  public:
    explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
    float Seconds() const { return seconds_; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}

  private:
    float seconds_;
};

// Goes on once the predicate holds. It is tested at once, then once per frame update.
class WaitUntil {
  public:
    explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
    bool await_ready() const { return predicate_(); }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}

  private:
    std::function<bool()> predicate_;
};

// Goes on once the predicate stops holding. Tested at once, then once per frame update.
class WaitWhile {
  public:
    explicit WaitWhile(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
    bool await_ready() const { return !predicate_(); }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}

  private:
    std::function<bool()> predicate_;
};

// Owns every started sequence and resumes them from the frame loop. A frame is Update (after
// the clock has advanced) followed, once the frame is drawn, by EndOfFrame. Within a pass
// sequences are resumed in the order they were started. A wait registered during a pass is
// never satisfied in that same pass. Destroying the scheduler destroys every sequence it holds
// without resuming them.
class Scheduler {
  public:
    explicit Scheduler(const Clock& clock) : clock_(clock) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the sequence at once up to its first wait, then returns.
    SequenceHandle Start(Sequence sequence);
    // Ends a started sequence without resuming it. A sequence may stop itself; it then ends at
    // its next wait.
    void Stop(const SequenceHandle& handle);
    void StopAll();

    void Update() {
        ++frame_;
        resumedThisFrame_ = 0;
        inEndPass_ = false;
        // Nothing can go on before the next due wait when no sequence waits on a frame or a
        // predicate: a frame right after one that resumed something usually has nothing to do.
        if (waitsChanged_)
            SummariseWaits();
        if (!hasFrameWaits_ && !hasPredicateWaits_ && (!nextDue_ || clock_.Now() < *nextDue_)) {
            if (passDepth_ == 0 && hasEndedTasks_)
                Compact();
            return;
        }
        UpdatePass();
    }
    void EndOfFrame() {
        // Only sequences waiting for the end of the frame go on in this pass, and most frames
        // have none.
        if (waitsChanged_)
            SummariseWaits();
        if (!hasEndOfFrameWaits_) {
            if (passDepth_ == 0 && hasEndedTasks_)
                Compact();
            return;
        }
        EndOfFramePass();
    }

    bool IsRunning(std::uint64_t id) const;
    std::size_t RunningCount() const { return runningCount_; }
    double Now() const { return clock_.Now(); }
    std::uint64_t Frame() const { return frame_; }

    // How fast seconds waits run against the clock: a wait of s seconds begun at this scale is
    // due s / scale seconds of clock time later. Waits already begun keep their due time. A
    // scale below a hundredth counts as a hundredth, so a wait can never be put off forever.
    void SetTimeScale(double scale) { timeScale_ = scale < 0.01 ? 0.01 : scale; }
    double TimeScale() const { return timeScale_; }

    // For drivers that jump the clock: the earliest due time of a seconds wait, if any; whether
    // a sequence waits on a frame boundary; and how many resumptions happened since the last
    // Update began.
    std::optional<double> NextDueTime() const {
        if (waitsChanged_)
            SummariseWaits();
        return nextDue_;
    }
    bool HasFrameWaits() const {
        if (waitsChanged_)
            SummariseWaits();
        return hasFrameWaits_;
    }
    std::size_t ResumedThisFrame() const { return resumedThisFrame_; }

  private:
    friend void detail::Register(Sequence::Handle, detail::WaitKind);
    friend class WaitForSeconds;
    friend struct SequenceHandle::Awaiter;
    friend struct Sequence::FinalAwaiter;

    // The started task with this id that has not ended; null for any other id.
    detail::Task* FindRunning(std::uint64_t id) const;
    void Resume(detail::Task& task);
    void Finish(detail::Task& task);
    void Destroy(detail::Task& task);
    void Compact();
    // Whether the task's wait is over in this pass; `now` is the clock read once for the pass.
    bool Ready(const detail::Task& task, bool endPass, double now) const;
    void UpdatePass();
    void EndOfFramePass();
    // Looks at every task's wait again; the drivers ask several times a frame, so this is only
    // called after a wait was registered, resumed or ended.
    void SummariseWaits() const;

    const Clock& clock_;
    // In start order, which is the order of their ids.
    std::vector<std::unique_ptr<detail::Task>> tasks_;
    // Records of ended tasks, reused by the next starts.
    std::vector<std::unique_ptr<detail::Task>> spare_;
    std::size_t runningCount_ = 0;
    // Some task has ended since the last compaction.
    bool hasEndedTasks_ = false;
    // What the drivers ask of the waits, kept until a wait is registered, resumed or ended.
    mutable bool waitsChanged_ = true;
    mutable std::optional<double> nextDue_;
    mutable bool hasFrameWaits_ = false;
    mutable bool hasEndOfFrameWaits_ = false;
    mutable bool hasPredicateWaits_ = false;
    std::uint64_t nextId_ = 0;
    std::uint64_t frame_ = 0;
    bool inEndPass_ = false;
    int passDepth_ = 0;
    bool destroying_ = false;
    std::size_t resumedThisFrame_ = 0;
    double timeScale_ = 1;
};

namespace detail {
inline void Register(Sequence::Handle h, WaitKind kind) {
    Task* task = h.promise().task;
    Scheduler* s = task->scheduler;
    s->waitsChanged_ = true;
    task->wait = kind;
    task->waitFrame = s->frame_;
    task->waitInEndPass = s->inEndPass_;
    task->predicate = nullptr;
    task->awaited = 0;
}
}  // namespace detail

inline void WaitForSeconds::await_suspend(Sequence::Handle h) const noexcept {
    detail::Register(h, detail::WaitKind::Seconds);
    detail::Task* task = h.promise().task;
    Scheduler* s = task->scheduler;
    task->due = s->clock_.Now() + static_cast<double>(seconds_) / s->timeScale_;
}

// Drives a scheduler on a manual clock: runs frames, and when a frame did nothing and no
// sequence waits for a frame boundary, jumps the clock to the next due wait. Used by tests and
// headless tools, so a whole floor plays out in microseconds.
class ManualDriver {
  public:
    ManualDriver(Scheduler& scheduler, ManualClock& clock, double frameStep = 1.0 / 60.0)
        : scheduler_(scheduler), clock_(clock), frameStep_(frameStep) {}

    // One frame, then the clock moves on as described above. Returns false when nothing can
    // ever happen again without outside input (idle).
    bool Step();
    // Steps until idle; returns the number of frames run. Stops after maxFrames.
    std::size_t RunUntilIdle(std::size_t maxFrames = 1'000'000);
    // Steps until the predicate holds (checked before each frame); false if it never did.
    template <typename Predicate>
    bool RunUntil(const Predicate& predicate, std::size_t maxFrames = 1'000'000) {
        for (std::size_t frames = 0; frames < maxFrames; ++frames) {
            if (predicate())
                return true;
            if (!Step())
                return predicate();
        }
        return predicate();
    }
    // Steps until the clock has passed the given number of seconds from now.
    void RunFor(double seconds, std::size_t maxFrames = 1'000'000);
    // Hook called after every frame's update (tests use it to run tweens or views).
    std::function<void()> onFrame;

  private:
    void Frame();
    Scheduler& scheduler_;
    ManualClock& clock_;
    double frameStep_;
};

}  // namespace goodies
