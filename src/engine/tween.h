#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/easing.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"

namespace marchbrute::engine {

// What a tween animates on behalf of: an opaque identity (usually the node or view that owns
// the property), so that everything animating an object can be killed when it goes away.
using TweenTarget = const void*;

// A property seen through a getter and a setter, so that one tween type serves node positions,
// canvas-group opacities, colours of images and plain fields alike.
template <typename T>
struct TweenProperty {
    std::function<T()> get;
    std::function<void(T)> set;
};

// Ready-made properties: a plain field, and one component of another property.
namespace TweenProperties {
template <typename T>
TweenProperty<T> Of(T* field) {
    return {[field] { return *field; }, [field](T value) { *field = value; }};
}
TweenProperty<float> X(TweenProperty<goodies::Vector2> vector);
TweenProperty<float> Y(TweenProperty<goodies::Vector2> vector);
TweenProperty<float> Alpha(TweenProperty<Color> color);
}  // namespace TweenProperties

// Arithmetic on the value types a tween can animate.
template <typename T>
struct TweenValue;

template <>
struct TweenValue<float> {
    static float Add(float a, float b) { return a + b; }
    static float Sub(float a, float b) { return a - b; }
    static float Mul(float a, float k) { return a * k; }
};

template <>
struct TweenValue<goodies::Vector2> {
    using V = goodies::Vector2;
    static V Add(V a, V b) { return {a.x + b.x, a.y + b.y}; }
    static V Sub(V a, V b) { return {a.x - b.x, a.y - b.y}; }
    static V Mul(V a, float k) { return {a.x * k, a.y * k}; }
};

template <>
struct TweenValue<Color> {
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Mul(Color a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
};

// How a looping tween starts each new pass: from the beginning again, or backwards.
enum class LoopType { Restart, Yoyo };

class Tweens;
class TweenSequence;

namespace detail {
class TweenCore;

// The part of a tween that knows its property. Start captures the value the tween starts
// from (when it first leaves its delay); Apply sets the property for an eased progress
// (0 at the start, 1 at the end; overshooting curves go beyond).
class TweenDriver {
  public:
    virtual ~TweenDriver() = default;
    virtual void Start() {}
    virtual void Apply(float progress) = 0;
};

// The number of alternating lobes of a punch, and its offset at linear progress p: a decaying
// oscillation that starts and ends at rest. Elasticity scales the lobes that swing back past
// the rest value (0: never past it; 1: as far back as forward).
int PunchLobes(int vibrato, float duration);
float PunchShape(float p, int lobes, float elasticity);
}  // namespace detail

// The operations every tween handle offers. A handle is a cheap copyable reference by id:
// once its tween has completed or been killed, every operation on it does nothing and it
// reports inactive, so views may keep handles to tweens that ended long ago. A handle must
// not outlive its manager.
class TweenRef {
  public:
    TweenRef() = default;

    // Running, waiting for its delay or paused; false once completed or killed.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Seconds played since the delay ended (loops included).
    float Elapsed() const;
    // One pass, without delay or loops.
    float Duration() const;

    // Ends the tween. With complete, it first jumps to its end (an endless loop to the end of
    // its current pass) and its completion callbacks run.
    void Kill(bool complete = false);
    // Stops the tween where it is if it is still running; nothing otherwise.
    void KillActive();
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    // For timed sequences (`co_await tween.WaitForCompletion()`): nested sequences that go on
    // once the tween has completed or been killed, or has played the given seconds (or ended).
    // They look once per frame, waiting a frame at a time, so a manual driver steps through
    // the tween frame by frame instead of jumping past it.
    goodies::Sequence WaitForCompletion() const { return WaitUntilEnded(*this, -1); }
    goodies::Sequence WaitForElapsed(float seconds) const { return WaitUntilEnded(*this, seconds); }

    std::uint64_t Id() const { return id_; }
    explicit operator bool() const { return IsActive(); }

  protected:
    friend class Tweens;
    friend class TweenSequence;
    TweenRef(Tweens* owner, std::uint64_t id) : owner_(owner), id_(id) {}
    detail::TweenCore* Core() const;
    static goodies::Sequence WaitUntilEnded(TweenRef tween, float elapsed);

    void DoSetEase(Ease ease);
    void DoSetDelay(float seconds);
    void DoSetLoops(int loops, LoopType type);
    void DoSetSpeed(float speed);
    void DoSetAmbient();
    void DoSetTarget(TweenTarget target);
    enum class Callback { Start, Update, StepComplete, Complete, Kill };
    void DoSetCallback(Callback which, std::function<void()> callback);

