/*
 * Describes a running game as lists of short text lines: the board, the hero's cards and the
 * shop's stock. Each function walks the game's own containers in their order, so two lists are
 * equal only if that order matches as well as the contents.
 */
#include "support/run_state.h"

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_type.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/shop_item.h"
#include "core/shop_manager.h"
#include "core/tile.h"
#include "game/game.h"

namespace marchbrute::fakes {

// Who stands where, column by column, and how much blight lies on each square.
std::vector<std::string> BoardState(Game& game) {
    std::vector<std::string> squares;
    for (const auto& tile : game.GetBoard().Tiles()) {
        const auto position = tile->Position();
        std::string square = std::to_string(position.x) + "," + std::to_string(position.y);
        // Only enemies are named; for the hero or an empty square the cast gives null.
        if (const auto* enemy = dynamic_cast<const core::Enemy*>(tile->GetUnit()))
            square += " " + enemy->Type().Id();
        if (tile->Blights() > 0)
            square += " blight " + std::to_string(tile->Blights());
        // Coordinates contain no space, so finding one means something was added: "2,3" is left
        // out and "2,3 blight 1" is kept.
        if (square.find(' ') != std::string::npos)
            squares.push_back(square);
    }
    return squares;
}

// The hand, then the draw pile, each card with its upgrades.
std::vector<std::string> Deal(core::Player& hero) {
    std::vector<std::string> deal;
    const auto name = [](const core::Card* card) {
        std::string text = card->GetPiece().Id();
        for (const auto upgrade : card->Upgrades())
            text += "+" + std::string(core::UpgradeName(upgrade));
        return text;
    };
    for (const core::Card* card : hero.Hand)
        deal.push_back(name(card));
    // Added even when the hand or the pile is empty, so a card that passes from one to the other
    // changes the list.
    deal.push_back("|");
    for (const core::Card* card : hero.Deck)
        deal.push_back(name(card));
    return deal;
}

std::vector<std::string> ShopStock(Game& game) {
    std::vector<std::string> stock;
    for (const core::ShopItem* item : game.GetShopManager().Items()) {
        const auto square = item->GetTile()->Position();
        std::string line = std::to_string(square.x) + "," + std::to_string(square.y) + " ";
        // An item that is not an upgrade offer is written as a life, giving a line like "1,2 life
        // for 3".
        if (const auto* offer = dynamic_cast<const core::UpgradeItem*>(item))
            line += offer->ItemCard->GetPiece().Id() + " " +
                    std::string(core::UpgradeName(offer->ItemUpgrade));
        else
            line += "life";
        stock.push_back(line + " for " + std::to_string(item->Cost));
    }
    return stock;
}

}  // namespace marchbrute::fakes
