#include "game/game.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "core/board.h"
#include "core/dungeon.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/loot_manager.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/shop_manager.h"
#include "core/tile.h"
#include "game/game_restarter.h"
#include "game/presentation_hooks.h"
#include "game/scene_host.h"
#include "game/tutorial.h"
#include "goodies/cached_waits.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "goodies/random_extensions.h"

namespace marchbrute {

using core::GameState;
using core::RestartTarget;
using goodies::CachedWaits;

Game::Game(GameData data, GameServices services)
    : core::GameContext(services.clock),
      data_(std::move(data)),
      services_(services),
      settings_(services.preferences, services.display, rebindableInputActionByName) {
    ward = data_.ward;
    gauntletGate = data_.gauntletGate;
    gauntletPillar = data_.gauntletPillar;
    Sequences().SetTimeScale(AnimationSpeedScale(settings_.GetAnimationSpeed()));
    animationSpeedChanged_ = settings_.AnimationSpeedChanged.Subscribe(
        [this](AnimationSpeed speed) { Sequences().SetTimeScale(AnimationSpeedScale(speed)); });
}

Game::~Game() {
    // The run's sequences refer to everything below; they end before any of it goes.
    Sequences().StopAll();
}

void Game::Reset() {
    // As the destructor: the sequences end first, then what they referred to goes.
    Sequences().StopAll();
    tutorial_.reset();
    history_.reset();
    dailyChoice_.clear();
    daily_.clear();
    runSeed_.clear();
    inputActions_.reset();
    rebindableInputActionByName.clear();
    saveManager_.reset();
    ResetRules();
    RunSeedChoice.clear();
    RunData.reset();
    ProgressData = ProgressSaveData{};
    isFirstLaunch = false;
    isRestarting = false;
    IsSupporter = false;
    Sequences().SetTimeScale(AnimationSpeedScale(settings_.GetAnimationSpeed()));
}

// The rules ask for the current character and dungeon many times a turn (every floor-kind
// check goes through the dungeon), almost always by the same id: the last one found answers
// without a map lookup. The maps never change once built, so it stays right.
const core::PlayerType* Game::FindPlayerType(std::string_view id) const {
    if (lastPlayerType_ != nullptr && lastPlayerType_->Id() == id)
        return lastPlayerType_;
    auto it = playerTypeById_.find(id);
    if (it == playerTypeById_.end())
        return nullptr;
    lastPlayerType_ = it->second;
    return it->second;
}

namespace {

// Whether two ids are the same text. The rules ask for the current dungeon several hundred times
// a run, always with the id of the last one found: ids of 8 to 16 characters are told apart by
// their first and last eight without a call to compare them.
bool SameId(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    if (a.size() < 8 || a.size() > 16)
        return a == b;
    std::uint64_t headA = 0;
    std::uint64_t headB = 0;
    std::uint64_t tailA = 0;
    std::uint64_t tailB = 0;
    std::memcpy(&headA, a.data(), 8);
    std::memcpy(&headB, b.data(), 8);
    std::memcpy(&tailA, a.data() + a.size() - 8, 8);
    std::memcpy(&tailB, b.data() + b.size() - 8, 8);
    return headA == headB && tailA == tailB;
}

}  // namespace

const core::Dungeon* Game::FindDungeon(std::string_view id) const {
    if (lastDungeon_ != nullptr && SameId(lastDungeon_->Id(), id))
        return lastDungeon_;
    auto it = dungeonById_.find(id);
    if (it == dungeonById_.end())
        return nullptr;
    lastDungeon_ = it->second;
    return it->second;
}

// --- Loading -----------------------------------------------------------------------------

void Game::Load() {
    settings_.SetFPSMode();
    services_.presentation.RefreshAllTexts();

    // A later entry with the same id replaces an earlier one. The data never changes, so a
    // reused game keeps the maps of its first load.
    if (dungeonById_.empty() && playerTypeById_.empty()) {
        for (const core::Dungeon* dungeon : data_.dungeons)
            dungeonById_[dungeon->Id()] = dungeon;
        for (const core::PlayerType* type : data_.playerTypes)
            playerTypeById_[type->Id()] = type;
    }

    saveManager_ = std::make_unique<SaveManager>(*this, services_.files, services_.writesSaves);
    if (saveManager_->TryLoadRun(RunData))
        EnsureRunDataCompatible();

    std::optional<ProgressSaveData> progress;
    if (saveManager_->TryLoadProgress(progress)) {
        ProgressData = std::move(*progress);
        // The default hero is everyone's from the start, whatever the file says.
        if (!IsCharacterUnlocked(DefaultPlayerTypeId)) {
            ProgressData.characters.insert(ProgressData.characters.begin(),
                                           {std::string(DefaultPlayerTypeId), {}});
            goodies::Log::Warning(
                "[Game.Load] The progress file did not unlock {}; it is unlocked again",
                DefaultPlayerTypeId);
        }
        // Records written before victories unlocked everyone still unlock everyone.
        if (!data_.playerTypes.empty()) {
            const CharacterProgress* first = FindCharacterProgress(data_.playerTypes.front()->Id());
            const bool beatRealDungeon =
                first != nullptr &&
                std::any_of(first->dungeons.begin(), first->dungeons.end(),
                            [this](const DungeonProgress& record) {
                                return data_.dungeons.empty() ||
                                       record.id != data_.dungeons.front()->Id();
                            });
            if (beatRealDungeon)
                UnlockAllCharacters();
        }
    } else {
        ProgressData = ProgressSaveData{};
        UnlockCharacter(DefaultPlayerTypeId);
        isFirstLaunch = true;
        if (!data_.playerTypes.empty())
            settings_.SetSelectedCharacter(data_.playerTypes.front()->Id());
        settings_.SetSelectedChain(0);
        if (!data_.dungeons.empty())
            settings_.SetSelectedDungeon(data_.dungeons.front()->Id());
    }

    ProgressData.version = MARCHBRUTE_VERSION;
    saveManager_->SaveProgress();

    PlayerTypeId = settings_.SelectedCharacter();
    if (FindPlayerType(PlayerTypeId) == nullptr)
        PlayerTypeId = DefaultPlayerTypeId;
    DungeonId = settings_.SelectedDungeon();
    ChainLevel = settings_.SelectedChain();
    // A remembered chain that is not open (edited by hand, or from a progress file since set
    // aside) never reaches a screen or a run: the highest open one stands in.
    if (!IsChainAvailable(ChainLevel)) {
        const int remembered = ChainLevel;
        KeepChainAvailable();
        goodies::Log::Warning(
            "[Game.Load] The remembered SelectedChain {} is not open; chain {} "
            "is chosen instead",
            remembered, ChainLevel);
    }

    BuildBoardAndManagers(5, 5);
    if (services_.input != nullptr) {
        inputActions_ = services_.input->CreateInputActions();
        for (const auto name : RebindableActionNames) {
            if (RebindableAction* action = inputActions_->FindRebindableAction(name))
                rebindableInputActionByName[std::string(name)] = action;
        }
        settings_.LoadKeys();
        inputActions_->Enable("ExitScreen");
    }
    services_.presentation.TintPlayerMaterial(PlayerTint::White);
}

void Game::AfterLoad() {
    services_.presentation.BindSound(*this);
    const GameRestarter& restarter = services_.restarter;
    if (restarter.restartTarget == RestartTarget::Dungeon) {
        PlayerTypeId = restarter.playerTypeId;
        DungeonId = restarter.dungeonId;
        ChainLevel = restarter.chain;
        RunSeedChoice = restarter.runSeed;
        StartGame(false);
    }
}

// --- Starting a run ----------------------------------------------------------------------

void Game::StartGame(bool isSave) {
    const core::PlayerType* type = GetPlayerType();
    if (type == nullptr || GetDungeon() == nullptr) {
        goodies::Log::Error("[Game.StartGame] No character {} or dungeon {}", PlayerTypeId,
                            DungeonId);
        return;
    }
    if (isSave && !RunData) {
        goodies::Log::Error("[Game.StartGame] There is no saved run to continue");
        return;
    }
    // One run per scene: the running sequences hold on to this run's hero, and only a reload
    // ends them.
    if (GetPlayer() != nullptr) {
        goodies::Log::Warning("[Game.StartGame] A run has already started in this scene");
        return;
    }
    if (!isSave) {
        // A saved run that a new one replaces has been given up.
        if (RunData && FindDungeon(RunData->dungeonId) != nullptr)
            RecordRun(*RunData, RunData->floor >= RunData->floorCount ? RunHistoryData::Won
                                                                      : RunHistoryData::Abandoned);
        RunData.reset();
        saveManager_->DeleteRun();
    }
    // Every run but the tutorial draws its floors and shops from its seed.
    runSeed_.clear();
    daily_.clear();
    StopSeedStream();
    if (isSave) {
        if (!RunData->runSeed.empty()) {
            runSeed_ = RunSeed::Normalize(RunData->runSeed);
            daily_ = RunData->daily;
            StartSeedStream(RunSeed::ToNumber(runSeed_), RunData->seedDraws);
        }
    } else if (!IsTutorialDungeon()) {
        runSeed_ = RunSeed::Normalize(RunSeedChoice);
        if (runSeed_.empty())
            runSeed_ = RunSeed::Fresh();
        daily_ = dailyChoice_;
        StartSeedStream(RunSeed::ToNumber(runSeed_));
        settings_.SetLastSeed(runSeed_);
    }
    dailyChoice_.clear();
    core::Player& player = CreatePlayer(*type, isSave ? &*RunData : nullptr);
    services_.presentation.BindSound(player);
    if (IsTutorialDungeon())
        tutorial_ = std::make_unique<Tutorial>(*this);
    services_.presentation.BindViews(*this);
    RaiseEvent(StartingGame);
    StartSequence(DelayedStart(isSave));
    if (inputActions_ != nullptr)
        inputActions_->EnableAll();
}

void Game::ContinueGame() {
    if (!RunData) {
        goodies::Log::Error("[Game.ContinueGame] There is no saved run to continue");
        return;
    }
    PlayerTypeId = RunData->playerTypeId;
    DungeonId = RunData->dungeonId;
    FloorIndex = RunData->floor;
    ChainLevel = RunData->chain;
    KingSpawns = RunData->kingSpawns;
    GetShopManager().lifeCost = RunData->lifeCost;
    StartGame(true);
}

RunSeed::DailyRun Game::TodaysDaily() const {
    return RunSeed::Daily(RunSeed::Today(), data_.playerTypes, data_.dungeons);
}

const RunRecord* Game::TodaysDailyRecord() {
    return History().FindDaily(RunSeed::DateText(RunSeed::Today()));
}

bool Game::IsTodaysDailyUnderWay() const {
    return RunData && !RunData->daily.empty() &&
           RunData->daily == RunSeed::DateText(RunSeed::Today());
}

bool Game::StartDailyRun() {
    const RunSeed::DailyRun daily = TodaysDaily();
    if (daily.character == nullptr || daily.dungeon == nullptr || TodaysDailyRecord() != nullptr ||
        IsTodaysDailyUnderWay() || GetPlayer() != nullptr)
        return false;
    // The day's set-up is everyone's, whatever this player has unlocked; the preferences keep
    // the player's own choices.
    PlayerTypeId = daily.character->Id();
    DungeonId = daily.dungeon->Id();
    ChainLevel = daily.chain;
    RunSeedChoice = daily.seed;
    dailyChoice_ = daily.date;
    StartGame(false);
    return GetPlayer() != nullptr;
}

const RunHistoryData& Game::History() {
    if (!history_)
        history_ = saveManager_->LoadHistory();
    return *history_;
}

std::string_view Game::EndedResult() const {
    return FloorIndex >= FloorCount() ? RunHistoryData::Won : RunHistoryData::Abandoned;
}

void Game::RecordRun(const RunSaveData& run, std::string_view result) {
    const core::Dungeon* dungeon = FindDungeon(run.dungeonId);
    if (dungeon == nullptr || dungeon->isTutorial)
        return;
    using namespace std::chrono;
    const auto now = floor<minutes>(system_clock::now());
    const auto today = floor<days>(now);
    const hh_mm_ss time{now - today};
    RunRecord record;
    record.playerTypeId = run.playerTypeId;
    record.dungeonId = run.dungeonId;
    record.chain = run.chain;
    record.seed = run.runSeed;
    record.floor = run.floor;
    record.floorCount = run.floorCount;
    // Fighting floors from the floor count on are the gauntlet's; the victory floor is a shop.
    if (run.floor >= run.floorCount && run.gameState != core::GameStateName(GameState::Shopping))
        record.gauntlet = run.floor - run.floorCount + 1;
    record.turns = run.totalTurns;
    record.kills = run.totalKills;
    record.damage = run.totalDamageTaken;
    record.result = std::string(result);
    record.date = fmt::format("{} {:02}:{:02}", RunSeed::DateText(year_month_day{today}),
                              time.hours().count(), time.minutes().count());
    record.daily = run.daily;
    History();
    history_->version = MARCHBRUTE_VERSION;
    history_->Add(std::move(record));
    saveManager_->SaveHistory(*history_);
}

goodies::Sequence Game::DelayedStart(bool isSave) {
    co_await CachedWaits::WaitForEndOfFrame();
    core::Player& player = *GetPlayer();
    RaiseEvent(SpawnedPlayer, player);
    RefreshRandom(isSave ? std::optional<std::int32_t>(RunData->randomSeed) : std::nullopt);
    if (isSave && core::GameStateFromName(RunData->gameState) == GameState::Shopping) {
        StartSequence(player.PrepareGame(1.0f));
        StartSequence(ShoppingLoop(true));
    } else {
        StartSequence(player.PrepareGame(2.0f));
        StartSequence(FloorStart(GetDungeon(), FloorIndex, isSave));
    }
}

// --- The floors --------------------------------------------------------------------------

goodies::Sequence Game::FloorStart(const core::Dungeon* dungeon, int floorIndex, bool isSave) {
    State = GameState::Fighting;
    // The fresh seed is saved before the floor is generated, so a continued run regenerates
    // the same floor and deals the same deck.
    if (!isSave && !IsTutorialDungeon()) {
        RefreshRandom();
        saveManager_->SaveRun(State);
    }
    const core::DungeonFloor floor = dungeon->GetFloor(floorIndex, *this);
    RaiseEvent(StartingFloor, *dungeon, floorIndex, isSave || floorIndex == 0);
    co_await CachedWaits::WaitForSeconds(1.0f);

    core::Player& player = *GetPlayer();
    core::Board& board = GetBoard();
    RaiseEvent(SwappingFloor);
    player.Move(board.FloorEntranceTile());
    if (!(IsTutorialDungeon() && floorIndex == 0)) {
        goodies::RandomExtensions::Shuffle(player.Deck, GameplayRandom());
        RaiseEvent(StartedAllowingExtraActions, false);
    } else {
        // The first tutorial floor deals a fixed hand.
        player.ClearUpgrades();
        RaiseEvent(StoppedAllowingExtraActions, true);
        std::reverse(player.Deck.begin(), player.Deck.end());
        if (!player.Deck.empty())
            std::rotate(player.Deck.begin(), player.Deck.begin() + 1, player.Deck.end());
    }
    player.GetUntrapped();
    player.ResetCharges();
    co_await CachedWaits::WaitForSeconds(1.5f);

    GetEnemyManager().SpawnFloorEnemies(floor);
    GetLootManager().SpawnFloorLoot(floor, floorIndex);
    if (ChainLevel >= 8) {
        for (int y = 0; y < board.Height(); ++y) {
            board.At(0, y).AddBlight(true);
            board.At(board.Width() - 1, y).AddBlight(true);
        }
    }
    if (floor.isGauntlet) {
        for (int k = 0; k <= floor.gauntletLevel - 2; ++k) {
            const int y = board.Height() - 1 - (k % board.Height());
            for (int x = 0; x < board.Width(); ++x)
                board.At(x, y).AddBlight(true);
        }
    }
    StartSequence(FightingLoop());
    RaiseEvent(StartedFloor);
}

goodies::Sequence Game::FightingLoop() {
    State = GameState::Fighting;
    bool isFirstTurn = true;
    core::Player& player = *GetPlayer();
    while (State == GameState::Fighting) {
        RaiseEvent(ChangedTurn);
        co_await GetBoard().ProcessTurn(isFirstTurn);
        co_await GetEnemyManager().ProcessTurn();
        co_await player.ProcessFightingTurn();
        if (State == GameState::Losing)
            co_return;
        // One uncollected loot piece vanishes per full turn of a floor still being fought.
        if (State == GameState::Fighting)
            GetLootManager().PopLast();
        isFirstTurn = false;
    }
    if (State == GameState::Losing)
        co_return;

    co_await CachedWaits::WaitForSeconds(0.5f);
    GetBoard().ClearBlight();
    player.ClearShields();
    co_await CachedWaits::WaitForSeconds(1.0f);

    if (FloorIndex > FloorCount()) {
        // A gauntlet floor was won: straight on to the next one, without a shop.
        player.HealAllLives(0.1f);
        co_await CachedWaits::WaitForSeconds(0.5f);
        player.ResetDeck();
        StartSequence(FloorStart(GetDungeon(), FloorIndex, false));
        co_return;
    }
    StartSequence(ShoppingLoop(false));
}

goodies::Sequence Game::ShoppingLoop(bool isSave) {
    State = GameState::Shopping;
    if (!isSave && !IsTutorialDungeon()) {
        RefreshRandom();
        saveManager_->SaveRun(State);
    }
    core::Player& player = *GetPlayer();
    player.ResetDeck();
    co_await goodies::WaitWhile([this] { return IsTutorialLocked; });

    RaiseEvent(StartingShopping);
    RaiseEvent(StoppedAllowingExtraActions, isSave);
    StartSequence(GetLootManager().GatherLoot());
    goodies::SequenceHandle spawningItems;
    if (IsShop()) {
        spawningItems = StartSequence(GetShopManager().SpawnItems());
    } else {
        // The victory floor: the run is saved with full lives and recorded as won before the
        // hero can move.
        player.HealAllLives(0.5f);
        saveManager_->SaveRun(State);
        ProgressRunVictory();
        saveManager_->SaveProgress();
        // The boss may have died with the hero on the stairs or a corner, where the gate and
        // the pillars stand; the hero steps back to the entrance first (the shopping turn puts
        // it there anyway), so no obstacle is placed on an occupied square.
        player.Move(GetBoard().FloorEntranceTile());
        StartSequence(VictoryFloorSpawning());
    }
    co_await player.ProcessShopping();

    if (IsVictoryFloor() && player.GetTile() == &GetBoard().RunExitTile()) {
        RaiseEvent(FinishedRun);
        RecordRun(ToRunSaveData(State), RunHistoryData::Won);
        saveManager_->DeleteRun();
        FadeAndRestartGame(4.0f, RestartTarget::CharacterSelect);
        co_return;
    }
    RaiseEvent(FinishedShopping);
    // A hero quick to the stairs leaves before every offer is out; none may follow it onto
    // the next floor.
    Sequences().Stop(spawningItems);
    GetShopManager().ClearItems();
    co_await CachedWaits::WaitForSeconds(1.0f);
    StartSequence(FloorStart(GetDungeon(), FloorIndex, false));
}

goodies::Sequence Game::VictoryFloorSpawning() {
    core::Board& board = GetBoard();
    core::EnemyManager& enemies = GetEnemyManager();
    if (gauntletGate != nullptr)
        enemies.SpawnEnemy(*gauntletGate, board.FloorExitTile(), nullptr, nullptr);
    if (gauntletPillar != nullptr) {
        const int right = board.Width() - 1;
        const int top = board.Height() - 1;
        for (const auto corner : {goodies::Vector2Int{0, 0}, goodies::Vector2Int{0, top},
                                  goodies::Vector2Int{right, 0}, goodies::Vector2Int{right, top}})
            enemies.SpawnEnemy(*gauntletPillar, board[corner], nullptr, nullptr);
    }
    RaiseEvent(SpawnedVictoryFloor);
    co_await goodies::NextFrame{};
}

void Game::OnLoss() {
    // A hero who reached the victory floor won the run, wherever the gauntlet ended it.
    RecordRun(ToRunSaveData(State),
              FloorIndex >= FloorCount() ? RunHistoryData::Won : RunHistoryData::Lost);
    saveManager_->DeleteRun();
}

// --- Restarts ----------------------------------------------------------------------------

void Game::QuitGame() {
    services_.presentation.QuitApplication();
}

void Game::AbandonRun() {
    if (GetPlayer() != nullptr && !isRestarting)
        RecordRun(ToRunSaveData(State), EndedResult());
    saveManager_->DeleteRun();
    FadeAndRestartGame(0.0f, RestartTarget::CharacterSelect);
}

void Game::FadeAndRestartToMenu(float delay) {
    FadeAndRestartGame(delay, RestartTarget::MainMenu);
}

void Game::FadeAndRestartToCharacterSelect(float delay) {
    FadeAndRestartGame(delay, RestartTarget::CharacterSelect);
}

void Game::FadeAndRestartDungeon(float delay) {
    // A restart already under way keeps the run it was asked for.
    if (isRestarting)
        return;
    GameRestarter& restarter = services_.restarter;
    restarter.playerTypeId = PlayerTypeId;
    restarter.chain = ChainLevel;
    restarter.dungeonId = DungeonId;
    // A chosen seed is played again; a fresh or daily one gives way to a fresh one.
    restarter.runSeed = IsDailyRun() ? std::string() : RunSeedChoice;
    RaiseEvent(RestartingDungeon);
    FadeAndRestartGame(delay, RestartTarget::Dungeon);
}

void Game::FadeAndRestartGame(float delay, RestartTarget restartTarget) {
    if (isRestarting)
        return;
    services_.restarter.restartTarget = restartTarget;
    isRestarting = true;
    RaiseEvent(RestartingGame);
    StartSequence(FadeAndRestart(delay));
}

goodies::Sequence Game::FadeAndRestart(float delay) {
    co_await services_.presentation.ShowBlank(delay);
    RestartGame();
}

void Game::RestartGame() {
    StartSequence(RestartSequence());
}

goodies::Sequence Game::RestartSequence() {
    SceneLoader* scene = services_.scene;
    if (scene != nullptr)
        scene->RequestReload();
    services_.presentation.StopAllTweens();
    RaiseEvent(RestartedGame);
    // The reload destroys this game, and this sequence with it, before it would go on.
    co_await goodies::WaitWhile([scene] { return scene != nullptr && scene->IsReloadRequested(); });
    isRestarting = false;
}

const std::vector<std::string>& Game::Languages() const {
    static const std::vector<std::string> englishOnly{"English"};
    return services_.languages != nullptr && !services_.languages->empty() ? *services_.languages
                                                                           : englishOnly;
}

void Game::ResetKeys() {
    settings_.ResetKeys();
}

void Game::SetSupporterColor() {
    services_.presentation.TintPlayerMaterial(PlayerTint::Gold);
    RaiseEvent(ConfirmedSupporterColor);
    IsSupporter = true;
}

// --- Saving ------------------------------------------------------------------------------

RunSaveData Game::ToRunSaveData(GameState gameState) const {
    RunSaveData data;
    data.version = MARCHBRUTE_VERSION;
    data.randomSeed = RandomSeed();
    data.playerTypeId = PlayerTypeId;
    data.dungeonId = DungeonId;
    data.floor = FloorIndex;
    data.floorCount = FloorCount();
    data.gameState = std::string(core::GameStateName(gameState));
    data.chain = ChainLevel;
    data.kingSpawns = KingSpawns;
    data.lifeCost = GetShopManager().lifeCost;
    data.runSeed = runSeed_;
    data.seedDraws = SeedDraws();
    data.daily = daily_;
    if (const core::Player* player = GetPlayer()) {
        data.playerTypeId = player->Id();
        for (const auto& card : player->Decklist)
            data.decklist.push_back(card->ToSaveData());
        data.lives = player->Lives;
        data.maxLives = player->MaxLives;
        data.gold = player->Gold;
        data.totalTurns = player->TotalTurns;
        data.totalKills = player->TotalKills;
        data.totalDamageTaken = player->TotalDamageTaken;
        data.totalDamageShielded = player->TotalDamageShielded;
    }
    if (gameState == GameState::Shopping) {
        // The shopping phase gathers the floor's loot only after this save, and a continued
        // one has none to gather, so the save counts it in advance.
        const core::LootManager& loot = GetLootManager();
        data.gold += loot.FloorLootGoldCount();
        data.lives = std::min(data.lives + loot.FloorLootCrystalCount(), data.maxLives);
    }
    return data;
}

void Game::EnsureRunDataCompatible() {
    if (!RunData)
        return;
    if (FindPlayerType(RunData->playerTypeId) == nullptr) {
        goodies::Log::Warning(
            "[Game.EnsureRunDataCompatible] The saved run's character {} is unknown; the run "
            "file is backed up and no continue is offered",
            RunData->playerTypeId);
    } else if (FindDungeon(RunData->dungeonId) == nullptr) {
        goodies::Log::Warning(
            "[Game.EnsureRunDataCompatible] The saved run's dungeon {} is unknown; the run "
            "file is backed up and no continue is offered",
            RunData->dungeonId);
    } else if (const auto fault = FindRunDataFault(*RunData)) {
        goodies::Log::Error(
            "[Game.EnsureRunDataCompatible] The saved run holds {}, which no run can reach; "
            "the run file is backed up and no continue is offered",
            *fault);
    } else {
        return;
    }
    BackupAndDeleteRun();
}

std::optional<std::string> Game::FindRunDataFault(const RunSaveData& data) const {
    // Generous bounds on what accumulates over a run; they only keep the arithmetic that
    // follows a continue far from overflowing.
    constexpr int maxAmount = 10'000'000;
    constexpr int maxCount = 1'000'000'000;
    const core::Dungeon* dungeon = FindDungeon(data.dungeonId);
    const auto fault = [](std::string_view field, int value) {
        return std::optional<std::string>(std::string(field) + " = " + std::to_string(value));
    };
    // The tutorial never saves a run.
    if (dungeon != nullptr && dungeon->isTutorial)
        return "dungeonId = " + data.dungeonId;
    const std::optional<GameState> state = core::GameStateFromName(data.gameState);
    if (state != GameState::Fighting && state != GameState::Shopping)
        return "gameState = \"" + data.gameState + "\"";
    const int floorCount = dungeon != nullptr ? dungeon->FloorCount() : 0;
    const int maxFloor = dungeon != nullptr ? dungeon->MaxFloorIndex() : 0;
    if (data.floor < 0 || data.floor > maxFloor)
        return fault("floor", data.floor);
    // Shops follow the won floors and the victory floor is a shopping phase; the gauntlet
    // floors beyond have none.
    if (*state == GameState::Shopping && (data.floor < 1 || data.floor > floorCount))
        return "floor = " + std::to_string(data.floor) + " while shopping";
    if (data.floorCount < 0 || data.floorCount > maxFloor)
        return fault("floorCount", data.floorCount);
    if (data.chain < 0 || data.chain > core::GameContext::MaxChainLevel)
        return fault("chain", data.chain);
    if (data.maxLives < 1 || data.maxLives > maxAmount)
        return fault("maxLives", data.maxLives);
    if (data.lives < 1 || data.lives > data.maxLives)
        return fault("lives", data.lives);
    if (data.gold < 0 || data.gold > maxAmount)
        return fault("gold", data.gold);
    if (data.lifeCost < 0 || data.lifeCost > maxAmount)
        return fault("lifeCost", data.lifeCost);
    // A floor and a shop draw one seed each, and the run's start one more.
    if (data.seedDraws < 0 || data.seedDraws > 2 * (maxFloor + 1) + 1)
        return fault("seedDraws", data.seedDraws);
    const std::pair<std::string_view, int> counts[] = {
        {"kingSpawns", data.kingSpawns},
        {"totalTurns", data.totalTurns},
        {"totalKills", data.totalKills},
        {"totalDamageTaken", data.totalDamageTaken},
        {"totalDamageShielded", data.totalDamageShielded}};
    for (const auto& [field, value] : counts) {
        if (value < 0 || value > maxCount)
            return fault(field, value);
    }
    return std::nullopt;
}

void Game::BackupAndDeleteRun() {
    saveManager_->BackupRun();
    saveManager_->DeleteRun();
    RunData.reset();
}

}  // namespace marchbrute
