#pragma once

#include <string>
#include <vector>

namespace marchbrute::bench {

// A measurement that runs as a child process of the benchmark program (see
// `RunProbeInChild`): it gets the arguments after its name and returns the exit status.
using Probe = int (*)(const std::vector<std::string>& args);

// Registers a probe under its name at static initialisation, next to the benchmark that uses
// it: `const ProbeRegistration registration("bot-runs", &BotRunsProbe);`.
struct ProbeRegistration {
    ProbeRegistration(const char* name, Probe probe);
};

// Runs the named probe; 2 when no probe has that name.
int RunProbe(const std::string& name, const std::vector<std::string>& args);

// Benchmarks named after the real data ("BM_EnemyTurn/Caves") are registered once the program
// knows it runs benchmarks, not probes, so a probe never pays for loading data it does not use.
// Each registrar calls `benchmark::RegisterBenchmark`.
using Registrar = void (*)();
struct BenchmarkRegistration {
    explicit BenchmarkRegistration(Registrar registrar);
};
void RegisterDataBenchmarks();

}  // namespace marchbrute::bench
