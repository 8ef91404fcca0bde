#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "goodies/log.h"

namespace marchbrute::engine {
namespace {

// A small project: the bus tree and controls of the game's, a beep with at most two voices, a
// looping drone, and a two-track theme whose tracks the "GameState" parameter swaps (a high
// sine while fighting, a low square on the boss floor).
constexpr const char* kProject = R"({
  "buses": [
    {"id": "{00000000-0000-0000-0000-000000000001}", "name": "Master"},
    {"id": "{00000000-0000-0000-0000-000000000002}", "name": "Music", "parent": "Master"},
    {"id": "{00000000-0000-0000-0000-000000000003}", "name": "Effects", "parent": "Master"}
  ],
  "vcas": [
    {"id": "{00000000-0000-0000-0000-000000000004}", "name": "Music", "buses": ["Music"]},
    {"id": "{00000000-0000-0000-0000-000000000005}", "name": "Effects", "buses": ["Effects"]}
  ],
  "parameters": [
    {"name": "GameState", "min": 0, "max": 5,
     "labels": ["Menu", "Fight", "Boss", "Shop", "Gauntlet", "Victory"]},
    {"name": "Player Life", "min": 0, "max": 10, "initial": 3, "seekSpeed": 2}
  ],
  "events": [
    {"id": "{00000000-0000-0000-0000-000000000010}", "name": "Beep", "bus": "Effects",
     "fadeOut": 0.1, "maxInstances": 2,
     "sound": {"layers": [{"wave": "sine", "freq": 440, "length": 0.2, "attack": 0.001,
                           "decay": 0, "sustain": 1, "release": 0.01, "gain": 0.5}]}},
    {"id": "{00000000-0000-0000-0000-000000000011}", "name": "Drone", "bus": "Effects",
     "fadeOut": 0.5,
     "sound": {"loop": true, "length": 0.5,
               "layers": [{"wave": "sine", "freq": 220, "length": 0.5, "attack": 0,
                           "decay": 0, "sustain": 1, "release": 0}]}},
    {"id": "{00000000-0000-0000-0000-000000000012}", "name": "Theme", "bus": "Music",
     "fadeOut": 1,
     "music": {"bpm": 120, "steps": 8, "glide": 0.25, "tracks": [
       {"name": "calm", "pattern": "A4 - - - - - - -", "mix": {"GameState": {"Boss": 0}},
        "instrument": {"layers": [{"wave": "sine", "attack": 0.001, "decay": 0,
                                   "sustain": 1, "release": 0.01}]}},
       {"name": "boss", "pattern": "A2 - - - - - - -",
        "mix": {"GameState": {"Menu": 0, "Fight": 0, "Shop": 0, "Gauntlet": 0, "Victory": 0}},
        "instrument": {"layers": [{"wave": "square", "attack": 0.001, "decay": 0,
                                   "sustain": 1, "release": 0.01}]}}]}}
  ]
})";

constexpr const char* kMaster = "{00000000-0000-0000-0000-000000000001}";
constexpr const char* kEffectsBus = "{00000000-0000-0000-0000-000000000003}";
constexpr const char* kMusicVca = "{00000000-0000-0000-0000-000000000004}";
constexpr const char* kEffectsVca = "{00000000-0000-0000-0000-000000000005}";
constexpr const char* kBeep = "{00000000-0000-0000-0000-000000000010}";
constexpr const char* kDrone = "{00000000-0000-0000-0000-000000000011}";
constexpr const char* kTheme = "{00000000-0000-0000-0000-000000000012}";

