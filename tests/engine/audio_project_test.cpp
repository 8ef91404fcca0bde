/*
 * Checks how audio project text is parsed and how the game's authored project sounds. The parser
 * tests wrap event snippets in a small JSON project and compare the resulting errors and notes
 * with exact values. The authored tests load the real project file, render its cues directly and
 * its music through a mixer, and judge the samples by level, length and difference. Music renders
 * come from the shared store with the same rate and seed in both authored tests. The mixer is
 * driven in one order throughout: parameters, Create, Start, Render, Stop, Release.
 */
#include "engine/audio/audio_project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/wav_writer.h"

namespace marchbrute::engine {
namespace {

// The arguments are spliced in as raw JSON. Extra buses follow Master, so that text must begin
// with its own comma, while events must be comma-separated without a leading one. GameState has
// two labels here, Menu and Fight, which is why a mix naming Boss counts as a fault.
std::string ProjectWith(const std::string& events, const std::string& buses = "") {
    return R"({"buses": [{"id": "{00000000-0000-0000-0000-000000000001}", "name": "Master"})" +
           buses +
           R"(], "parameters": [{"name": "GameState", "max": 5, "labels": ["Menu", "Fight"]}],
           "events": [)" +
           events + "]}";
}

// The id goes in unchecked, so a case can pass a malformed one. The layer is a whole JSON object
// and the sole element of its array, so faults inside it are reported under layers[0].
std::string Beep(const std::string& id, const std::string& layer) {
    return R"({"id": ")" + id + R"(", "name": "Beep", "sound": {"layers": [)" + layer + "]}}";
}

TEST(AudioProjectTest, FaultsNameTheirPlaceAndOnlyTheFaultyEventIsLeftOut) {
    struct Case {
        std::string events;
        // The expected message without the "p.json: " prefix, which the loop below adds.
        std::string error;
    };
    // Placed ahead of the faulty event in the parsed text, so it takes index 0 and the fault is
    // reported at events[1]. The duplicate-id case reuses this id, and the blame falls on the
    // later event.
    const std::string good = Beep("{00000000-0000-0000-0000-0000000000aa}", R"({"freq": "A4"})");
    // Each case must yield exactly one message. The unknown Boss label sits on a track whose
    // three-step pattern doesn't fit the other track's four either, yet just the label is
    // expected. The next case drops the mix, and the step count is then what gets reported.
    const std::vector<Case> cases = {
        {Beep("{00000000-0000-0000-0000-000000000002}", R"({"frq": 440})"),
         "events[1] (Beep).sound.layers[0].frq: unknown key"},
        {Beep("{00000000-0000-0000-0000-000000000002}", R"({"freq": "H4"})"),
         "events[1] (Beep).sound.layers[0].freq: unknown note 'H4'"},
        {Beep("{00000000-0000-0000-0000-000000000002}", R"({"wave": "kazoo"})"),
         "events[1] (Beep).sound.layers[0].wave: unknown wave 'kazoo'"},
        {Beep("not-an-id", "{}"), "events[1] (Beep).id: not an audio id"},
        {Beep("{00000000-0000-0000-0000-0000000000aa}", "{}"),
         "events[1] (Beep).id: {00000000-0000-0000-0000-0000000000aa} is used twice"},
        {R"({"id": "{00000000-0000-0000-0000-000000000002}", "name": "Song", "music": {"tracks": [
            {"instrument": {"layers": [{}]}, "pattern": "C4 - . ."},
            {"instrument": {"layers": [{}]}, "pattern": "x x x", "mix": {"GameState": {"Boss": 0}}}]}})",
         "events[1] (Song).music.tracks[1].mix.GameState.Boss: unknown label of GameState"},
        {R"({"id": "{00000000-0000-0000-0000-000000000002}", "name": "Song", "music": {"tracks": [
            {"instrument": {"layers": [{}]}, "pattern": "C4 - . ."},
            {"instrument": {"layers": [{}]}, "pattern": "x x x"}]}})",
         "events[1] (Song).music.tracks[1].pattern: 3 steps don't divide the piece's 4"},
        {R"({"id": "{00000000-0000-0000-0000-000000000002}", "name": "Song", "music": {"tracks": [
            {"instrument": "organ", "pattern": "C4"}]}})",
         "events[1] (Song).music.tracks[0].instrument: unknown instrument 'organ'"},
        {R"({"id": "{00000000-0000-0000-0000-000000000002}", "name": "Song", "music": {"tracks": [
            {"instrument": {"layers": [{}]}, "pattern": "- C4"}]}})",
         "events[1] (Song).music.tracks[0].pattern: step 0: nothing to hold"},
    };
    for (const auto& [events, error] : cases) {
        std::vector<std::string> errors;
        const auto project =
            AudioProject::Parse(ProjectWith(good + "," + events), "p.json", errors);
        // A fault inside an event still yields a project, unlike a bad bus tree. The assertion
        // also guards the dereference on the next line.
        ASSERT_TRUE(project) << error;
        EXPECT_EQ(project->events.size(), 1u) << error;  // the good beep stays
        // Must stop the test on a mismatch, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << error;
        EXPECT_EQ(errors[0], "p.json: " + error);
    }

    // A bad bus tree rejects the whole project.
    std::vector<std::string> errors;
    // Master is buses[0], so the added bus is buses[1]. A parent has to be listed before its
    // child, and the good event doesn't save the project.
    EXPECT_FALSE(AudioProject::Parse(
        ProjectWith(good, R"(, {"id": "{00000000-0000-0000-0000-000000000003}", "name": "Sfx",
                              "parent": "Nowhere"})"),
        "p.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "p.json: buses[1].parent: 'Nowhere' is not an earlier bus");
}

