/*
 * Moves units between tiles, leaving the old tile before entering the new one, and raises events
 * last so that listeners already see the new tile.
 */
#include "core/unit.h"

#include "core/piece.h"
#include "core/tile.h"
#include "goodies/localization.h"

namespace marchbrute::core {

bool Unit::IsWard() const {
    return Id() == Piece::wardId;
}

void Unit::Place(Tile& tile) {
    if (tile_ != nullptr)
        tile_->GetExited(*this);
    tile_ = &tile;
    tile.GetEntered(*this);
    Placed.Raise(tile);
    ChangedPosition.Raise();
}

void Unit::Move(Tile& tile) {
    if (tile_ == nullptr) {
        // Raises Placed instead of Moved; returning here keeps the tile from being entered twice.
        Place(tile);
        return;
    }
    tile_->GetExited(*this);
    tile_ = &tile;
    tile.GetEntered(*this);
    Moved.Raise(tile);
    ChangedPosition.Raise();
}

void Unit::GetDamaged(goodies::Vector2Int direction) {
    GotDamaged.Raise(*this, direction);
}

std::string Unit::DisplayName() const {
    return goodies::Localization::Instance().Get(Id());
}
std::string Unit::FlavorText() const {
    // "EnemyType/Ward" looks up the key "EnemyType/WardFlavor".
    return goodies::Localization::Instance().Get(Id() + "Flavor");
}
std::string Unit::RulesText() const {
    return goodies::Localization::Instance().Get(Id() + "Rules");
}

}  // namespace marchbrute::core