AudioProject TestProject() {
    std::vector<std::string> errors;
    auto project = AudioProject::Parse(kProject, "test.json", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return std::move(*project);
}

struct Measure {
    float peak = 0;
    double rms = 0;
    int crossings = 0;  // sign changes of the left channel
};

struct AudioSystemTest : ::testing::Test {
    AudioSystem audio;
    void SetUp() override { ASSERT_TRUE(audio.Initialize(TestProject(), false)); }

    Measure Play(double seconds) {
        std::vector<float> buffer(2 * static_cast<std::size_t>(seconds * AudioSystem::kSampleRate));
        audio.Render(buffer.data(), static_cast<int>(buffer.size() / 2));
        Measure m;
        double sum = 0;
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            m.peak = std::max(m.peak, std::abs(buffer[i]));
            sum += static_cast<double>(buffer[i]) * buffer[i];
            if (i >= 2 && i % 2 == 0 && (buffer[i] > 0) != (buffer[i - 2] > 0))
                ++m.crossings;
        }
        m.rms = buffer.empty() ? 0 : std::sqrt(sum / static_cast<double>(buffer.size()));
        return m;
    }
};

TEST_F(AudioSystemTest, AOneShotPlaysToItsEndAndFreesItself) {
    audio.PlayOneShot(kBeep);
    EXPECT_EQ(audio.PlayingCount(), 1);
    const auto sound = Play(0.1);
    EXPECT_GT(sound.rms, 0.05);
    EXPECT_NEAR(sound.crossings, 88, 2);  // 440 Hz for 0.1 s
    Play(0.2);
    EXPECT_EQ(audio.PlayingCount(), 0);
    EXPECT_EQ(Play(0.05).peak, 0.0f);
}

TEST_F(AudioSystemTest, BusAndVcaVolumesScaleWhatPlaysThroughThem) {
    auto measureBeep = [&] {
        audio.PlayOneShot(kBeep);
        const auto peak = Play(0.1).peak;
        Play(0.3);
        return peak;
    };
    const float full = measureBeep();
    EXPECT_NEAR(full, 0.5f, 0.01f);
    auto effects = audio.GetVca(kEffectsVca);
    ASSERT_TRUE(effects.IsValid());
    effects.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(effects.Volume(), 0.5f);
    EXPECT_NEAR(measureBeep(), full * 0.5f, 0.01f);
    audio.GetVca(kMusicVca).SetVolume(0);  // another control: no effect on effects
    EXPECT_NEAR(measureBeep(), full * 0.5f, 0.01f);
    auto master = audio.GetBus(kMaster);
    master.SetVolume(0.5f);
    EXPECT_NEAR(measureBeep(), full * 0.25f, 0.01f);
    master.SetVolume(0);
    EXPECT_EQ(measureBeep(), 0.0f);
}

TEST_F(AudioSystemTest, StoppingFadesOutOrCutsAtOnce) {
    auto drone = audio.CreateInstance(kDrone);
    ASSERT_TRUE(drone.IsValid());
    EXPECT_EQ(drone.PlaybackState(), AudioPlaybackState::Stopped);
    drone.Start();
    const double level = Play(1.2).rms;  // a loop goes on past its length
    EXPECT_GT(level, 0.5);
    EXPECT_EQ(drone.PlaybackState(), AudioPlaybackState::Playing);

    drone.Stop(AudioStopMode::AllowFadeOut);
    EXPECT_EQ(drone.PlaybackState(), AudioPlaybackState::Stopping);
    const double fading = Play(0.25).rms;
    EXPECT_LT(fading, level * 0.9);
    EXPECT_GT(fading, level * 0.3);
    Play(0.3);
    EXPECT_EQ(drone.PlaybackState(), AudioPlaybackState::Stopped);
    EXPECT_TRUE(drone.IsValid());  // a kept instance stays for the next start

    drone.Start();
    Play(0.1);
    drone.Stop(AudioStopMode::Immediate);
    EXPECT_EQ(drone.PlaybackState(), AudioPlaybackState::Stopped);
    Play(0.01);  // the anti-click tail
    EXPECT_EQ(Play(0.05).peak, 0.0f);
    drone.Release();
    EXPECT_FALSE(drone.IsValid());
}

