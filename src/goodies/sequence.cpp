#include "goodies/sequence.h"

#include <algorithm>
#include <limits>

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
}  // namespace

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& promise = h.promise();
    Task* task = promise.task;
    if (promise.parent) {
        task->leaf = promise.parent;
        return promise.parent;
    }
    task->done = true;
    task->exception = promise.exception;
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
    h.promise().task->awaited = id;
}

namespace detail {
void Register(Sequence::Handle h, WaitKind kind) {
    Task* task = h.promise().task;
    Scheduler* s = task->scheduler;
    task->wait = kind;
    task->waitFrame = s->frame_;
    task->waitInEndPass = s->inEndPass_;
    task->predicate = nullptr;
    task->awaited = 0;
}
}  // namespace detail

void WaitForSeconds::await_suspend(Sequence::Handle h) const noexcept {
    detail::Register(h, WaitKind::Seconds);
    Task* task = h.promise().task;
    task->due =
        task->scheduler->Now() + static_cast<double>(seconds_) / task->scheduler->TimeScale();
}

void WaitUntil::await_suspend(Sequence::Handle h) const noexcept {
    detail::Register(h, WaitKind::Until);
    h.promise().task->predicate = &predicate_;
}

void WaitWhile::await_suspend(Sequence::Handle h) const noexcept {
    detail::Register(h, WaitKind::While);
    h.promise().task->predicate = &predicate_;
}

Scheduler::~Scheduler() {
    destroying_ = true;
    for (auto& task : tasks_)
        Destroy(*task);
    tasks_.clear();
    byId_.clear();
}

SequenceHandle Scheduler::Start(Sequence sequence) {
    auto handle = sequence.Release();
    if (!handle)
        return {};
    auto task = std::make_unique<Task>();
    task->id = ++nextId_;
    task->scheduler = this;
    task->root = handle;
    task->leaf = handle;
    handle.promise().task = task.get();
    Task& ref = *task;
    byId_.emplace(ref.id, &ref);
    tasks_.push_back(std::move(task));
    const SequenceHandle result(this, ref.id);
    Resume(ref);
    if (passDepth_ == 0)
        Compact();
    return result;
}

void Scheduler::Stop(const SequenceHandle& handle) {
    auto it = byId_.find(handle.Id());
    if (it == byId_.end())
        return;
    Task& task = *it->second;
    if (task.running) {
        task.stopRequested = true;
        return;
    }
    Destroy(task);
    if (passDepth_ == 0)
        Compact();
}

void Scheduler::StopAll() {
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
    task.wait = WaitKind::None;
    task.predicate = nullptr;
    task.running = true;
    ++resumedThisFrame_;
    {
        DepthGuard guard(passDepth_);
        task.leaf.resume();
    }
    task.running = false;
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
        for (std::size_t i = 0; i < tasks_.size(); ++i) {
            Task& other = *tasks_[i];
            if (!other.done && !other.running && other.wait == WaitKind::Sequence &&
                other.awaited == id) {
                Resume(other);
            }
        }
    }
    if (exception)
        std::rethrow_exception(exception);
}

void Scheduler::Destroy(Task& task) {
    if (task.root) {
        task.root.destroy();
        task.root = {};
        task.leaf = {};
    }
    task.done = true;
    task.wait = WaitKind::None;
    task.predicate = nullptr;
    byId_.erase(task.id);
}

void Scheduler::Compact() {
    std::erase_if(tasks_, [](const std::unique_ptr<Task>& t) { return t->done; });
}

bool Scheduler::Ready(const Task& task, bool endPass) const {
    if (task.done || task.running)
        return false;
    switch (task.wait) {
        case WaitKind::NextFrame:
            return !endPass && task.waitFrame < frame_;
        case WaitKind::EndOfFrame:
            return endPass && (task.waitFrame < frame_ || !task.waitInEndPass);
        case WaitKind::Seconds:
            return !endPass && task.waitFrame < frame_ && clock_.Now() >= task.due;
        case WaitKind::Until:
            return !endPass && task.waitFrame < frame_ && (*task.predicate)();
        case WaitKind::While:
            return !endPass && task.waitFrame < frame_ && !(*task.predicate)();
        case WaitKind::Sequence:
        case WaitKind::None:
            return false;
    }
    return false;
}

void Scheduler::Update() {
    ++frame_;
    resumedThisFrame_ = 0;
    inEndPass_ = false;
    {
        DepthGuard guard(passDepth_);
        // Sequences started during this pass are appended and wait for the next frame.
        for (std::size_t i = 0, n = tasks_.size(); i < n && i < tasks_.size(); ++i) {
            Task& task = *tasks_[i];
            if (Ready(task, false))
                Resume(task);
        }
    }
    if (passDepth_ == 0)
        Compact();
}

void Scheduler::EndOfFrame() {
    inEndPass_ = true;
    {
        DepthGuard guard(passDepth_);
        for (std::size_t i = 0, n = tasks_.size(); i < n && i < tasks_.size(); ++i) {
            Task& task = *tasks_[i];
            if (Ready(task, true))
                Resume(task);
        }
    }
    inEndPass_ = false;
    if (passDepth_ == 0)
        Compact();
}

std::optional<double> Scheduler::NextDueTime() const {
    std::optional<double> best;
    for (const auto& task : tasks_) {
        if (task->done || task->wait != WaitKind::Seconds)
            continue;
        if (!best || task->due < *best)
            best = task->due;
    }
    return best;
}

bool Scheduler::HasFrameWaits() const {
    return std::any_of(tasks_.begin(), tasks_.end(), [](const std::unique_ptr<Task>& t) {
        return !t->done && (t->wait == WaitKind::NextFrame || t->wait == WaitKind::EndOfFrame);
    });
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
    return false;
}

std::size_t ManualDriver::RunUntilIdle(std::size_t maxFrames) {
    std::size_t frames = 0;
    while (frames < maxFrames) {
        ++frames;
        if (!Step())
            break;
    }
    return frames;
}

bool ManualDriver::RunUntil(const std::function<bool()>& predicate, std::size_t maxFrames) {
    for (std::size_t frames = 0; frames < maxFrames; ++frames) {
        if (predicate())
            return true;
        if (!Step())
            return predicate();
    }
    return predicate();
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
            continue;
        }
        if (due)
            next = std::min(next, *due);
        clock_.JumpTo(std::min(next, end));
    }
    Frame();
}

}  // namespace goodies
