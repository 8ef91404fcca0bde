#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_project.h"

namespace marchbrute::engine {

// An event rendered by the synthesiser, ready to mix: a mono sound, or a piece of music kept as
// note buffers per track that the mixer sequences as it plays (so a long loop costs the
// memory of its distinct notes, not of its length; 16 bits a sample are plenty for them).
struct RenderedEvent {
    struct Note {
        std::int64_t start = 0;  // sample within the loop
        int buffer = 0;
        float velocity = 1;
    };
    struct Track {
        std::vector<std::vector<std::int16_t>> buffers;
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

    bool IsMusic() const { return !tracks.empty(); }
    // A cue's samples as floats between -1 and 1 (tests and tools).
    std::vector<float> CueSamples() const;
    static RenderedEvent Render(const AudioEventDescription& event, int sampleRate,
                                std::uint32_t seed);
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