TEST_F(AudioSystemTest, StoppingABusStopsEverythingBelowIt) {
    auto theme = audio.CreateInstance(kTheme);
    auto drone = audio.CreateInstance(kDrone);
    theme.Start();
    drone.Start();
    audio.GetBus(kEffectsBus).StopAllEvents(AudioStopMode::Immediate);
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_FALSE(drone.IsPlaying());
    drone.Start();
    audio.GetBus(kMaster).StopAllEvents();
    EXPECT_EQ(theme.PlaybackState(), AudioPlaybackState::Stopping);
    EXPECT_EQ(drone.PlaybackState(), AudioPlaybackState::Stopping);
    Play(1.1);
    EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST_F(AudioSystemTest, AnEventPlaysAtMostItsMaximumOfInstances) {
    for (int i = 0; i < 5; ++i)
        audio.PlayOneShot(kBeep);
    EXPECT_EQ(audio.PlayingCount(), 2);
}

TEST_F(AudioSystemTest, TheTimelineRewindsWithoutASecondCopy) {
    auto theme = audio.CreateInstance(kTheme);
    theme.Start();
    Play(1.5);
    EXPECT_NEAR(theme.TimelinePosition(), 1500, 1);
    theme.SetTimelinePosition(0);
    EXPECT_EQ(theme.TimelinePosition(), 0);
    EXPECT_TRUE(theme.IsPlaying());
    theme.Start();  // starting again also starts over, on the same instance
    EXPECT_EQ(audio.PlayingCount(), 1);
}

// Music asked for before the background render has made it waits, silent and with its
// timeline at the start, and plays from the start once its sound is there.
TEST(AudioMixerTest, AnInstanceWaitingForItsSoundStaysSilentUntilItArrives) {
    const AudioProject project = TestProject();
    const int event = project.EventIndex(*AudioId::Parse(kTheme));
    const auto rendered = RenderedEvent::Render(project.events[static_cast<std::size_t>(event)],
                                                AudioSystem::kSampleRate, 1);
    AudioMixer mixer(project, AudioSystem::kSampleRate);
    auto level = [&mixer](double seconds) {
        std::vector<float> buffer(2 * static_cast<std::size_t>(seconds * AudioSystem::kSampleRate));
        mixer.Render(buffer.data(), static_cast<int>(buffer.size() / 2));
        float peak = 0;
        for (float v : buffer)
            peak = std::max(peak, std::abs(v));
        return peak;
    };

    const auto waiting = mixer.Create(event, nullptr);
    mixer.Start(waiting);
    EXPECT_EQ(mixer.State(waiting), AudioPlaybackState::Playing);
    EXPECT_EQ(level(0.5), 0.0f);
    EXPECT_EQ(mixer.TimelinePosition(waiting), 0);
    mixer.Attach(waiting, &rendered);
    EXPECT_GT(level(0.5), 0.01f);
    EXPECT_NEAR(mixer.TimelinePosition(waiting), 500, 1);

    // Stopped before its sound came, it has nothing to fade: it is over at once.
    const auto stopped = mixer.Create(event, nullptr);
    mixer.Start(stopped);
    mixer.Stop(stopped, true);
    level(0.01);
    EXPECT_EQ(mixer.State(stopped), AudioPlaybackState::Stopped);
}

// A streamed piece whose next notes are not rendered yet holds still, as a waiting one does,
// and plays exactly as the whole piece once they are there.
TEST(AudioMixerTest, AStreamedPieceWaitsForItsNotesAndThenPlaysAsTheWholeOne) {
    const AudioProject project = TestProject();
    const int event = project.EventIndex(*AudioId::Parse(kTheme));
    const auto& description = project.events[static_cast<std::size_t>(event)];
    const auto whole = RenderedEvent::Render(description, AudioSystem::kSampleRate, 7);
    auto streamed = RenderedEvent::Prepare(description, AudioSystem::kSampleRate, 7);
    ASSERT_TRUE(streamed.streamed);
    EXPECT_EQ(streamed.SampleBytes(), 0u);
    const int frames = AudioSystem::kSampleRate / 4;
    auto play = [&](AudioMixer& mixer) {
        std::vector<float> buffer(2 * static_cast<std::size_t>(frames));
        mixer.Render(buffer.data(), frames);
        return buffer;
    };

    AudioMixer reference(project, AudioSystem::kSampleRate);
    reference.Start(reference.Create(event, &whole));
    AudioMixer mixer(project, AudioSystem::kSampleRate);
    const auto instance = mixer.Create(event, &streamed);
    mixer.Start(instance);
    EXPECT_EQ(play(mixer), std::vector<float>(2 * static_cast<std::size_t>(frames)));
    EXPECT_EQ(mixer.TimelinePosition(instance), 0) << "the piece went on without its notes";
    for (auto& track : streamed.tracks)
        for (std::size_t b = 0; b < track.sources.size(); ++b) {
            const auto bound = track.sources[b].length;
            track.Give(b,
                       RenderedEvent::RenderNote(track.instrument, track.sources[b],
                                                 streamed.loopSamples, AudioSystem::kSampleRate));
            EXPECT_LE(track.sources[b].length, bound);
        }
    EXPECT_EQ(streamed.SampleBytes(), whole.SampleBytes());
    EXPECT_EQ(play(mixer), play(reference));
}

// A piece streamed while it plays (its notes rendered a little ahead, let go once played)
// sounds exactly as the piece rendered whole, through game states gliding, jumps on its
// timeline, the seam of its loop and a fade-out, and never holds half of its notes.
TEST(AudioStreamingTest, StreamedMusicSoundsAsTheWholePieceAndHoldsLittleOfIt) {
    const auto loaded = AudioProject::Load(MARCHBRUTE_SOURCE_ASSETS "/audio/project.json");
    ASSERT_TRUE(loaded);
    const char* abyss = "{d3a5e2c7-5b1f-4e8a-9c61-2f7b0e4a8d19}";
    AudioSystem whole;
    ASSERT_TRUE(whole.Initialize(*loaded, false, false));  // renders what it plays whole
    AudioSystem streamed;
    ASSERT_TRUE(streamed.Initialize(*loaded, false));
    std::size_t mostHeld = 0;
    auto script = [&](AudioSystem& audio, std::size_t* held) {
        std::vector<float> heard;
        auto listen = [&](double seconds) {
            // In pieces of odd sizes, as a device asks for them.
            constexpr int piece = 4410;
            for (int done = 0; done < static_cast<int>(seconds * AudioSystem::kSampleRate);
                 done += piece) {
                std::vector<float> out(2 * piece);
                audio.Render(out.data(), piece);
                heard.insert(heard.end(), out.begin(), out.end());
                if (held)
                    *held = std::max(*held, audio.SoundBytes());
            }
        };
        audio.SetParameter("GameState", 1);
        auto theme = audio.CreateInstance(abyss);
        theme.Start();
        listen(6);
        audio.SetParameter("GameState", 2);
        listen(3);
        theme.SetTimelinePosition(61'000);  // into the last bars, with notes ringing
        listen(6);                          // across the seam into the second pass
        audio.SetParameter("GameState", 3);
        listen(3);
        theme.SetTimelinePosition(0);
        listen(3);
        theme.Stop();
        listen(2);
        return heard;
    };
    const auto reference = script(whole, nullptr);
    const auto heard = script(streamed, &mostHeld);
    ASSERT_EQ(heard.size(), reference.size());
    const auto differs = std::mismatch(heard.begin(), heard.end(), reference.begin()).first;
    EXPECT_EQ(differs, heard.end())
        << "the streamed piece differs from frame " << (differs - heard.begin()) / 2;
    EXPECT_LT(mostHeld, whole.SoundBytes() / 2)
        << "streamed music held " << mostHeld << " bytes, the whole piece is "
        << whole.SoundBytes();
    EXPECT_EQ(streamed.PlayingCount(), 0);
}

// The app holds the background render until its first frame is on screen. A cue and a piece of
// music asked for meanwhile sound exactly as they do once everything is rendered, and the music
// waits, silent and at its start, for the release.
TEST(AudioBackgroundRenderTest, SoundsAskedForWhileTheRenderIsHeldPlayAsPrerenderedOnes) {
    const auto mix = [](AudioSystem& audio) {
        audio.PlayOneShot(kBeep);
        audio.CreateInstance(kTheme).Start();
        std::vector<float> buffer(2 * AudioSystem::kSampleRate / 2);
        audio.Render(buffer.data(), static_cast<int>(buffer.size() / 2));
        return buffer;
    };
    AudioSystem prerendered;
    ASSERT_TRUE(prerendered.Initialize(TestProject(), false, false));
    prerendered.Preload();
    AudioSystem held;
    held.HoldBackgroundRender();
    ASSERT_TRUE(held.Initialize(TestProject(), false));
    EXPECT_EQ(mix(held), mix(prerendered));

    // Time passing with the render held (as a device's frames would) leaves the music waiting.
    AudioSystem waiting;
    waiting.HoldBackgroundRender();
    ASSERT_TRUE(waiting.Initialize(TestProject(), false));
    auto theme = waiting.CreateInstance(kTheme);
    theme.Start();
    for (int i = 0; i < 10; ++i)
        waiting.Update(0.05);
    EXPECT_EQ(theme.TimelinePosition(), 0) << "the music went on without its sound";
    waiting.ReleaseBackgroundRender();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (theme.TimelinePosition() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        waiting.Update(0.05);
    }
    EXPECT_GT(theme.TimelinePosition(), 0) << "the released render never made the music";
}

// A piece nothing has sounded for a while is let go (cues are kept), and started again it
// sounds as before.
TEST(AudioMemoryTest, SilentMusicIsLetGoAndComesBackTheSame) {
    AudioSystem audio;
    ASSERT_TRUE(audio.Initialize(TestProject(), false, false));
    const auto listen = [&audio] {
        std::vector<float> buffer(2 * AudioSystem::kSampleRate / 2);
        audio.Render(buffer.data(), static_cast<int>(buffer.size() / 2));
        return buffer;
    };
    auto theme = audio.CreateInstance(kTheme);
    theme.Start();
    audio.PlayOneShot(kBeep);
    const std::vector<float> first = listen();
    EXPECT_EQ(audio.RenderedCount(), 2);
    theme.Stop(AudioStopMode::Immediate);
    listen();  // the cut's tail dies away
    for (double waited = 0; waited < AudioSystem::ForgetMusicAfter - 1; waited += 0.5)
        audio.Update(0.5);
    EXPECT_EQ(audio.RenderedCount(), 2) << "the music was let go too soon";
    for (int i = 0; i < 4; ++i)
        audio.Update(0.5);
    EXPECT_EQ(audio.RenderedCount(), 1) << "the silent music is held, or the cue was let go";

    theme.Start();
    audio.PlayOneShot(kBeep);
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_EQ(listen(), first);
    EXPECT_EQ(audio.RenderedCount(), 2);

    // Music that is kept stays however long it is silent.
    audio.KeepRendered(*AudioId::Parse(kTheme));
    theme.Stop(AudioStopMode::Immediate);
    listen();
    for (double waited = 0; waited < 2 * AudioSystem::ForgetMusicAfter; waited += 0.5)
        audio.Update(0.5);
    EXPECT_EQ(audio.RenderedCount(), 2) << "kept music was let go";
}

// The shared store renders each event's data once: equal data (whatever project it came from)
// gets the one render, any difference in the recipe or the seed a render of its own, and a
// system that takes its sounds from the store plays what one rendering its own does.
TEST(AudioSharedRenderTest, EqualDataSharesOneRenderAndAnyChangeRendersAnew) {
    const AudioProject project = TestProject();
    const AudioProject again = TestProject();
    const AudioEventDescription& beep =
        project.events[static_cast<std::size_t>(project.EventIndex(*AudioId::Parse(kBeep)))];
    const auto first = RenderedEvent::Shared(beep, AudioSystem::kSampleRate, 1);
    const auto second = RenderedEvent::Shared(
        again.events[static_cast<std::size_t>(again.EventIndex(*AudioId::Parse(kBeep)))],
        AudioSystem::kSampleRate, 1);
    EXPECT_EQ(first, second) << "the same data from another project";
    EXPECT_EQ(first->samples, RenderedEvent::Render(beep, AudioSystem::kSampleRate, 1).samples);

    AudioEventDescription higher = beep;
    higher.sound->layers[0].freq = 660;
    const auto changed = RenderedEvent::Shared(higher, AudioSystem::kSampleRate, 1);
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->samples, RenderedEvent::Render(higher, AudioSystem::kSampleRate, 1).samples);
    EXPECT_NE(RenderedEvent::Shared(beep, AudioSystem::kSampleRate, 2), first) << "another seed";

    const auto listen = [](bool shared) {
        AudioSystem::SetSharedRenders(shared);
        AudioSystem audio;
        EXPECT_TRUE(audio.Initialize(TestProject(), false, false));
        audio.Preload();
        AudioSystem::SetSharedRenders(false);
        audio.CreateInstance(kTheme).Start();
        audio.PlayOneShot(kBeep);
        std::vector<float> buffer(2 * AudioSystem::kSampleRate / 2);
        audio.Render(buffer.data(), static_cast<int>(buffer.size() / 2));
        return buffer;
    };
    const std::size_t held = RenderedEvent::SharedCount();
    const std::vector<float> fromTheStore = listen(true);
    // The system seeds each event by its id, so even the beep is a render of its own.
    EXPECT_EQ(RenderedEvent::SharedCount(), held + project.events.size());
    EXPECT_EQ(listen(true), fromTheStore);
    EXPECT_EQ(RenderedEvent::SharedCount(), held + project.events.size())
        << "a second system renders nothing new";
    EXPECT_EQ(listen(false), fromTheStore);
}

TEST_F(AudioSystemTest, ParametersSeekAtTheirSpeedUnlessToldToJump) {
    EXPECT_FLOAT_EQ(audio.GetParameter("Player Life"), 3.0f);
    audio.SetParameter("Player Life", 0);
    EXPECT_FLOAT_EQ(audio.GetParameter("Player Life"), 3.0f);
    Play(0.5);
    EXPECT_NEAR(audio.GetParameter("Player Life"), 2.0f, 0.02f);
    Play(1.5);
    EXPECT_FLOAT_EQ(audio.GetParameter("Player Life"), 0.0f);
    audio.SetParameter("Player Life", 25, true);  // clamped to its range
    EXPECT_FLOAT_EQ(audio.GetParameter("Player Life"), 10.0f);
    audio.SetParameter("GameState", 2);  // no seek speed: at once
    EXPECT_FLOAT_EQ(audio.GetParameter("GameState"), 2.0f);
}

TEST_F(AudioSystemTest, TheMusicFollowsTheGameStateParameter) {
    auto theme = audio.CreateInstance(kTheme);
    audio.SetParameter("GameState", 1);
    theme.Start();
    const auto fight = Play(0.5);
    EXPECT_NEAR(fight.crossings, 440, 10);  // the high track alone
    // Streamed, a track the state mutes holds no notes: each track is one note as long as the
    // other's, so one track's are about half of the whole piece.
    const AudioProject project = TestProject();
    const std::size_t whole =
        RenderedEvent::Render(
            project.events[static_cast<std::size_t>(project.EventIndex(*AudioId::Parse(kTheme)))],
            AudioSystem::kSampleRate, 1)
            .SampleBytes();
    EXPECT_GT(audio.SoundBytes(), whole / 4);
    EXPECT_LT(audio.SoundBytes(), whole * 3 / 4) << "the muted track's notes are held";
    audio.SetParameter("GameState", 2);
    Play(0.5);  // the tracks glide over a quarter of a second
    const auto boss = Play(0.5);
    EXPECT_NEAR(boss.crossings, 110, 4);  // the low track alone
    Play(2.5);                            // past the keeping time of the notes the boss floor mutes
    EXPECT_LT(audio.SoundBytes(), whole * 3 / 4) << "the notes the boss floor mutes are held";
}

TEST_F(AudioSystemTest, HandlesGoDeadAndUnknownIdsAreReportedOnce) {
    std::vector<std::string> lines;
    auto previous = goodies::Log::SetListener(
        [&](goodies::LogLevel, std::string_view line) { lines.emplace_back(line); });
    goodies::Log::SetQuiet(true);
    const char* missing = "{12345678-0000-0000-0000-000000000000}";
    audio.PlayOneShot(missing);
    audio.PlayOneShot(missing);
    audio.PlayOneShot("   ");  // blank: nothing, silently
    audio.PlayOneShot("not an id");
    EXPECT_FALSE(audio.CreateInstance(missing).IsValid());
    EXPECT_FALSE(audio.GetBus("{00000000-0000-0000-0000-000000000099}").IsValid());
    goodies::Log::SetQuiet(false);
    goodies::Log::SetListener(previous);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "[AudioSystem.PlayOneShot] No event {12345678-0000-0000-0000-000000000000} in the "
              "audio project");
    EXPECT_EQ(lines[1], "[AudioSystem.PlayOneShot] 'not an id' is not an audio id");

    auto theme = audio.CreateInstance(kTheme);
    auto bus = audio.GetBus(kMaster);
    theme.Start();
    EXPECT_EQ(theme.EventId(), AudioId::Parse(kTheme));
    audio.Shutdown();
    EXPECT_FALSE(theme.IsValid());
    EXPECT_FALSE(theme.IsPlaying());
    theme.Start();
    bus.SetVolume(1);
    EXPECT_FALSE(bus.IsValid());
    audio.PlayOneShot(kBeep);
}

