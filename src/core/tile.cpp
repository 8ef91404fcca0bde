/*
 * Keeps the state of one board square and reports changes to it through events. Attacks and blight
 * are counted separately and added up on request, so no stored total can drift from its parts. The
 * methods here that raise an event change the state first, so a listener reading the tile sees the
 * new values. The tooltip combines these counts with the game state and the text of the unit
 * standing here.
 */
#include "core/tile.h"

#include <algorithm>

#include "core/board.h"
#include "core/game_context.h"
#include "core/strings.h"
#include "core/unit.h"
#include "goodies/localization.h"

namespace marchbrute::core {

int Tile::Damage() const {
    // Each blight counts as one hit: one blight plus enemies aiming twice and once gives 4.
    int damage = blights_;
    for (const auto& [enemy, count] : attackSources_)
        damage += count;
    return damage;
}

int Tile::AttackCount(const Enemy& enemy) const {
    for (const auto& [source, count] : attackSources_) {
        if (source == &enemy)
            return count;
    }
    return 0;
}

// The fields are cleared without raising events, so listeners are dropped without being told of
// the change.
void Tile::Reset() {
    unit_ = nullptr;
    attackSources_.clear();
    blights_ = 0;
    IsTutorialLocked = false;
    AttackSourceAdded.DisconnectAll();
    AttackSourceRemoved.DisconnectAll();
    UnitEntered.DisconnectAll();
    UnitExited.DisconnectAll();
    BlightAdded.DisconnectAll();
    BlightRemoved.DisconnectAll();
}

void Tile::GetEntered(Unit& unit) {
    unit_ = &unit;
    UnitEntered.Raise(unit);
}

void Tile::GetExited(Unit& unit) {
    // If another unit has already entered, the late exit of the former one must not clear the
    // newcomer.
    if (unit_ != &unit)
        return;
    unit_ = nullptr;
    UnitExited.Raise(unit);
}

void Tile::AddBlight(bool emitExtra) {
    ++blights_;
    BlightAdded.Raise(emitExtra);
}

void Tile::RemoveBlight() {
    if (blights_ == 0)
        return;
    --blights_;
    BlightRemoved.Raise();
}

void Tile::RemoveAllBlight() {
    // Listeners hear one event per blight, with the count already lowered: three blights raise it
    // at 2, 1 and 0.
    while (blights_ > 0) {
        --blights_;
        BlightRemoved.Raise();
    }
}

std::string Tile::GetTooltip() {
    auto& localization = goodies::Localization::Instance();
    TextBuilder text;
    switch (game_.State) {
        case GameState::Fighting:
        case GameState::Losing: {
            const int damage = Damage();
            if (damage == 0) {
                text.Append(localization.Get("TileInfo/NoDamage"));
            } else {
                // DAMAGE is the total including blight, so two blights and three attacks give
                // DAMAGE 5 and BLIGHT 2.
                goodies::Localization::TokenValues tokens{{"DAMAGE", std::to_string(damage)}};
                if (blights_ == 0) {
                    text.Append(localization.Get("TileInfo/DamageWithoutBlight", tokens));
                } else {
                    tokens.emplace("BLIGHT", std::to_string(blights_));
                    text.Append(localization.Get("TileInfo/DamageWithBlight", tokens));
                }
            }
            text.Append(Strings::Spacer);
            break;
        }
        case GameState::Shopping:
            if (game_.IsShop() && this == &game_.GetBoard().FloorExitTile()) {
                text.AppendLine(localization.Get("TileInfo/Stairs"));
            } else if (game_.IsVictoryFloor() && this == &game_.GetBoard().RunExitTile()) {
                text.AppendLine(localization.Get("TileInfo/Portal"));
            }
            break;
        // These states add no text about the square itself, leaving only the unit's tooltip, if
        // there is one.
        case GameState::Menu:
        case GameState::WinningFloor:
            break;
    }
    // The unit's tooltip comes from the nested builder, so it may be built while this one is
    // open.
    if (unit_ != nullptr)
        text.Append(unit_->TooltipText());
    return text.ToString();
}

}  // namespace marchbrute::core
