/*
 * Drives coroutine sequences from a frame loop. Starting one makes a task record with a rising id
 * and resumes it at once; a suspending wait then notes on the record what the innermost coroutine
 * waits for, and Update or EndOfFrame resumes the records whose wait is over. Ended records stay
 * in the list until no pass is running, so a pass can go on indexing it while sequences start and
 * stop one another. Coroutine frames come from a per-thread store, and the manual driver plays
 * frames while moving its clock from wait to wait.
 */
#include "goodies/sequence.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>

namespace goodies {

using detail::Task;
using detail::WaitKind;

namespace {
// Keeps the pass depth right even when a sequence's exception unwinds through a pass.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool keepsFreedFrames = false;  // the sanitizer sees every frame's own allocation
#else
constexpr bool keepsFreedFrames = true;
#endif

// Freed coroutine frames by size class (multiples of 64 bytes up to 4 KiB), each kept as a
// singly linked list through its first bytes. A frame is only ever reused for the same class.
// Larger frames go to the heap directly.
class FrameStore {
  public:
    static constexpr std::size_t Granule = 64;
    static constexpr std::size_t Classes = 64;

    FrameStore() = default;
    FrameStore(const FrameStore&) = delete;
    FrameStore& operator=(const FrameStore&) = delete;
    ~FrameStore();

    // Rounds up: 200 bytes give class 4, a block of 256. A size of 4033 gives 64, which is past
    // the table, so that frame bypasses the lists.
    static std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule; }

    void* Take(std::size_t size) {
        const std::size_t kind = ClassOf(size);
        if (kind < Classes && free_[kind] != nullptr)
            return std::exchange(free_[kind], free_[kind]->next);
        // Allocates the full class size, not the requested one, so that the block later fits any
        // frame of its class.
        return ::operator new(kind < Classes ? kind * Granule : size);
    }
    void Give(void* frame, std::size_t size) noexcept {
        const std::size_t kind = ClassOf(size);
        if (kind >= Classes) {
            ::operator delete(frame);
            return;
        }
        // The old head is read into the new link before the head is replaced. The frame's contents
        // are dead by now, so its first bytes can hold the link.
        free_[kind] = new (frame) FreeFrame{free_[kind]};
    }

  private:
    struct FreeFrame {
        FreeFrame* next;
    };
    std::array<FreeFrame*, Classes> free_{};
};

// Set once the thread's store is gone: a frame ended later in the thread's exit (by a static
// object's destructor) goes straight back to the heap.
thread_local bool framesGone = false;

FrameStore::~FrameStore() {
    for (FreeFrame*& head : free_) {
        while (head != nullptr)
            ::operator delete(std::exchange(head, head->next));
    }
    framesGone = true;
}

FrameStore* Frames() {
    if (!keepsFreedFrames || framesGone)
        return nullptr;
    // Built at the thread's first frame. A block freed on another thread simply joins that
    // thread's list, as all of them come from the global operator new.
    thread_local FrameStore store;
    return &store;
}
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    FrameStore* store = Frames();
    return store != nullptr ? store->Take(size) : ::operator new(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (FrameStore* store = Frames())
        store->Give(frame, size);
    else
        ::operator delete(frame);
}

// A nested sequence hands control straight to its parent, within the same resume call. A root only
// marks its task and returns to Resume: it is still suspended here, and Finish destroys its frame.
// The exception is copied to the task because the promise dies with that frame.
std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    Task* task = promise.task;
    if (promise.parent) {
        task->leaf = promise.parent;
        return promise.parent;
    }
    task->done = true;
    task->exception = promise.exception;
    task->scheduler->waitsChanged_ = true;
    return std::noop_coroutine();
}

bool SequenceHandle::IsDone() const {
    return id_ == 0 || scheduler_ == nullptr || !scheduler_->IsRunning(id_);
}

