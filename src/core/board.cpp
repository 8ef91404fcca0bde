#include "core/board.h"

#include "core/game_context.h"
#include "core/player.h"
#include "goodies/cached_waits.h"

namespace marchbrute::core {

Board::Board(GameContext& game, int width, int height)
    : game_(game), width_(width), height_(height) {
    tiles_.reserve(static_cast<std::size_t>(width * height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            tiles_.push_back(std::make_unique<Tile>(game, goodies::Vector2Int{x, y}));
    }
    // Fixed cells, not derived from the size; a board too small for them (only ever built by
    // tests) simply has none.
    auto special = [this](int x, int y) { return IsInbounds({x, y}) ? &At(x, y) : nullptr; };
    floorEntranceTile_ = special(2, 0);
    floorExitTile_ = special(2, 4);
    runExitTile_ = special(2, 2);
}

void Board::Reset() {
    for (auto& tile : tiles_)
        tile->Reset();
    SquareNotationToggled.DisconnectAll();
    TriggeredSparkTraits.DisconnectAll();
}

void Board::ClearBlight() {
    for (auto& tile : tiles_)
        tile->RemoveAllBlight();
}

goodies::Sequence Board::ProcessTurn(bool isFirstTurn) {
    Player* player = game_.GetPlayer();
    if (isFirstTurn || player == nullptr || player->GetTile() == nullptr ||
        player->GetTile()->Blights() == 0) {
        co_return;
    }
    // The blight count is read afresh before each hit.
    for (int i = 0; i < player->GetTile()->Blights(); ++i) {
        co_await goodies::CachedWaits::WaitForSeconds(0.1f);
        const auto source = player->GetTile()->Position() + goodies::Vector2Int{0, -1};
        player->GetAttacked(source, true);
    }
}

}  // namespace marchbrute::core
