#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/audio_project.h"

namespace marchbrute::engine {

// An event rendered by the synthesiser, ready to mix: a mono sound, or a piece of music kept as
// note buffers per track that the mixer sequences as it plays (so a long loop costs the
// memory of its distinct notes, not of its length; 16 bits a sample are plenty for them).
// Music may also be streamed: prepared with its notes and the recipe of each buffer but no
// samples, its buffers rendered a little before they sound and let go once played (the audio
// system does that), so it holds only the notes of the next second or two. A buffer renders to
// the same samples whenever it is rendered.
struct RenderedEvent {
    struct Note {
        std::int64_t start = 0;  // sample within the loop
        int buffer = 0;
        float velocity = 1;
    };
    // What a note buffer is rendered from, and how long it may be at most (its samples stop
    // where its sound does).
    struct NoteSource {
        float frequency = 0;
        float gate = 0;
        std::uint32_t seed = 0;
        std::int64_t length = 0;
    };
    struct Track {
        SoundRecipe instrument;
        std::vector<NoteSource> sources;
        // Per source, and whether it is rendered (a streamed piece renders it when it is
        // about to sound; a silent note renders to no samples at all).
        std::vector<std::vector<std::int16_t>> buffers;
        std::vector<bool> made;

        // Hands a rendered buffer over; from then on its source knows how long it sounds.
        void Give(std::size_t buffer, std::vector<std::int16_t> samples) {
            sources[buffer].length = static_cast<std::int64_t>(samples.size());
            buffers[buffer] = std::move(samples);
            made[buffer] = true;
        }
        // Lets go of a buffer: its samples, to be freed wherever that costs nothing.
        std::vector<std::int16_t> Take(std::size_t buffer) {
            std::vector<std::int16_t> samples = std::move(buffers[buffer]);
            buffers[buffer] = {};
            made[buffer] = false;
            return samples;
        }
        std::vector<Note> notes;
        float gain = 1;
        float left = 1;
        float right = 1;
        std::vector<ParameterCurve> mix;
    };

    // A cue's sound, mono at 16 bits like the notes of music: half the memory of floats, and
    // far below anything heard.
    std::vector<std::int16_t> samples;
    bool loop = false;
    std::vector<Track> tracks;
    std::int64_t loopSamples = 0;
    float glide = 1;
    // Music whose buffers are rendered as it plays rather than all at once.
    bool streamed = false;

    bool IsMusic() const { return !tracks.empty(); }
    // The bytes of samples held now.
    std::size_t SampleBytes() const;
    // A cue's samples as floats between -1 and 1 (tests and tools).
    std::vector<float> CueSamples() const;
    // The whole event: every note buffer of a piece of music.
    static RenderedEvent Render(const AudioEventDescription& event, int sampleRate,
                                std::uint32_t seed);
    // Render's result, made once for the process and shared with every later call for the
    // same event data, rate and seed (equal data renders to equal samples). What it renders is
    // held until the process ends: for tests and tools that render the same sounds again and
    // again, not for the game. Any thread.
    static std::shared_ptr<const RenderedEvent> Shared(const AudioEventDescription& event,
                                                       int sampleRate, std::uint32_t seed);
    // How many renders Shared holds.
    static std::size_t SharedCount();
    // A piece of music with its notes and sources but no buffers yet (`streamed`); a cue is
    // rendered as by Render.
    static RenderedEvent Prepare(const AudioEventDescription& event, int sampleRate,
                                 std::uint32_t seed);
    // One note buffer of a piece, as Render makes it. Needs nothing but its arguments, so it
    // may run on any thread.
    static std::vector<std::int16_t> RenderNote(const SoundRecipe& instrument,
                                                const NoteSource& source, std::int64_t loopSamples,
                                                int sampleRate);
    // Lowers `until[b]` to the samples from `position` of the piece to the next strike of the
    // track's buffer b, or to 0 where one of its strikes sounds at `position`.
    void UntilNeeded(const Track& track, std::int64_t position,
                     std::vector<std::int64_t>& until) const;
};

enum class AudioPlaybackState { Stopped, Playing, Stopping };

// Mixes event instances through the bus tree into a stereo float stream. It owns the instances
// (slots reused under a new generation, so a stale instance id finds nothing), the bus and VCA
// volumes and the global parameters. It is not thread-aware: the audio system serialises calls
// to it. Every level change is ramped across a block of samples, and a sound stopped at once
// still fades over a few milliseconds behind the scenes, so nothing clicks. Rendered events
// must outlive the instances that play them.
class AudioMixer {
  public:
    using InstanceId = std::uint64_t;

    AudioMixer(const AudioProject& project, int sampleRate);

