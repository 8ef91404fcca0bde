#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace goodies {

enum class LogLevel { Information, Warning, Error };

// The game's log: three levels, written to the platform log (standard error, and whatever sink
// the platform layer adds). Lines start with the class and operation in brackets, such as
// "[Game.UnlockCharacter] Unlocked PlayerType/Nomad". Nothing here is shown to the player.
namespace Log {
void Write(LogLevel level, std::string_view line);

template <typename... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Information, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
}

// An extra listener for every line (the platform log, or a test that checks a line was
// written). Returns the previous listener.
using Listener = std::function<void(LogLevel, std::string_view)>;
Listener SetListener(Listener listener);
// Silences standard error (tests that provoke errors on purpose keep their output readable).
void SetQuiet(bool quiet);
}  // namespace Log

}  // namespace goodies
