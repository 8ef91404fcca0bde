#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "goodies/clock.h"
#include "goodies/event.h"
#include "goodies/random.h"
#include "goodies/sequence.h"

namespace marchbrute::core {

class Board;
class Dungeon;
class EnemyManager;
class EnemyType;
class LootManager;
class Player;
class PlayerType;
class ShopManager;
struct RunSaveData;

// The game object's states. The values are written into save files.
enum class GameState : std::int32_t {
    Menu = 0,
    Fighting = 1,
    Shopping = 2,
    WinningFloor = 3,
    Losing = 4
};

// The name a save file stores for a state ("Fighting"), and back; unknown names give none.
std::string_view GameStateName(GameState state);
std::optional<GameState> GameStateFromName(std::string_view name);

// Where a reloaded scene goes.
enum class RestartTarget : std::int32_t {
    MainMenu = 0,
    CharacterSelect = 1,
    DungeonSelect = 2,
    Dungeon = 3
};

// What the rules objects see of the game that owns them: the state of the run, the rules
// objects themselves, the gameplay generator, the scheduler every rules sequence is started on,
// the mid-turn trigger queue and the game's events. `marchbrute::Game` derives from it and adds
// what only the run flow needs (loading, saving, settings, progress, restarts), so the rules
// never depend on those. Every rules object is created with a reference to its game and may
// keep it; the game outlives all of them.
//
// Destroying the game first ends every running sequence (their frames refer to the rules
// objects), then the rules objects go.
class GameContext {
  public:
    static constexpr int MaxChainLevel = 10;

    explicit GameContext(const goodies::Clock& clock);
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;
    virtual ~GameContext();

    // The run flow.
    GameState State = GameState::Menu;
    std::string PlayerTypeId;
    std::string DungeonId;
    int ChainLevel = 0;
    int KingSpawns = 0;
    int FloorIndex = 0;
    bool IsProcessingMidTurnTriggers = false;
    bool IsTutorialLocked = false;

    // The data of the current run, looked up by id; authored, shared and never changed by the
    // rules. Null while an id names nothing.
    const PlayerType* GetPlayerType() const { return FindPlayerType(PlayerTypeId); }
    const Dungeon* GetDungeon() const { return FindDungeon(DungeonId); }
    virtual const PlayerType* FindPlayerType(std::string_view id) const;
    virtual const Dungeon* FindDungeon(std::string_view id) const;
    const EnemyType* ward = nullptr;
    const EnemyType* gauntletGate = nullptr;
    const EnemyType* gauntletPillar = nullptr;

    // Owned rules objects. The board and the managers live as long as the game once built;
    // the player is made anew for every run and is null outside one.
    void BuildBoardAndManagers(int width = 5, int height = 5);
    // Replaces the hero by a new one of the given character.
    Player& CreatePlayer(const PlayerType& type, const RunSaveData* runData);
    Board& GetBoard() { return *board_; }
    const Board& GetBoard() const { return *board_; }
    Player* GetPlayer() { return player_.get(); }
    const Player* GetPlayer() const { return player_.get(); }
    EnemyManager& GetEnemyManager() { return *enemyManager_; }
    const EnemyManager& GetEnemyManager() const { return *enemyManager_; }
    ShopManager& GetShopManager() { return *shopManager_; }
    const ShopManager& GetShopManager() const { return *shopManager_; }
    LootManager& GetLootManager() { return *lootManager_; }
    const LootManager& GetLootManager() const { return *lootManager_; }

    // The single source of randomness of the rules, and the seed it was made from.
    goodies::Random& GameplayRandom() { return *gameplayRandom_; }
    std::int32_t RandomSeed() const { return randomSeed_; }
    // Makes a new generator from the seed, or from a seed drawn from the run's seed stream
    // when none is given (the general generator for a run without one).
    void RefreshRandom(std::optional<std::int32_t> seed = std::nullopt);
    // The run's seed stream: every fresh gameplay seed of the run is drawn from a generator
    // seeded once with the run's seed, so the same run seed gives the same floors and shops.
    // `draws` samples are skipped first (a continued run picks the stream up where it was).
    void StartSeedStream(std::int32_t runSeed, std::int32_t draws = 0);
    void StopSeedStream() { seedStream_.reset(); }
    bool HasSeedStream() const { return seedStream_ != nullptr; }
    // How many seeds the stream has given so far.
    std::int32_t SeedDraws() const { return seedDraws_; }

    // Every timed sequence of the rules runs on this scheduler, so destroying the game ends
    // them.
    goodies::Scheduler& Sequences() { return scheduler_; }
    goodies::SequenceHandle StartSequence(goodies::Sequence sequence) {
        return scheduler_.Start(std::move(sequence));
    }

