#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_id.h"
#include "engine/audio/synth.h"

namespace marchbrute::engine {

// A gain that follows a global parameter: points (parameter value, gain), linear in between
// and constant beyond the ends.
struct ParameterCurve {
    int parameter = 0;
    std::vector<std::pair<float, float>> points;
    float Evaluate(float value) const;
    // The highest gain anywhere between two values of the parameter.
    float Highest(float from, float to) const;
    bool operator==(const ParameterCurve&) const = default;
};

// One note of a music track, in steps of the piece's grid. A frequency of 0 plays the
// instrument at its own pitch (drums).
struct MusicNote {
    int step = 0;
    int steps = 1;
    float frequency = 0;
    float velocity = 0.75f;
    bool operator==(const MusicNote&) const = default;
};

// A track repeats its pattern over the piece; its level is its gain times each of its mix
// curves, so the global parameters decide which tracks are heard.
struct MusicTrack {
    std::string name;
    SoundRecipe instrument;
    std::vector<MusicNote> notes;
    int patternSteps = 0;
    float gain = 1;
    float pan = 0;  // -1 left to 1 right
    std::vector<ParameterCurve> mix;
    bool operator==(const MusicTrack&) const = default;
};

struct MusicRecipe {
    float bpm = 120;
    int stepsPerBeat = 4;
    int steps = 0;       // the loop's length
    float glide = 1.0f;  // seconds a track takes to reach a new level
    std::vector<MusicTrack> tracks;
    double StepSeconds() const { return 60.0 / bpm / stepsPerBeat; }
    bool operator==(const MusicRecipe&) const = default;
};

struct AudioBusDescription {
    AudioId id;
    std::string name;
    int parent = -1;  // the master bus has none
};

struct AudioVcaDescription {
    AudioId id;
    std::string name;
    std::vector<int> buses;
};

struct AudioParameterDescription {
    std::string name;
    float min = 0;
    float max = 1;
    float initial = 0;
    float seekSpeed = 0;  // units per second; 0 jumps
    std::vector<std::string> labels;
};

struct AudioEventDescription {
    AudioId id;
    std::string name;
    int bus = 0;
    float volume = 1;
    float fadeOut = 0.1f;  // seconds a stop that allows fading takes
    int maxInstances = 8;  // playing at once; the oldest gives way
    std::optional<SoundRecipe> sound;
    std::optional<MusicRecipe> music;
    bool Loops() const { return music.has_value() || (sound && sound->loop); }
    bool operator==(const AudioEventDescription&) const = default;
};

// The authored audio project ("assets/audio/project.json"): the bus tree, the volume controls
// (VCAs) over buses, the global parameters, and every event with the recipe the synthesiser
// renders it from. Parsing checks everything and names the place of each fault; an event with
// a fault is left out, a fault in the buses, VCAs or parameters rejects the project.
class AudioProject {
  public:
    static std::optional<AudioProject> Parse(std::string_view json, std::string_view fileName,
                                             std::vector<std::string>& errors);
    // Reads and parses the file, logging every fault.
    static std::optional<AudioProject> Load(const std::string& path);

    int EventIndex(AudioId id) const;
    int BusIndex(AudioId id) const;
    int VcaIndex(AudioId id) const;
    int ParameterIndex(std::string_view name) const;
    int MasterBus() const { return 0; }

    std::vector<AudioBusDescription> buses;  // the master bus first
    std::vector<AudioVcaDescription> vcas;
    std::vector<AudioParameterDescription> parameters;
    std::vector<AudioEventDescription> events;
};

}  // namespace marchbrute::engine
