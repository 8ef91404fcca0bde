/*
 * Renders short sounds from recipes and judges the samples by measuring them, since comparing
 * whole waveforms would tie the tests to details of the synthesis. Pitch is read from how often
 * the signal changes sign, loudness from its root mean square over a stretch of time. Recipes are
 * built from plain tones with a flat envelope, to which a test adds the one feature it is about,
 * such as a sweep, a filter or an echo. Note names, envelope levels and the fitting of an
 * instrument to a note are checked directly, without rendering.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace marchbrute::engine {
namespace {

constexpr int kRate = Synth::kSampleRate;

// Counts sign changes within [from, to), cut off at the end of the samples. A pure tone changes
// sign twice a cycle, so its frequency is about half the crossings per second.
int Crossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int count = 0;
    for (std::size_t i = from + 1; i < to && i < s.size(); ++i)
        if ((s[i] > 0) != (s[i - 1] > 0))
            ++count;
    return count;
}

// The default end is clamped to the last sample, and an empty range gives 0 instead of dividing by
// zero.
double Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i, ++n)
        sum += static_cast<double>(s[i]) * s[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// The envelope holds full level without attack, decay or release, so the sound lasts exactly the
// given length and its edges do not blur a measurement.
Layer Tone(Waveform wave, float freq, float length) {
    Layer layer;
    layer.wave = wave;
    layer.freq = freq;
    layer.length = length;
    layer.envelope = {0, 0, 1, 0};
    return layer;
}

TEST(SynthTest, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        float hertz;
    };
    for (const auto& [name, hertz] :
         {Case{"A4", 440.0f}, Case{"A3", 220.0f}, Case{"C4", 261.626f}, Case{"C#4", 277.183f},
          Case{"Db4", 277.183f}, Case{"Bb2", 116.541f}, Case{"C-1", 8.1758f}}) {
        const auto frequency = Synth::NoteFrequency(name);
        ASSERT_TRUE(frequency) << name;
        EXPECT_NEAR(*frequency, hertz, 0.01f) << name;
    }
    // Refused are a missing or unknown letter, lower case, a double sharp, a missing octave, and
    // the octaves 10 and -2.
    for (const char* bad : {"", "H4", "A", "A10", "a4", "C##4", "A-2"})
        EXPECT_FALSE(Synth::NoteFrequency(bad)) << bad;
}

TEST(SynthTest, TheEnvelopeAttacksDecaysHoldsAndReleases) {
    const Envelope envelope{0.1f, 0.2f, 0.5f, 0.4f};
    EXPECT_FLOAT_EQ(envelope.Level(0.05f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(envelope.Level(0.1f, 1.0f), 1.0f);
    // Half the decay is left, and its square scales the way down from 1 to 0.5: 0.5 + 0.5 x 0.25 =
    // 0.625. The release follows the same curve, so 0.2 s into its 0.4 s the level is 0.5 x 0.25 =
    // 0.125.
    EXPECT_NEAR(envelope.Level(0.2f, 1.0f), 0.625f, 1e-5);  // halfway down, on a curve
    EXPECT_FLOAT_EQ(envelope.Level(0.8f, 1.0f), 0.5f);
    EXPECT_NEAR(envelope.Level(1.2f, 1.0f), 0.125f, 1e-5);
    EXPECT_NEAR(envelope.Level(1.4f, 1.0f), 0.0f, 1e-6);
    EXPECT_EQ(envelope.Level(1.5f, 1.0f), 0.0f);
    // A gate that closes during the attack releases from where it got to.
    EXPECT_NEAR(envelope.Level(0.05f + 0.2f, 0.05f), 0.5f * 0.25f, 1e-5);
}

TEST(SynthTest, OscillatorsPlayTheirPitchForTheGateAndRelease) {
    for (auto wave : {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle}) {
        SoundRecipe recipe;
        recipe.layers.push_back(Tone(wave, 441, 0.5f));
        const auto samples = Synth::Render(recipe);
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(kRate / 2));
        // 441 Hz for half a second is 220.5 cycles, so about 441 crossings, whatever the waveform.
        EXPECT_NEAR(Crossings(samples, 0, samples.size()), 441, 3) << static_cast<int>(wave);
    }
}

TEST(SynthTest, APitchSweepGlidesFromStartToEnd) {
    SoundRecipe recipe;
    auto layer = Tone(Waveform::Sine, 800, 1.0f);
    layer.freqEnd = 200;
    recipe.layers.push_back(layer);
    const auto samples = Synth::Render(recipe);
    // A tenth of a second at 750 Hz holds 75 cycles, hence 150 crossings; at 210 Hz it holds 21,
    // hence 42.
    const int early = Crossings(samples, 0, kRate / 10);
    const int late = Crossings(samples, samples.size() - kRate / 10, samples.size());
    EXPECT_NEAR(early, 150, 10);  // about 750 Hz in the first tenth
    EXPECT_NEAR(late, 42, 5);     // about 210 Hz in the last
}

TEST(SynthTest, FiltersTakeAwayWhatTheyShould) {
    auto render = [](FilterKind kind, float cutoff) {
        SoundRecipe recipe;
        auto noise = Tone(Waveform::Noise, 0, 0.5f);
        noise.filter = {kind, cutoff, 0, 0.7f};
        recipe.layers.push_back(noise);
        return Synth::Render(recipe);
    };
    const auto white = render(FilterKind::None, 0);
    const auto low = render(FilterKind::LowPass, 500);
    const auto high = render(FilterKind::HighPass, 8000);
    // Low-passed noise crosses zero rarely, high-passed noise often.
    EXPECT_LT(Crossings(low, 0, low.size()), Crossings(white, 0, white.size()) / 5);
    EXPECT_GT(Crossings(high, 0, high.size()), Crossings(white, 0, white.size()));
    EXPECT_LT(Rms(low), Rms(white));
}

TEST(SynthTest, RecipesAreReproducibleAndNormalisedToTheirPeak) {
    SoundRecipe recipe;
    recipe.layers.push_back(Tone(Waveform::Noise, 0, 0.2f));
    recipe.layers.push_back(Tone(Waveform::Sine, 300, 0.2f));
    recipe.peak = 0.5f;
    // The last argument seeds the noise. The sine comes out the same for any seed, so the noise
    // layer is what makes 7 and 8 differ.
    const auto a = Synth::Render(recipe, kRate, 7);
    EXPECT_EQ(a, Synth::Render(recipe, kRate, 7));
    EXPECT_NE(a, Synth::Render(recipe, kRate, 8));
    float peak = 0;
    for (float s : a)
        peak = std::max(peak, std::abs(s));
    EXPECT_FLOAT_EQ(peak, 0.5f);

    // Without a peak, a loud stack is bent under full scale instead of clipping.
    recipe.peak = 0;
    // The peak had to be cleared first, or scaling to 0.5 would hide what this gain does.
    recipe.gain = 4;
    for (float s : Synth::Render(recipe))
        ASSERT_LT(std::abs(s), 1.0f);
}

TEST(SynthTest, AnEchoRepeatsTheSoundAndALoopFoldsItsTailBack) {
    SoundRecipe click;
    auto layer = Tone(Waveform::Sine, 1000, 0.01f);
    layer.envelope.release = 0.005f;
    click.layers.push_back(layer);
    click.echo = {0.1f, 0.5f, 0.5f};
    const auto echoed = Synth::Render(click);
    EXPECT_GT(echoed.size(), static_cast<std::size_t>(kRate / 2));
    // The click is over after 0.015 s and its first echo starts at 0.1 s, so this window holds the
    // echo alone and the one at 0.05 s holds nothing.
    EXPECT_GT(Rms(echoed, kRate / 10, kRate / 10 + kRate / 100), 0.1);   // first echo
    EXPECT_LT(Rms(echoed, kRate / 20, kRate / 20 + kRate / 100), 1e-6);  // silence between

    SoundRecipe loop;
    // 500 Hz makes 250 whole cycles in the 0.5 s loop, so the folded tail adds to the start
    // instead of cancelling it. The gain of 0.4 leaves room for the two to sum to 0.8.
    auto ringing = Tone(Waveform::Sine, 500, 0.5f);
    ringing.envelope.release = 0.2f;
    ringing.gain = 0.4f;
    loop.layers.push_back(ringing);
    loop.length = 0.5f;
    loop.loop = true;
    const auto looped = Synth::Render(loop);
    // The 0.2 s release must not lengthen the loop. It reaches only the first 0.2 s, so the window
    // at a quarter second below is free of it and serves as the reference.
    ASSERT_EQ(looped.size(), static_cast<std::size_t>(kRate / 2));
    // The released tail sits on the start, in phase with it.
    EXPECT_GT(Rms(looped, 0, kRate / 20), 1.5 * Rms(looped, kRate / 4, kRate / 4 + kRate / 20));
}

TEST(SynthTest, AnInstrumentFollowsTheNoteAndItsLength) {
    SoundRecipe instrument;
    // Frequency and length are left at 0 to be filled in by the note: 220 x 2 = 440 Hz, for 0.3 s.
    Layer body = Tone(Waveform::Sine, 0, 0);
    body.ratio = 2;
    instrument.layers.push_back(body);
    // Having a pitch of its own, this layer is moved to the note as a whole: 100 becomes 220, and
    // the end of the sweep scales alike, 50 x 2.2 = 110.
    Layer drum = Tone(Waveform::Sine, 100, 0.05f);
    drum.freqEnd = 50;
    instrument.layers.push_back(drum);

    const auto note = Synth::ForNote(instrument, 220, 0.3f);
    EXPECT_FLOAT_EQ(note.layers[0].freq, 440);
    EXPECT_FLOAT_EQ(note.layers[0].length, 0.3f);
    EXPECT_FLOAT_EQ(note.layers[1].freq, 220);
    EXPECT_FLOAT_EQ(note.layers[1].freqEnd, 110);   // the sweep moves with the note
    EXPECT_FLOAT_EQ(note.layers[1].length, 0.05f);  // a fixed gate stays

    // A note of 0 Hz means no pitch is asked for, so the layer keeps its own.
    const auto own = Synth::ForNote(instrument, 0, 0.3f);
    EXPECT_FLOAT_EQ(own.layers[1].freq, 100);
}

}  // namespace
}  // namespace marchbrute::engine