    Tweens* owner_ = nullptr;
    std::uint64_t id_ = 0;
};

// The chainable settings, returning the handle's own type. Settings are meant to be made
// before the tween's first update; a tween appended to a sequence keeps the timing it had
// when it was appended.
template <typename Self>
class TweenSettings : public TweenRef {
  public:
    using TweenRef::TweenRef;
    Self& SetEase(Ease ease) { return DoSetEase(ease), self(); }
    Self& SetDelay(float seconds) { return DoSetDelay(seconds), self(); }
    // loops < 0 loops forever; a sequence always restarts its passes.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return DoSetLoops(loops, type), self();
    }
    // The tween's own playback speed, on top of the manager's time scale; may change while
    // it plays.
    Self& SetSpeed(float speed) { return DoSetSpeed(speed), self(); }
    // Part of an ambient animation that goes on pass after pass (a flickering light whose
    // passes chain one tween to the next), drawn at the frame loop's ambient pace as an
    // endless loop is.
    Self& SetAmbient() { return DoSetAmbient(), self(); }
    Self& SetTarget(TweenTarget target) { return DoSetTarget(target), self(); }
    Self& OnStart(std::function<void()> f) { return DoSetCallback(Callback::Start, f), self(); }
    Self& OnUpdate(std::function<void()> f) { return DoSetCallback(Callback::Update, f), self(); }
    // After each pass of a looping tween, and after the last.
    Self& OnStepComplete(std::function<void()> f) {
        return DoSetCallback(Callback::StepComplete, f), self();
    }
    Self& OnComplete(std::function<void()> f) {
        return DoSetCallback(Callback::Complete, f), self();
    }
    // When the tween ends for whatever reason: completed, killed, or its sequence killed.
    Self& OnKill(std::function<void()> f) { return DoSetCallback(Callback::Kill, f), self(); }

  private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSettings<Tween> {
  public:
    Tween() = default;

  private:
    friend class Tweens;
    friend class TweenSequence;
    Tween(Tweens* owner, std::uint64_t id) : TweenSettings(owner, id) {}
};

// A timeline of tweens, intervals and callbacks that plays as one tween. Append puts a tween
// after everything so far, Join alongside the last appended one, Insert at a time. A tween
// given to a sequence leaves the manager's own list: the sequence drives it, and killing,
// pausing or completing it alone is refused. Tweens on the timeline capture their start values
// when the timeline reaches them. A sequence plays forward: looping restarts it, rewinding
// its tweens to their start values.
class TweenSequence : public TweenSettings<TweenSequence> {
  public:
    TweenSequence() = default;

    TweenSequence& Append(const TweenRef& tween);
    TweenSequence& Join(const TweenRef& tween);
    TweenSequence& Insert(float at, const TweenRef& tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& PrependInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float at, std::function<void()> callback);

    operator Tween() const { return Tween(owner_, id_); }

