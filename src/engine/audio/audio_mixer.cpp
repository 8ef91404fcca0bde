/*
 * Turns audio events into 16-bit samples and mixes their playing instances into a stereo float
 * stream. A sound becomes one mono buffer; music becomes tracks of timed notes that share buffers
 * and repeat over a common loop length. Start, Stop and the setters change the state of instances,
 * buses and parameters, and Render then reads that state block by block and adds up instances and
 * the short tails left by cuts. Instances and tails point at renders they do not own, so a render
 * has to stay alive until IsSounding is false and Detach has dropped the remaining pointers.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <utility>

namespace marchbrute::engine {

namespace {

// Parameters, bus gains and track gains are worked out once per block of at most this many frames
// and ramped inside it, so the size sets how finely a change is followed: about 5.3 ms at 48000
// Hz.
constexpr int kBlockFrames = 256;
constexpr float kFullScale = 32767.0f;

// Clamping first keeps the result within -32767..32767, so a peak above 1 cannot wrap round. For
// example 0.5 gives 16383.5, rounded to 16384, and 1.7 gives 32767.
std::int16_t Quantise(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * kFullScale));
}

// How long the remains of a cut instance take to fade out: about 288 frames at 48000 Hz.
constexpr float kTailSeconds = 0.006f;

// An instance id holds its slot in the low 32 bits and the slot's generation in the high 32, so
// slot 3 in generation 2 is 0x0000000200000003.
std::uint32_t SlotOf(AudioMixer::InstanceId id) {
    return static_cast<std::uint32_t>(id & 0xffffffffu);
}
std::uint32_t GenerationOf(AudioMixer::InstanceId id) {
    return static_cast<std::uint32_t>(id >> 32);
}

// A limiter that leaves everything below 0.9 untouched and bends louder peaks under 1.
float SoftClip(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= 0.9f)
        return x;
    // The tanh starts with slope 1, so the bent part joins the straight part without a corner. An
    // input of 1.0 comes out as 0.9 + 0.1 * tanh(1), about 0.976.
    const float bent = 0.9f + 0.1f * std::tanh((magnitude - 0.9f) / 0.1f);
    return x < 0 ? -bent : bent;
}

}  // namespace

// Divides by the same scale Quantise multiplies by. Prepare leaves samples empty for music, whose
// sound sits in the track buffers, so music gives an empty result here.
std::vector<float> RenderedEvent::CueSamples() const {
    std::vector<float> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [](std::int16_t v) { return static_cast<float>(v) / kFullScale; });
    return out;
}

// Counts the note buffers beside the sound's own samples. A buffer that has not been made yet is
// empty and adds nothing, so the figure for a streamed piece grows as its notes arrive.
std::size_t RenderedEvent::SampleBytes() const {
    std::size_t bytes = samples.size();
    for (const auto& track : tracks)
        for (const auto& buffer : track.buffers)
            bytes += buffer.size();
    return bytes * sizeof(std::int16_t);
}

// Renders a sound completely, but for music only lays out the tracks: when each note strikes and
// which source it plays, with the buffers left empty for RenderNote's results. A sound wins when
// the event has both, and an event with neither gives an empty render.
RenderedEvent RenderedEvent::Prepare(const AudioEventDescription& event, int sampleRate,
                                     std::uint32_t seed) {
    RenderedEvent rendered;
    if (event.sound) {
        const std::vector<float> samples = Synth::Render(*event.sound, sampleRate, seed);
        rendered.samples.resize(samples.size());
        std::transform(samples.begin(), samples.end(), rendered.samples.begin(), Quantise);
        rendered.loop = event.sound->loop;
        return rendered;
    }
    if (!event.music)
        return rendered;
    const auto& music = *event.music;
    const double stepSamples = music.StepSeconds() * sampleRate;
    // One pass in samples, at least 1 because positions are taken modulo it. Rounding comes after
    // the multiplication, so errors do not add up: 16 steps of 5512.5 samples make 88200, where
    // steps rounded to 5513 would make 88208.
    rendered.loopSamples = std::max<std::int64_t>(1, std::llround(music.steps * stepSamples));
    rendered.glide = music.glide;
    // Tells the mixer to check for missing note buffers before it plays a block.
    rendered.streamed = true;
    std::uint32_t noteSeed = seed;
    for (const auto& track : music.tracks) {
        Track out;
        out.instrument = track.instrument;
        out.mix = track.mix;
        out.gain = track.gain;
        // Equal-power panning: left squared plus right squared stays 2. Pan 0 gives 1 on both
        // sides, and pan -1 gives about 1.414 on the left and 0 on the right.
        const double angle = (track.pan + 1) * std::numbers::pi / 4;
        out.left = static_cast<float>(std::cos(angle) * std::numbers::sqrt2);
        out.right = static_cast<float>(std::sin(angle) * std::numbers::sqrt2);
        // Notes of the same frequency and step count share one buffer. Velocity is not part of the
        // key, because Mix applies it while adding the note.
        std::map<std::pair<float, int>, int> buffers;
        // Whole patterns only: 64 steps with a 24-step pattern give 2 repeats. The max keeps a
        // pattern length of zero from dividing by zero.
        const int repeats = music.steps / std::max(1, track.patternSteps);
        for (int repeat = 0; repeat < repeats; ++repeat) {
            for (const auto& note : track.notes) {
                const auto key = std::make_pair(note.frequency, note.steps);
                auto found = buffers.find(key);
                if (found == buffers.end()) {
                    NoteSource source;
                    source.frequency = note.frequency;
                    source.gate = static_cast<float>(note.steps * music.StepSeconds());
                    // Seeds count on through the tracks in the order in which new notes appear, so
                    // the same event and seed hand out the same note seeds again.
                    source.seed = ++noteSeed;
                    // Worked out before rendering, so that UntilNeeded and HasNotes can tell when
                    // a missing note would sound. The cap matches the cut in RenderNote: Mix reads
                    // a note less than one loop after its strike, so anything longer would go
                    // unheard.
                    source.length = std::min(
                        rendered.loopSamples,
                        static_cast<std::int64_t>(Synth::RenderedLength(
                            Synth::ForNote(track.instrument, source.frequency, source.gate),
                            sampleRate)));
                    out.sources.push_back(source);
                    found = buffers.emplace(key, static_cast<int>(out.sources.size() - 1)).first;
                }
                const int step = note.step + repeat * track.patternSteps;
                // The start is rounded from the step's place in the whole piece, not added up from
                // rounded steps, so late notes do not drift.
                out.notes.push_back(
                    {std::llround(step * stepSamples), found->second, note.velocity});
            }
        }
        // Both run parallel to sources: buffers[b] takes the samples of sources[b], and made[b]
        // tells whether they are there.
        out.buffers.resize(out.sources.size());
        out.made.resize(out.sources.size());
        rendered.tracks.push_back(std::move(out));
    }
    return rendered;
}

// Works from its arguments alone and returns the samples for Track::Give to take. The result is
// empty for a note that quantises to silence, which is why the made flag, not the buffer's size,
// tells a finished note from a missing one.
std::vector<std::int16_t> RenderedEvent::RenderNote(const SoundRecipe& instrument,
                                                    const NoteSource& source,
                                                    std::int64_t loopSamples, int sampleRate) {
    auto samples = Synth::Render(Synth::ForNote(instrument, source.frequency, source.gate),
                                 sampleRate, source.seed);
    if (static_cast<std::int64_t>(samples.size()) > loopSamples)
        samples.resize(static_cast<std::size_t>(loopSamples));
    // A struck note is silent long before its gate closes: keep what sounds.
    std::size_t sounding = samples.size();
    // The test uses the quantised value, so samples under half a step count as silence. Trimming
    // just the end keeps the offsets from the strike unchanged.
    while (sounding > 0 && Quantise(samples[sounding - 1]) == 0)
        --sounding;
    std::vector<std::int16_t> quantised(sounding);
    std::transform(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(sounding),
                   quantised.begin(), Quantise);
    return quantised;
}

// Prepares the event and makes all its note buffers at once. Clearing streamed afterwards lets the
// mixer skip its check for missing notes.
RenderedEvent RenderedEvent::Render(const AudioEventDescription& event, int sampleRate,
                                    std::uint32_t seed) {
    RenderedEvent rendered = Prepare(event, sampleRate, seed);
    for (auto& track : rendered.tracks)
        for (std::size_t b = 0; b < track.sources.size(); ++b)
            track.Give(b, RenderNote(track.instrument, track.sources[b], rendered.loopSamples,
                                     sampleRate));
    rendered.streamed = false;
    return rendered;
}

namespace {
// A finished render with the inputs it was made from. The event is held as a copy, so a lookup can
// compare the whole description.
struct SharedRender {
    AudioEventDescription event;
    int sampleRate = 0;
    std::uint32_t seed = 0;
    std::shared_ptr<const RenderedEvent> rendered;
};
// Guards sharedRenders, which both Shared and SharedCount read.
std::mutex sharedMutex;
// Entries are added and never removed, so a shared render lives on after its callers let go of it.
std::vector<SharedRender> sharedRenders;
}  // namespace

std::shared_ptr<const RenderedEvent> RenderedEvent::Shared(const AudioEventDescription& event,
                                                           int sampleRate, std::uint32_t seed) {
    std::lock_guard lock(sharedMutex);
    // The cheap comparisons come first and the full one last. The id alone is not enough: a
    // changed description under the same id has to be rendered anew.
    for (const SharedRender& shared : sharedRenders)
        if (shared.event.id == event.id && shared.sampleRate == sampleRate && shared.seed == seed &&
            shared.event == event)
            return shared.rendered;
    // Rendered under the lock: two callers asking for the same event render it once.
    auto rendered = std::make_shared<const RenderedEvent>(Render(event, sampleRate, seed));
    sharedRenders.push_back({event, sampleRate, seed, rendered});
    return rendered;
}

std::size_t RenderedEvent::SharedCount() {
    std::lock_guard lock(sharedMutex);
    return sharedRenders.size();
}

// Lowers until[b] to the number of samples from position until buffer b is next read, or 0 if it
// is being read now. Values are only ever lowered, so the caller fills until with large ones
// first, one per buffer, and can then call this for several positions to find the soonest need.
void RenderedEvent::UntilNeeded(const Track& track, std::int64_t position,
                                std::vector<std::int64_t>& until) const {
    const std::int64_t loop = loopSamples;
    const std::int64_t within = position % loop;
    for (const auto& note : track.notes) {
        const auto b = static_cast<std::size_t>(note.buffer);
        const auto& buffer = track.buffers[b];
        const std::int64_t length =
            track.made[b] ? static_cast<std::int64_t>(buffer.size()) : track.sources[b].length;
        // Samples since the latest strike, wrapped into 0..loop-1. The second modulo is needed
        // because a C++ remainder can be negative: with a loop of 1000, 100 into the pass and a
        // start of 900, -800 becomes 200.
        const std::int64_t since = ((within - note.start) % loop + loop) % loop;
        // A strike from before position 0 does not count. In the example above, at position 100
        // the strike would lie at -100, so the note is next needed in 1000 - 200 = 800 samples.
        const bool sounding = since < length && position - since >= 0;
        const std::int64_t next = sounding ? 0 : (since == 0 ? 0 : loop - since);
        until[b] = std::min(until[b], next);
    }
}

// Sets up the changeable state beside the project's description, in the same order, so a bus, VCA
// or parameter index means the same in both. The project lists buses per VCA; this turns it round
// into VCAs per bus, which is what ChainGain needs as it climbs.
AudioMixer::AudioMixer(const AudioProject& project, int sampleRate)
    : project_(project), sampleRate_(sampleRate) {
    for (const auto& bus : project.buses)
        buses_.push_back({bus.parent, 1.0f, {}});
    vcas_.assign(project.vcas.size(), 1.0f);
    for (std::size_t v = 0; v < project.vcas.size(); ++v)
        for (int bus : project.vcas[v].buses)
            buses_[static_cast<std::size_t>(bus)].vcas.push_back(static_cast<int>(v));
    for (const auto& parameter : project.parameters)
        parameters_.push_back({parameter.initial, parameter.initial, parameter.min, parameter.max,
                               parameter.seekSpeed});
    busGains_.assign(buses_.size(), 1.0f);
}

// Gives null for a slot that does not exist, is free or has been taken again since, so calls made
// with an old id do nothing.
AudioMixer::Instance* AudioMixer::Find(InstanceId id) {
    const auto slot = SlotOf(id);
    if (slot >= instances_.size())
        return nullptr;
    auto& instance = instances_[slot];
    return instance.used && instance.generation == GenerationOf(id) ? &instance : nullptr;
}

const AudioMixer::Instance* AudioMixer::Find(InstanceId id) const {
    return const_cast<AudioMixer*>(this)->Find(id);
}

// Reuses the first free slot and adds one only when all are taken. The render may be null and come
// later through Attach.
AudioMixer::InstanceId AudioMixer::Create(int eventIndex, const RenderedEvent* rendered) {
    std::size_t slot = 0;
    while (slot < instances_.size() && instances_[slot].used)
        ++slot;
    if (slot == instances_.size())
        instances_.emplace_back();
    auto& instance = instances_[slot];
    // Read before the reset and put back one higher, so that ids from the slot's earlier use no
    // longer match.
    const auto generation = instance.generation + 1;
    instance = Instance{};
    instance.generation = generation;
    instance.used = true;
    instance.event = eventIndex;
    instance.rendered = rendered;
    return (static_cast<InstanceId>(generation) << 32) | slot;
}

// Gives its sound to an instance that was created without one; an instance that already has a
// render keeps it. The track gains begin at their targets, so the music does not glide up from
// silence.
void AudioMixer::Attach(InstanceId id, const RenderedEvent* rendered) {
    auto* instance = Find(id);
    if (!instance || instance->rendered || !rendered)
        return;
    instance->rendered = rendered;
    instance->trackGains.clear();
    for (const auto& track : rendered->tracks)
        instance->trackGains.push_back(TrackTarget(track));
}

bool AudioMixer::IsSounding(const RenderedEvent* rendered) const {
    for (const auto& instance : instances_)
        if (instance.used && instance.rendered == rendered &&
            instance.state != AudioPlaybackState::Stopped)
            return true;
    // Tails count as well, because they go on reading the samples after their instance has
    // stopped, jumped or been freed.
    return std::any_of(tails_.begin(), tails_.end(),
                       [rendered](const Tail& tail) { return tail.rendered == rendered; });
}

// A playing instance that loses its render waits in place until Attach gives it another. Tails
// keep their pointer, so detaching alone does not make it possible to destroy the render:
// IsSounding has to be false too.
void AudioMixer::Detach(const RenderedEvent* rendered) {
    for (auto& instance : instances_)
        if (instance.rendered == rendered) {
            instance.rendered = nullptr;
            instance.trackGains.clear();
        }
}

// The generation stays in the slot so that Create can count on from it.
void AudioMixer::Free(Instance& instance) {
    instance.used = false;
    instance.rendered = nullptr;
    instance.trackGains.clear();
}

void AudioMixer::CutToTail(Instance& instance) {
    if (instance.state == AudioPlaybackState::Stopped || !instance.rendered)
        return;
    // The tail takes over at the loudness last reached and copies the position and track gains, so
    // the instance can restart elsewhere while the old sound fades. A silent instance leaves no
    // tail, and no more than 32 are kept at once.
    const float gain = instance.gain * instance.fade;
    if (gain > 0 && tails_.size() < 32)
        tails_.push_back({instance.rendered, instance.position, gain,
                          static_cast<int>(kTailSeconds * sampleRate_), instance.trackGains});
    instance.state = AudioPlaybackState::Stopped;
}

// The track's own gain times the value of each curve at its parameter's present value: a gain of
// 0.8 with curves at 0.5 and 0.25 gives 0.1. A product below zero counts as silence.
float AudioMixer::TrackTarget(const RenderedEvent::Track& track) const {
    float gain = track.gain;
    for (const auto& curve : track.mix)
        gain *= curve.Evaluate(parameters_[static_cast<std::size_t>(curve.parameter)].value);
    return std::max(0.0f, gain);
}

void AudioMixer::Start(InstanceId id) {
    auto* instance = Find(id);
    if (!instance)
        return;
    CutToTail(*instance);
    const auto& event = project_.events[static_cast<std::size_t>(instance->event)];
    // Make room: the oldest playing instance of the same event gives way.
    for (;;) {
        int playing = 0;
        Instance* oldest = nullptr;
        for (auto& other : instances_) {
            if (!other.used || &other == instance || other.event != instance->event ||
                other.state == AudioPlaybackState::Stopped)
                continue;
            ++playing;
            if (!oldest || other.serial < oldest->serial)
                oldest = &other;
        }
        // The instance being started is not in the count, so a limit of 2 leaves room for one
        // other beside it. The test of oldest ends the search when nothing else plays, which lets
        // an event with a limit of 0 start too.
        if (playing < event.maxInstances || !oldest)
            break;
        CutToTail(*oldest);
        if (oldest->released)
            Free(*oldest);
    }
    instance->state = AudioPlaybackState::Playing;
    instance->position = 0;
    instance->fade = 1;
    instance->fadeStep = 0;
    // Age goes by the latest Start, not by Create, so restarting an instance makes it the
    // youngest.
    instance->serial = ++serial_;
    // Starting at the full target keeps the attack from being ramped in. ChainGain is asked
    // directly, since busGains_ is refreshed only in Render and may be behind.
    instance->gain = instance->volume * event.volume * ChainGain(event.bus);
    instance->trackGains.clear();
    if (instance->rendered)
        for (const auto& track : instance->rendered->tracks)
            instance->trackGains.push_back(TrackTarget(track));
}

void AudioMixer::Stop(InstanceId id, bool allowFadeOut) {
    auto* instance = Find(id);
    if (!instance || instance->state == AudioPlaybackState::Stopped)
        return;
    const auto& event = project_.events[static_cast<std::size_t>(instance->event)];
    if (allowFadeOut && event.fadeOut > 0) {
        // The share of full level lost per frame: a fade of 0.5 s at 48000 Hz gives 1/24000, so a
        // block of 256 frames takes off about 0.011.
        const float step = 1.0f / (event.fadeOut * static_cast<float>(sampleRate_));
        instance->fadeStep = instance->state == AudioPlaybackState::Stopping
                                 ? std::max(instance->fadeStep, step)
                                 : step;
        instance->state = AudioPlaybackState::Stopping;
        return;
    }
    CutToTail(*instance);
    if (instance->released)
        Free(*instance);
}

// Gives up the instance without stopping it. One that is still playing goes on, its id keeps
// working, and its slot is freed when it ends.
void AudioMixer::Release(InstanceId id) {
    auto* instance = Find(id);
    if (!instance)
        return;
    instance->released = true;
    if (instance->state == AudioPlaybackState::Stopped)
        Free(*instance);
}

void AudioMixer::SetTimelinePosition(InstanceId id, int milliseconds) {
    auto* instance = Find(id);
    if (!instance)
        return;
    // Widened before multiplying, since 60000 ms times 48000 no longer fits in 32 bits. 1500 ms at
    // that rate is sample 72000.
    auto position = static_cast<std::int64_t>(std::max(0, milliseconds)) * sampleRate_ / 1000;
    if (instance->rendered && instance->state != AudioPlaybackState::Stopped &&
        position != instance->position) {
        // Jumping is a cut: the old place fades out behind the new one.
        const auto state = instance->state;
        CutToTail(*instance);
        // CutToTail marks the instance stopped, so its state is put back and it plays or fades on
        // from the new place.
        instance->state = state;
    }
    instance->position = position;
}

// The position counts on through loops instead of wrapping, so a looping sound or piece reports
// more than its own length after the first pass.
int AudioMixer::TimelinePosition(InstanceId id) const {
    const auto* instance = Find(id);
    return instance ? static_cast<int>(instance->position * 1000 / sampleRate_) : 0;
}

// An id that is no longer valid reads as Stopped, so a released instance that has ended looks the
// same as one that was stopped.
AudioPlaybackState AudioMixer::State(InstanceId id) const {
    const auto* instance = Find(id);
    return instance ? instance->state : AudioPlaybackState::Stopped;
}

// Only stores the value; Render ramps towards it over the next block it mixes, which avoids a jump
// in the sound.
void AudioMixer::SetVolume(InstanceId id, float volume) {
    if (auto* instance = Find(id))
        instance->volume = std::max(0.0f, volume);
}

float AudioMixer::Volume(InstanceId id) const {
    const auto* instance = Find(id);
    return instance ? instance->volume : 0.0f;
}

int AudioMixer::EventOf(InstanceId id) const {
    const auto* instance = Find(id);
    return instance ? instance->event : -1;
}

void AudioMixer::SetBusVolume(int bus, float volume) {
    buses_[static_cast<std::size_t>(bus)].volume = std::max(0.0f, volume);
}

// A bus counts as under itself, so StopBus also reaches events placed directly on the bus. A
// negative parent ends the climb.
bool AudioMixer::IsUnder(int bus, int ancestor) const {
    for (int b = bus; b >= 0; b = buses_[static_cast<std::size_t>(b)].parent)
        if (b == ancestor)
            return true;
    return false;
}

// Multiplies the volumes and VCAs from the bus up to its root: a bus at 0.5 with a VCA at 0.5,
// under a parent at 0.8, gives 0.2.
float AudioMixer::ChainGain(int bus) const {
    float gain = 1;
    for (int b = bus; b >= 0; b = buses_[static_cast<std::size_t>(b)].parent) {
        gain *= buses_[static_cast<std::size_t>(b)].volume;
        for (int vca : buses_[static_cast<std::size_t>(b)].vcas)
            gain *= vcas_[static_cast<std::size_t>(vca)];
    }
    return gain;
}

void AudioMixer::StopBus(int bus, bool allowFadeOut) {
    for (std::size_t slot = 0; slot < instances_.size(); ++slot) {
        auto& instance = instances_[slot];
        if (!instance.used || instance.state == AudioPlaybackState::Stopped)
            continue;
        const int eventBus = project_.events[static_cast<std::size_t>(instance.event)].bus;
        // Stop takes an id, so it is rebuilt from the slot and its generation in the layout Create
        // uses.
        if (IsUnder(eventBus, bus))
            Stop((static_cast<InstanceId>(instance.generation) << 32) | slot, allowFadeOut);
    }
}

void AudioMixer::SetVcaVolume(int vca, float volume) {
    vcas_[static_cast<std::size_t>(vca)] = std::max(0.0f, volume);
}

// With a seek speed above zero, only the target moves here and Render walks the value after it;
// otherwise the value jumps. Both stay within the parameter's range.
void AudioMixer::SetParameter(int parameter, float value, bool immediate) {
    auto& state = parameters_[static_cast<std::size_t>(parameter)];
    state.target = std::clamp(value, state.min, state.max);
    if (immediate || state.seekSpeed <= 0)
        state.value = state.target;
}

float AudioMixer::Parameter(int parameter) const {
    return parameters_[static_cast<std::size_t>(parameter)].value;
}

// Includes instances that are fading out or waiting for their sound, but not tails.
int AudioMixer::PlayingCount() const {
    return static_cast<int>(std::count_if(instances_.begin(), instances_.end(), [](const auto& i) {
        return i.used && i.state != AudioPlaybackState::Stopped;
    }));
}

// Looks at the curves all the way from the parameter's value to its target, so a track that a
// moving parameter is about to bring in counts before it can be heard.
bool AudioMixer::MayBeHeard(const RenderedEvent::Track& track) const {
    float gain = track.gain;
    for (const auto& curve : track.mix) {
        const auto& parameter = parameters_[static_cast<std::size_t>(curve.parameter)];
        gain *= curve.Highest(parameter.value, parameter.target);
    }
    return gain > 0;
}

// Lists the places where this render is being read, one per instance or tail, with the tracks that
// matter there. An instance's track counts while it still has gain or may get some, so its notes
// can be made ahead of time.
std::vector<AudioMixer::Sounding> AudioMixer::SoundingAt(const RenderedEvent* rendered) const {
    std::vector<Sounding> sounding;
    for (const auto& instance : instances_) {
        if (!instance.used || instance.rendered != rendered ||
            instance.state == AudioPlaybackState::Stopped)
            continue;
        Sounding at{instance.position, std::vector<bool>(rendered->tracks.size())};
        for (std::size_t t = 0; t < rendered->tracks.size(); ++t)
            at.tracks[t] = (t < instance.trackGains.size() && instance.trackGains[t] > 0) ||
                           MayBeHeard(rendered->tracks[t]);
        sounding.push_back(std::move(at));
    }
    for (const auto& tail : tails_) {
        if (tail.rendered != rendered)
            continue;
        // Render mixes tails with a glide step of 0, so their track gains stay as they were at the
        // cut and no curve needs asking.
        Sounding at{tail.position, std::vector<bool>(rendered->tracks.size())};
        for (std::size_t t = 0; t < rendered->tracks.size(); ++t)
            at.tracks[t] =
                t < tail.trackGains.size() ? tail.trackGains[t] > 0 : rendered->tracks[t].gain > 0;
        sounding.push_back(std::move(at));
    }
    return sounding;
}

bool AudioMixer::HasNotes(const RenderedEvent& rendered, std::int64_t position, int frames,
                          const std::vector<float>& trackGains) const {
    const std::int64_t loop = rendered.loopSamples;
    const std::int64_t within = position % loop;
    for (std::size_t t = 0; t < rendered.tracks.size(); ++t) {
        const auto& track = rendered.tracks[t];
        if (t < trackGains.size() && (trackGains[t] <= 0 || trackGains[t] < TrackTarget(track)))
            continue;
        for (const auto& note : track.notes) {
            const auto b = static_cast<std::size_t>(note.buffer);
            if (track.made[b])
                continue;
            // The same reckoning as in Mix, so both agree on what a block reads: a strike still
            // sounding, or the next one if it falls inside the block. With a loop of 1000 and
            // since at 800, the next strike is 200 frames away and a block of 256 needs it.
            const std::int64_t since = ((within - note.start) % loop + loop) % loop;
            if ((since < track.sources[b].length && position - since >= 0) ||
                (since > 0 && loop - since < frames))
                return false;
        }
    }
    return true;
}

// Adds to out without clearing it and returns whether anything is left to play afterwards. The
// gain ramps from gainFrom to gainTo. Given trackGains are moved towards their targets and written
// back for the next block; without them the tracks' own gains apply.
bool AudioMixer::Mix(const RenderedEvent& rendered, std::int64_t position, float gainFrom,
                     float gainTo, std::vector<float>* trackGains, float glideStep, float* out,
                     int frames) {
    const float n = static_cast<float>(frames);
    if (!rendered.IsMusic()) {
        const auto size = static_cast<std::int64_t>(rendered.samples.size());
        if (size == 0)
            return false;
        for (int i = 0; i < frames; ++i) {
            std::int64_t p = position + i;
            if (rendered.loop)
                p %= size;
            else if (p >= size)
                return false;
            // Using i + 1 makes the last frame land on gainTo, where the next block begins: over 4
            // frames, 0 to 1 runs 0.25, 0.5, 0.75, 1.
            const float v = rendered.samples[static_cast<std::size_t>(p)] *
                            (gainFrom + (gainTo - gainFrom) * static_cast<float>(i + 1) / n) *
                            (1.0f / kFullScale);
            out[2 * i] += v;
            out[2 * i + 1] += v;
        }
        // Already false when this block plays the last sample, so the instance ends without an
        // extra silent block.
        return rendered.loop || position + frames < size;
    }

    const std::int64_t loop = rendered.loopSamples;
    const std::int64_t within = position % loop;
    for (std::size_t t = 0; t < rendered.tracks.size(); ++t) {
        const auto& track = rendered.tracks[t];
        float from = gainFrom;
        float to = gainTo;
        if (trackGains && t < trackGains->size()) {
            float& current = (*trackGains)[t];
            const float target = TrackTarget(track);
            const float before = current;
            // Moves by at most glideStep and stops at the target. The block then ramps from the
            // old gain to the new one, so the steps are not heard as jumps.
            current = current < target ? std::min(target, current + glideStep)
                                       : std::max(target, current - glideStep);
            from *= before;
            to *= current;
        } else {
            from *= track.gain;
            to *= track.gain;
        }
        // Comes after the glide above, so a track's gain is kept up to date even when its notes
        // are skipped.
        if (from <= 0 && to <= 0)
            continue;
        // Adds count samples of the note, from offset in its buffer, at frame at of the block. The
        // ramp follows the frame in the block, not the sample in the note, so all notes of the
        // track share it.
        auto add = [&](const RenderedEvent::Note& note, std::int64_t offset, int at, int count) {
            const auto& buffer = track.buffers[static_cast<std::size_t>(note.buffer)];
            for (int k = 0; k < count; ++k) {
                const int i = at + k;
                const float amp = (from + (to - from) * static_cast<float>(i + 1) / n) *
                                  note.velocity / kFullScale;
                const float v = buffer[static_cast<std::size_t>(offset + k)] * amp;
                out[2 * i] += v * track.left;
                out[2 * i + 1] += v * track.right;
            }
        };
        for (const auto& note : track.notes) {
            const auto length = static_cast<std::int64_t>(
                track.buffers[static_cast<std::size_t>(note.buffer)].size());
            // The strike that began `since` samples ago (in this pass or the one before), and
            // the next one if it falls inside this block. A strike "before" the piece began
            // never happened.
            const std::int64_t since = ((within - note.start) % loop + loop) % loop;
            // With a length of 300 and since at 200, the last 100 samples go into the start of the
            // block.
            if (since < length && position - since >= 0)
                add(note, since, 0,
                    static_cast<int>(std::min<std::int64_t>(frames, length - since)));
            // At since 0 the strike begins on this block's first frame and has been added above.
            if (since > 0) {
                const std::int64_t next = loop - since;
                if (next < frames)
                    add(note, 0, static_cast<int>(next),
                        static_cast<int>(std::min<std::int64_t>(frames - next, length)));
            }
        }
    }
    // Music loops until it is stopped from outside.
    return true;
}

// Overwrites the 2 * frames floats of stereo with interleaved left and right. Within a block,
// parameters move first, because the track targets read them, and bus gains follow, because
// instances share them. A call for 600 frames runs as blocks of 256, 256 and 88.
void AudioMixer::Render(float* stereo, int frames) {
    std::fill(stereo, stereo + 2 * static_cast<std::size_t>(std::max(0, frames)), 0.0f);
    for (int done = 0; done < frames;) {
        const int count = std::min(kBlockFrames, frames - done);
        float* out = stereo + 2 * static_cast<std::size_t>(done);
        const float seconds = static_cast<float>(count) / static_cast<float>(sampleRate_);

        for (auto& parameter : parameters_) {
            // Scaled by the block's real length, so the speed does not depend on how the output is
            // cut up: 1.5 per second over 256 frames at 48000 Hz moves the value by 0.008.
            const float step = parameter.seekSpeed * seconds;
            if (parameter.value < parameter.target)
                parameter.value = std::min(parameter.target, parameter.value + step);
            else
                parameter.value = std::max(parameter.target, parameter.value - step);
        }
        for (std::size_t b = 0; b < buses_.size(); ++b)
            busGains_[b] = ChainGain(static_cast<int>(b));

        for (auto& instance : instances_) {
            if (!instance.used || instance.state == AudioPlaybackState::Stopped)
                continue;
            if (!instance.rendered) {
                // Nothing heard yet, so a fade has nothing to fade.
                if (instance.state == AudioPlaybackState::Stopping) {
                    instance.state = AudioPlaybackState::Stopped;
                    if (instance.released)
                        Free(instance);
                }
                continue;
            }
            // A streamed piece whose next notes are not rendered yet holds still, as one
            // waiting for its sound does, and goes on from there once they are.
            if (instance.rendered->streamed &&
                !HasNotes(*instance.rendered, instance.position, count, instance.trackGains))
                continue;
            const auto& event = project_.events[static_cast<std::size_t>(instance.event)];
            const float target =
                instance.volume * event.volume * busGains_[static_cast<std::size_t>(event.bus)];
            const float fadeFrom = instance.fade;
            float fadeTo = 1;
            if (instance.state == AudioPlaybackState::Stopping)
                fadeTo = std::max(0.0f, fadeFrom - instance.fadeStep * static_cast<float>(count));
            // The glide is the time for a gain change of 1. Without one, a step of 1 covers any
            // change between 0 and 1 in a single block.
            const float glideStep =
                instance.rendered->glide > 0 ? seconds / instance.rendered->glide : 1.0f;
            // Ramps from the level the last block ended on to the one wanted now. Gain and fade
            // are stored below, so the next block joins on without a step.
            const bool more = Mix(*instance.rendered, instance.position, instance.gain * fadeFrom,
                                  target * fadeTo, &instance.trackGains, glideStep, out, count);
            instance.position += count;
            instance.gain = target;
            instance.fade = fadeTo;
            if (!more || fadeTo <= 0) {
                instance.state = AudioPlaybackState::Stopped;
                if (instance.released)
                    Free(instance);
            }
        }

        for (auto& tail : tails_) {
            const int length = std::min(count, tail.remaining);
            // A straight line to zero over the frames left: of a 288-frame tail, a block of 256
            // brings the gain down to 32/288, a ninth, and the next 32 frames finish it.
            const float to =
                tail.gain * static_cast<float>(tail.remaining - length) / tail.remaining;
            Mix(*tail.rendered, tail.position, tail.gain, to,
                tail.trackGains.empty() ? nullptr : &tail.trackGains, 0, out, length);
            tail.position += length;
            tail.remaining -= length;
            tail.gain = to;
        }
        std::erase_if(tails_, [](const Tail& tail) { return tail.remaining <= 0; });
        done += count;
    }
    // Applied once to the finished sum, since voices that are each below the limit can exceed it
    // together.
    for (int i = 0; i < 2 * frames; ++i)
        stereo[i] = SoftClip(stereo[i]);
}

}  // namespace marchbrute::engine
