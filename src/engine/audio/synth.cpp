/*
 * Turns a sound recipe into a buffer of float samples, computed offline rather than in real time.
 * Render mixes the layers one after another into one buffer through RenderLayer, adds the echo,
 * fits the result to the recipe's length, and sets the level last. ForNote makes a playable recipe
 * from an instrument, with NoteFrequency supplying pitches from note names. RenderedLength repeats
 * the length arithmetic of Render without synthesising, so the two must change together. The noise
 * state passes from layer to layer, so the order of the layers affects the result, and the same
 * recipe, rate and seed repeat the same sound.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marchbrute::engine {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Band-limits the jumps of saw and square waves, which would otherwise alias into a harsh
// fizz at high pitches.
double PolyBlep(double t, double dt) {
    // With t the phase and dt the phase step, both in cycles, this corrects only the samples
    // within one step of a jump. A saw is pulled to 0 on both sides of its wrap. A dt of 0 takes
    // neither branch, so nothing divides by it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// A xorshift generator: a state of 0 would stay 0 for good, so the state must start non-zero.
std::uint32_t NextNoise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float NoiseSample(std::uint32_t& state) {
    // The top 24 bits fit a float exactly and give 0 up to just under 2, so the result lies in
    // [-1, 1).
    return static_cast<float>(NextNoise(state) >> 8) / static_cast<float>(1 << 23) - 1.0f;
}

// The topology-preserving state-variable filter: stable while its cutoff moves.
class StateVariableFilter {
  public:
    void Tune(double cutoff, double q, int sampleRate) {
        // Staying below half the sample rate keeps the tangent finite and positive. Tune leaves
        // the filter's memory alone, so a sweep can retune it in the middle of a sound.
        const double fc = std::clamp(cutoff, 10.0, 0.45 * sampleRate);
        const double g = std::tan(std::numbers::pi * fc / sampleRate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    float Process(float input, FilterKind kind) {
        // v1 is the band-pass output and v2 the low-pass; the high-pass is what remains of the
        // input. Both memories must advance on every sample, whichever output is taken.
        const double v3 = input - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (kind) {
            case FilterKind::LowPass:
                return static_cast<float>(v2);
            case FilterKind::HighPass:
                return static_cast<float>(input - k_ * v1 - v2);
            case FilterKind::BandPass:
                return static_cast<float>(v1);
            case FilterKind::None:
                break;
        }
        return input;
    }

  private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0;
    double ic2_ = 0;
};

// Sweeps, vibrato, tremolo, modulation depth and the filter's tuning move at this many
// samples per step (1.5 kHz): smooth to the ear, and far cheaper than every sample.
constexpr std::size_t kControlSamples = 32;

// An exponential glide from a to b as x goes from 0 to 1 (linear when either is not positive).
double Glide(double a, double b, double x) {
    // Past the end of the sweep the value stays at b. Halfway from 200 to 800 gives 400, an equal
    // musical interval on either side.
    x = std::clamp(x, 0.0, 1.0);
    if (a > 0 && b > 0)
        return a * std::pow(b / a, x);
    return a + (b - a) * x;
}

}  // namespace

// The level at t seconds for a note held for gate seconds. The decay is a squared curve: with a
// sustain of 0.5 its midpoint is 0.5 + 0.5 * 0.25 = 0.625.
float Envelope::Level(float t, float gate) const {
    auto held = [this](float at) {
        if (at < 0)
            return 0.0f;
        if (at < attack)
            return at / attack;
        const float x = decay > 0 ? (at - attack) / decay : 1.0f;
        if (x < 1)
            return sustain + (1 - sustain) * (1 - x) * (1 - x);
        return sustain;
    };
    if (t < gate)
        return held(t);
    if (release <= 0)
        return 0;
    const float x = (t - gate) / release;
    if (x >= 1)
        return 0;
    // The release starts from the level reached at the gate, so a note let go during its attack
    // doesn't jump: with an attack of 0.1 and a gate of 0.05 it fades from 0.5.
    return held(gate) * (1 - x) * (1 - x);
}

namespace Synth {

// Takes a capital letter, an optional # or b, and a single-digit octave that may be negative.
// Anything else gives nullopt.
std::optional<float> NoteFrequency(std::string_view name) {
    if (name.size() < 2)
        return std::nullopt;
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    int semitone = kSemitones[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    // The digit must be the last character; testing the size first also keeps name[i] in range for
    // a name such as "C#".
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9')
        return std::nullopt;
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    if (octave < -1)
        return std::nullopt;
    // A4 gives 12 * 5 + 9 = 69, hence 440 Hz. Cb4 gives 59, the same as B3, since the semitone may
    // run below the octave.
    const int midi = 12 * (octave + 1) + semitone;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

// Adds the layer to what the buffer already holds, growing it when needed and never shrinking it.
// The release sounds after the layer's length, so it counts towards the samples.
void RenderLayer(const Layer& layer, std::vector<float>& into, int sampleRate,
                 std::uint32_t& noiseState) {
    const auto first = static_cast<std::size_t>(std::max(0.0f, layer.start) * sampleRate);
    const auto count = static_cast<std::size_t>(
        std::max(0.0f, layer.length + layer.envelope.release) * sampleRate);
    if (count == 0)
        return;
    if (into.size() < first + count)
        into.resize(first + count, 0.0f);

    const double total = static_cast<double>(count) / sampleRate;
    const double sweepTime = layer.sweepTime > 0 ? layer.sweepTime : total;
    // An explicit end frequency wins over the sweep factor; 0 means the pitch doesn't sweep.
    const double freqEnd = layer.freqEnd > 0 ? layer.freqEnd
                           : layer.sweep > 0 ? static_cast<double>(layer.freq) * layer.sweep
                                             : 0.0;
    const double fmIndexEnd = layer.fmIndexEnd < 0 ? layer.fmIndex : layer.fmIndexEnd;
    const double driveGain = 1.0 + 10.0 * std::clamp(layer.drive, 0.0f, 1.0f);
    // Dividing by this keeps a full-scale input at full scale however strong the drive.
    const double driveNorm = std::tanh(driveGain);
    StateVariableFilter filter;
    double phase = 0;
    double modPhase = 0;
    // Starting at 1 makes held noise draw its first value on the very first sample.
    double holdPhase = 1;
    float held = 0;

    const bool sweepsCutoff = layer.filter.cutoffEnd > 0;
    if (layer.filter.kind != FilterKind::None)
        filter.Tune(layer.filter.cutoff, layer.filter.resonance, sampleRate);
    double dt = 0;
    double index = layer.fmIndex;
    double tremolo = 1;

    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / sampleRate;
        // This also runs at n = 0, which sets dt before any sample uses it.
        if (n % kControlSamples == 0) {
            double freq = freqEnd > 0 ? Glide(layer.freq, freqEnd, t / sweepTime)
                                      : static_cast<double>(layer.freq);
            if (layer.vibratoDepth != 0 && layer.vibratoRate > 0)
                freq *= std::pow(
                    2.0, layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t) / 12.0);
            dt = std::clamp(freq / sampleRate, 0.0, 0.5);
            index = fmIndexEnd + (layer.fmIndex - fmIndexEnd) * (1.0 - t / total);
            if (sweepsCutoff && layer.filter.kind != FilterKind::None)
                filter.Tune(Glide(layer.filter.cutoff, layer.filter.cutoffEnd, t / total),
                            layer.filter.resonance, sampleRate);
            if (layer.tremoloDepth > 0 && layer.tremoloRate > 0)
                tremolo = 1.0 - layer.tremoloDepth * 0.5 *
                                    (1.0 - std::cos(kTwoPi * layer.tremoloRate * t));
        }

        double p = phase;
        if (layer.fmRatio > 0) {
            // The index is in radians and the phase in cycles, hence the division. The floor also
            // wraps a phase pushed below 0.
            p += index * std::sin(kTwoPi * modPhase) / kTwoPi;
            p -= std::floor(p);
            modPhase += dt * layer.fmRatio;
            modPhase -= std::floor(modPhase);
        }

        double sample = 0;
        switch (layer.wave) {
            case Waveform::Sine:
                sample = std::sin(kTwoPi * p);
                break;
            case Waveform::Saw:
                sample = 2 * p - 1 - PolyBlep(p, dt);
                break;
            case Waveform::Square: {
                const double duty = std::clamp(static_cast<double>(layer.duty), 0.05, 0.95);
                // The falling edge at p = duty becomes phase 0 here, so the same correction serves
                // both edges, with opposite signs.
                double shifted = p + 1 - duty;
                shifted -= std::floor(shifted);
                sample = (p < duty ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(shifted, dt);
                break;
            }
            case Waveform::Triangle:
                sample = 4 * std::abs(p - 0.5) - 1;
                break;
            case Waveform::Noise:
                if (layer.noiseRate > 0) {
                    // A noise rate of a quarter of the sample rate draws a new value every 4
                    // samples and repeats it in between.
                    holdPhase += layer.noiseRate / sampleRate;
                    if (holdPhase >= 1) {
                        holdPhase -= std::floor(holdPhase);
                        held = NoiseSample(noiseState);
                    }
                    sample = held;
                } else {
                    sample = NoiseSample(noiseState);
                }
                break;
        }
        // Adding up steps, rather than computing the phase from t, keeps the wave continuous while
        // the pitch moves.
        phase += dt;
        phase -= std::floor(phase);

        if (layer.filter.kind != FilterKind::None)
            sample = filter.Process(static_cast<float>(sample), layer.filter.kind);
        if (layer.drive > 0)
            sample = std::tanh(driveGain * sample) / driveNorm;
        // The envelope comes after the drive, so the amount of distortion doesn't fade with the
        // note.
        const double level = layer.envelope.Level(static_cast<float>(t), layer.length) * tremolo;
        into[first + n] += static_cast<float>(sample * level * layer.gain);
    }
}

namespace {

// A feedback of 0.5 takes about 10 repeats to fall to 0.001, so a delay of 0.1 s needs a tail of
// about 1 s.
std::size_t EchoTail(const Echo& echo, int sampleRate) {
    const auto delay = static_cast<std::size_t>(echo.time * sampleRate);
    const double feedback = std::clamp(echo.feedback, 0.0f, 0.95f);
    // Until the echoes have died down by 60 dB, at most two seconds.
    const double repeats =
        feedback > 0.01 ? std::min(20.0, std::log(0.001) / std::log(feedback)) : 1.0;
    return std::min<std::size_t>(static_cast<std::size_t>(delay * repeats),
                                 static_cast<std::size_t>(2 * sampleRate));
}

}  // namespace

std::size_t RenderedLength(const SoundRecipe& recipe, int sampleRate) {
    std::size_t length = 0;
    for (const auto& layer : recipe.layers) {
        const auto first = static_cast<std::size_t>(std::max(0.0f, layer.start) * sampleRate);
        const auto count = static_cast<std::size_t>(
            std::max(0.0f, layer.length + layer.envelope.release) * sampleRate);
        if (count > 0)
            length = std::max(length, first + count);
    }
    if (recipe.echo.time > 0 && recipe.echo.mix > 0)
        length += EchoTail(recipe.echo, sampleRate);
    // A set length overrides everything before it, for Render cuts, folds or pads to exactly that.
    if (recipe.length > 0)
        length = static_cast<std::size_t>(recipe.length * sampleRate);
    return length;
}

std::vector<float> Render(const SoundRecipe& recipe, int sampleRate, std::uint32_t seed) {
    std::vector<float> out;
    std::uint32_t noise = seed == 0 ? 0x9e3779b9u : seed;
    for (const auto& layer : recipe.layers)
        RenderLayer(layer, out, sampleRate, noise);

    if (recipe.echo.time > 0 && recipe.echo.mix > 0) {
        const auto delay = static_cast<std::size_t>(recipe.echo.time * sampleRate);
        const double feedback = std::clamp(recipe.echo.feedback, 0.0f, 0.95f);
        const auto tail = EchoTail(recipe.echo, sampleRate);
        const std::size_t dry = out.size();
        out.resize(dry + tail, 0.0f);
        if (delay > 0) {
            // The line keeps the recirculating signal apart from the output, so mix scales the
            // echoes without changing their decay: a mix of 0.4 and feedback of 0.5 give echoes of
            // 0.4, 0.2 and 0.1.
            std::vector<float> line(out.size(), 0.0f);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const float in = i < dry ? out[i] : 0.0f;
                const float echoed = i >= delay ? line[i - delay] : 0.0f;
                line[i] = in + static_cast<float>(feedback) * echoed;
                out[i] = in + recipe.echo.mix * echoed;
            }
        }
    }

    if (recipe.length > 0) {
        const auto length = static_cast<std::size_t>(recipe.length * sampleRate);
        if (recipe.loop && length > 0) {
            // What rings past the loop's end is added to its start, so the seam keeps its tails:
            // with a length of 100, sample 230 lands on 30.
            for (std::size_t i = length; i < out.size(); ++i)
                out[i % length] += out[i];
            out.resize(length, 0.0f);
        } else if (out.size() > length) {
            // A cut sound fades linearly to 0 over its last 5 ms, or over all of it if shorter, to
            // avoid a click.
            const std::size_t fade = std::min<std::size_t>(length, sampleRate / 200);
            for (std::size_t i = 0; i < fade; ++i)
                out[length - fade + i] *= 1.0f - static_cast<float>(i + 1) / fade;
            out.resize(length);
        } else {
            out.resize(length, 0.0f);
        }
    }

    float peak = 0;
    for (float& sample : out) {
        sample *= recipe.gain;
        peak = std::max(peak, std::abs(sample));
    }
    // With a target peak the scaling cancels the size of the gain. Without one, only a sound that
    // exceeds 1 is bent back below it, and then every sample goes through the same curve.
    if (recipe.peak > 0 && peak > 0) {
        const float scale = recipe.peak / peak;
        for (float& sample : out)
            sample *= scale;
    } else if (peak > 1) {
        for (float& sample : out)
            sample = std::tanh(sample);
    }
    return out;
}

SoundRecipe ForNote(const SoundRecipe& instrument, float frequency, float gate) {
    SoundRecipe note = instrument;
    for (auto& layer : note.layers) {
        if (frequency > 0) {
            const float base = layer.freq;
            layer.freq = frequency * layer.ratio;
            // The end frequency moves by the same factor as the start, so the sweep keeps its
            // interval: 100 to 50 played at 440 with a ratio of 1 ends at 220.
            if (layer.freqEnd > 0 && base > 0)
                layer.freqEnd *= layer.freq / base;
        }
        // Only layers without a length of their own follow the note's gate.
        if (layer.length <= 0)
            layer.length = gate;
    }
    return note;
}

}  // namespace Synth

}  // namespace marchbrute::engine