  private:
    friend class Tweens;
    TweenSequence(Tweens* owner, std::uint64_t id) : TweenSettings(owner, id) {}
};

// The tween manager. Update advances every tween by the frame time times the time scale (the
// animation-speed setting); tweens created during an update start with the next one. The
// convenience forms below all animate a property: Move and Scale a 2D vector, Fade an alpha,
// Tint a whole colour, Punch shakes a value and returns it to rest, Jump moves along arcs.
// Tweens that are not given an ease use the default ease (Punch is linear).
class Tweens {
  public:
    Tweens();
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    void Update(double deltaSeconds);

    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    float TimeScale() const { return timeScale_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease DefaultEase() const { return defaultEase_; }

    // From the property's value when the tween starts to end.
    template <typename T>
    Tween To(TweenTarget target, TweenProperty<T> property, T end, float duration);
    // Adds delta over the duration to whatever the property holds, so that several of these
    // (and an absolute tween) on the same property add up.
    template <typename T>
    Tween By(TweenTarget target, TweenProperty<T> property, T delta, float duration);

    Tween Move(TweenTarget target, TweenProperty<goodies::Vector2> position, goodies::Vector2 end,
               float duration) {
        return To(target, std::move(position), end, duration);
    }
    Tween Scale(TweenTarget target, TweenProperty<goodies::Vector2> scale, goodies::Vector2 end,
                float duration) {
        return To(target, std::move(scale), end, duration);
    }
    Tween Scale(TweenTarget target, TweenProperty<goodies::Vector2> scale, float end,
                float duration) {
        return To(target, std::move(scale), goodies::Vector2{end, end}, duration);
    }
    Tween Fade(TweenTarget target, TweenProperty<float> alpha, float end, float duration) {
        return To(target, std::move(alpha), end, duration);
    }
    Tween Fade(TweenTarget target, TweenProperty<Color> color, float endAlpha, float duration) {
        return To(target, TweenProperties::Alpha(std::move(color)), endAlpha, duration);
    }
    Tween Tint(TweenTarget target, TweenProperty<Color> color, Color end, float duration) {
        return To(target, std::move(color), end, duration);
    }
    // Vibrato: oscillations per second of the punch; elasticity in [0, 1] as in PunchShape.
    template <typename T>
    Tween Punch(TweenTarget target, TweenProperty<T> property, T punch, float duration,
                int vibrato = 10, float elasticity = 1);
    // Moves to end while jumping `jumps` times, each arc `height` high along `up` (+y in the
    // toolkit's y-up reference space unless told otherwise).
    Tween Jump(TweenTarget target, TweenProperty<goodies::Vector2> position, goodies::Vector2 end,
               float height, int jumps, float duration, goodies::Vector2 up = {0, 1});
    // Runs the callback after the delay (game time, scaled like every tween).
    Tween DelayedCall(float delay, std::function<void()> callback, TweenTarget target = nullptr);
    TweenSequence CreateSequence(TweenTarget target = nullptr);

    // Kills every tween (and sequence) started on the target; returns how many. Tweens inside
    // a sequence go with their sequence.
    int KillTweensOf(TweenTarget target, bool complete = false);
    int KillAll(bool complete = false);
    // Whether a tween or sequence started on the target still runs (one that has just
    // completed, inside its own completion callback, no longer does).
    bool IsTweening(TweenTarget target) const;
    // Tweens and sequences the manager drives itself (not counting those inside sequences).
    std::size_t ActiveCount() const;
    // Of those, the ones that play and will end: not paused, not ambient. Endless loops and
    // tweens set ambient are ambient animation; their changes are made inside an AmbientScope.
    std::size_t EndingCount() const;

    // Builds a tween from a driver (for new kinds of tweens).
    Tween Create(TweenTarget target, std::unique_ptr<detail::TweenDriver> driver, float duration);

  private:
    friend class TweenRef;
    friend class TweenSequence;
    friend class detail::TweenCore;

    detail::TweenCore* Find(std::uint64_t id) const;
    std::uint64_t Register(std::unique_ptr<detail::TweenCore> core);
    void Forget(detail::TweenCore& core);
    void Finish(detail::TweenCore& core);
    std::unique_ptr<detail::TweenCore> TakeRoot(detail::TweenCore& core);
    void KillCore(detail::TweenCore& core, bool complete);
    void Compact();

    struct Busy;
    std::vector<std::unique_ptr<detail::TweenCore>> roots_;
    std::unordered_map<std::uint64_t, detail::TweenCore*> index_;
    std::uint64_t nextId_ = 0;
    int busy_ = 0;
    bool needsCompaction_ = false;
    float timeScale_ = 1;
    Ease defaultEase_ = Ease::OutQuad;
};

namespace detail {

template <typename T>
class ValueDriver final : public TweenDriver {
  public:
    ValueDriver(TweenProperty<T> property, T end) : property_(std::move(property)), end_(end) {}
    void Start() override { start_ = property_.get(); }
    void Apply(float p) override {
        using V = TweenValue<T>;
        property_.set(V::Add(start_, V::Mul(V::Sub(end_, start_), p)));
    }

  private:
    TweenProperty<T> property_;
    T start_{};
    T end_;
};

template <typename T>
class BlendDriver final : public TweenDriver {
  public:
    BlendDriver(TweenProperty<T> property, T delta)
        : property_(std::move(property)), delta_(delta) {}
    void Apply(float p) override {
        using V = TweenValue<T>;
        property_.set(V::Add(property_.get(), V::Mul(delta_, p - applied_)));
        applied_ = p;
    }

  private:
    TweenProperty<T> property_;
    T delta_;
    float applied_ = 0;
};

template <typename T>
class PunchDriver final : public TweenDriver {
  public:
    PunchDriver(TweenProperty<T> property, T punch, int lobes, float elasticity)
        : property_(std::move(property)), punch_(punch), lobes_(lobes), elasticity_(elasticity) {}
    void Start() override { rest_ = property_.get(); }
    void Apply(float p) override {
        using V = TweenValue<T>;
        property_.set(V::Add(rest_, V::Mul(punch_, PunchShape(p, lobes_, elasticity_))));
    }

  private:
    TweenProperty<T> property_;
    T punch_;
    int lobes_;
    float elasticity_;
    T rest_{};
};

}  // namespace detail

template <typename T>
Tween Tweens::To(TweenTarget target, TweenProperty<T> property, T end, float duration) {
    return Create(target, std::make_unique<detail::ValueDriver<T>>(std::move(property), end),
                  duration);
}

template <typename T>
Tween Tweens::By(TweenTarget target, TweenProperty<T> property, T delta, float duration) {
    return Create(target, std::make_unique<detail::BlendDriver<T>>(std::move(property), delta),
                  duration);
}

template <typename T>
Tween Tweens::Punch(TweenTarget target, TweenProperty<T> property, T punch, float duration,
                    int vibrato, float elasticity) {
    auto tween = Create(target,
                        std::make_unique<detail::PunchDriver<T>>(
                            std::move(property), punch, detail::PunchLobes(vibrato, duration),
                            elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity)),
                        duration);
    tween.SetEase(Ease::Linear);
    return tween;
}

}  // namespace marchbrute::engine
