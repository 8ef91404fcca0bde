#pragma once

#include "goodies/vector2.h"

namespace marchbrute::core {

// One entry of a piece's move list: a step or jump by `direction` from the hero's square, which
// may capture (`isAttack`), enter an empty square (`isMove`) or both, and which either stops
// after one step or keeps sliding (`isRepeatable`). Authored inside a piece and never changed.
struct PieceMove {
    bool isAttack = true;
    bool isMove = true;
    bool isRepeatable = false;
    goodies::Vector2Int direction;

    constexpr bool operator==(const PieceMove&) const = default;
};

}  // namespace marchbrute::core
