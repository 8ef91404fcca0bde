#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_context.h"
#include "game/progress_save_data.h"
#include "game/run_history.h"
#include "game/run_seed.h"
#include "game/save_manager.h"
#include "game/settings.h"
#include "platform/input_actions.h"

namespace marchbrute {

class FileSystem;
class GameRestarter;
class InputMethodSource;
class PreferenceStore;
class PresentationHooks;
class SceneLoader;
class Tutorial;

// The authored data a game is given by its creator: the characters (the first is the default
// one), the dungeons (the first is the tutorial) and the enemy types the run flow spawns
// itself. Shared and never changed.
struct GameData {
    std::vector<const core::PlayerType*> playerTypes;
    std::vector<const core::Dungeon*> dungeons;
    const core::EnemyType* gauntletGate = nullptr;
    const core::EnemyType* gauntletPillar = nullptr;
    const core::EnemyType* ward = nullptr;
};

// What a game reaches outside the rules. All of it outlives the game: the app (or a test)
// owns it and keeps it across scene reloads. `display`, `scene`, `input` and `inputMethod` may
// be null (no pacing to apply; no scene to reload; no input actions to bind; the pointer is the
// input method).
struct GameServices {
    const goodies::Clock& clock;
    FileSystem& files;
    PreferenceStore& preferences;
    GameRestarter& restarter;
    PresentationHooks& presentation;
    Display* display = nullptr;
    SceneLoader* scene = nullptr;
    InputActionsFactory* input = nullptr;
    InputMethodSource* inputMethod = nullptr;
    // The languages the player can choose, "English" first (the language loader's list); none
    // means English alone.
    const std::vector<std::string>* languages = nullptr;
    // False for a tool that plays a game from empty files and never reads back what it saved
    // (the simulator): the run, progress and history records are then not written at all, which
    // spares serialising them at every floor and every ended run (the history is still kept in
    // memory). Loading, deleting and backing up work as usual.
    bool writesSaves = true;
};

// The hub of the rules and the run flow. One game lives per scene load: it loads the save
// files and the preferences, builds the board and the managers, starts a run (new or
// continued), drives it through its floors with three timed sequences (the floor start, the
// fighting loop and the shopping loop), decides when a floor is won and the run lost, saves at
// the fixed points, and asks for a scene reload to restart. Destroying the game (the reload)
// ends every one of its sequences and so every run.
//
// The rules objects see it as their `GameContext`; views, sound and menus get it by reference
// when they are bound.
class Game final : public core::GameContext {
  public:
    static constexpr std::string_view DefaultPlayerTypeId = "PlayerType/Marchbrute";
    // The characters a won run unlocks, in unlocking order.
    static constexpr std::array<std::string_view, 5> UnlockableCharacterIds{
        "PlayerType/KnightTemplar", "PlayerType/Shogun", "PlayerType/Berserker",
        "PlayerType/Cleric", "PlayerType/Nomad"};

    Game(GameData data, GameServices services);
    ~Game() override;

    // The load-time step: settings and pacing, the id maps, the save files, the selections,
    // the board and the managers.
    void Load();
    // Once everything of the scene has loaded: the sound is bound, and a dungeon restart
    // starts its run at once (otherwise the menus take over).
    void AfterLoad();
    // Makes this game what a new game of the same data and services is before its `Load`:
    // every sequence ended, the run and the rules objects gone, the records forgotten, no
    // subscriber on the game's events. A host that plays many runs reuses one game this way
    // (`Reset`, then `Load` and `AfterLoad`) instead of building one per run; the files and the
    // preferences are the host's to clear or keep, as they would be for a new game.
    void Reset();

    // Begins a run; with `isSave` it continues the run file's.
    void StartGame(bool isSave);
    // Takes the run file's character, dungeon, floor, chain, king spawns and life price, then
    // continues it.
    void ContinueGame();
    // Begins today's daily run (see `RunSeed::Daily`) unless it has been played already.
    bool StartDailyRun();
    // Today's daily run, whether it has been played (its history record, or the saved run when
    // it is under way) and how it went.
    RunSeed::DailyRun TodaysDaily() const;
    const RunRecord* TodaysDailyRecord();
    bool IsTodaysDailyUnderWay() const;

    // The seed the next run starts from; empty for a fresh one drawn when it starts. Set by the
    // dungeon selection, normalised when the run starts.
    std::string RunSeedChoice;
    // The seed of the run under way (empty in the tutorial and for a run saved without one),
    // and its day when it is a daily run.
    const std::string& CurrentRunSeed() const { return runSeed_; }
    const std::string& CurrentDaily() const { return daily_; }
    bool IsDailyRun() const { return !daily_.empty(); }

    // The run history, read from its file on first use.
    const RunHistoryData& History();

    void QuitGame();
    // The app calls it when the application is about to quit.
    void InvokeQuitting() { RaiseEvent(Quitting); }
    void AbandonRun();
    void FadeAndRestartToMenu(float delay);
    void FadeAndRestartToCharacterSelect(float delay);
    void FadeAndRestartDungeon(float delay);
    // The first request wins until the reload happens.
    void FadeAndRestartGame(float delay, core::RestartTarget restartTarget);
    void RestartGame();
    void ResetKeys();
    void SetSupporterColor();

    // The in-run status line: character, dungeon, floor (or shop, gauntlet, victory), chain.
    std::string ToRunString() const;

