/*
 * Moves properties over time and plays tweens together in sequences. The manager owns the root
 * cores in `roots_` and finds cores by id through `index_`; handles hold just the manager and an
 * id, so a handle to an ended tween finds nothing. Update steps each playing root through Goto,
 * which turns time into a pass and a local time, applies the value and fires callbacks; a sequence
 * passes its local time on to the children it owns. An ended core is marked and forgotten at once
 * but freed later by Compact, when no callback can still be inside it. Sequences must be put
 * together before they first move.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/ambient_scope.h"
#include "goodies/log.h"

namespace marchbrute::engine {

namespace TweenProperties {

// The setter reads the vector afresh and changes one component, so tweens of X and Y can run on
// the same vector at once.
TweenProperty<float> X(TweenProperty<goodies::Vector2> vector) {
    return {[get = vector.get] { return get().x; },
            [vector](float x) {
                auto v = vector.get();
                v.x = x;
                vector.set(v);
            }};
}

TweenProperty<float> Y(TweenProperty<goodies::Vector2> vector) {
    return {[get = vector.get] { return get().y; },
            [vector](float y) {
                auto v = vector.get();
                v.y = y;
                vector.set(v);
            }};
}

TweenProperty<float> Alpha(TweenProperty<Color> color) {
    return {[get = color.get] { return get().a; },
            [color](float a) { color.set(color.get().WithAlpha(a)); }};
}

}  // namespace TweenProperties

namespace detail {

// The number of swings over the whole punch, `vibrato` being swings per second: 10 for half a
// second gives 5. The clamp keeps at least one.
int PunchLobes(int vibrato, float duration) {
    const auto lobes = std::lround(static_cast<double>(vibrato) * std::max(0.0f, duration));
    return static_cast<int>(std::clamp<long>(lobes, 1, 1000));
}

// A row of half sine waves that shrink and alternate in sign, zero at both ends so the value
// settles where it began. With 5 lobes, p = 0.3 lies in the middle of lobe 1: amplitude 4/5, times
// -elasticity.
float PunchShape(float p, int lobes, float elasticity) {
    // Written as a negation so that NaN gives 0 too.
    if (!(p > 0) || p >= 1 || lobes < 1)
        return 0;
    const float x = p * static_cast<float>(lobes);
    // For p just below 1 the product may round up to `lobes`, one past the last lobe.
    const int lobe = std::min(static_cast<int>(x), lobes - 1);
    const float within = x - static_cast<float>(lobe);
    float amplitude = static_cast<float>(lobes - lobe) / static_cast<float>(lobes);
    if (lobe % 2 == 1)
        amplitude *= -elasticity;
    return amplitude * std::sin(std::numbers::pi_v<float> * within);
}

// The state every tween and sequence shares. Position is the time since the tween began
// playing, its delay included; a tween only ever moves forward, except that a looping
// sequence rewinds what it holds at each new pass. Callbacks may kill anything, so after each
// one the code checks `killed` before going on; the manager never destroys a core while
// callbacks may be running (see Tweens::Busy).
class TweenCore {
  public:
    explicit TweenCore(Tweens& owner) : owner(owner) {}
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    Tweens& owner;
    std::uint64_t id = 0;
    TweenTarget target = nullptr;
    // The sequence that owns this core; null for a root, which the manager owns.
    TweenCore* parent = nullptr;
    double delay = 0;
    double duration = 0;
    // Negative means forever; 0 plays once, like 1.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    // Tweens::Update applies this to roots; a sequence moves its children by its own time.
    double speed = 1;
    bool paused = false;
    bool ambient = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    double position = 0;
    // Survives Reset, so onStart fires once and a later pass of a sequence doesn't start its
    // children anew.
    bool started = false;
    bool completed = false;
    bool killed = false;
    // Passes already ended and reported through onStepComplete; Goto catches up from here.
    int completedLoops = 0;

    virtual bool IsSequence() const { return false; }
    int Passes() const { return loops < 0 ? -1 : std::max(loops, 1); }
    bool IsAmbient() const { return ambient || loops < 0; }
    // The delay counts once, not for each pass.
    double TotalDuration() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : delay + duration * Passes();
    }
    const TweenCore& Root() const { return parent ? parent->Root() : *this; }

    void Goto(double to);
    // Back to the state before it first played, restoring what it had changed.
    virtual void Rewind() { Reset(); }
    virtual void ForEachChild(const std::function<void(TweenCore&)>&) {}

  protected:
    virtual void OnFirstStart() {}
    // Sets the state at `local` seconds into the given pass.
    virtual void Apply(double local, int pass) = 0;
    // Called between two passes.
    virtual void Restart() {}
    // Leaves `started` alone on purpose.
    void Reset() {
        position = 0;
        completed = false;
        completedLoops = 0;
    }
    // Runs a callback (a copy, so that it may replace itself); false once the tween is dead.
    bool Fire(const std::function<void()>& callback) {
        if (callback) {
            auto copy = callback;
            copy();
        }
        return !killed;
    }
};

namespace {
// A huge frame over a tiny looping tween only plays out the last passes.
constexpr int kMaxPassesPerStep = 64;
}  // namespace

// Moves to an absolute time, first ending each pass crossed on the way. With delay 1, duration 2
// and 3 loops, going to 6 gives t = 5: passes 0 and 1 are ended in turn, then pass 2 is applied at
// 1 second.
void TweenCore::Goto(double to) {
    if (completed || killed)
        return;
    // Stored during the delay too, as Update adds its next step to it.
    position = to;
    if (to < delay)
        return;
    if (!started) {
        started = true;
        OnFirstStart();
        if (!Fire(onStart))
            return;
    }
    const double t = to - delay;
    const int passes = Passes();
    bool done = false;
    int pass = 0;
    double local = 0;
    // No length to divide by: the tween ends as soon as its delay is over, even one set to loop
    // forever.
    if (duration <= 0) {
        done = true;
        pass = passes < 0 ? 0 : passes - 1;
    } else if (passes >= 0 && t >= duration * passes) {
        // Uses the pass's full length, so the end value is hit exactly instead of wrapping to the
        // start of another pass.
        done = true;
        pass = passes - 1;
        local = duration;
    } else {
        const double whole = std::floor(t / duration);
        // The cap keeps the conversion to int in range.
        pass = static_cast<int>(std::min(whole, static_cast<double>(1 << 30)));
        local = std::clamp(t - whole * duration, 0.0, duration);
    }
    // Skipped passes get no onStepComplete: at pass 1000 with none done, counting resumes at 936.
    if (pass - completedLoops > kMaxPassesPerStep)
        completedLoops = pass - kMaxPassesPerStep;
    // Each crossed pass is put at its end before its callback runs, and a sequence is rewound only
    // after it.
    while (completedLoops < pass) {
        Apply(duration, completedLoops);
        if (killed)
            return;
        ++completedLoops;
        if (!Fire(onStepComplete))
            return;
        Restart();
        if (killed)
            return;
    }
    Apply(local, pass);
    if (killed || !Fire(onUpdate))
        return;
    if (done) {
        completedLoops = pass + 1;
        if (!Fire(onStepComplete))
            return;
        // Set before onComplete, so IsActive is already false inside that callback.
        completed = true;
        if (!Fire(onComplete))
            return;
        // A child stays with its sequence, which may rewind it for another pass.
        if (!parent)
            owner.Finish(*this);
    }
}

// A tween of one property through its driver (no driver: an interval or a delayed call).
class Tweener final : public TweenCore {
  public:
    Tweener(Tweens& owner, std::unique_ptr<TweenDriver> driver)
        : TweenCore(owner), driver_(std::move(driver)) {}

    // Puts the value back to eased progress 0. The driver isn't started again, so the next pass
    // runs from the same beginning. A tween that hasn't started has changed nothing and is just
    // reset.
    void Rewind() override {
        if (started && driver_)
            driver_->Apply(Easing::Evaluate(ease, 0));
        Reset();
    }

  protected:
    void OnFirstStart() override {
        if (driver_)
            driver_->Start();
    }
    void Apply(double local, int pass) override {
        if (!driver_)
            return;
        // A tween without length goes straight to its end value.
        double p = duration > 0 ? local / duration : 1;
        // Odd passes run backwards: a quarter into pass 1 gives 0.75. The ease comes after the
        // flip, so the way back mirrors the way out.
        if (loopType == LoopType::Yoyo && pass % 2 == 1)
            p = 1 - p;
        driver_->Apply(Easing::Evaluate(ease, static_cast<float>(p)));
    }

  private:
    std::unique_ptr<TweenDriver> driver_;
};

// A timeline of entries sorted by start time (insertion order among equal times).
class SequenceCore final : public TweenCore {
  public:
    // Holds either a tween or a callback, `at` seconds into a pass. `fired` keeps a callback to
    // one call a pass; tweens don't use it.
    struct Entry {
        double at = 0;
        std::unique_ptr<TweenCore> tween;
        std::function<void()> callback;
        bool fired = false;
    };

    using TweenCore::TweenCore;
    bool IsSequence() const override { return true; }

    // Lengthens the sequence if the entry ends later: a 2 second tween at 1 makes a 2 second
    // sequence last 3. The tween's length is read here once, so its delay and loops should be set
    // beforehand.
    void Add(Entry entry) {
        const double end = entry.at + (entry.tween ? entry.tween->TotalDuration() : 0.0);
        duration = std::max(duration, end);
        const auto at =
            std::upper_bound(entries_.begin(), entries_.end(), entry.at,
                             [](double time, const Entry& other) { return time < other.at; });
        entries_.insert(at, std::move(entry));
    }
    // Everything moves by the same amount, so the entries stay sorted and Join still lines up with
    // the last appended tween.
    void Shift(double seconds) {
        for (auto& entry : entries_)
            entry.at += seconds;
        duration += seconds;
        lastAppendedAt += seconds;
    }

    void Rewind() override {
        Restart();
        Reset();
    }
    void ForEachChild(const std::function<void(TweenCore&)>& visit) override {
        for (auto& entry : entries_)
            if (entry.tween)
                visit(*entry.tween);
    }

    // Where Join places its tween: the start of the last one appended, or 0 before that.
    double lastAppendedAt = 0;

  protected:
    void Apply(double local, int) override {
        // Entries are never added once the sequence has started, so indices stay valid even
        // when a callback kills something.
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            auto& entry = entries_[i];
            // The entries are sorted, so nothing after this one is due either.
            if (local < entry.at)
                break;
            if (entry.tween) {
                // A completed child ignores this, and one stepped past its end stops there, so a
                // long frame still leaves it at its final value.
                entry.tween->Goto(local - entry.at);
            } else if (!entry.fired) {
                // Marked before the call: a callback that completes its own sequence comes through
                // here again and must not run twice.
                entry.fired = true;
                if (!Fire(entry.callback))
                    return;
            }
            if (killed)
                return;
        }
    }
    // Goes backwards so that, where several tweens change one property, the earliest restores its
    // start value last.
    void Restart() override {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->tween)
                it->tween->Rewind();
            it->fired = false;
        }
    }

  private:
    std::vector<Entry> entries_;
};

namespace {

// Moves straight from start to end and adds one parabola per jump along `up`.
class JumpDriver final : public TweenDriver {
  public:
    JumpDriver(TweenProperty<goodies::Vector2> property, goodies::Vector2 end, float height,
               int jumps, goodies::Vector2 up)
        : property_(std::move(property)),
          end_(end),
          height_(height),
          jumps_(std::max(jumps, 1)),
          up_(up) {}
    // The start is read when the tween begins to play, not when it is created.
    void Start() override { start_ = property_.get(); }
    void Apply(float p) override {
        using V = TweenValue<goodies::Vector2>;
        const float f = p * static_cast<float>(jumps_);
        // With 2 jumps, p = 0.25 is the middle of the first, where `arc` peaks at 1. At or beyond
        // either end the arc is zero, so the jump lands exactly on the end point.
        const float within = p >= 1 || p <= 0 ? 0 : f - std::floor(f);
        const float arc = 4 * within * (1 - within);
        const auto base = V::Add(start_, V::Mul(V::Sub(end_, start_), p));
        property_.set(V::Add(base, V::Mul(up_, height_ * arc)));
    }

  private:
    TweenProperty<goodies::Vector2> property_;
    goodies::Vector2 start_{};
    goodies::Vector2 end_;
    float height_;
    int jumps_;
    goodies::Vector2 up_;
};

// Negative, infinite and NaN times become 0, so they can't reach the time arithmetic.
double SafeSeconds(float seconds) {
    return std::isfinite(seconds) && seconds > 0 ? static_cast<double>(seconds) : 0.0;
}

}  // namespace
}  // namespace detail

using detail::SequenceCore;
using detail::TweenCore;

// While callbacks may run, killed cores stay in memory; the outermost scope compacts.
struct Tweens::Busy {
    // Scopes nest, as a callback may kill tweens during an update; the counter tells the
    // outermost.
    explicit Busy(Tweens& tweens) : tweens(tweens) { ++tweens.busy_; }
    ~Busy() {
        if (--tweens.busy_ == 0 && tweens.needsCompaction_)
            tweens.Compact();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    Tweens& tweens;
};

Tweens::Tweens() = default;

Tweens::~Tweens() {
    // Cores are dropped without callbacks: whatever they would call may already be gone.
    index_.clear();
    roots_.clear();
}

void Tweens::Update(double deltaSeconds) {
    // Also turns away NaN.
    if (!(deltaSeconds > 0))
        return;
    Busy busy(*this);
    const double step = deltaSeconds * timeScale_;
    // Taken up front: tweens created by callbacks are appended and first move at the next update.
    // An index is used because such an append may reallocate the vector.
    const std::size_t count = roots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Null where TakeRoot moved a tween into a sequence.
        TweenCore* core = roots_[i].get();
        if (!core || core->killed || core->paused)
            continue;
        if (core->IsAmbient()) {
            // The scope lasts through the whole step, callbacks included.
            AmbientScope ambient;
            core->Goto(core->position + step * core->speed);
        } else {
            core->Goto(core->position + step * core->speed);
        }
    }
}

Tween Tweens::Create(TweenTarget target, std::unique_ptr<detail::TweenDriver> driver,
                     float duration) {
    auto core = std::make_unique<detail::Tweener>(*this, std::move(driver));
    core->target = target;
    core->duration = detail::SafeSeconds(duration);
    core->ease = defaultEase_;
    return Tween(this, Register(std::move(core)));
}

Tween Tweens::Jump(TweenTarget target, TweenProperty<goodies::Vector2> position,
                   goodies::Vector2 end, float height, int jumps, float duration,
                   goodies::Vector2 up) {
    return Create(target,
                  std::make_unique<detail::JumpDriver>(std::move(position), end, height, jumps, up),
                  duration);
}

// An empty tween of no length: Goto completes it once the delay is over, which fires the callback.
// Killing it earlier drops the call unless the kill asks to complete.
Tween Tweens::DelayedCall(float delay, std::function<void()> callback, TweenTarget target) {
    auto tween = Create(target, nullptr, 0);
    tween.SetDelay(delay).OnComplete(std::move(callback));
    return tween;
}

TweenSequence Tweens::CreateSequence(TweenTarget target) {
    auto core = std::make_unique<SequenceCore>(*this);
    core->target = target;
    return TweenSequence(this, Register(std::move(core)));
}

// Looks at roots only, so a tween inside a sequence is not found by its own target. Tweens that
// callbacks create meanwhile are spared, as the count is taken first.
int Tweens::KillTweensOf(TweenTarget target, bool complete) {
    Busy busy(*this);
    int killed = 0;
    const std::size_t count = roots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore* core = roots_[i].get();
        if (core && !core->killed && core->target == target) {
            KillCore(*core, complete);
            ++killed;
        }
    }
    return killed;
}

int Tweens::KillAll(bool complete) {
    Busy busy(*this);
    int killed = 0;
    const std::size_t count = roots_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore* core = roots_[i].get();
        if (core && !core->killed) {
            KillCore(*core, complete);
            ++killed;
        }
    }
    return killed;
}

// Paused and delayed tweens count too; children of sequences do not.
bool Tweens::IsTweening(TweenTarget target) const {
    return std::any_of(roots_.begin(), roots_.end(), [target](const auto& core) {
        return core && !core->killed && !core->completed && core->target == target;
    });
}

// Leaves out paused and ambient tweens, so waiting for zero isn't held up by an endless loop.
std::size_t Tweens::EndingCount() const {
    return static_cast<std::size_t>(
        std::count_if(roots_.begin(), roots_.end(), [](const auto& core) {
            return core && !core->killed && !core->paused && !core->IsAmbient();
        }));
}

std::size_t Tweens::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        roots_.begin(), roots_.end(), [](const auto& core) { return core && !core->killed; }));
}

TweenCore* Tweens::Find(std::uint64_t id) const {
    const auto found = index_.find(id);
    return found == index_.end() ? nullptr : found->second;
}

// Ids only count up, so an old handle can't reach a newer tween.
std::uint64_t Tweens::Register(std::unique_ptr<TweenCore> core) {
    core->id = ++nextId_;
    index_.emplace(core->id, core.get());
    roots_.push_back(std::move(core));
    return nextId_;
}

// Includes all descendants, so handles to children go dead together with their sequence.
void Tweens::Forget(TweenCore& core) {
    index_.erase(core.id);
    core.ForEachChild([this](TweenCore& child) { Forget(child); });
}

// Marks and forgets the core before any onKill runs: those callbacks see dead handles, and a
// second kill returns at once.
void Tweens::Finish(TweenCore& core) {
    if (core.killed)
        return;
    Busy busy(*this);
    core.killed = true;
    Forget(core);
    needsCompaction_ = true;
    std::function<void(TweenCore&)> notify = [&notify](TweenCore& c) {
        // Children are told before their parent.
        c.ForEachChild(notify);
        if (c.onKill) {
            auto callback = c.onKill;
            callback();
        }
    };
    notify(core);
}

// Hands over ownership but leaves the index alone, so the tween's handle goes on working inside
// the sequence.
std::unique_ptr<TweenCore> Tweens::TakeRoot(TweenCore& core) {
    for (auto& root : roots_) {
        if (root.get() == &core) {
            needsCompaction_ = true;
            auto taken = std::move(root);
            // While an update or kill walks the roots, the empty slot must stay, or the later ones
            // would shift under its index.
            if (busy_ == 0)
                Compact();
            return taken;
        }
    }
    return nullptr;
}

void Tweens::KillCore(TweenCore& core, bool complete) {
    if (core.killed)
        return;
    Busy busy(*this);
    if (complete) {
        // Makes the current pass of an endless tween its last: after 4 completed passes `loops`
        // becomes 5, and the total duration is finite.
        if (core.loops < 0)
            core.loops = core.completedLoops + 1;
        // Fires the remaining callbacks and, for a root, normally finishes it as well; the Finish
        // below then does nothing. The Busy scope keeps the core in memory until then.
        core.Goto(core.TotalDuration());
    }
    Finish(core);
}

// Frees the killed cores, so it must only run with no Busy scope open.
void Tweens::Compact() {
    needsCompaction_ = false;
    std::erase_if(roots_, [](const auto& core) { return !core || core->killed; });
}

// Handles.

TweenCore* TweenRef::Core() const {
    return owner_ ? owner_->Find(id_) : nullptr;
}

bool TweenRef::IsActive() const {
    const auto* core = Core();
    return core && !core->killed && !core->completed;
}

// A child has no pause of its own; the outermost sequence decides.
bool TweenRef::IsPlaying() const {
    return IsActive() && !Core()->Root().paused;
}

// Leaves out the delay but spans all passes; 0 once the tween is gone.
float TweenRef::Elapsed() const {
    const auto* core = Core();
    return core ? static_cast<float>(std::max(0.0, core->position - core->delay)) : 0.0f;
}

// The length of one pass, without delay or loops.
float TweenRef::Duration() const {
    const auto* core = Core();
    return core ? static_cast<float>(core->duration) : 0.0f;
}

void TweenRef::Kill(bool complete) {
    auto* core = Core();
    if (!core)
        return;
    // The sequence owns this core and still steps it, so it can't be removed alone.
    if (core->parent) {
        goodies::Log::Warning("[Tween.Kill] Tween {} is inside a sequence; kill the sequence", id_);
        return;
    }
    owner_->KillCore(*core, complete);
}

void TweenRef::KillActive() {
    if (IsActive())
        Kill(false);
}

void TweenRef::Pause() {
    if (auto* core = Core()) {
        if (core->parent)
            goodies::Log::Warning("[Tween.Pause] Tween {} is inside a sequence", id_);
        else
            core->paused = true;
    }
}

void TweenRef::Play() {
    if (auto* core = Core(); core && !core->parent)
        core->paused = false;
}

// A negative `elapsed` waits for the end. The handle is taken by value because the coroutine
// outlives the call, and a paused tween keeps it waiting.
goodies::Sequence TweenRef::WaitUntilEnded(TweenRef tween, float elapsed) {
    while (tween.IsActive() && (elapsed < 0 || tween.Elapsed() < elapsed))
        co_await goodies::NextFrame{};
}

void TweenRef::DoSetEase(Ease ease) {
    if (auto* core = Core(); core && !core->IsSequence())
        core->ease = ease;
}

void TweenRef::DoSetDelay(float seconds) {
    if (auto* core = Core())
        core->delay = detail::SafeSeconds(seconds);
}

void TweenRef::DoSetLoops(int loops, LoopType type) {
    auto* core = Core();
    if (!core)
        return;
    // A sequence's Apply ignores the pass number, so there is nothing to play backwards.
    if (core->IsSequence() && type == LoopType::Yoyo) {
        goodies::Log::Warning("[TweenSequence.SetLoops] Sequences only restart their passes");
        type = LoopType::Restart;
    }
    if (core->parent && loops < 0) {
        goodies::Log::Warning("[Tween.SetLoops] Tween {} is inside a sequence; it plays once", id_);
        loops = 1;
    }
    core->loops = loops;
    core->loopType = type;
}

// An invalid or non-positive speed stops the tween without marking it paused, so EndingCount still
// counts it.
void TweenRef::DoSetSpeed(float speed) {
    if (auto* core = Core())
        core->speed = std::isfinite(speed) && speed > 0 ? speed : 0.0;
}

void TweenRef::DoSetAmbient() {
    if (auto* core = Core())
        core->ambient = true;
}

void TweenRef::DoSetTarget(TweenTarget target) {
    if (auto* core = Core())
        core->target = target;
}

void TweenRef::DoSetCallback(Callback which, std::function<void()> callback) {
    auto* core = Core();
    if (!core)
        return;
    switch (which) {
        case Callback::Start:
            core->onStart = std::move(callback);
            break;
        case Callback::Update:
            core->onUpdate = std::move(callback);
            break;
        case Callback::StepComplete:
            core->onStepComplete = std::move(callback);
            break;
        case Callback::Complete:
            core->onComplete = std::move(callback);
            break;
        case Callback::Kill:
            core->onKill = std::move(callback);
            break;
    }
}

// Sequences.

namespace {

// Gives the sequence if it may still be changed, otherwise null. The position is tested as well,
// since a sequence waiting out its delay has moved without being started.
SequenceCore* Editable(TweenCore* core, const char* operation) {
    if (!core || !core->IsSequence())
        return nullptr;
    if (core->started || core->position > 0) {
        goodies::Log::Warning("[TweenSequence.{}] Sequence {} is already playing", operation,
                              core->id);
        return nullptr;
    }
    return static_cast<SequenceCore*>(core);
}

}  // namespace

TweenSequence& TweenSequence::Append(const TweenRef& tween) {
    if (auto* sequence = Editable(Core(), "Append")) {
        // Only a fresh root may join: one that has moved, or belongs to a sequence already, is
        // refused.
        auto* child = tween.Core();
        if (child && child != sequence && !child->parent && !child->started &&
            child->position <= 0 && !child->killed) {
            auto owned = owner_->TakeRoot(*child);
            owned->parent = sequence;
            // Must come before Add, which would otherwise take on an infinite duration.
            if (owned->loops < 0) {
                goodies::Log::Warning(
                    "[TweenSequence.Append] Tween {} loops forever; it plays once", owned->id);
                owned->loops = 1;
            }
            // Noted before Add extends the sequence. After appending A of 2 seconds and B of 1, a
            // joined tween starts at 2, along with B.
            sequence->lastAppendedAt = sequence->duration;
            sequence->Add({sequence->duration, std::move(owned), {}, false});
        } else {
            goodies::Log::Warning("[TweenSequence.Append] Tween {} can't join sequence {}",
                                  tween.Id(), id_);
        }
    }
    return *this;
}

TweenSequence& TweenSequence::Join(const TweenRef& tween) {
    if (auto* sequence = Editable(Core(), "Join"))
        return Insert(static_cast<float>(sequence->lastAppendedAt), tween);
    return *this;
}

// Leaves `lastAppendedAt` alone, so a later Join still goes by the last Append.
TweenSequence& TweenSequence::Insert(float at, const TweenRef& tween) {
    if (auto* sequence = Editable(Core(), "Insert")) {
        auto* child = tween.Core();
        if (child && child != sequence && !child->parent && !child->started &&
            child->position <= 0 && !child->killed) {
            auto owned = owner_->TakeRoot(*child);
            owned->parent = sequence;
            if (owned->loops < 0)
                owned->loops = 1;
            sequence->Add({detail::SafeSeconds(at), std::move(owned), {}, false});
        } else {
            goodies::Log::Warning("[TweenSequence.Insert] Tween {} can't join sequence {}",
                                  tween.Id(), id_);
        }
    }
    return *this;
}

// Adds no entry, just length, so what is appended next starts after the gap.
TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (auto* sequence = Editable(Core(), "AppendInterval"))
        sequence->duration += detail::SafeSeconds(seconds);
    return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
    if (auto* sequence = Editable(Core(), "PrependInterval"))
        sequence->Shift(detail::SafeSeconds(seconds));
    return *this;
}

// Sits at the current end. A tween appended afterwards has the same start time but a later place,
// so the callback runs first.
TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    if (auto* sequence = Editable(Core(), "AppendCallback"))
        sequence->Add({sequence->duration, nullptr, std::move(callback), false});
    return *this;
}

// A time past the end lengthens the sequence up to it.
TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> callback) {
    if (auto* sequence = Editable(Core(), "InsertCallback"))
        sequence->Add({detail::SafeSeconds(at), nullptr, std::move(callback), false});
    return *this;
}

}  // namespace marchbrute::engine