    // A null `rendered` makes a waiting instance: it may be started, stopped and moved on its
    // timeline, but stays silent (and its timeline still) until `Attach` gives it its sound.
    InstanceId Create(int eventIndex, const RenderedEvent* rendered);
    void Attach(InstanceId id, const RenderedEvent* rendered);
    // Whether an instance has its sound (a waiting one has none yet).
    bool HasSound(InstanceId id) const {
        const Instance* instance = Find(id);
        return instance != nullptr && instance->rendered != nullptr;
    }
    // Whether anything of a rendered event sounds: an instance playing or fading out, or the
    // tail of one stopped at once.
    bool IsSounding(const RenderedEvent* rendered) const;
    // Lets go of a rendered event that nothing sounds: its instances wait for their sound
    // again, as new ones do.
    void Detach(const RenderedEvent* rendered);
    bool Exists(InstanceId id) const { return Find(id) != nullptr; }
    // Starting a playing instance starts it over. When the event already plays its maximum
    // number of instances, the one started longest ago stops.
    void Start(InstanceId id);
    void Stop(InstanceId id, bool allowFadeOut);
    // The instance goes away once it has stopped (at once if it has).
    void Release(InstanceId id);
    void SetTimelinePosition(InstanceId id, int milliseconds);
    int TimelinePosition(InstanceId id) const;
    AudioPlaybackState State(InstanceId id) const;
    void SetVolume(InstanceId id, float volume);
    float Volume(InstanceId id) const;
    int EventOf(InstanceId id) const;

    void SetBusVolume(int bus, float volume);
    float BusVolume(int bus) const { return buses_[static_cast<std::size_t>(bus)].volume; }
    // Stops every instance routed through the bus or a bus below it.
    void StopBus(int bus, bool allowFadeOut);
    void SetVcaVolume(int vca, float volume);
    float VcaVolume(int vca) const { return vcas_[static_cast<std::size_t>(vca)]; }

    // The value moves towards the target at the parameter's seek speed as audio is mixed;
    // immediately when told to or when the parameter has no seek speed.
    void SetParameter(int parameter, float value, bool immediate);
    float Parameter(int parameter) const;

    // Instances that are playing or fading out.
    int PlayingCount() const;
    // An instance of a piece that sounds, or the tail of a cut one: where it is, and which of
    // the piece's tracks may be heard from it (above silence now, or lifted above it by a
    // parameter on its way to its target).
    struct Sounding {
        std::int64_t position = 0;
        std::vector<bool> tracks;
    };
    std::vector<Sounding> SoundingAt(const RenderedEvent* rendered) const;

    // Fills `frames` interleaved stereo frames.
    void Render(float* stereo, int frames);
    int SampleRate() const { return sampleRate_; }

  private:
    struct Instance {
        std::uint32_t generation = 0;
        bool used = false;
        bool released = false;
        int event = -1;
        const RenderedEvent* rendered = nullptr;
        AudioPlaybackState state = AudioPlaybackState::Stopped;
        std::int64_t position = 0;
        float volume = 1;
        float gain = 0;  // the level applied at the end of the last block
        float fade = 1;
        float fadeStep = 0;
        std::vector<float> trackGains;
        std::uint64_t serial = 0;
    };
    // The last milliseconds of a sound that was stopped at once or started over.
    struct Tail {
        const RenderedEvent* rendered = nullptr;
        std::int64_t position = 0;
        float gain = 0;
        int remaining = 0;
        std::vector<float> trackGains;
    };
    struct Bus {
        int parent = -1;
        float volume = 1;
        std::vector<int> vcas;
    };
    struct ParameterState {
        float value = 0;
        float target = 0;
        float min = 0;
        float max = 1;
        float seekSpeed = 0;
    };

    Instance* Find(InstanceId id);
    const Instance* Find(InstanceId id) const;
    void Free(Instance& instance);
    void CutToTail(Instance& instance);
    bool IsUnder(int bus, int ancestor) const;
    // The bus's volume times its controls', down from the master bus.
    float ChainGain(int bus) const;
    float TrackTarget(const RenderedEvent::Track& track) const;
    // Whether the parameters, now or on their way to their targets, give the track a level.
    bool MayBeHeard(const RenderedEvent::Track& track) const;
    // Whether a streamed piece has every buffer it needs to play `frames` from `position`: a
    // track that is silent at the start of the block, or rising to its level, needs none (one
    // coming in plays what it has).
    bool HasNotes(const RenderedEvent& rendered, std::int64_t position, int frames,
                  const std::vector<float>& trackGains) const;
    // Mixes `frames` of the source from `position` with a gain ramp; false once a one-shot has
    // played to its end.
    bool Mix(const RenderedEvent& rendered, std::int64_t position, float gainFrom, float gainTo,
             std::vector<float>* trackGains, float glideStep, float* out, int frames);

    const AudioProject& project_;
    int sampleRate_;
    std::vector<Instance> instances_;
    std::vector<Tail> tails_;
    std::vector<Bus> buses_;
    std::vector<float> vcas_;
    std::vector<ParameterState> parameters_;
    std::vector<float> busGains_;
    std::uint64_t serial_ = 0;
};

}  // namespace marchbrute::engine