bool SequenceHandle::Awaiter::await_ready() const noexcept {
    return id == 0 || scheduler == nullptr || !scheduler->IsRunning(id);
}

void SequenceHandle::Awaiter::await_suspend(Sequence::Handle h) noexcept {
    detail::Register(h, WaitKind::Sequence);
    // Set after Register, which clears this field and the predicate.
    h.promise().task->awaited = id;
}

void WaitUntil::await_suspend(Sequence::Handle h) const noexcept {
    detail::Register(h, WaitKind::Until);
    // Points into the awaiter, which for a temporary in a co_await expression lives in the
    // suspended frame. Resume and Destroy clear the pointer before it can dangle.
    h.promise().task->predicate = &predicate_;
}

void WaitWhile::await_suspend(Sequence::Handle h) const noexcept {
    detail::Register(h, WaitKind::While);
    h.promise().task->predicate = &predicate_;
}

Scheduler::~Scheduler() {
    // Makes Resume return at once, so nothing goes on while frames are being destroyed.
    destroying_ = true;
    for (auto& task : tasks_)
        Destroy(*task);
    tasks_.clear();
}

Task* Scheduler::FindRunning(std::uint64_t id) const {
    // Tasks are kept in start order, which is the order of their ids.
    const auto it = std::lower_bound(
        tasks_.begin(), tasks_.end(), id,
        [](const std::unique_ptr<Task>& task, std::uint64_t value) { return task->id < value; });
    return it != tasks_.end() && (*it)->id == id && !(*it)->ended ? it->get() : nullptr;
}

bool Scheduler::IsRunning(std::uint64_t id) const {
    return FindRunning(id) != nullptr;
}

SequenceHandle Scheduler::Start(Sequence sequence) {
    auto handle = sequence.Release();
    if (!handle)
        return {};
    std::unique_ptr<Task> task;
    if (spare_.empty()) {
        task = std::make_unique<Task>();
    } else {
        task = std::move(spare_.back());
        spare_.pop_back();
        *task = Task{};
    }
    // Counting starts at 1, which leaves id 0 to mean an empty handle.
    task->id = ++nextId_;
    task->scheduler = this;
    task->root = handle;
    task->leaf = handle;
    handle.promise().task = task.get();
    // The record is owned through a pointer, so this reference holds when the vector grows during
    // Resume.
    Task& ref = *task;
    ++runningCount_;
    tasks_.push_back(std::move(task));
    const SequenceHandle result(this, ref.id);
    // An exception thrown before the first wait leaves through here to the caller of Start.
    Resume(ref);
    if (passDepth_ == 0)
        Compact();
    return result;
}

void Scheduler::Stop(const SequenceHandle& handle) {
    Task* found = FindRunning(handle.Id());
    if (found == nullptr)
        return;
    Task& task = *found;
    // A frame may only be destroyed while suspended. A running sequence is therefore just marked,
    // and Resume destroys it once control comes back.
    if (task.running) {
        task.stopRequested = true;
        return;
    }
    Destroy(task);
    if (passDepth_ == 0)
        Compact();
}

void Scheduler::StopAll() {
    // Works from a copy of the ids because Stop may compact the list. Sequences started by
    // destructors along the way are not in the copy and keep running.
    std::vector<std::uint64_t> ids;
    ids.reserve(tasks_.size());
    for (auto& task : tasks_)
        ids.push_back(task->id);
    for (auto id : ids)
        Stop(SequenceHandle(this, id));
}

void Scheduler::Resume(Task& task) {
    if (task.done || destroying_)
        return;
    // The old wait is cleared before resuming, since the coroutine may register its next one
    // before resume returns.
    task.wait = WaitKind::None;
    task.predicate = nullptr;
    waitsChanged_ = true;
    task.running = true;
    ++resumedThisFrame_;
    {
        DepthGuard guard(passDepth_);
        task.leaf.resume();
    }
    task.running = false;
    // Completion is tested first: a sequence that asked to stop but then ran to its end still
    // wakes its waiters through Finish.
    if (task.done) {
        Finish(task);
    } else if (task.stopRequested) {
        Destroy(task);
    }
}

