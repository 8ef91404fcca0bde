// The progress between runs: unlocked characters, the chains at which each character has beaten
// each dungeon, what that makes available, and the in-run status line.
#include "game/game.h"

#include <algorithm>
#include <iterator>

#include "core/dungeon.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/run_save_data.h"
#include "goodies/log.h"

namespace marchbrute {

namespace {

// A null result means the dungeon was never beaten, which callers must keep apart from a record at
// chain 0. The pointer leads into the record's own vector, so adding a dungeon to that record can
// invalidate it.
const DungeonProgress* FindDungeonProgress(const CharacterProgress& record,
                                           std::string_view dungeonId) {
    auto it = std::find_if(record.dungeons.begin(), record.dungeons.end(),
                           [&](const DungeonProgress& beaten) { return beaten.id == dungeonId; });
    return it != record.dungeons.end() ? &*it : nullptr;
}

}  // namespace

// The pointer leads into ProgressData.characters, so it must not be kept across UnlockCharacter,
// whose push_back can move the records.
CharacterProgress* Game::FindCharacterProgress(std::string_view characterId) {
    auto it =
        std::find_if(ProgressData.characters.begin(), ProgressData.characters.end(),
                     [&](const CharacterProgress& record) { return record.id == characterId; });
    return it != ProgressData.characters.end() ? &*it : nullptr;
}

const CharacterProgress* Game::FindCharacterProgress(std::string_view characterId) const {
    // The cast selects the non-const overload, so this does not call itself. It is sound because
    // that overload only searches; it must go on changing nothing.
    return const_cast<Game*>(this)->FindCharacterProgress(characterId);
}

// --- Queries -----------------------------------------------------------------------------
//
// The real dungeons are every dungeon but the first, the tutorial, which never gets a record.
// Records of dungeons the game no longer has (content that changed between versions) count for
// nothing, so that a stale record can never stand in for a dungeon that was not beaten.

bool Game::IsCharacterUnlocked(std::string_view characterId) const {
    // Having a record is what unlocked means, even when its list of dungeons is empty.
    return FindCharacterProgress(characterId) != nullptr;
}

bool Game::IsDungeonConquered(const core::PlayerType& character, int chain,
                              const core::Dungeon& dungeon) const {
    const CharacterProgress* record = FindCharacterProgress(character.Id());
    if (record == nullptr)
        return false;
    const DungeonProgress* beaten = FindDungeonProgress(*record, dungeon.Id());
    // Beating a chain covers the lower ones too: a record at chain 3 answers true for 0 to 3 and
    // false for 4.
    return beaten != nullptr && beaten->chain >= chain;
}

bool Game::IsChainConquered(const core::PlayerType& character, int chain) const {
    const CharacterProgress* record = FindCharacterProgress(character.Id());
    // With only the tutorial there is nothing to conquer. Without this check all_of would run over
    // an empty range and answer true, and an empty list could not be advanced by one at all.
    if (record == nullptr || data_.dungeons.size() < 2)
        return false;
    return std::all_of(
        std::next(data_.dungeons.begin()), data_.dungeons.end(), [&](const core::Dungeon* dungeon) {
            const DungeonProgress* beaten = FindDungeonProgress(*record, dungeon->Id());
            return beaten != nullptr && beaten->chain >= chain;
        });
}

int Game::MaxChainConquered(const CharacterProgress* characterData) const {
    if (characterData == nullptr || data_.dungeons.size() < 2)
        return -1;
    int lowest = core::GameContext::MaxChainLevel;
    bool first = true;
    for (auto it = std::next(data_.dungeons.begin()); it != data_.dungeons.end(); ++it) {
        const DungeonProgress* beaten = FindDungeonProgress(*characterData, (*it)->Id());
        if (beaten == nullptr)
            return -1;
        // The first real dungeon replaces the starting value, so the result comes from the records
        // alone. Chains 3, 1 and 2 give 1, the highest chain at which all three count as beaten.
        lowest = first ? beaten->chain : std::min(lowest, beaten->chain);
        first = false;
    }
    return lowest;
}

int Game::MaxChainConquered(const core::PlayerType& character) const {
    const CharacterProgress* record = FindCharacterProgress(character.Id());
    // Only a missing record becomes 0. A character that is unlocked but still lacks a real dungeon
    // gets -1 from the overload above.
    return record != nullptr ? MaxChainConquered(record) : 0;
}

int Game::MaxChainConquered(const core::Dungeon& dungeon) const {
    int highest = -1;
    for (const CharacterProgress& record : ProgressData.characters) {
        if (const DungeonProgress* beaten = FindDungeonProgress(record, dungeon.Id()))
            highest = std::max(highest, beaten->chain);
    }
    return highest;
}

// Works on each dungeon's best chain over all characters, so different characters can open a chain
// together. Bests of 2 and 2 open chain 3, bests of 2 and 1 stay at 2, and a dungeon without a
// record gives 0.
int Game::MaxChainAvailable() const {
    if (data_.dungeons.size() < 2)
        return 0;
    int lowest = 0;
    int highest = 0;
    bool first = true;
    for (auto it = std::next(data_.dungeons.begin()); it != data_.dungeons.end(); ++it) {
        const int chain = MaxChainConquered(**it);
        // A real dungeon nobody has beaten keeps everything above chain 0 shut.
        if (chain < 0)
            return 0;
        lowest = first ? chain : std::min(lowest, chain);
        highest = first ? chain : std::max(highest, chain);
        first = false;
    }
    // The next chain opens once every real dungeon has been beaten at the highest one so far.
    const int available = lowest == highest ? highest + 1 : highest;
    // Once every real dungeon is beaten at MaxChainLevel, the step to the next chain would pass
    // the limit, so it is capped here.
    return std::clamp(available, 0, core::GameContext::MaxChainLevel);
}

std::vector<const core::Dungeon*> Game::GetAvailableDungeons() const {
    if (PlayerTypeId == DefaultPlayerTypeId && ChainLevel == 0)
        return data_.dungeons;
    // Stepping past the tutorial needs at least one element. A list holding the tutorial alone
    // passes this check and gives an empty result below.
    if (data_.dungeons.empty())
        return {};
    return {std::next(data_.dungeons.begin()), data_.dungeons.end()};
}

// --- Updates -----------------------------------------------------------------------------

bool Game::ChooseCharacter(std::string_view characterId) {
    const core::PlayerType* character = FindPlayerType(characterId);
    if (character == nullptr)
        return false;
    // The chain and dungeon are left as they were, though the new character may not be offered the
    // tutorial. KeepDungeonAvailable settles that.
    PlayerTypeId = character->Id();
    settings_.SetSelectedCharacter(PlayerTypeId);
    return true;
}

bool Game::ChooseChain(int chain) {
    if (chain < 0 || !IsChainAvailable(chain))
        return false;
    // Leaving chain 0 takes the tutorial off the list of available dungeons, but DungeonId is not
    // checked again here.
    ChainLevel = chain;
    settings_.SetSelectedChain(chain);
    return true;
}

bool Game::ChooseDungeon(std::string_view dungeonId) {
    const auto available = GetAvailableDungeons();
    const auto it =
        std::find_if(available.begin(), available.end(),
                     [&](const core::Dungeon* dungeon) { return dungeon->Id() == dungeonId; });
    if (it == available.end())
        return false;
    DungeonId = (*it)->Id();
    settings_.SetSelectedDungeon(DungeonId);
    return true;
}

// Belongs before KeepDungeonAvailable, because the dungeons on offer depend on ChainLevel.
void Game::KeepChainAvailable() {
    if (!IsChainAvailable(ChainLevel))
        ChainLevel = MaxChainAvailable();
}

void Game::KeepDungeonAvailable() {
    const auto available = GetAvailableDungeons();
    // If the tutorial is selected and the chain goes from 0 to 1, the tutorial is no longer in the
    // list and the first real dungeon takes its place. An empty list leaves DungeonId alone.
    if (!available.empty() &&
        std::find(available.begin(), available.end(), GetDungeon()) == available.end())
        DungeonId = available.front()->Id();
}

void Game::ProgressRunVictory() {
    // A daily run is the same for everyone whatever they have unlocked, so it unlocks nothing.
    if (IsDailyRun())
        return;
    const core::Player* player = GetPlayer();
    const core::Dungeon* dungeon = GetDungeon();
    // The conquered check keeps a win from lowering a record: a dungeon beaten at chain 3 stays at
    // 3 after a win at chain 1.
    if (player != nullptr && dungeon != nullptr &&
        !IsDungeonConquered(player->Type(), ChainLevel, *dungeon))
        BeatDungeon(player->Type(), ChainLevel, *dungeon);
    // Every won run unlocks every character.
    UnlockAllCharacters();
}

void Game::BeatDungeon(const core::PlayerType& character, int chainLevel,
                       const core::Dungeon& dungeon) {
    // Must be read before the record changes, as the comparison at the end needs the old limit.
    const int previous = MaxChainAvailable();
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
        // The push_back may have moved the entries, so the iterator is taken again.
        it = std::prev(record->dungeons.end());
    }
    // Overwrites whatever chain was stored, even a higher one, so the caller must first check that
    // this win improves the record, as ProgressRunVictory does.
    it->chain = chainLevel;

