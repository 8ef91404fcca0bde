#pragma once

#include <string>
#include <vector>

namespace marchbrute {
class Game;
namespace core {
class Player;
}
}  // namespace marchbrute

namespace marchbrute::fakes {

// What a run shows at a moment, as lines to compare: who stands where, column by column, with
// the blight on each square; the hand, then the draw pile, each card with its upgrades; and the
// shop's offers with their squares and prices.
std::vector<std::string> BoardState(Game& game);
std::vector<std::string> Deal(core::Player& hero);
std::vector<std::string> ShopStock(Game& game);

}  // namespace marchbrute::fakes
