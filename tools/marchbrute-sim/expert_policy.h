#pragma once

#include <memory>

#include "bot_policy.h"

namespace marchbrute::sim {

// The "expert" bot: it plans the whole turn before its first play. From a model of the board
// (who stands where, who a hit kills, who dodges, who is immune from where the hero stands) it
// tries every order of the hand's plays the moves and free plays allow, the hero action, and
// ending the turn at any point, and scores where each line leaves the hero: kills, the hits
// waiting on the last square, the blight the walk leaves, where the enemies may stand and aim
// next turn, and how well the cards still to be drawn strike from there. An enemy called up by a
// free play costs its line the kill it will take and its strikes, and keeps the champion immune;
// a champion behind its escort is no target, the escort is. It carries out the first play of the
// best line and plans again, so every draw and every surprise is seen. In a shop it buys for the
// deck it has: splashes for the cards that reach the most squares, lives when they run low,
// purify where the hero leaves blight, and free plays only as far as the deck's other free plays
// and the dungeon's enemies that answer them leave them worth it.
std::unique_ptr<BotPolicy> MakeExpertPolicy();

}  // namespace marchbrute::sim