    // Saving and loading.
    RunSaveData ToRunSaveData(core::GameState gameState) const;
    // Keeps the saved run only when this game can continue it: a known character and dungeon,
    // and every value within what a run of them can reach. Anything else is backed up, logged
    // with the field at fault, and offered no continue.
    void EnsureRunDataCompatible();
    // The first value of a saved run that no run of its character and dungeon can reach, as
    // "field = value", or nothing when the record is sound.
    std::optional<std::string> FindRunDataFault(const RunSaveData& data) const;
    void BackupAndDeleteRun();

    // Progress.
    bool IsCharacterUnlocked(std::string_view characterId) const;
    bool IsDungeonConquered(const core::PlayerType& character, int chain,
                            const core::Dungeon& dungeon) const;
    bool IsChainConquered(const core::PlayerType& character, int chain) const;
    // The smallest chain among a record's real dungeons; -1 for no record or one that lacks a
    // real dungeon.
    int MaxChainConquered(const CharacterProgress* characterData) const;
    // As above for the character's record, but 0 when it has none.
    int MaxChainConquered(const core::PlayerType& character) const;
    // The highest chain any character has beaten the dungeon at; -1 when nobody has.
    int MaxChainConquered(const core::Dungeon& dungeon) const;
    // The highest chain the player may choose, 0 to MaxChainLevel.
    int MaxChainAvailable() const;
    bool IsChainAvailable(int chain) const { return chain >= 0 && MaxChainAvailable() >= chain; }
    // The dungeons the dungeon selection offers: the tutorial only to the default character at
    // chain 0.
    std::vector<const core::Dungeon*> GetAvailableDungeons() const;

    // The run set-up as the menus choose it. Each checks the choice, takes it and remembers it
    // in the preferences; a choice the player may not make is refused (false) and changes
    // nothing. Any known character may be chosen, locked or not: the screen shows a locked one
    // with its lock, and it cannot start a run.
    bool ChooseCharacter(std::string_view characterId);
    // A chain from 0 up to MaxChainAvailable().
    bool ChooseChain(int chain);
    // One of GetAvailableDungeons().
    bool ChooseDungeon(std::string_view dungeonId);
    // When the chosen chain or dungeon is not available (another character was chosen), falls
    // back to the highest available chain or the first available dungeon. The preference keeps
    // the player's own choice for when it is available again.
    void KeepChainAvailable();
    void KeepDungeonAvailable();

    void ProgressRunVictory();
    void BeatDungeon(const core::PlayerType& character, int chainLevel,
                     const core::Dungeon& dungeon);
    void UnlockCharacter(std::string_view characterId);
    void UnlockAllCharacters();

    const core::PlayerType* FindPlayerType(std::string_view id) const override;
    const core::Dungeon* FindDungeon(std::string_view id) const override;

    // The run's timed sequences, started on the game.
    goodies::Sequence DelayedStart(bool isSave);
    goodies::Sequence FloorStart(const core::Dungeon* dungeon, int floorIndex, bool isSave);
    goodies::Sequence FightingLoop();
    goodies::Sequence ShoppingLoop(bool isSave);
    goodies::Sequence VictoryFloorSpawning();

    Settings& GetSettings() { return settings_; }
    // The tutorial script of a tutorial run; null otherwise.
    Tutorial* GetTutorial() { return tutorial_.get(); }
    // The game's input actions; null without an input layer (tests, tools).
    InputActions* GetInputActions() { return inputActions_.get(); }
    // The input-method tracker; null without an input layer.
    InputMethodSource* InputMethods() const { return services_.inputMethod; }
    SaveManager& GetSaveManager() { return *saveManager_; }
    GameRestarter& Restarter() { return services_.restarter; }
    const std::vector<const core::PlayerType*>& PlayerTypes() const { return data_.playerTypes; }
    const std::vector<const core::Dungeon*>& Dungeons() const { return data_.dungeons; }
    // The languages the settings offer, "English" first.
    const std::vector<std::string>& Languages() const;

    // The run file as it was when the scene loaded; none without a usable one.
    std::optional<RunSaveData> RunData;
    bool RunDataExists() const { return RunData.has_value(); }
    ProgressSaveData ProgressData;
    // The five rebindable actions, filled when the scene loads. Declared before the settings,
    // which read it.
    RebindableActionMap rebindableInputActionByName;
    bool isFirstLaunch = false;
    bool isRestarting = false;
    bool IsSupporter = false;

  protected:
    void OnLoss() override;

  private:
    // Adds the run under way (or the saved run a new one replaces) to the history and saves it.
    void RecordRun(const RunSaveData& run, std::string_view result);
    // The result of the run under way if it ended now without a death.
    std::string_view EndedResult() const;
    goodies::Sequence FadeAndRestart(float delay);
    goodies::Sequence RestartSequence();
    CharacterProgress* FindCharacterProgress(std::string_view characterId);
    const CharacterProgress* FindCharacterProgress(std::string_view characterId) const;

    GameData data_;
    GameServices services_;
    Settings settings_;
    // Keeps the rules' waits at the stored animation speed.
    goodies::Subscription animationSpeedChanged_;
    std::unique_ptr<SaveManager> saveManager_;
    std::map<std::string, const core::PlayerType*, std::less<>> playerTypeById_;
    std::map<std::string, const core::Dungeon*, std::less<>> dungeonById_;
    // The last character and dungeon found by id.
    mutable const core::PlayerType* lastPlayerType_ = nullptr;
    mutable const core::Dungeon* lastDungeon_ = nullptr;
    std::unique_ptr<InputActions> inputActions_;
    std::string runSeed_;
    std::string daily_;
    // Set by `StartDailyRun` for the run it starts.
    std::string dailyChoice_;
    std::optional<RunHistoryData> history_;
    // Last, so it lets go of the hero's and the game's events before they go.
    std::unique_ptr<Tutorial> tutorial_;
};

}  // namespace marchbrute
