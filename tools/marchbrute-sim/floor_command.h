#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::core {
class Dungeon;
class DungeonFloor;
}  // namespace marchbrute::core

namespace marchbrute::sim {

// `marchbrute-sim floor --dungeon ID --floor N --chain C --seed S [--data DIR]`: loads the
// authored data and prints the floor the dungeon generates, as the floor start would, as one
// JSON object on one line. Content authors compare these, so the layout of the text is kept
// stable. Returns the exit code: 0, 1 for data that does not load or an unknown dungeon, 2 for
// malformed arguments.
int Floor(const std::vector<std::string_view>& args);

// The floor as the command prints it: its enemies in grid order (column by column from the
// left, each from the bottom up).
std::string FloorJson(const core::Dungeon& dungeon, const core::DungeonFloor& floor, int floorIndex,
                      int chain, std::int32_t seed);

}  // namespace marchbrute::sim
