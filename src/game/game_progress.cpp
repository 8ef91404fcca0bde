#include <algorithm>

#include "core/dungeon.h"
#include "core/player.h"
#include "core/player_type.h"
#include "game/game.h"
#include "goodies/log.h"

// The progress between runs: unlocked characters and the chains at which each character has
// beaten each dungeon.
namespace marchbrute {

CharacterProgress* Game::FindCharacterProgress(std::string_view characterId) {
    auto it =
        std::find_if(ProgressData.characters.begin(), ProgressData.characters.end(),
                     [&](const CharacterProgress& record) { return record.id == characterId; });
    return it != ProgressData.characters.end() ? &*it : nullptr;
}

const CharacterProgress* Game::FindCharacterProgress(std::string_view characterId) const {
    return const_cast<Game*>(this)->FindCharacterProgress(characterId);
}

bool Game::IsCharacterUnlocked(std::string_view characterId) const {
    return FindCharacterProgress(characterId) != nullptr;
}

bool Game::IsDungeonConquered(const core::PlayerType& character, int chain,
                              const core::Dungeon& dungeon) const {
    const CharacterProgress* record = FindCharacterProgress(character.Id());
    if (record == nullptr)
        return false;
    for (const DungeonProgress& beaten : record->dungeons) {
        if (beaten.id == dungeon.Id())
            return beaten.chain >= chain;
    }
    return false;
}

void Game::ProgressRunVictory() {
    const core::Player* player = GetPlayer();
    const core::Dungeon* dungeon = GetDungeon();
    if (player != nullptr && dungeon != nullptr &&
        !IsDungeonConquered(player->Type(), ChainLevel, *dungeon))
        BeatDungeon(player->Type(), ChainLevel, *dungeon);
    // Every won run unlocks every character.
    UnlockAllCharacters();
}

void Game::BeatDungeon(const core::PlayerType& character, int chainLevel,
                       const core::Dungeon& dungeon) {
    CharacterProgress* record = FindCharacterProgress(character.Id());
    if (record == nullptr) {
        goodies::Log::Error("Character data {} should exist in the progress save!", character.Id());
        return;
    }
    auto it =
        std::find_if(record->dungeons.begin(), record->dungeons.end(),
                     [&](const DungeonProgress& beaten) { return beaten.id == dungeon.Id(); });
    if (it == record->dungeons.end()) {
        record->dungeons.push_back({dungeon.Id(), 0});
        it = std::prev(record->dungeons.end());
    }
    it->chain = chainLevel;
}

void Game::UnlockCharacter(std::string_view characterId) {
    if (IsCharacterUnlocked(characterId))
        return;
    ProgressData.characters.push_back({std::string(characterId), {}});
    UnlockedCharacter.Raise();
    goodies::Log::Info("[Game.UnlockCharacter] Unlocked {}", characterId);
}

void Game::UnlockAllCharacters() {
    for (const auto id : UnlockableCharacterIds)
        UnlockCharacter(id);
}

}  // namespace marchbrute