TEST(AudioProjectTest, PatternsBecomeNotesWithHoldsChordsAndAccents) {
    std::vector<std::string> errors;
    // The two strings form one pattern of 4 + 4 = 8 steps, and the bar sign takes no step. The
    // chord gives two notes and the second string four, six in all.
    const auto project = AudioProject::Parse(
        ProjectWith(R"({"id": "{00000000-0000-0000-0000-000000000002}", "name": "Song",
            "music": {"tracks": [{"instrument": {"layers": [{}]},
                                  "pattern": ["A4+C5 - - .", "| x X? E4! E4?"]}]}})"),
        "p.json", errors);
    // The message is built when the assertion fails, so errors[0] is read just when there is an
    // error to show.
    ASSERT_TRUE(errors.empty()) << errors[0];
    const auto& track = project->events[0].music->tracks[0];
    ASSERT_EQ(track.notes.size(), 6u);
    EXPECT_EQ(track.patternSteps, 8);
    EXPECT_EQ(project->events[0].music->steps, 8);
    // The step that strikes the chord plus two holds makes 3, and both notes of the chord are held
    // alike.
    EXPECT_EQ(track.notes[0].steps, 3);
    EXPECT_EQ(track.notes[1].steps, 3);
    // C5 lies three semitones above A4: 440 * 2^(3/12) = 523.25. Chord notes keep the order in
    // which they are written.
    EXPECT_NEAR(track.notes[1].frequency, 523.25f, 0.01f);
    // Steps count from 0 across both strings, so the first hit of the second string is step 4.
    EXPECT_EQ(track.notes[2].step, 4);
    EXPECT_EQ(track.notes[2].frequency, 0.0f);  // a drum hit
    EXPECT_FLOAT_EQ(track.notes[3].velocity, 1.0f);
    EXPECT_FLOAT_EQ(track.notes[4].velocity, 1.0f);
    EXPECT_FLOAT_EQ(track.notes[5].velocity, 0.4f);
}

