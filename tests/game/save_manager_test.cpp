#include "game/save_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/shop_manager.h"
#include "game/game.h"
#include "goodies/log.h"
#include "support/headless_game.h"

namespace marchbrute {
namespace {

// A loaded headless game whose data folder the tests fill and inspect, with the log lines
// written meanwhile.
class SaveManagerTest : public ::testing::Test {
  protected:
    SaveManagerTest() {
        goodies::Log::SetQuiet(true);
        previous =
            goodies::Log::SetListener([this](goodies::LogLevel level, std::string_view line) {
                if (level == goodies::LogLevel::Error)
                    errors.emplace_back(line);
            });
    }
    ~SaveManagerTest() override {
        goodies::Log::SetListener(previous);
        goodies::Log::SetQuiet(false);
    }

    std::map<std::string, std::string, std::less<>>& files() { return world.files.Files(); }
    Game& game() { return world.CurrentGame(); }

    fakes::HeadlessGame world;
    std::vector<std::string> errors;
    goodies::Log::Listener previous;
};

TEST_F(SaveManagerTest, TheFirstSaveMovesTheTemporaryFileAndTheSecondKeepsABackup) {
    world.Load();
    SaveManager& saves = game().GetSaveManager();
    files().erase("progress.json");
    files().erase("progress.json.bak");
    saves.SaveTextFile("progress.json", "first");
    EXPECT_EQ(files().at("progress.json"), "first");
    EXPECT_FALSE(files().contains("progress.json.bak"));
    EXPECT_FALSE(files().contains("progress.json.tmp"));

    saves.SaveTextFile("progress.json", "second");
    EXPECT_EQ(files().at("progress.json"), "second");
    EXPECT_EQ(files().at("progress.json.bak"), "first");

    world.files.Fail(fakes::InMemoryFileSystem::Operation::Replace);
    saves.SaveTextFile("progress.json", "third");
    EXPECT_EQ(files().at("progress.json"), "third") << "a failed replace falls back to a write";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("[SaveManager.SaveTextFile] "));
}

TEST_F(SaveManagerTest, RunRecordsKeepTheirFieldOrderAndReadBackWithDefaults) {
    RunSaveData data;
    data.version = "1.2.3";
    data.randomSeed = -7;
    data.playerTypeId = "PlayerType/Marchbrute";
    data.decklist = {{"Piece/Step0", {"Shield", "Purify"}}};
    data.gameState = "Shopping";
    data.lifeCost = 9;
    EXPECT_EQ(ToJson(data).dump(),
              "{\"version\":\"1.2.3\",\"randomSeed\":-7,\"playerTypeId\":\"PlayerType/Marchbrute\","
              "\"decklist\":[{\"pieceId\":\"Piece/Step0\",\"upgrades\":[\"Shield\",\"Purify\"]}],"
              "\"lives\":0,\"maxLives\":0,\"gold\":0,\"dungeonId\":\"\",\"floor\":0,"
              "\"floorCount\":0,\"gameState\":\"Shopping\",\"chain\":0,\"kingSpawns\":0,"
              "\"totalTurns\":0,\"totalKills\":0,\"totalDamageTaken\":0,"
              "\"totalDamageShielded\":0,\"lifeCost\":9}");
    EXPECT_EQ(RunSaveDataFromJson(nlohmann::json::parse(ToJson(data).dump())), data);

    const auto old =
        RunSaveDataFromJson(nlohmann::json::parse(R"({"gold": 4, "extra": [1, 2], "floor": 2})"));
    EXPECT_EQ(old.gold, 4);
    EXPECT_EQ(old.floor, 2);
    EXPECT_EQ(old.lifeCost, 5) << "a record without a life price continues at 5";
}

TEST_F(SaveManagerTest, AnEmptyProgressFileIsAFirstLaunchWithoutAnError) {
    files()["progress.json"] = "";
    world.Load();
    EXPECT_TRUE(game().isFirstLaunch);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(game().IsCharacterUnlocked("PlayerType/Marchbrute"));
    EXPECT_EQ(game().DungeonId, "Dungeon/Tutorial") << "a first launch selects the tutorial";
    EXPECT_NE(files().at("progress.json"), "") << "a fresh progress file is written at once";
}

TEST_F(SaveManagerTest, ABrokenProgressFileIsLoggedAndSurvivesAsTheBackup) {
    files()["progress.json"] = "{\"characters\": [";
    files()["run.json"] = "[1, 2";
    world.Load();
    EXPECT_TRUE(game().isFirstLaunch);
    EXPECT_FALSE(game().RunDataExists());
    ASSERT_EQ(errors.size(), 2u);
    for (const auto& line : errors)
        EXPECT_TRUE(
            line.starts_with("[SaveManager.TryLoadData] Can't parse json file; likely corrupted. "))
            << line;
    EXPECT_EQ(files().at("progress.json.bak"), "{\"characters\": [");
    EXPECT_EQ(files().at("run.json"), "[1, 2") << "a broken run file stays until replaced";
}

TEST_F(SaveManagerTest, ARunOfAnUnknownCharacterIsBackedUpAndDeleted) {
    files()["run.json"] = R"({"playerTypeId": "PlayerType/Gone", "dungeonId": "Dungeon/Caves"})";
    world.Load();
    EXPECT_FALSE(game().RunDataExists()) << "no continue is offered";
    EXPECT_FALSE(files().contains("run.json"));
    int backups = 0;
    for (const auto& [name, text] : files()) {
        if (name.starts_with("run.json.") && name.ends_with(".bak") && name.size() == 23) {
            ++backups;
            EXPECT_NE(text.find("PlayerType/Gone"), std::string::npos);
        }
    }
    EXPECT_EQ(backups, 1) << "run.json.yyMMddHHmm.bak";
}

TEST_F(SaveManagerTest, AKnownRunIsKeptAndProgressUnlocksEveryoneForOldRecords) {
    files()["run.json"] = R"({"playerTypeId": "PlayerType/Marchbrute", "dungeonId": "Dungeon/Caves",
                              "floor": 1, "chain": 2, "kingSpawns": 3, "lifeCost": 9})";
    files()["progress.json"] =
        R"({"characters": [{"id": "PlayerType/Marchbrute",
                            "dungeons": [{"id": "Dungeon/Caves", "chain": 0}]}]})";
    world.Load();
    ASSERT_TRUE(game().RunDataExists());
    EXPECT_FALSE(game().isFirstLaunch);
    EXPECT_TRUE(game().IsCharacterUnlocked("PlayerType/Nomad"));
    EXPECT_EQ(game().ProgressData.characters.size(), 6u);
    EXPECT_NE(files().at("progress.json").find("\"version\":\"" MARCHBRUTE_VERSION "\""),
              std::string::npos);

    game().ContinueGame();
    EXPECT_EQ(game().FloorIndex, 1);
    EXPECT_EQ(game().ChainLevel, 2);
    EXPECT_EQ(game().KingSpawns, 3);
    EXPECT_EQ(game().GetShopManager().lifeCost, 9);
}

}  // namespace
}  // namespace marchbrute
