#include "support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

extern char** environ;

namespace marchbrute::bench {

namespace {

constexpr int signalDescriptor = 3;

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
    ChildRun run;
    const std::string self = SelfPath();
    int fds[2];
    if (self.empty() || pipe2(fds, O_CLOEXEC) != 0)
        return run;

    std::vector<std::string> argv_strings{self, "--probe"};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_strings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy, so only descriptor 3 survives in the child.
    posix_spawn_file_actions_adddup2(&actions, fds[1], signalDescriptor);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return run;
    }

    std::string line;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(fds[0], buffer, sizeof buffer)) != 0) {
        if (count < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (ssize_t i = 0; i < count; ++i) {
            if (run.signalSeconds >= 0)
                break;
            if (buffer[i] == '\n') {
                run.signalSeconds = SecondsSince(start);
                run.signal = line;
            } else {
                line += buffer[i];
            }
        }
    }
    close(fds[0]);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.exitSeconds = SecondsSince(start);
    // Linux counts the peak in kibibytes.
    run.peakRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
        run.ok = run.exitCode == 0;
    }
    return run;
}

void SignalParent(const std::string& line) {
    if (fcntl(signalDescriptor, F_GETFD) == -1)
        return;
    const std::string text = line + "\n";
    const ssize_t written = write(signalDescriptor, text.data(), text.size());
    (void)written;
}

}  // namespace marchbrute::bench