TEST(AudioDeviceTest, OpensTheDummyDriverOrFallsBackToIt) {
    // CTest runs the engine tests with SDL_AUDIODRIVER=dummy; an unknown driver must fall
    // back to the dummy one with a log line.
    for (const char* driver : {"dummy", "no-such-driver"}) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        std::vector<std::string> lines;
        auto previous = goodies::Log::SetListener(
            [&](goodies::LogLevel, std::string_view line) { lines.emplace_back(line); });
        goodies::Log::SetQuiet(true);
        AudioSystem audio;
        ASSERT_TRUE(audio.Initialize(TestProject(), true));
        goodies::Log::SetQuiet(false);
        goodies::Log::SetListener(previous);
        EXPECT_TRUE(audio.HasDevice()) << driver;
        EXPECT_TRUE(audio.IsMuted()) << driver;
        ASSERT_FALSE(lines.empty()) << driver;
        EXPECT_NE(lines.front().find("running muted"), std::string::npos) << lines.front();

        auto drone = audio.CreateInstance(kDrone);
        drone.Start();
        EXPECT_TRUE(drone.IsPlaying());
        drone.Stop(AudioStopMode::Immediate);
        EXPECT_FALSE(drone.IsPlaying());
        auto vca = audio.GetVca(kEffectsVca);
        vca.SetVolume(0.25f);
        EXPECT_FLOAT_EQ(vca.Volume(), 0.25f);
        audio.Shutdown();
        EXPECT_FALSE(audio.HasDevice());
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace marchbrute::engine
