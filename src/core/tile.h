#pragma once

#include <string>
#include <utility>
#include <vector>

#include "goodies/event.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class Enemy;
class GameContext;
class Unit;

// One square of the board: the unit standing on it, the enemies aiming at it and how often,
// and the blight lying on it. An enemy appears in `AttackSources` only with a positive count.
class Tile {
  public:
    Tile(GameContext& game, goodies::Vector2Int position) : game_(game), position_(position) {}
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    goodies::Vector2Int Position() const { return position_; }
    Unit* GetUnit() const { return unit_; }
    // Attack counts by enemy, in the order the enemies first aimed here.
    const std::vector<std::pair<const Enemy*, int>>& AttackSources() const {
        return attackSources_;
    }
    // How many attacks of this enemy land here (0 when none).
    int AttackCount(const Enemy& enemy) const;
    int Blights() const { return blights_; }
    // The number of hits a unit on this tile would take.
    int Damage() const;

    bool IsTutorialLocked = false;

    // An enemy's telegraphs come and go square by square at every enemy move, so these two
    // are inline.
    void AddAttack(const Enemy& enemy) {
        auto it = attackSources_.begin();
        while (it != attackSources_.end() && it->first != &enemy)
            ++it;
        if (it == attackSources_.end()) {
            attackSources_.emplace_back(&enemy, 1);
        } else {
            ++it->second;
        }
        AttackSourceAdded.Raise(enemy);
    }
    void RemoveAttack(const Enemy& enemy) {
        auto it = attackSources_.begin();
        while (it != attackSources_.end() && it->first != &enemy)
            ++it;
        // Callers only remove attacks they added; anything else is ignored rather than
        // corrupting the counts.
        if (it == attackSources_.end())
            return;
        if (--it->second <= 0)
            attackSources_.erase(it);
        AttackSourceRemoved.Raise(enemy);
    }
    void GetEntered(Unit& unit);
    void GetExited(Unit& unit);
    // The flag only travels to listeners: the tile view adds an extra burst when it is set.
    void AddBlight(bool emitExtra);
    void RemoveBlight();
    void RemoveAllBlight();
    // The square's tooltip, built in the shared outer text builder.
    std::string GetTooltip();
    // Back to a new tile's state: nobody on it, no attack, no blight, no lock, no subscriber.
    // For a board kept for a new game, once everything that stood on it is gone.
    void Reset();

    goodies::OwnedEvent<Tile, const Enemy&> AttackSourceAdded;
    goodies::OwnedEvent<Tile, const Enemy&> AttackSourceRemoved;
    goodies::OwnedEvent<Tile, Unit&> UnitEntered;
    goodies::OwnedEvent<Tile, Unit&> UnitExited;
    goodies::OwnedEvent<Tile, bool> BlightAdded;
    goodies::OwnedEvent<Tile> BlightRemoved;

  private:
    GameContext& game_;
    goodies::Vector2Int position_;
    Unit* unit_ = nullptr;
    std::vector<std::pair<const Enemy*, int>> attackSources_;
    int blights_ = 0;
};

}  // namespace marchbrute::core
