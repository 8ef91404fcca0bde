/*
 * Defines the offsets of the enemy target patterns. Most are built once in the constructor and
 * kept by the fixed base class, either from the board's direction lists, from a hand-written list,
 * or by filtering a full square of offsets. Rook instead builds its list at every read, so
 * TargetsInto fills the caller's scratch vector for it. The order of each list matters as much as
 * its contents, since seeded choices depend on it.
 */
#include "core/target_patterns.h"

#include <cstdlib>

#include "core/board.h"

namespace marchbrute::core {

namespace {

using goodies::Vector2Int;

// Every offset of the square of the given reach, x outer and y inner, both ascending, that
// `keep` accepts.
template <typename Keep>
std::vector<Vector2Int> Square(int reach, Keep keep) {
    std::vector<Vector2Int> targets;
    // A reach of 4 visits 9 by 9 offsets, from (-4, -4) to (4, 4), and includes (0, 0) unless the
    // filter rejects it.
    for (int x = -reach; x <= reach; ++x) {
        for (int y = -reach; y <= reach; ++y) {
            if (keep(x, y))
                targets.push_back({x, y});
        }
    }
    return targets;
}

}  // namespace

// The order comes straight from the board's list, so reordering that list also changes this
// pattern.
AllNeighbors::AllNeighbors(std::string_view assetName)
    : FixedTargetPattern(assetName, Board::Neighbors()) {}

OrthogonalNeighbors::OrthogonalNeighbors(std::string_view assetName)
    : FixedTargetPattern(assetName, Board::Orthogonals()) {}

// These are the offsets whose larger absolute coordinate is exactly 2; the eight squares next to
// the enemy are left out.
OneTileAway::OneTileAway(std::string_view assetName)
    : FixedTargetPattern(assetName, {{-2, 2},
                                     {-1, 2},
                                     {0, 2},
                                     {1, 2},
                                     {2, 2},
                                     {2, 1},
                                     {2, 0},
                                     {2, -1},
                                     {2, -2},
                                     {1, -2},
                                     {0, -2},
                                     {-1, -2},
                                     {-2, -2},
                                     {-2, -1},
                                     {-2, 0},
                                     {-2, 1}}) {}

// Squares between the rays, such as (1, 2), are not part of the pattern.
Star::Star(std::string_view assetName)
    : FixedTargetPattern(assetName, {{-2, 2},
                                     {-1, 1},
                                     {0, 2},
                                     {0, 1},
                                     {2, 2},
                                     {1, 1},
                                     {2, 0},
                                     {1, 0},
                                     {2, -2},
                                     {1, -1},
                                     {0, -2},
                                     {0, -1},
                                     {-2, -2},
                                     {-1, -1},
                                     {-2, 0},
                                     {-1, 0}}) {}

std::vector<Vector2Int> Rook::Targets() const {
    std::vector<Vector2Int> targets;
    // Four directions of maxRange - 1 squares: 4 * (5 - 1) = 16 offsets.
    targets.reserve(4 * (maxRange - 1));
    for (const Vector2Int direction : Board::Orthogonals()) {
        // Each line is finished, nearest square first, before the next direction starts.
        for (int range = 1; range < maxRange; ++range)
            targets.push_back(direction * range);
    }
    return targets;
}

TwoRange::TwoRange(std::string_view assetName)
    : FixedTargetPattern(assetName, Square(2, [](int x, int y) {
                             // Within reach 2 the absolute values add up to 4 only at the corners,
                             // so (2, 1) stays and (2, 2) goes. That leaves 25 - 1 - 4 = 20
                             // offsets.
                             return !(x == 0 && y == 0) && std::abs(x) + std::abs(y) != 4;
                         })) {}

// Dropping the row and column through the centre removes 17 of the 81 offsets and leaves 64.
AllButCardinals::AllButCardinals(std::string_view assetName)
    : FixedTargetPattern(assetName, Square(4, [](int x, int y) { return x != 0 && y != 0; })) {}

// One axis beyond 1 is enough: (0, 2) stays while (1, 1) goes, leaving 72 of the 81 offsets.
AllButNearest::AllButNearest(std::string_view assetName)
    : FixedTargetPattern(
          assetName, Square(4, [](int x, int y) { return std::abs(x) > 1 || std::abs(y) > 1; })) {}

}  // namespace marchbrute::core
