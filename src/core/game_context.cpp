#include "core/game_context.h"

#include <array>

#include "core/board.h"
#include "core/dungeon.h"
#include "core/enemy_manager.h"
#include "core/loot_manager.h"
#include "core/player.h"
#include "core/run_save_data.h"
#include "core/shop_manager.h"
#include "goodies/cached_waits.h"
#include "goodies/random_extensions.h"

namespace marchbrute::core {

namespace {
constexpr std::array<std::string_view, 5> gameStateNames{"Menu", "Fighting", "Shopping",
                                                         "WinningFloor", "Losing"};
}  // namespace

std::string_view GameStateName(GameState state) {
    const auto index = static_cast<std::size_t>(state);
    return index < gameStateNames.size() ? gameStateNames[index] : std::string_view();
}

std::optional<GameState> GameStateFromName(std::string_view name) {
    for (std::size_t i = 0; i < gameStateNames.size(); ++i) {
        if (gameStateNames[i] == name)
            return static_cast<GameState>(i);
    }
    return std::nullopt;
}

GameContext::GameContext(const goodies::Clock& clock)
    : scheduler_(clock), gameplayRandom_(std::make_unique<goodies::Random>(0)) {}

GameContext::~GameContext() {
    // Sequence frames refer to the rules objects, so they go first.
    scheduler_.StopAll();
}

void GameContext::ResetRules() {
    scheduler_.StopAll();
    midTurnTriggers_.clear();
    player_.reset();
    lootManager_.reset();
    shopManager_.reset();
    enemyManager_.reset();
    // The board outlives the run: with everything that stood on it gone, its tiles start anew.
    if (board_ != nullptr) {
        board_->Reset();
        boardIsReset_ = true;
    }
    seedStream_.reset();
    seedDraws_ = 0;
    // A new generator is seeded with 0; its state is copied rather than seeded again.
    static const goodies::Random seededWithZero(0);
    *gameplayRandom_ = seededWithZero;
    randomSeed_ = 0;
    State = GameState::Menu;
    PlayerTypeId.clear();
    DungeonId.clear();
    ChainLevel = 0;
    KingSpawns = 0;
    FloorIndex = 0;
    IsProcessingMidTurnTriggers = false;
    IsTutorialLocked = false;
    const auto disconnect = [](auto&... events) { (events.DisconnectAll(), ...); };
    disconnect(StartingGame, SpawnedPlayer, StartingFloor, SwappingFloor, StartedFloor, ChangedTurn,
               WonFloor, WonGame, StartingShopping, FinishedShopping, SpawnedVictoryFloor,
               FinishedRun, LostGame, StartedAllowingExtraActions, StoppedAllowingExtraActions,
               RestartingDungeon, RestartingGame, RestartedGame, UnlockedChain, ConqueredChain,
               UnlockedCharacter, Quitting, ConfirmedSupporterColor);
}

void GameContext::RefreshRandom(std::optional<std::int32_t> seed) {
    if (!seed && seedStream_) {
        seed = seedStream_->NextRaw();
        ++seedDraws_;
    } else if (!seed) {
        // Drawn from the general generator, not the clock: floors started within the same
        // millisecond get different seeds, and a tool that seeds the general generator replays.
        seed = static_cast<std::int32_t>(goodies::RandomExtensions::General()());
    }
    randomSeed_ = *seed;
    // Reseeded in place: the generator is always there, from the constructor on.
    *gameplayRandom_ = goodies::Random(randomSeed_);
}

void GameContext::StartSeedStream(std::int32_t runSeed, std::int32_t draws) {
    seedStream_ = std::make_unique<goodies::Random>(runSeed);
    seedDraws_ = 0;
    for (; seedDraws_ < draws; ++seedDraws_)
        seedStream_->NextRaw();
}

const PlayerType* GameContext::FindPlayerType(std::string_view /*id*/) const {
    return nullptr;
}

const Dungeon* GameContext::FindDungeon(std::string_view /*id*/) const {
    return nullptr;
}

void GameContext::BuildBoardAndManagers(int width, int height) {
    // A reset game keeps its board, already as new, when the size is the same.
    const bool keepsBoard = boardIsReset_ && board_ != nullptr && board_->Width() == width &&
                            board_->Height() == height;
    boardIsReset_ = false;
    if (!keepsBoard)
        board_ = std::make_unique<Board>(*this, width, height);
    enemyManager_ = std::make_unique<EnemyManager>(*this);
    shopManager_ = std::make_unique<ShopManager>(*this);
    lootManager_ = std::make_unique<LootManager>(*this);
}

Player& GameContext::CreatePlayer(const PlayerType& type, const RunSaveData* runData) {
    player_ = std::make_unique<Player>(*this, type, runData);
    return *player_;
}

int GameContext::FloorCount() const {
    const Dungeon* dungeon = GetDungeon();
    return dungeon != nullptr ? dungeon->FloorCount() : 0;
}

bool GameContext::IsTutorialDungeon() const {
    const Dungeon* dungeon = GetDungeon();
    return dungeon != nullptr && dungeon->isTutorial;
}

goodies::Sequence GameContext::ProcessMidTurnTriggers(bool isPurify) {
    if (player_ != nullptr)
        player_->StopAcceptingInput();
    IsProcessingMidTurnTriggers = true;
    // Triggers queued while one runs are run too, in order.
    while (!midTurnTriggers_.empty()) {
        goodies::Sequence trigger = std::move(midTurnTriggers_.front());
        midTurnTriggers_.pop_front();
        co_await trigger;
    }
    if (isPurify) {
        co_await goodies::CachedWaits::WaitForSeconds(0.1f);
        if (player_ != nullptr)
            player_->PurifyTile();
    }
    if (player_ != nullptr && player_->Lives <= 0) {
        // Input never comes back; the flag stays set, so the hero's turn never ends either.
        co_await goodies::CachedWaits::WaitForSeconds(1.5f);
        TriggerLoss();
        co_return;
    }
    IsProcessingMidTurnTriggers = false;
    // Input only comes back while the floor is still being fought: a reaction that won the
    // floor ends the hero's turn, whatever moves are left.
    if (player_ != nullptr && player_->Moves > 0 && State == GameState::Fighting) {
        player_->StartAcceptingInput();
        player_->CheckForPossibleMoves();
    }
}

bool GameContext::TryTriggerWin() {
    if (enemyManager_->EnemiesCount() > 0 || State == GameState::WinningFloor)
        return false;
    ClearMidTurnTriggers();
    State = GameState::WinningFloor;
    // The last gauntlet level repeats rather than counting on for ever.
    if (const Dungeon* dungeon = GetDungeon();
        dungeon == nullptr || FloorIndex < dungeon->MaxFloorIndex())
        FloorIndex += 1;
    enemyManager_->ClearObstacles();
    WonFloor.Raise();
    if (FloorIndex == FloorCount())
        WonGame.Raise();
    return true;
}

void GameContext::TriggerLoss() {
    if (State == GameState::Losing)
        return;
    State = GameState::Losing;
    OnLoss();
    LostGame.Raise();
}

void GameContext::SkipTurn() {
    if (player_ != nullptr)
        player_->SkipTurn();
}

}  // namespace marchbrute::core
