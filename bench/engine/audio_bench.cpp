// What the sound costs: synthesising the authored events (done once, on a background thread)
// and mixing the output (done on the audio thread while the game runs).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_project.h"
#include "support/registry.h"

namespace marchbrute::bench {
namespace {

using engine::AudioMixer;
using engine::AudioProject;
using engine::RenderedEvent;

constexpr int kRate = engine::Synth::kSampleRate;

const AudioProject& Project() {
    static const AudioProject project =
        *AudioProject::Load(MARCHBRUTE_BUILD_ASSETS "/audio/project.json");
    return project;
}

double MiB(const RenderedEvent& rendered) {
    std::size_t bytes = rendered.samples.size() * sizeof(std::int16_t);
    for (const auto& track : rendered.tracks) {
        for (const auto& buffer : track.buffers)
            bytes += buffer.size() * sizeof(std::int16_t);
        bytes += track.notes.size() * sizeof(RenderedEvent::Note);
    }
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Synthesising one piece of music, as the background render does at start-up.
void BM_AudioRender(benchmark::State& state, std::size_t event) {
    const auto& description = Project().events[event];
    double memory = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto rendered = RenderedEvent::Render(description, kRate, 1);
        memory = MiB(rendered);
        seconds = static_cast<double>(rendered.loopSamples) / kRate;
        benchmark::DoNotOptimize(rendered.tracks.data());
    }
    state.counters["MiB"] = memory;
    state.counters["loop_s"] = seconds;
}

// Every cue that is not music, one after the other.
void BM_AudioRenderCues(benchmark::State& state) {
    double memory = 0;
    for (auto _ : state) {
        memory = 0;
        for (const auto& description : Project().events)
            if (!description.music)
                memory += MiB(RenderedEvent::Render(description, kRate, 1));
    }
    state.counters["MiB"] = memory;
}

// One second of output while a dungeon's theme plays in a fight, with a one-shot cue started
// every tenth of a second (a busy enemy turn). The time is the audio thread's work for one
// second of sound, so 10 ms is 1 % of one core.
void BM_AudioMix(benchmark::State& state, std::size_t event) {
    const AudioProject& project = Project();
    const auto theme = RenderedEvent::Render(project.events[event], kRate, 1);
    std::vector<RenderedEvent> cues;
    std::vector<int> cueEvents;
    for (std::size_t e = 0; e < project.events.size() && cues.size() < 8; ++e)
        if (project.events[e].sound && !project.events[e].sound->loop) {
            cues.push_back(RenderedEvent::Render(project.events[e], kRate, 1));
            cueEvents.push_back(static_cast<int>(e));
        }
    AudioMixer mixer(project, kRate);
    mixer.SetParameter(project.ParameterIndex("GameState"), 1, true);
    mixer.Start(mixer.Create(static_cast<int>(event), &theme));
    std::vector<float> buffer(2 * kRate / 10);
    std::size_t next = 0;
    for (auto _ : state) {
        for (int tenth = 0; tenth < 10; ++tenth) {
            const auto cue = mixer.Create(cueEvents[next], &cues[next]);
            mixer.Start(cue);
            mixer.Release(cue);
            next = (next + 1) % cues.size();
            mixer.Render(buffer.data(), kRate / 10);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}

const BenchmarkRegistration registration([] {
    const AudioProject& project = Project();
    for (std::size_t e = 0; e < project.events.size(); ++e) {
        if (!project.events[e].music)
            continue;
        std::string name = project.events[e].name;
        name = name.substr(name.find('/') + 1);
        benchmark::RegisterBenchmark(("BM_AudioRender/" + name).c_str(), BM_AudioRender, e)
            ->Unit(benchmark::kMillisecond);
        if (name != "Menu")
            benchmark::RegisterBenchmark(("BM_AudioMix/" + name).c_str(), BM_AudioMix, e)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_AudioRenderCues", BM_AudioRenderCues)
        ->Unit(benchmark::kMillisecond);
});

}  // namespace
}  // namespace marchbrute::bench
