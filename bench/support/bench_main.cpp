// The entry point of both benchmark programs: Google Benchmark's runner, or, when started as
// `--probe NAME ARGS...`, one probe in a fresh process for a benchmark that measures a whole
// process (start-up, peak memory).
#include <benchmark/benchmark.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"
#include "support/registry.h"

namespace marchbrute::bench {

namespace {
std::map<std::string, Probe>& Probes() {
    static std::map<std::string, Probe> probes;
    return probes;
}
std::vector<Registrar>& Registrars() {
    static std::vector<Registrar> registrars;
    return registrars;
}
}  // namespace

BenchmarkRegistration::BenchmarkRegistration(Registrar registrar) {
    Registrars().push_back(registrar);
}

void RegisterDataBenchmarks() {
    for (const Registrar registrar : Registrars())
        registrar();
}

ProbeRegistration::ProbeRegistration(const char* name, Probe probe) {
    Probes()[name] = probe;
}

int RunProbe(const std::string& name, const std::vector<std::string>& args) {
    const auto it = Probes().find(name);
    if (it == Probes().end()) {
        std::fprintf(stderr, "no probe \"%s\"; probes:", name.c_str());
        for (const auto& [known, probe] : Probes())
            std::fprintf(stderr, " %s", known.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    return it->second(args);
}

}  // namespace marchbrute::bench

int main(int argc, char** argv) {
    // The game's information lines would drown the figures; its warnings and errors go to
    // standard error, apart from the table.
    spdlog::set_default_logger(spdlog::stderr_color_mt("marchbrute"));
    spdlog::set_level(spdlog::level::warn);
    if (argc >= 3 && std::string_view(argv[1]) == "--probe") {
        const int status =
            marchbrute::bench::RunProbe(argv[2], std::vector<std::string>(argv + 3, argv + argc));
        if (status == 0)
            marchbrute::bench::ReportPeakToParent();
        return status;
    }
    marchbrute::bench::RegisterDataBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
