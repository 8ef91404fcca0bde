/*
 * Composes the one-line summary of a run in the current language. The run's position selects both
 * the phrase and the floor number, the localized character and dungeon names fill the phrase, and
 * the chain's name follows after a dash. A saved run feeds its own fields through the same builder
 * with the continue menu's phrase keys.
 */
#include "core/run_save_data.h"

#include <fmt/format.h>

#include "core/game_context.h"
#include "core/strings.h"
#include "goodies/localization.h"

namespace marchbrute::core {

std::string BuildRunSummary(const RunSummaryKeys& keys, std::string_view characterId,
                            std::string_view dungeonId, int floorIndex, int floorCount,
                            bool isShopping, int chain) {
    goodies::Localization& phrases = goodies::Localization::Instance();
    goodies::Localization::TokenValues tokens{{"CHARACTER", phrases.Get(characterId)},
                                              {"DUNGEON", phrases.Get(dungeonId)}};
    std::string_view key;
    int floor = 0;
    // With a floorCount of 10, fighting at index 4 reads as floor 5 and shopping there as floor 4,
    // while fighting at index 11 is gauntlet level 2.
    if (floorIndex < floorCount) {
        floor = isShopping ? floorIndex : floorIndex + 1;
        key = isShopping ? keys.shop : keys.floor;
    } else {
        floor = floorIndex - floorCount + 1;
        key = isShopping ? keys.victory : keys.gauntlet;
    }
    // Added after the branches because the number depends on them; every one of the four phrases
    // is offered it.
    tokens.emplace("FLOOR", std::to_string(floor));
    const std::string where = phrases.Get(key, tokens);
    const std::string chainName = phrases.Get(fmt::format("Chain/{}", chain));
    TextBuilder text;
    text << where << Strings::AppropriateDash() << chainName;
    return text.ToString();
}

std::string RunSaveData::ToString() const {
    static constexpr RunSummaryKeys continueKeys{"Menu/ContinueInfo", "Menu/ContinueInfoShop",
                                                 "Menu/ContinueInfoGauntlet",
                                                 "Menu/ContinueInfoVictory"};
    // A state name the game does not know reads as a fighting floor.
    const bool isShopping = GameStateFromName(gameState) == GameState::Shopping;
    return BuildRunSummary(continueKeys, playerTypeId, dungeonId, floor, floorCount, isShopping,
                           chain);
}

}  // namespace marchbrute::core
