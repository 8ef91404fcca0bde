#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marchbrute {
struct GameContent;
}

namespace marchbrute::sim {

// `marchbrute-sim content [--data DIR]`: loads the authored data as the game does (every check,
// and the game's picks of characters, dungeons and run-flow types) and prints the ids of the
// characters, dungeons, enemy types, pieces and traits, each list in the authored order, as one
// JSON object on one line. Returns the exit code: 0, 1 for data that does not load, 2 for
// malformed arguments.
int Content(const std::vector<std::string_view>& args);

// The object the command prints.
std::string ContentJson(const GameContent& content);

}  // namespace marchbrute::sim
