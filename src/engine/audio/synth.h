#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace marchbrute::engine {

// The game's sounds are not recordings: the synthesiser renders each one from a recipe
// authored in the audio project. A recipe is a stack of layers; a layer is one oscillator (or
// noise) shaped by an ADSR envelope, with optional pitch sweep, vibrato, tremolo, frequency
// modulation, saturation and a resonant filter with its own sweep. A sound adds its layers,
// may add an echo, and is either normalised to a peak or softly clipped. Everything renders
// to mono floats; the noise generator is seeded, so a recipe always gives the same samples.

enum class Waveform { Sine, Square, Saw, Triangle, Noise };
enum class FilterKind { None, LowPass, HighPass, BandPass };

// Levels are linear gains; times are seconds. The gate is the time the layer is held: attack,
// then decay to the sustain level, then sustain until the gate closes, then release to
// silence. A gate shorter than attack plus decay releases from the level reached.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.05f;

    // The level t seconds after the layer starts, for a gate of the given length.
    float Level(float t, float gate) const;
    bool operator==(const Envelope&) const = default;
};

struct Filter {
    FilterKind kind = FilterKind::None;
    float cutoff = 1000;     // Hz
    float cutoffEnd = 0;     // Hz; when set, the cutoff sweeps exponentially over the layer
    float resonance = 0.7f;  // the filter's Q; 0.7 is flat, higher rings at the cutoff
    bool operator==(const Filter&) const = default;
};

struct Layer {
    Waveform wave = Waveform::Sine;
    float start = 0;      // seconds into the sound
    float length = 0.1f;  // the gate; in an instrument, 0 follows the note's length
    float freq = 440;     // Hz
    float freqEnd = 0;    // Hz; when set, the pitch sweeps exponentially to it
    float sweepTime = 0;  // seconds the sweep takes; 0: the layer's whole length
    // Without freqEnd, a sweep ratio sweeps to freq × sweep. Instruments play notes: a note
    // sets freq = note × ratio (and moves an explicit freqEnd along).
    float ratio = 1;
    float sweep = 0;
    float duty = 0.5f;  // the high share of a square wave's cycle
    float gain = 1;
    Envelope envelope;
    Filter filter;
    float vibratoRate = 0;   // Hz
    float vibratoDepth = 0;  // semitones
    float tremoloRate = 0;   // Hz
    float tremoloDepth = 0;  // 0..1
    float fmRatio = 0;       // modulator frequency / carrier frequency; 0: no modulation
    float fmIndex = 0;       // modulation depth in radians at the start
    float fmIndexEnd = -1;   // at the end of the layer; negative: constant
    float noiseRate = 0;     // Hz of sample-and-hold noise; 0: white noise at the output rate
    float drive = 0;         // saturation, 0 (clean) to 1 (heavily driven)

    float Duration() const { return start + length + envelope.release; }
    bool operator==(const Layer&) const = default;
};

struct Echo {
    float time = 0;      // delay in seconds; 0: no echo
    float feedback = 0;  // 0..0.95
    float mix = 0;       // level of the echoes
    bool operator==(const Echo&) const = default;
};

struct SoundRecipe {
    std::vector<Layer> layers;
    float gain = 1;
    float peak = 0;    // when set, the sound is scaled so that its peak is this level
    float length = 0;  // when set, the sound is cut (with a short fade) or padded to it
    Echo echo;
    // A loop: whatever rings past `length` is folded back onto its start, so that the sound
    // repeats seamlessly. Needs a length.
    bool loop = false;
    bool operator==(const SoundRecipe&) const = default;
};

namespace Synth {

constexpr int kSampleRate = 48000;

// The frequency of a note name: "A4" is 440 Hz; sharps "C#3", flats "Bb2"; octaves -1 to 9.
std::optional<float> NoteFrequency(std::string_view name);

std::vector<float> Render(const SoundRecipe& recipe, int sampleRate = kSampleRate,
                          std::uint32_t seed = 1);
// How many samples Render gives for the recipe, without rendering it.
std::size_t RenderedLength(const SoundRecipe& recipe, int sampleRate = kSampleRate);
// Adds one layer into the buffer (growing it as needed), at its start time.
void RenderLayer(const Layer& layer, std::vector<float>& into, int sampleRate,
                 std::uint32_t& noiseState);
// The recipe of an instrument playing a note: layer pitches follow the note (a frequency of 0
// keeps the layers' own pitches, as drums do) and gates last `gate` seconds.
SoundRecipe ForNote(const SoundRecipe& instrument, float frequency, float gate);

}  // namespace Synth

}  // namespace marchbrute::engine