    // Floor kinds of the current dungeon at the current floor index.
    int FloorCount() const;
    bool IsFloorNormal() const { return FloorIndex < FloorCount() - 1; }
    bool IsFloorBoss() const { return FloorIndex == FloorCount() - 1; }
    bool IsShop() const { return FloorIndex < FloorCount(); }
    bool IsVictoryFloor() const { return FloorIndex == FloorCount(); }
    bool IsTutorialDungeon() const;

    // The mid-turn trigger queue: reactions that arise during the hero's turn are queued here
    // and run strictly one after the other, in queue order, after each play.
    void QueueMidTurnTrigger(goodies::Sequence trigger) {
        midTurnTriggers_.push_back(std::move(trigger));
    }
    // Drops the queued reactions without running them; only a won floor does this.
    void ClearMidTurnTriggers() { midTurnTriggers_.clear(); }
    std::size_t MidTurnTriggerCount() const { return midTurnTriggers_.size(); }
    goodies::Sequence ProcessMidTurnTriggers(bool isPurify);

    // Winning and losing; both are idempotent within a floor.
    bool TryTriggerWin();
    void TriggerLoss();

    // The end-turn control.
    void SkipTurn();

    // The tutorial offers and withdraws the hero's extra actions (the end-turn button) on its
    // own, between the run flow's offers.
    void InvokeStartedAllowingExtraActions(bool instant) {
        StartedAllowingExtraActions.Raise(instant);
    }
    void InvokeStoppedAllowingExtraActions(bool instant) {
        StoppedAllowingExtraActions.Raise(instant);
    }

    // Events of the game, raised by the run flow. `ResetRules` disconnects each of them: a new
    // event joins its list.
    goodies::OwnedEvent<GameContext> StartingGame;
    goodies::OwnedEvent<GameContext, Player&> SpawnedPlayer;
    goodies::OwnedEvent<GameContext, const Dungeon&, int, bool> StartingFloor;
    goodies::OwnedEvent<GameContext> SwappingFloor;
    goodies::OwnedEvent<GameContext> StartedFloor;
    goodies::OwnedEvent<GameContext> ChangedTurn;
    goodies::OwnedEvent<GameContext> WonFloor;
    goodies::OwnedEvent<GameContext> WonGame;
    goodies::OwnedEvent<GameContext> StartingShopping;
    goodies::OwnedEvent<GameContext> FinishedShopping;
    goodies::OwnedEvent<GameContext> SpawnedVictoryFloor;
    goodies::OwnedEvent<GameContext> FinishedRun;
    goodies::OwnedEvent<GameContext> LostGame;
    goodies::OwnedEvent<GameContext, bool> StartedAllowingExtraActions;
    goodies::OwnedEvent<GameContext, bool> StoppedAllowingExtraActions;
    goodies::OwnedEvent<GameContext> RestartingDungeon;
    goodies::OwnedEvent<GameContext> RestartingGame;
    goodies::OwnedEvent<GameContext> RestartedGame;
    goodies::OwnedEvent<GameContext, const std::string&, int, int> UnlockedChain;
    goodies::OwnedEvent<GameContext, const std::string&, int> ConqueredChain;
    goodies::OwnedEvent<GameContext> UnlockedCharacter;
    goodies::OwnedEvent<GameContext> Quitting;
    goodies::OwnedEvent<GameContext> ConfirmedSupporterColor;

  protected:
    // What the run flow does on a loss between the state change and `LostGame` (the game
    // deletes the run file).
    virtual void OnLoss() {}
    // Puts the context back as it was constructed, for a game that is reused rather than
    // destroyed: every sequence ended, the queued triggers, the hero and the managers gone (in
    // the order the destructor drops them), the board as new (`Board::Reset`), the run's state,
    // generators and event subscribers as new. `BuildBoardAndManagers` makes the managers again
    // and keeps the board.
    void ResetRules();
    // The game's own run flow raises the context's events too.
    template <typename... Args, typename... Values>
    static void RaiseEvent(goodies::OwnedEvent<GameContext, Args...>& event, Values&&... values) {
        event.Raise(std::forward<Values>(values)...);
    }

    goodies::Scheduler scheduler_;
    std::unique_ptr<goodies::Random> gameplayRandom_;
    std::int32_t randomSeed_ = 0;
    std::unique_ptr<goodies::Random> seedStream_;
    std::int32_t seedDraws_ = 0;
    std::unique_ptr<Board> board_;
    // Set by `ResetRules` until the next `BuildBoardAndManagers`, which then keeps the board.
    bool boardIsReset_ = false;
    std::unique_ptr<EnemyManager> enemyManager_;
    std::unique_ptr<ShopManager> shopManager_;
    std::unique_ptr<LootManager> lootManager_;
    std::unique_ptr<Player> player_;
    std::deque<goodies::Sequence> midTurnTriggers_;
};

}  // namespace marchbrute::core