// The cues the game plays, by the ids its views and screens hold.
const char* const kGameCues[] = {
    "{9766a596-b301-4f94-8248-ecb9ca62aa05}", "{b74eaac9-e8f7-4bf1-85e6-df8d16eb82fc}",
    "{244a32cf-f4b6-4161-ba76-0e5309ca3ec6}", "{fe8e7213-178f-41ac-82f8-5ddbf1e3bc03}",
    "{24e5ca6d-85e9-490a-ac0e-3be395a78615}", "{f5ae3336-2c2c-4290-b888-d5f2b901a68f}",
    "{b7bd48ab-d547-4ac9-b883-3e45b69d2bc0}", "{12f5be73-594e-46f4-aabd-a453f0b50f06}",
    "{b9649d20-c6f6-4cb4-8fe1-7b553e924007}", "{b8cd1d12-7054-4ef6-9c81-b86953fcd4ed}",
    "{fbb37e23-05db-4a88-9e0a-98b8ad5eb279}", "{cf325315-28b7-42a5-9448-7a21faf4fe66}",
    "{d85701eb-454d-46dd-930a-805e467054b0}", "{620f42ee-d26c-4776-a5f0-75ced912e4f6}",
    "{9fecf39f-bb2b-4e52-b7a9-c1780d7d7dd8}", "{72da05ae-e5b1-4198-9d5c-422170a0b458}",
    "{bb67fce7-ad1c-4e64-9fd1-2265904ea940}", "{66a12012-94e0-4575-8db9-76e627bf9eee}",
    "{7fb13f20-3220-41e3-be67-52c7de55b16c}", "{e2e0cbbc-3efe-4d78-8c1b-d2a1882ee6d7}",
    "{d5b660d8-231e-4e37-8ec5-6215c35366e6}", "{0ae67c48-abb4-4e68-bdc5-b9e36370a29c}",
    "{e0e420f9-b628-4d57-a254-09ea88da4500}", "{b50f75f9-c034-4ae5-a12c-59ed2e43c4a6}",
    "{e3aacaa1-3e18-4fe8-ba1a-d6720668621d}", "{c3687b22-ad36-4caf-ac3f-563d52794356}",
    "{5f8c4f25-2d7f-48e1-8abf-c17413bdb1d1}", "{8f7e76ac-d5fd-4f02-ac42-95f5c0384918}",
    "{669d2e25-2d7c-4216-9a76-05d1cb2f3efc}", "{53924718-4c2f-45d7-920e-cb5554428228}",
    "{25dff6ef-01a2-4600-be78-3abbbe292eec}", "{f856c78a-59de-4d11-a8a6-94c932550fcc}",
    "{ff01187f-7c10-42d6-a0f2-bf1698342e13}", "{1eee4463-1d0f-4157-9a72-a40d3c66b8de}",
    "{b4afce7d-6720-4fb6-9cf5-055a291b8494}", "{cde6816a-feee-48b0-a45b-04b55c15f9ba}",
};

struct Stats {
    float peak = 0;
    double rms = 0;
    // Absolute value of the very first sample; a sound that starts far from zero is heard as a
    // click.
    float first = 0;
    // RMS of the last 480 frames, or of the whole buffer when it is shorter.
    double endRms = 0;
    bool finite = true;
};

// Takes interleaved samples and pools the channels in its figures. An empty buffer gives zeros
// with finite still true, so it is the callers' lower bounds on rms that catch missing sound.
Stats Measure(const std::vector<float>& s, int channels) {
    Stats stats;
    double sum = 0;
    for (float v : s) {
        // Needed beside the peak: a NaN compares false inside std::max, so the peak would simply
        // keep its old value and hide it.
        stats.finite = stats.finite && std::isfinite(v);
        stats.peak = std::max(stats.peak, std::abs(v));
        sum += static_cast<double>(v) * v;
    }
    stats.rms = s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
    stats.first = s.empty() ? 0 : std::abs(s[0]);
    // Counted in floats: 480 for mono, 960 for stereo. The minimum keeps s.size() - tail from
    // wrapping below zero on a short buffer.
    const std::size_t tail = std::min<std::size_t>(s.size(), 480 * channels);
    double tailSum = 0;
    for (std::size_t i = s.size() - tail; i < s.size(); ++i)
        tailSum += static_cast<double>(s[i]) * s[i];
    stats.endRms = tail ? std::sqrt(tailSum / static_cast<double>(tail)) : 0;
    return stats;
}