    // Tested after the write so that this win counts. For a win that raised the record, it holds
    // only when this dungeon was the last one missing at that chain.
    if (IsChainConquered(character, chainLevel))
        RaiseEvent(ConqueredChain, character.Id(), chainLevel);
    const int next = MaxChainAvailable();
    // With best chains of 1 and 0 the limit is 1; beating the second dungeon at 1 makes it 2, and
    // the event carries 1 and 2. A win that leaves the limit unchanged raises nothing.
    if (previous < next)
        RaiseEvent(UnlockedChain, character.Id(), previous, next);
}

void Game::UnlockCharacter(std::string_view characterId) {
    if (IsCharacterUnlocked(characterId))
        return;
    // The record is added before the event, so subscribers already find the character unlocked.
    ProgressData.characters.push_back({std::string(characterId), {}});
    RaiseEvent(UnlockedCharacter);
    goodies::Log::Info("[Game.UnlockCharacter] Unlocked {}", characterId);
}

void Game::UnlockAllCharacters() {
    // Characters already unlocked are skipped, so later wins raise no further unlock events.
    for (const auto id : UnlockableCharacterIds)
        UnlockCharacter(id);
}

// --- Run summary -------------------------------------------------------------------------

std::string Game::ToRunString() const {
    static constexpr core::RunSummaryKeys runKeys{"Main/RunInfo", "Main/RunInfoShop",
                                                  "Main/RunInfoGauntlet", "Main/RunInfoVictory"};
    // Shopping is passed as a flag of its own, since the floor index and count alone do not carry
    // it.
    return core::BuildRunSummary(runKeys, PlayerTypeId, DungeonId, FloorIndex, FloorCount(),
                                 State == core::GameState::Shopping, ChainLevel);
}

}  // namespace marchbrute
