/*
 * Plays runs on the headless world to check what is written to run.json, history.json and
 * progress.json, and what is read back from them. A run starts from a chosen or fresh seed, is
 * saved along the way, and ends in a history record when it is won, lost or abandoned. Daily runs
 * take the same path but leave the progress alone. The remaining tests feed older, damaged or
 * out-of-range files to the load. Files have to be in place before Load, and after a reload the
 * game is asked for again through the world.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/player.h"
#include "game/game.h"
#include "game/run_save_data.h"
#include "game/run_seed.h"
#include "goodies/log.h"
#include "support/headless_game.h"

namespace marchbrute {
namespace {

using core::GameState;

// A run file and a progress file exactly as the game wrote them before runs had seeds.
constexpr std::string_view oldRunFile =
    R"({"version":"0.9.0","randomSeed":1234567,"playerTypeId":"PlayerType/Marchbrute",)"
    R"("decklist":[{"pieceId":"Piece/Step0","upgrades":["Shield"]},{"pieceId":"Piece/Step1",)"
    R"("upgrades":[]},{"pieceId":"Piece/Step2","upgrades":[]},{"pieceId":"Piece/Step3",)"
    R"("upgrades":[]},{"pieceId":"Piece/Step4","upgrades":[]}],"lives":3,"maxLives":3,)"
    R"("gold":7,"dungeonId":"Dungeon/Caves","floor":1,"floorCount":3,"gameState":"Fighting",)"
    R"("chain":0,"kingSpawns":0,"totalTurns":4,"totalKills":2,"totalDamageTaken":1,)"
    R"("totalDamageShielded":0,"lifeCost":5})";
// Compared as text further down, so the order of its keys matters as much as their values.
constexpr std::string_view oldProgressFile =
    R"({"version":"0.9.0","characters":[{"id":"PlayerType/Marchbrute","dungeons":[)"
    R"({"id":"Dungeon/Caves","chain":0}]}]})";

class RunHistoryTest : public ::testing::Test {
  protected:
    RunHistoryTest() {
        goodies::Log::SetQuiet(true);
        previous =
            goodies::Log::SetListener([this](goodies::LogLevel level, std::string_view line) {
                // Only errors are kept: most tests expect none, and the one with unreadable files
                // expects exactly one per load.
                if (level == goodies::LogLevel::Error)
                    errors.emplace_back(line);
            });
    }
    ~RunHistoryTest() override {
        goodies::Log::SetListener(previous);
        goodies::Log::SetQuiet(false);
    }

    Game& TheGame() { return world.CurrentGame(); }
    std::map<std::string, std::string, std::less<>>& Files() { return world.files.Files(); }
    // Parses the file anew on each call, so it shows what is on disk now and not what the game
    // holds in memory. It throws if the file was never written.
    nlohmann::json HistoryFile() { return nlohmann::json::parse(Files().at("history.json")); }
    void Reload() {
        TheGame().FadeAndRestartToMenu(0);
        // The fade ends only as the world runs, so the count read here is still the old one and
        // the wait is for the load that follows.
        const int loads = world.host->LoadCount();
        ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
    }
    // Starts a run, wins its first floor and runs on to the first shop, where the run is saved.
    void PlayToFirstShop(const std::string& seed) {
        // The choice has to be made before the run starts. An empty seed asks for a fresh one.
        TheGame().RunSeedChoice = seed;
        world.StartNewRun();
        ASSERT_TRUE(world.RunUntilHeroCanFight());
        world.WinFloorNow();
        ASSERT_TRUE(world.RunUntilHeroCanShop());
    }

    fakes::HeadlessGame world;
    std::vector<std::string> errors;
    goodies::Log::Listener previous;
};

TEST_F(RunHistoryTest, EveryWayARunEndsIsRecordedNewestFirst) {
    world.Load();
    // Lost on the second floor.
    PlayToFirstShop("first");
    world.LeaveShopByStairs();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // The loss comes after the stairs, on the second floor, which has index 1. That is the floor
    // expected in the record.
    TheGame().TriggerLoss();
    Reload();
    // Replaced by a new run while saved in a shop.
    PlayToFirstShop("second");
    Reload();
    ASSERT_TRUE(TheGame().RunDataExists());
    // Starting this run over the saved one is what records "second" as abandoned; nothing else
    // ended it.
    PlayToFirstShop("");
    // Kept in a string of its own, because the table of expected runs only holds views.
    const std::string fresh = TheGame().CurrentRunSeed();
    EXPECT_FALSE(fresh.empty()) << "a run without a chosen seed gets a fresh one";
    // Abandoned from the in-run menu.
    TheGame().AbandonRun();
    Reload();
    // Won: through the boss to the victory floor's portal.
    TheGame().RunSeedChoice = "fourth";
    world.StartNewRun();
    ASSERT_TRUE(world.WinFloorsToTheLastShop());
    // Stepping onto the exit tile is what ends a won run.
    world.Hero().Move(TheGame().GetBoard().RunExitTile());
    Reload();

    // Taken after the last reload, so it belongs to the game that is current now.
    const RunHistoryData& history = TheGame().History();
    ASSERT_EQ(history.runs.size(), 4u);
    struct Expected {
        std::string_view seed, result;
        int floor;
    };
    // Floors are zero-based indices, so a win stands at 3, just past the last of three floors. The
    // two abandoned runs had beaten one floor and were in its shop, at index 1.
    const Expected expected[] = {{"fourth", "Won", 3},
                                 {fresh, "Abandoned", 1},
                                 {"second", "Abandoned", 1},
                                 {"first", "Lost", 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        const RunRecord& run = history.runs[i];
        SCOPED_TRACE(run.seed);
        EXPECT_EQ(run.seed, expected[i].seed);
        EXPECT_EQ(run.result, expected[i].result);
        EXPECT_EQ(run.floor, expected[i].floor);
        EXPECT_EQ(run.floorCount, 3);
        EXPECT_EQ(run.playerTypeId, "PlayerType/Marchbrute");
        EXPECT_EQ(run.dungeonId, "Dungeon/Caves");
        // Four digits for the year, two each for the other four parts, and four separators make
        // 16.
        EXPECT_EQ(run.date.size(), 16u) << "yyyy-MM-dd HH:mm";
        EXPECT_TRUE(run.daily.empty());
    }
    EXPECT_GT(history.runs[3].turns, 0);
    EXPECT_GT(history.runs[0].kills, 0);
    EXPECT_EQ(HistoryFile()["runs"][0]["result"], "Won") << "the file holds what was shown";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RunHistoryTest, TheHistoryKeepsTheNewestHundredRuns) {
    nlohmann::json runs = nlohmann::json::array();
    // The newest run stands first in the file, so seed "0" is the newest of these and "99" the
    // oldest.
    for (int i = 0; i < 100; ++i)
        runs.push_back({{"seed", std::to_string(i)}, {"result", "Lost"}});
    Files()["history.json"] = nlohmann::json{{"version", "0.9.0"}, {"runs", runs}}.dump();
    world.Load();
    PlayToFirstShop("newest");
    TheGame().TriggerLoss();
    // Read without a reload, so the loss itself must have saved the history.
    const auto saved = HistoryFile()["runs"];
    ASSERT_EQ(saved.size(), 100u);
    // The new run moves each older one down a place: "0" goes to index 1, "98" to index 99, and
    // "99" drops off the end.
    EXPECT_EQ(saved[0]["seed"], "newest");
    EXPECT_EQ(saved[1]["seed"], "0");
    EXPECT_EQ(saved[99]["seed"], "98") << "the oldest run made way";
}

TEST_F(RunHistoryTest, AnUnreadableHistoryIsLoggedKeptAndStartedAfresh) {
    // The first text breaks off and is no JSON at all. The second is valid JSON with text where a
    // number belongs, and has to be treated the same way.
    for (const std::string broken : {"{\"runs\": [", R"({"runs": [{"turns": "many"}]})"}) {
        SCOPED_TRACE(broken);
        fakes::HeadlessGame fresh;
        fresh.files.Files()["history.json"] = broken;
        // The listener belongs to the fixture, so errors from the previous round would still be in
        // the list.
        errors.clear();
        fresh.Load();
        Game& game = fresh.CurrentGame();
        EXPECT_TRUE(game.History().runs.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("[SaveManager.TryLoadData] Can't parse json file"));
        int copies = 0;
        // An exact copy adds 1 and any other text adds 100, so a sum of 1 means exactly one copy
        // with its content unchanged. The plain history.json.bak is left out of the count.
        for (const auto& [name, text] : fresh.files.Files())
            if (name.starts_with("history.json.") && name != "history.json.bak")
                copies += text == broken ? 1 : 100;
        EXPECT_EQ(copies, 1) << "history.json.yyMMddHHmm.bak keeps the unreadable file";
        game.RunSeedChoice = "after";
        fresh.StartNewRun();
        ASSERT_TRUE(fresh.RunUntilHeroCanFight());
        game.TriggerLoss();
        const auto saved = nlohmann::json::parse(fresh.files.Files().at("history.json"));
        ASSERT_EQ(saved["runs"].size(), 1u) << "a fresh history starts with the next run";
        EXPECT_EQ(saved["runs"][0]["seed"], "after");
    }
}

TEST_F(RunHistoryTest, TodaysDailyIsEveryonesSetUpPlayedOnceAndUnlocksNothing) {
    world.Load();
    const RunSeed::DailyRun daily = TheGame().TodaysDaily();
    ASSERT_NE(daily.character, nullptr);
    ASSERT_NE(daily.dungeon, nullptr);
    EXPECT_FALSE(daily.dungeon->isTutorial);
    EXPECT_EQ(daily.date, RunSeed::DateText(RunSeed::Today()));
    EXPECT_EQ(daily.seed, RunSeed::DailySeed(RunSeed::Today()));
    // Read before the daily starts, because StartDailyRun puts the daily's character into
    // PlayerTypeId.
    const std::string chosenHero = TheGame().PlayerTypeId;
    ASSERT_TRUE(TheGame().StartDailyRun());
    EXPECT_EQ(TheGame().PlayerTypeId, daily.character->Id());
    EXPECT_EQ(TheGame().DungeonId, daily.dungeon->Id());
    EXPECT_EQ(TheGame().ChainLevel, daily.chain);
    EXPECT_EQ(TheGame().CurrentRunSeed(), daily.seed);
    EXPECT_TRUE(TheGame().IsDailyRun());
    EXPECT_EQ(TheGame().GetSettings().SelectedCharacter(), chosenHero)
        << "the player's own choice stays for the next ordinary run";
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // The daily is saved by the time the hero can fight. The date in the save is what lets a
    // continued run still count as the daily.
    const auto saved = nlohmann::json::parse(Files().at("run.json"));
    EXPECT_EQ(saved["daily"], daily.date);
    EXPECT_EQ(saved["runSeed"], daily.seed);

    // Under way: continued from the main menu, not started again.
    Reload();
    // A saved daily blocks a second start even though it has no result yet.
    EXPECT_TRUE(TheGame().IsTodaysDailyUnderWay());
    EXPECT_FALSE(TheGame().StartDailyRun());
    TheGame().ContinueGame();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_TRUE(TheGame().IsDailyRun()) << "a continued daily is still the daily";
    // Beating every floor records the result but conquers nothing.
    const auto progressBefore = TheGame().ProgressData;
    ASSERT_TRUE(world.WinFloorsToTheLastShop());
    EXPECT_EQ(TheGame().ProgressData.characters, progressBefore.characters);
    world.Hero().Move(TheGame().GetBoard().RunExitTile());
    Reload();
    // Leaving through the exit has written the record, and that record now blocks another start,
    // as the saved run did before.
    const RunRecord* played = TheGame().TodaysDailyRecord();
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->result, "Won");
    EXPECT_EQ(played->daily, daily.date);
    EXPECT_FALSE(TheGame().StartDailyRun()) << "one daily a day";
}

TEST_F(RunHistoryTest, FilesWrittenBeforeSeedsLoadContinueAndKeepTheirLayout) {
    Files()["run.json"] = std::string(oldRunFile);
    Files()["progress.json"] = std::string(oldProgressFile);
    world.Load();
    ASSERT_TRUE(TheGame().RunDataExists());
    // The load rewrites the progress file in the same layout: the version new, and after the
    // saved hero those this world has unlocked from the start.
    nlohmann::ordered_json progress = nlohmann::ordered_json::parse(Files().at("progress.json"));
    // The version is put back and the added characters are cut off, so the rest can be compared as
    // text. The ordered JSON type keeps the keys in file order, which the plain type would sort.
    progress["version"] = "0.9.0";
    auto& heroes = progress["characters"];
    heroes.erase(heroes.begin() + 1, heroes.end());
    EXPECT_EQ(progress.dump(), oldProgressFile);
    EXPECT_TRUE(TheGame().IsDungeonConquered(*TheGame().GetPlayerType(), 0,
                                             *TheGame().FindDungeon("Dungeon/Caves")));
    TheGame().ContinueGame();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_EQ(TheGame().FloorIndex, 1);
    EXPECT_EQ(TheGame().RandomSeed(), 1234567) << "the floor replays from its saved seed";
    EXPECT_EQ(TheGame().CurrentRunSeed(), "") << "an old run has no seed to show";
    // Winning a floor brings the run to the shop, where it is saved again, this time by the
    // current code.
    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    const auto saved = nlohmann::json::parse(Files().at("run.json"));
    EXPECT_FALSE(saved.contains("runSeed")) << "its saves keep the old layout";
    EXPECT_EQ(saved["gameState"], "Shopping");
    TheGame().TriggerLoss();
    EXPECT_EQ(TheGame().History().runs.at(0).seed, "");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RunHistoryTest, SeedKeysComeAfterEveryOlderKeyAndReadBack) {
    // The text is read by key and written in a fixed order, so the dump can match the old file
    // character for character.
    RunSaveData old = RunSaveDataFromJson(nlohmann::json::parse(oldRunFile));
    EXPECT_EQ(ToJson(old).dump(), oldRunFile) << "a run without a seed writes the old layout";
    RunSaveData seeded = old;
    seeded.runSeed = "banana";
    seeded.seedDraws = 3;
    seeded.daily = "2026-12-25";
    const std::string text = ToJson(seeded).dump();
    // The three new keys have to follow lifeCost, the last of the old ones, so the older part of
    // the file stays as it was.
    EXPECT_TRUE(
        text.ends_with(R"("lifeCost":5,"runSeed":"banana","seedDraws":3,"daily":"2026-12-25"})"))
        << text;
    EXPECT_EQ(RunSaveDataFromJson(nlohmann::json::parse(text)), seeded);
    // A hand-edited file with draws but no seed reads as no draws, and writes the old layout.
    nlohmann::json stray = nlohmann::json::parse(oldRunFile);
    // Draws count from a seed, so without one the number has no meaning and is read as 0.
    stray["seedDraws"] = 2;
    const RunSaveData read = RunSaveDataFromJson(stray);
    EXPECT_EQ(read.seedDraws, 0);
    EXPECT_EQ(ToJson(read).dump(), oldRunFile);
}

TEST_F(RunHistoryTest, ASavedSeedStreamOutsideWhatARunCanDrawIsRefused) {
    for (const int draws : {-1, 1'000'000'000}) {
        fakes::HeadlessGame fresh;
        nlohmann::json run = nlohmann::json::parse(oldRunFile);
        // The seed is needed for this test: without it the draws would be read as 0 and the run
        // accepted.
        run["runSeed"] = "banana";
        run["seedDraws"] = draws;
        fresh.files.Files()["run.json"] = run.dump();
        fresh.Load();
        // The file is there, but the game must act as if no run were saved, so there is nothing to
        // continue.
        EXPECT_FALSE(fresh.CurrentGame().RunDataExists()) << draws << " draws";
    }
}

}  // namespace
}  // namespace marchbrute
