#pragma once

#include "game/data/asset_database.h"

namespace marchbrute {

namespace core {
class Piece;
}

// The largest step a piece move may take along either axis: anything longer never lands on
// the 5 by 5 board.
inline constexpr int MaxPieceStep = 4;

// How pieces are authored: files under "pieces/", ids "Piece/<Name>". See docs/content.md.
AssetKind<core::Piece> PieceAssetKind();

}  // namespace marchbrute
