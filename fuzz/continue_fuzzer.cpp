// A run file as a player's disk may hold it, continued in a real headless game of the shipped
// content and played for a few dozen decisions. Whatever the file says, the game refuses it or
// plays on: no crash, no hang, no undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/tile.h"
#include "game/data/game_content.h"
#include "game/game.h"
#include "goodies/log.h"
#include "support/headless_game.h"

namespace {

// The content is loaded on the first call and then shared by every later input, so only the game
// itself is built anew each time.
const marchbrute::GameContent& Content() {
    static const marchbrute::GameContent content =
        marchbrute::LoadGameContent(std::filesystem::path(MARCHBRUTE_SOURCE_ASSETS) / "data");
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using marchbrute::core::GameState;
    goodies::Log::SetQuiet(true);
    marchbrute::fakes::HeadlessGame world(Content().data);
    // The size is passed along because the input may hold zero bytes, which would otherwise end
    // the string early.
    world.files.Files()["run.json"] = std::string(reinterpret_cast<const char*>(data), size);
    world.Load();
    if (!world.CurrentGame().RunDataExists())
        return 0;
    marchbrute::Game* game = &world.CurrentGame();
    game->ContinueGame();

    // An FNV-1a hash of the whole input seeds the choices, so the same file replays the same
    // decisions; an empty input keeps the starting value.
    std::uint32_t choice = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        choice = (choice ^ data[i]) * 16777619u;
    const int loads = world.host->LoadCount();
    // The load count is compared first: after another load `game` may point to a game that is
    // gone, and the short circuit keeps its state from being read.
    const auto over = [&] {
        return world.host->LoadCount() != loads || game->State == GameState::Losing ||
               game->State == GameState::Menu;
    };
    for (int decision = 0; decision < 40; ++decision) {
        const bool ready = world.RunUntil(
            [&] {
                return over() ||
                       (game->GetPlayer() != nullptr && game->GetPlayer()->IsAcceptingInput() &&
                        !game->IsProcessingMidTurnTriggers);
            },
            20'000);
        if (!ready || over())
            break;
        marchbrute::core::Player& hero = *game->GetPlayer();
        marchbrute::core::Board& board = game->GetBoard();
        const auto from = hero.GetTile()->Position();
        choice = choice * 1664525u + 1013904223u;
        bool played = false;
        if (!hero.Hand.empty()) {
            // Card and target come from higher bits, since the low bits of this generator repeat
            // quickly. With three cards, a shifted value of 10 picks index 1.
            marchbrute::core::Card* card = hero.Hand[(choice >> 8) % hero.Hand.size()];
            std::vector<goodies::Vector2Int> targets;
            for (const auto target : card->GetPiece().PossibleMoves(board, from))
                targets.push_back(target);
            if (!targets.empty()) {
                marchbrute::core::Tile& tile = board[targets[(choice >> 16) % targets.size()]];
                if (!tile.IsTutorialLocked) {
                    hero.PlayCard(*card, tile);
                    played = true;
                }
            }
        }
        // An empty hand, a card without targets or a locked tile all end up here, and the turn can
        // be skipped only while fighting.
        if (!played) {
            if (game->State != GameState::Fighting)
                break;
            game->SkipTurn();
        }
    }
    return 0;
}
