/*
 * Sends lines to spdlog unless a process-wide quiet flag is set, then to one replaceable listener,
 * which hears them even while quiet.
 */
#include "goodies/log.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace goodies::Log {

namespace {
Listener& CurrentListener() {
    static Listener listener;
    return listener;
}
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}
}  // namespace

void Write(LogLevel level, std::string_view line) {
    if (!Quiet()) {
        switch (level) {
            case LogLevel::Information:
                // The line goes in as an argument, not as the format, so braces inside it are
                // printed as they are.
                spdlog::info("{}", line);
                break;
            case LogLevel::Warning:
                spdlog::warn("{}", line);
                break;
            case LogLevel::Error:
                spdlog::error("{}", line);
                break;
        }
    }
    if (auto& listener = CurrentListener())
        listener(level, line);
}

Listener SetListener(Listener listener) {
    return std::exchange(CurrentListener(), std::move(listener));
}

void SetQuiet(bool quiet) {
    Quiet() = quiet;
}

}  // namespace goodies::Log