// The authored project: every cue of the game is there and sounds sane. The renders are
// written as WAV files (under the test temporary folder, "marchbrute-cues") for listening.
TEST(AuthoredAudioProjectTest, EveryCueIsThereAndRendersCleanly) {
    std::vector<std::string> errors;
    const auto project = AudioProject::Load(MARCHBRUTE_SOURCE_ASSETS "/audio/project.json");
    ASSERT_TRUE(project);
    // A negative index means not found. A missing cue is named in the failure and the loop carries
    // on, so one run lists them all.
    for (const char* id : kGameCues)
        EXPECT_GE(project->EventIndex(*AudioId::Parse(id)), 0) << id;
    EXPECT_GE(project->BusIndex(*AudioId::Parse("{6daddb4d-6e79-4ffa-a093-70730ecd842e}")), 0);
    EXPECT_GE(project->VcaIndex(*AudioId::Parse("{fc2650ef-0496-4f3e-b250-63cc2135c38a}")), 0);
    EXPECT_GE(project->VcaIndex(*AudioId::Parse("{8e717d12-36de-437d-87ed-d1cf9c490e3f}")), 0);
    // Asserted rather than expected, because the index is cast to an unsigned subscript just
    // below.
    ASSERT_GE(project->ParameterIndex("GameState"), 0);
    ASSERT_GE(project->ParameterIndex("Player Life"), 0);
    // The order matters as well as the names: a label's position is its parameter value, so Fight
    // is 1 and Victory is 5. The music loops below count on 0 to 5 covering the states.
    EXPECT_EQ(
        project->parameters[static_cast<std::size_t>(project->ParameterIndex("GameState"))].labels,
        (std::vector<std::string>{"Menu", "Fight", "Boss", "Shop", "Gauntlet", "Victory"}));

    const auto folder = std::filesystem::path(::testing::TempDir()) / "marchbrute-cues";
    std::filesystem::create_directories(folder);
    // Event names may contain slashes, as "Music/Menu" does. Left in, they would point into a
    // subfolder that was not created, so the file becomes "Music-Menu.wav".
    auto fileName = [&](std::string name) {
        std::replace(name.begin(), name.end(), '/', '-');
        return (folder / (name + ".wav")).string();
    };

    for (const auto& event : project->events) {
        if (!event.sound)
            continue;
        // The last argument is the seed; keeping it fixed makes the render the same on each run.
        const auto samples = RenderedEvent::Render(event, Synth::kSampleRate, 1).CueSamples();
        const auto stats = Measure(samples, 1);
        const double seconds = static_cast<double>(samples.size()) / Synth::kSampleRate;
        EXPECT_TRUE(stats.finite) << event.name;
        EXPECT_LE(stats.peak, 1.0f) << event.name;
        EXPECT_GT(stats.rms, 0.01) << event.name << " is nearly silent";
        EXPECT_GT(seconds, 0.02) << event.name;
        EXPECT_LT(seconds, 5.0) << event.name << " is too long for a cue";
        // A loop runs from its end into its beginning, so it need not start or end near silence.
        // One-shots must do both.
        if (!event.sound->loop) {
            EXPECT_LT(stats.first, 0.1f) << event.name << " starts with a click";
            EXPECT_LT(stats.endRms, 0.01) << event.name << " ends abruptly";
        }
        EXPECT_TRUE(WriteWav(fileName(event.name), samples, 1, Synth::kSampleRate));
    }

    // Each piece of music, a few seconds in every game state, and fighting at one life.
    AudioMixer mixer(*project, Synth::kSampleRate);
    const int state = project->ParameterIndex("GameState");
    const int life = project->ParameterIndex("Player Life");
    // Walks by index because the mixer identifies an event by its position in the project.
    for (std::size_t e = 0; e < project->events.size(); ++e) {
        const auto& event = project->events[e];
        if (!event.music)
            continue;
        // Both tests of the authored project render the same music: once for the two.
        const RenderedEvent& rendered = *RenderedEvent::Shared(event, Synth::kSampleRate, 1);
        // Values 0 to 5 are the game states at three lives. Value 6 is an extra pass: Fight again,
        // with one life left.
        for (int value = 0; value <= 6; ++value) {
            // The final true makes the parameter jump instead of seeking, so the first rendered
            // frame already has the wanted value.
            mixer.SetParameter(state, value == 6 ? 1.0f : static_cast<float>(value), true);
            mixer.SetParameter(life, value == 6 ? 1.0f : 3.0f, true);
            const auto instance = mixer.Create(static_cast<int>(e), &rendered);
            mixer.Start(instance);
            // Two channels times four seconds. The buffer counts floats while Render counts
            // frames, hence the division by 2 below.
            std::vector<float> buffer(2 * 4 * Synth::kSampleRate);
            mixer.Render(buffer.data(), static_cast<int>(buffer.size() / 2));
            // False cuts without a fade-out. Stopping and releasing here keeps this pass from
            // playing on into the next, which uses the same mixer.
            mixer.Stop(instance, false);
            mixer.Release(instance);
            const auto stats = Measure(buffer, 2);
            const auto label = event.name + " state " + std::to_string(value);
            EXPECT_TRUE(stats.finite) << label;
            EXPECT_GT(stats.rms, 0.02) << label << " is nearly silent";
            // Stricter than the 1.0 allowed for a cue, as cues play on top of the music.
            EXPECT_LT(stats.peak, 0.8f) << label << " leaves no headroom";
            EXPECT_TRUE(WriteWav(fileName(label), buffer, 2, Synth::kSampleRate));
        }
    }
}