void Scheduler::Finish(Task& task) {
    const auto id = task.id;
    auto exception = task.exception;
    Destroy(task);
    // Resume everything that waited on this sequence, in start order.
    {
        DepthGuard guard(passDepth_);
        // The size is read again on each turn because a resumed waiter may start sequences. A
        // waiter that ends here enters Finish itself, so a chain of waiting sequences unwinds in
        // one call.
        for (std::size_t i = 0; i < tasks_.size(); ++i) {
            Task& other = *tasks_[i];
            if (!other.done && !other.running && other.wait == WaitKind::Sequence &&
                other.awaited == id) {
                Resume(other);
            }
        }
    }
    // Rethrown last, so the waiters have gone on before the exception reaches the caller of Start,
    // Update or EndOfFrame.
    if (exception)
        std::rethrow_exception(exception);
}

void Scheduler::Destroy(Task& task) {
    if (task.root) {
        // Destroying the root also destroys nested sequences held in its frame, through their
        // Sequence objects.
        task.root.destroy();
        task.root = {};
        task.leaf = {};
    }
    task.done = true;
    task.wait = WaitKind::None;
    task.predicate = nullptr;
    waitsChanged_ = true;
    // Keeps the count right when a task is destroyed twice, as when the scheduler goes while a
    // stopped record still awaits compaction.
    if (!task.ended) {
        task.ended = true;
        --runningCount_;
        hasEndedTasks_ = true;
    }
}

void Scheduler::Compact() {
    if (!hasEndedTasks_)
        return;
    hasEndedTasks_ = false;
    // Keeps the running tasks in start order; the records of the others are kept for reuse.
    std::size_t kept = 0;
    for (auto& task : tasks_) {
        if (task->done) {
            spare_.push_back(std::move(task));
        } else {
            // With ids 1, 2 and 3 and 2 done, 3 moves to the second slot and the list shrinks to
            // two. A record may be moved onto itself, which unique_ptr allows.
            tasks_[kept++] = std::move(task);
        }
    }
    tasks_.resize(kept);
}

// Comparing frames keeps a wait from ending in the update that registered it, so even zero seconds
// cost a frame. An end-of-frame wait made during the update of frame 5 ends in that frame's end
// pass; one made in that end pass ends in frame 6.
inline bool Scheduler::Ready(const Task& task, bool endPass, double now) const {
    if (task.done || task.running)
        return false;
    switch (task.wait) {
        case WaitKind::NextFrame:
            return !endPass && task.waitFrame < frame_;
        case WaitKind::EndOfFrame:
            return endPass && (task.waitFrame < frame_ || !task.waitInEndPass);
        case WaitKind::Seconds:
            return !endPass && task.waitFrame < frame_ && now >= task.due;
        case WaitKind::Until:
            return !endPass && task.waitFrame < frame_ && (*task.predicate)();
        case WaitKind::While:
            return !endPass && task.waitFrame < frame_ && !(*task.predicate)();
        // Not polled: Finish resumes these when the awaited sequence ends.
        case WaitKind::Sequence:
        case WaitKind::None:
            return false;
    }
    return false;
}

// Update's pass over the tasks; the frames that resume nothing stop short of it, inline.
void Scheduler::UpdatePass() {
    // Sequences resumed in the pass do not move the clock: it is read once.
    const double now = clock_.Now();
    {
        DepthGuard guard(passDepth_);
        // Sequences started during this pass are appended and wait for the next frame.
        for (std::size_t i = 0, n = tasks_.size(); i < n && i < tasks_.size(); ++i) {
            Task& task = *tasks_[i];
            if (Ready(task, false, now))
                Resume(task);
        }
    }
    if (passDepth_ == 0)
        Compact();
}

