#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

extern char** environ;

namespace marchbrute::bench {

namespace {

constexpr int signalDescriptor = 3;
// Set in the child's environment to the descriptor of the pipe its parent reads. Without it
// descriptor 3 is whatever the child opened first (under X, the display connection), so a probe
// run by hand writes its lines to standard output instead.
constexpr const char* signalVariable = "MARCHBRUTE_BENCH_SIGNAL_FD";
constexpr std::string_view peakPrefix = "peak_kib ";

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string SelfPath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

ChildRun RunProbeInChild(const std::vector<std::string>& args) {
    std::vector<std::string> words{"--probe"};
    words.insert(words.end(), args.begin(), args.end());
    return RunInChild(SelfPath(), words);
}

std::string BenchProgramFolder() {
    const std::string self = SelfPath();
    const auto slash = self.rfind('/');
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

ChildRun RunInChild(const std::string& program, const std::vector<std::string>& args) {
    ChildRun run;
    int fds[2];
    if (program.empty() || pipe2(fds, O_CLOEXEC) != 0)
        return run;

    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : words)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables;
    const std::string variablePrefix = std::string(signalVariable) + "=";
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).rfind(variablePrefix, 0) != 0)
            variables.emplace_back(*entry);
    }
    variables.push_back(std::string(signalVariable) + "=" + std::to_string(signalDescriptor));
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy, so only descriptor 3 survives in the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], signalDescriptor);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return run;
    }

    std::string output;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(fds[0], buffer, sizeof buffer)) != 0) {
        if (count < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        output.append(buffer, static_cast<std::size_t>(count));
        const auto end = output.find('\n');
        if (run.signalSeconds < 0 && end != std::string::npos) {
            run.signalSeconds = SecondsSince(start);
            run.signal = output.substr(0, end);
        }
    }
    close(fds[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exitSeconds = SecondsSince(start);
    run.output = output;
    const auto peak = output.rfind(peakPrefix);
    if (peak != std::string::npos) {
        run.peakRssMiB = std::strtod(output.c_str() + peak + peakPrefix.size(), nullptr) / 1024.0;
        if (peak == 0) {
            // The report was the only line: the child signalled nothing else.
            run.signal.clear();
            run.signalSeconds = -1;
        }
    }
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
        run.ok = run.exitCode == 0;
    }
    return run;
}

namespace {

// The pipe the parent reads, or standard output when this process was not started by
// `RunInChild`: a descriptor is only trusted when the environment names it and it is a pipe.
int SignalDescriptor() {
    static const int descriptor = [] {
        const char* named = std::getenv(signalVariable);
        if (named == nullptr)
            return STDOUT_FILENO;
        char* end = nullptr;
        const long value = std::strtol(named, &end, 10);
        struct stat info {};
        if (end == named || *end != '\0' || value < 0 || value > INT_MAX ||
            fstat(static_cast<int>(value), &info) != 0 || !S_ISFIFO(info.st_mode))
            return STDOUT_FILENO;
        return static_cast<int>(value);
    }();
    return descriptor;
}

}  // namespace

void SignalParent(const std::string& line) {
    const std::string text = line + "\n";
    const ssize_t written = write(SignalDescriptor(), text.data(), text.size());
    (void)written;
}

void ReportPeakToParent() {
    // The high-water mark of this process image's resident set, in kibibytes.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            SignalParent(std::string(peakPrefix) + std::to_string(std::atol(line.c_str() + 6)));
            return;
        }
    }
}

}  // namespace marchbrute::bench