// The music: every piece runs at least a minute before it repeats, and within a dungeon's
// theme each game state, and the last life, sound different. Each piece's whole loop (plus the
// seam into its second pass) is written next to the cues, "<name> loop.wav".
TEST(AuthoredAudioProjectTest, TheMusicIsLongAndFollowsTheGame) {
    const auto project = AudioProject::Load(MARCHBRUTE_SOURCE_ASSETS "/audio/project.json");
    ASSERT_TRUE(project);
    const auto folder = std::filesystem::path(::testing::TempDir()) / "marchbrute-cues";
    std::filesystem::create_directories(folder);
    const int state = project->ParameterIndex("GameState");
    const int life = project->ParameterIndex("Player Life");
    AudioMixer mixer(*project, Synth::kSampleRate);
    auto play = [&](std::size_t event, const RenderedEvent& rendered, float gameState, float lives,
                    int frames) {
        // Both parameters jump before the instance starts, so a take doesn't begin with a glide
        // from the previous one. Each take starts at the beginning of the piece, which makes takes
        // comparable sample by sample.
        mixer.SetParameter(state, gameState, true);
        mixer.SetParameter(life, lives, true);
        const auto instance = mixer.Create(static_cast<int>(event), &rendered);
        mixer.Start(instance);
        std::vector<float> buffer(2 * static_cast<std::size_t>(frames));
        mixer.Render(buffer.data(), frames);
        mixer.Stop(instance, false);
        mixer.Release(instance);
        return buffer;
    };
    // How much of `a` is not in `b`, as a share of the louder of the two.
    auto difference = [](const std::vector<float>& a, const std::vector<float>& b) {
        double diff = 0;
        double energyA = 0;
        double energyB = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            diff += (a[i] - b[i]) * (a[i] - b[i]);
            energyA += a[i] * a[i];
            energyB += b[i] * b[i];
        }
        // Equal buffers give 0, and a buffer against silence gives 1. With a all 1 and b all 0.5
        // it is sqrt(0.25 / 1) = 0.5. Two silent buffers give NaN, which fails EXPECT_GT as well.
        // Both must have the same length.
        return std::sqrt(diff / std::max(energyA, energyB));
    };

    int pieces = 0;
    for (std::size_t e = 0; e < project->events.size(); ++e) {
        const auto& event = project->events[e];
        if (!event.music)
            continue;
        ++pieces;
        const RenderedEvent& rendered = *RenderedEvent::Shared(event, Synth::kSampleRate, 1);
        const double seconds = static_cast<double>(rendered.loopSamples) / Synth::kSampleRate;
        EXPECT_GE(seconds, 60.0) << event.name << " repeats too soon";

        // In frames, like loopSamples: two seconds of the second pass are played after the loop's
        // end.
        const int seam = 2 * Synth::kSampleRate;
        const auto loop = play(e, rendered, event.name == "Music/Menu" ? 0.0f : 1.0f, 3,
                               static_cast<int>(rendered.loopSamples) + seam);
        std::string file = event.name + " loop";
        std::replace(file.begin(), file.end(), '/', '-');
        EXPECT_TRUE(WriteWav((folder / (file + ".wav")).string(), loop, 2, Synth::kSampleRate));
        // Nowhere a second of silence, the seam included.
        const std::size_t second = 2 * Synth::kSampleRate;
        // One-second windows that advance by half a second, so a gap from 3.5 s to 4.5 s fills a
        // window of its own instead of being split between two that also hold sound.
        for (std::size_t at = 0; at + second <= loop.size(); at += second / 2) {
            const std::vector<float> window(
                loop.begin() + static_cast<std::ptrdiff_t>(at),
                loop.begin() + static_cast<std::ptrdiff_t>(at + second));
            EXPECT_GT(Measure(window, 2).rms, 0.01)
                << event.name << " falls silent " << at / second << " s in";
        }

        // The menu piece is exempt from the comparisons below, which are about music that follows
        // the fight.
        if (event.name == "Music/Menu")
            continue;
        const int frames = 6 * Synth::kSampleRate;
        std::vector<std::vector<float>> byState;
        for (int value = 0; value <= 5; ++value)
            byState.push_back(play(e, rendered, static_cast<float>(value), 3, frames));
        for (int a = 0; a <= 5; ++a)
            for (int b = a + 1; b <= 5; ++b)
                EXPECT_GT(difference(byState[static_cast<std::size_t>(a)],
                                     byState[static_cast<std::size_t>(b)]),
                          0.3)
                    << event.name << ": game states " << a << " and " << b << " sound alike";
        // Compared with Fight at three lives, so the life parameter is the one thing that differs.
        // The bound is half of that between states.
        EXPECT_GT(difference(play(e, rendered, 1, 1, frames), byState[1]), 0.15)
            << event.name << ": the last life changes nothing";
    }
    // Without this count, a project whose music went missing would pass with nothing checked. It
    // has to change when a piece is added or removed.
    EXPECT_EQ(pieces, 5);
}

}  // namespace
}  // namespace marchbrute::engine
