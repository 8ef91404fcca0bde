#pragma once

#include <string>

#include "goodies/event.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class GameContext;
class Tile;

// The base of everything that stands on a tile: the hero, enemies and shop items. A unit's
// `Tile` and that tile's `Unit` name each other whenever the unit stands there; neither owns
// the other. The unit caches its tooltip: `TooltipText` rebuilds it only while it is dirty,
// and whatever changes its content marks it dirty again.
class Unit {
  public:
    explicit Unit(GameContext& game) : game(game) {}
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;
    virtual ~Unit() = default;

    // The id of what this unit is ("PlayerType/...", "EnemyType/..."); also its name's phrase key.
    virtual std::string Id() const = 0;
    // Whether this is the ward ("EnemyType/Ward"), which rays pass through. Move generation asks
    // it of every unit in a piece's way, so the kinds answer without making their id.
    virtual bool IsWard() const;
    // A hit from the given direction (the hero takes the attack's source square instead).
    virtual void GetAttacked(goodies::Vector2Int direction, bool isDirectHit) = 0;
    // Moves the unit; the first move of a unit that was never placed is a placement.
    virtual void Move(Tile& tile);
    virtual void GetDamaged(goodies::Vector2Int direction);
    // Rebuilds the tooltip; every override stores it in `tooltipText` and clears the dirty flag.
    virtual std::string BuildTooltip() = 0;

    // Puts the unit on a tile without a move (spawning, first placement).
    void Place(Tile& tile);

    Tile* GetTile() const { return tile_; }
    std::string DisplayName() const;
    std::string FlavorText() const;
    std::string RulesText() const;
    std::string TooltipText() { return isTooltipDirty ? BuildTooltip() : tooltipText; }

    bool IsVulnerable = true;

    goodies::OwnedEvent<Unit, Tile&> Moved;
    goodies::OwnedEvent<Unit, Tile&> Placed;
    goodies::OwnedEvent<Unit> ChangedPosition;
    goodies::OwnedEvent<Unit, Unit&, goodies::Vector2Int> GotDamaged;

  protected:
    // Clears the unit's tile without events (owners use it when taking a unit off the board).
    void ForgetTile() { tile_ = nullptr; }

    GameContext& game;
    bool isTooltipDirty = true;
    std::string tooltipText;

  private:
    Tile* tile_ = nullptr;
};

}  // namespace marchbrute::core