void Scheduler::EndOfFramePass() {
    // Register copies this flag into each new wait. Update clears it as well, which covers a pass
    // left by an exception.
    inEndPass_ = true;
    {
        DepthGuard guard(passDepth_);
        for (std::size_t i = 0, n = tasks_.size(); i < n && i < tasks_.size(); ++i) {
            Task& task = *tasks_[i];
            if (Ready(task, true, 0))
                Resume(task);
        }
    }
    inEndPass_ = false;
    if (passDepth_ == 0)
        Compact();
}

void Scheduler::SummariseWaits() const {
    waitsChanged_ = false;
    bool frameWaits = false;
    bool endOfFrameWaits = false;
    bool predicateWaits = false;
    bool anyDue = false;
    double due = 0;
    for (const auto& owned : tasks_) {
        const Task& task = *owned;
        if (task.done)
            continue;
        switch (task.wait) {
            case WaitKind::NextFrame:
                frameWaits = true;
                break;
            case WaitKind::EndOfFrame:
                endOfFrameWaits = true;
                break;
            case WaitKind::Seconds:
                if (!anyDue || task.due < due) {
                    due = task.due;
                    anyDue = true;
                }
                break;
            case WaitKind::Until:
            case WaitKind::While:
                predicateWaits = true;
                break;
            case WaitKind::Sequence:
            case WaitKind::None:
                break;
        }
    }
    // End-of-frame waits count as frame waits too, so a driver steps frame by frame for them
    // instead of jumping to a due time.
    hasFrameWaits_ = frameWaits || endOfFrameWaits;
    hasEndOfFrameWaits_ = endOfFrameWaits;
    hasPredicateWaits_ = predicateWaits;
    nextDue_ = anyDue ? std::optional<double>(due) : std::nullopt;
}

void ManualDriver::Frame() {
    scheduler_.Update();
    if (onFrame)
        onFrame();
    scheduler_.EndOfFrame();
}

bool ManualDriver::Step() {
    Frame();
    const auto due = scheduler_.NextDueTime();
    if (scheduler_.HasFrameWaits()) {
        // Moves one frame step, or less if a wait falls due sooner: at 1.0 with a step of 0.1, a
        // wait due at 1.05 stops the clock there.
        clock_.JumpTo(due ? std::min(*due, clock_.Now() + frameStep_) : clock_.Now() + frameStep_);
        return true;
    }
    // Something ran, so predicate waits deserve another look before time moves on.
    if (scheduler_.ResumedThisFrame() > 0)
        return true;
    if (due) {
        clock_.JumpTo(*due);
        return true;
    }
    // At most waits on predicates or other sequences are left, and this frame resumed nothing.
    return false;
}

std::size_t ManualDriver::RunUntilIdle(std::size_t maxFrames) {
    std::size_t frames = 0;
    while (frames < maxFrames) {
        ++frames;
        if (!Step())
            break;
    }
    // Includes the last frame, the one that found nothing to do.
    return frames;
}

void ManualDriver::RunFor(double seconds, std::size_t maxFrames) {
    const double end = clock_.Now() + seconds;
    for (std::size_t frames = 0; frames < maxFrames && clock_.Now() < end; ++frames) {
        Frame();
        const auto due = scheduler_.NextDueTime();
        double next = end;
        if (scheduler_.HasFrameWaits()) {
            next = clock_.Now() + frameStep_;
        } else if (scheduler_.ResumedThisFrame() > 0) {
            // Repeats the frame at the same clock time, so waits freed by what just ran are seen
            // first; maxFrames bounds such repeats.
            continue;
        }
        if (due)
            next = std::min(next, *due);
        clock_.JumpTo(std::min(next, end));
    }
    // Lets waits due exactly at the end go on. Running 1 second from 0 with one wait due at 0.4
    // plays a frame at 0, two at 0.4 and this one at 1.
    Frame();
}

}  // namespace goodies
