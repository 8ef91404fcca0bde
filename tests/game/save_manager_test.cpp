/*
 * Drives the save manager through a headless game whose files live in memory, so a test can plant
 * a damaged file, load the game and look at what was kept, moved or deleted. Files that the load
 * should find must be planted before Load, because loading reads them and writes progress back.
 * The log listener is the second witness: it gathers errors and warnings, and many tests check
 * them as strictly as the files. The tests of the record conversions need no files and go straight
 * between the structs and JSON.
 */
#include "game/save_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/shop_manager.h"
#include "game/game.h"
#include "game/run_save_data.h"
#include "goodies/log.h"
#include "support/headless_game.h"

namespace marchbrute {
namespace {

// A loaded headless game whose data folder the tests fill and inspect, with the log lines
// written meanwhile.
class SaveManagerTest : public ::testing::Test {
  protected:
    // The listener captures this and fills members, which works because the constructor body runs
    // after errors and warnings exist. SetListener hands back the listener it replaces, kept in
    // previous for the destructor. Nothing is loaded here: a test plants its files first and then
    // calls world.Load().
    SaveManagerTest() {
        goodies::Log::SetQuiet(true);
        previous =
            goodies::Log::SetListener([this](goodies::LogLevel level, std::string_view line) {
                if (level == goodies::LogLevel::Error)
                    errors.emplace_back(line);
                else if (level == goodies::LogLevel::Warning)
                    warnings.emplace_back(line);
            });
    }
    // The destructor body runs before the members are destroyed, so no log line can reach errors
    // or warnings once they are gone, not even one written while world is torn down.
    ~SaveManagerTest() override {
        goodies::Log::SetListener(previous);
        goodies::Log::SetQuiet(false);
    }

    // This is the live map, not a copy: assigning plants a file and erasing removes it. It is
    // sorted by name, which matters where a test takes the last backup as the latest.
    std::map<std::string, std::string, std::less<>>& files() { return world.files.Files(); }
    Game& game() { return world.CurrentGame(); }

    fakes::HeadlessGame world;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    goodies::Log::Listener previous;
};

TEST_F(SaveManagerTest, TheFirstSaveMovesTheTemporaryFileAndTheSecondKeepsABackup) {
    world.Load();
    SaveManager& saves = game().GetSaveManager();
    // Loading writes a progress file, so both names are cleared to make the next save a first one.
    // Otherwise it would find an old text and back it up.
    files().erase("progress.json");
    files().erase("progress.json.bak");
    saves.SaveTextFile("progress.json", "first");
    EXPECT_EQ(files().at("progress.json"), "first");
    EXPECT_FALSE(files().contains("progress.json.bak"));
    EXPECT_FALSE(files().contains("progress.json.tmp"));

    saves.SaveTextFile("progress.json", "second");
    EXPECT_EQ(files().at("progress.json"), "second");
    EXPECT_EQ(files().at("progress.json.bak"), "first");

    // With the replace failing, the new text still has to arrive and the failure has to be logged.
    // The error list is not cleared in this test, so the count of one also shows that the two
    // earlier saves logged none.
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
    // Comparing the dumped text rather than the JSON value makes the key order count. Unset
    // numbers are written as 0, while the seed, its draws and its day are absent because this run
    // has no seed.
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

// The seed's draws and day belong to a run with a seed: without one they are never written, so
// they are not read either (a stray day would file an abandoned run as that day's daily run).
TEST_F(SaveManagerTest, ARunWithoutASeedReadsNoDrawsAndNoDay) {
    const auto run = RunSaveDataFromJson(
        nlohmann::json::parse(R"({"floor": 2, "daily": "2026-12-24", "seedDraws": 3})"));
    EXPECT_EQ(run.daily, "");
    EXPECT_EQ(run.seedDraws, 0);
    // If reading kept the day or the draws in memory, this would fail: writing leaves them out for
    // a run without a seed, so the record read back would differ.
    EXPECT_EQ(RunSaveDataFromJson(nlohmann::json::parse(ToJson(run).dump())), run);

    const auto seeded = RunSaveDataFromJson(nlohmann::json::parse(
        R"({"runSeed": "Lucky moon", "daily": "2026-12-24", "seedDraws": 3})"));
    EXPECT_EQ(seeded.daily, "2026-12-24");
    EXPECT_EQ(seeded.seedDraws, 3);
}

TEST_F(SaveManagerTest, AnEmptyProgressFileIsAFirstLaunchWithoutAnError) {
    // An empty text is not valid JSON, yet it counts as no progress rather than as damage, unlike
    // the cut-off texts in the next test.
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
    // Fresh progress is written over the broken file, so the old text moves to the .bak name, as
    // in a save over an existing file. Nothing is saved over the run file during the load.
    EXPECT_EQ(files().at("progress.json.bak"), "{\"characters\": [");
    EXPECT_EQ(files().at("run.json"), "[1, 2") << "a broken run file stays until replaced";
}

// A run of a character or dungeon this game does not know is backed up and deleted, and says so.
TEST_F(SaveManagerTest, ARunOfAnUnknownCharacterOrDungeonIsBackedUpDeletedAndLogged) {
    struct Case {
        const char* run;
        const char* logged;
    };
    const Case cases[] = {
        {R"({"playerTypeId": "PlayerType/Gone", "dungeonId": "Dungeon/Caves"})",
         "character PlayerType/Gone is unknown"},
        {R"({"playerTypeId": "PlayerType/Marchbrute", "dungeonId": "Dungeon/Gone"})",
         "dungeon Dungeon/Gone is unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        // A game of its own for each case keeps the first case's backup out of the second's count.
        // The log listener is static, so the fixture's lists still receive this game's lines.
        fakes::HeadlessGame fresh;
        fresh.files.Files()["run.json"] = c.run;
        warnings.clear();
        errors.clear();
        fresh.Load();
        EXPECT_FALSE(fresh.CurrentGame().RunDataExists()) << "no continue is offered";
        EXPECT_FALSE(fresh.files.Files().contains("run.json"));
        int backups = 0;
        for (const auto& [name, text] : fresh.files.Files()) {
            // The name has 9 characters for "run.json.", 10 for the time and 4 for ".bak", which
            // makes 23. The length tells it from a plain run.json.bak, which passes the other two
            // checks.
            if (name.starts_with("run.json.") && name.ends_with(".bak") && name.size() == 23) {
                ++backups;
                EXPECT_EQ(text, c.run);
            }
        }
        EXPECT_EQ(backups, 1) << "run.json.yyMMddHHmm.bak";
        const bool logged = std::any_of(warnings.begin(), warnings.end(), [&](const auto& line) {
            return line.find(c.logged) != std::string::npos &&
                   line.find("backed up") != std::string::npos;
        });
        EXPECT_TRUE(logged) << "the backup is not silent";
        EXPECT_TRUE(errors.empty()) << "a run of another version is no fault";
    }
}

TEST_F(SaveManagerTest, AKnownRunIsKeptAndProgressUnlocksEveryoneForOldRecords) {
    files()["run.json"] = R"({"playerTypeId": "PlayerType/Marchbrute", "dungeonId": "Dungeon/Caves",
                              "floor": 1, "chain": 2, "kingSpawns": 3, "lifeCost": 9,
                              "gameState": "Fighting", "lives": 3, "maxLives": 3})";
    // The record has no version and names one character. After loading, the others are unlocked
    // too, six in all, and the file has been written back with the current version.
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

TEST_F(SaveManagerTest, ProgressRecordsAreCompactInFieldOrderAndReadTolerantly) {
    ProgressSaveData data;
    data.version = "0.9";
    data.characters = {{"PlayerType/Marchbrute", {{"Dungeon/Caves", 3}, {"Dungeon/Crypt", 0}}},
                       {"PlayerType/Nomad", {}}};
    const std::string text = ToJson(data).dump();
    EXPECT_EQ(text, R"({"version":"0.9","characters":[{"id":"PlayerType/Marchbrute","dungeons":[)"
                    R"({"id":"Dungeon/Caves","chain":3},{"id":"Dungeon/Crypt","chain":0}]},)"
                    R"({"id":"PlayerType/Nomad","dungeons":[]}]})");
    EXPECT_EQ(ProgressSaveDataFromJson(nlohmann::json::parse(text)), data);

    // The keys stand in another order than the writer's, and unknown ones appear at three depths:
    // the top, a character and a dungeon. None of them disturbs the known fields.
    const auto read = ProgressSaveDataFromJson(nlohmann::json::parse(R"({
        "characters": [{"dungeons": [{"chain": 2, "note": "hi", "id": "Dungeon/Caves"}],
                        "id": "PlayerType/Nomad", "colour": 3}],
        "future": {"anything": true}})"));
    ASSERT_EQ(read.characters.size(), 1u);
    EXPECT_EQ(read.characters[0], (CharacterProgress{"PlayerType/Nomad", {{"Dungeon/Caves", 2}}}));
    EXPECT_EQ(read.version, "") << "a missing key keeps its default";
}

TEST_F(SaveManagerTest, WronglyTypedOrOutOfRangeFieldsMakeAFileCorrupt) {
    world.Load();
    SaveManager& saves = game().GetSaveManager();
    // These texts are valid JSON, so it is the reading of the fields that must refuse them.
    // 4294967296 is 2 to the power 32: cut to 32 bits it would be 0 and pass for an empty purse.
    // The last two are not objects at all.
    for (const std::string text :
         {R"({"gold": "lots"})", R"({"gold": 1e12})", R"({"gold": 2.5})", R"({"gold": 4294967296})",
          R"({"decklist": {"pieceId": "Piece/Step0"}})",
          R"({"decklist": [{"upgrades": "Shield"}]})", R"("a string")", "null"}) {
        files()["run.json"] = text;
        errors.clear();
        std::optional<RunSaveData> record;
        EXPECT_FALSE(saves.TryLoadRun(record)) << text;
        EXPECT_FALSE(record.has_value());
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_TRUE(errors[0].starts_with(
            "[SaveManager.TryLoadData] Can't parse json file; likely corrupted. "));
    }
    // The limits of a 32-bit int still fit, so only numbers beyond them may be refused. TryLoadRun
    // accepts a floor of -2147483648 because it looks at types and ranges of numbers; whether a
    // run can reach such a floor is judged when the game loads.
    files()["run.json"] = R"({"gold": 7.0, "floor": -2147483648, "lives": 2147483647})";
    std::optional<RunSaveData> record;
    ASSERT_TRUE(saves.TryLoadRun(record)) << "whole numbers written with a point are numbers";
    EXPECT_EQ(record->gold, 7);
    EXPECT_EQ(record->floor, -2147483648);
    EXPECT_EQ(record->lives, 2147483647);
}

TEST_F(SaveManagerTest, TwoBackupsWithinAMinuteKeepTheLaterRun) {
    // The UTC minute as the backup names it.
    const auto stamp = [] {
        // The time is UTC, so the expected name does not depend on the machine's time zone. Ten
        // digits and the closing null fit into 16 characters.
        const std::time_t now = std::time(nullptr);
        char text[16];
        std::strftime(text, sizeof text, "%y%m%d%H%M", std::gmtime(&now));
        return "run.json." + std::string(text) + ".bak";
    };
    world.Load();
    SaveManager& saves = game().GetSaveManager();
    saves.BackupRun();
    EXPECT_EQ(files().size(), 1u) << "no run file, no backup: only progress.json";
    // The clock may pass a minute between the two backups, so the name is taken before and after
    // them and either one is accepted.
    const std::string before = stamp();
    files()["run.json"] = "first";
    saves.BackupRun();
    files()["run.json"] = "second";
    saves.BackupRun();
    const std::string after = stamp();
    std::vector<std::string> backups;
    for (const auto& [name, text] : files()) {
        if (name.starts_with("run.json.") && name.ends_with(".bak")) {
            EXPECT_TRUE(name == before || name == after) << name << " is not " << before;
            backups.push_back(text);
        }
    }
    // A backup made in the next minute would be a second file; both runs are then kept.
    ASSERT_GE(backups.size(), 1u);
    EXPECT_LE(backups.size(), 2u);
    // The names sort by their digits, so the last entry is the later minute. Within one minute the
    // second backup has replaced the first. Either way the last text is "second".
    EXPECT_EQ(backups.back(), "second");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(files().at("run.json"), "second") << "a backup leaves the run in place";
    saves.DeleteRun();
    saves.DeleteRun();
    EXPECT_FALSE(files().contains("run.json"));
    EXPECT_TRUE(errors.empty()) << "deleting a missing run is no fault";
}

// A run file that parses but holds what no run can reach is rejected like an unreadable one:
// logged with the field, backed up, and no continue.
TEST_F(SaveManagerTest, ARunHoldingWhatNoRunCanReachIsBackedUpWithoutAContinue) {
    // This run is accepted as it stands, and a case changes at most one field of it, so a
    // rejection can only come from that field.
    const nlohmann::json sound = nlohmann::json::parse(
        R"({"playerTypeId": "PlayerType/Marchbrute", "dungeonId": "Dungeon/Caves", "floor": 1,
            "floorCount": 3, "gameState": "Fighting", "chain": 2, "lives": 2, "maxLives": 3,
            "gold": 4, "lifeCost": 5, "totalTurns": 9})");
    // A null key leaves the base run as it is. A null logged means the run must be accepted;
    // otherwise it is the text that the error must contain.
    struct Case {
        const char* key;
        nlohmann::json value;
        const char* logged;
    };
    // The first row is the control, the unchanged run. Lives are bounded on both sides: with
    // maxLives at 3, both 0 and 4 are refused. The last two rows are legal alone, shopping with
    // the floor at 1 and fighting with the floor at 0.
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {"floor", -1, "floor = -1"},
        {"floor", 2147483647, "floor = 2147483647"},
        {"chain", -5, "chain = -5"},
        {"chain", 99, "chain = 99"},
        {"lives", 0, "lives = 0"},
        {"lives", 4, "lives = 4"},
        {"maxLives", 0, "maxLives = 0"},
        {"gold", -1, "gold = -1"},
        {"totalKills", -3, "totalKills = -3"},
        {"kingSpawns", -1, "kingSpawns = -1"},
        {"gameState", "Losing", "gameState = \"Losing\""},
        {"dungeonId", "Dungeon/Tutorial", "dungeonId = Dungeon/Tutorial"},
        {"gameState", "Shopping", nullptr},
        {"floor", 0, nullptr},
    };
    for (const Case& c : cases) {
        nlohmann::json run = sound;
        if (c.key != nullptr)
            run[c.key] = c.value;
        SCOPED_TRACE(run.dump());
        fakes::HeadlessGame fresh;
        fresh.files.Files()["run.json"] = run.dump();
        errors.clear();
        fresh.Load();
        const bool rejected = c.logged != nullptr;
        EXPECT_EQ(fresh.CurrentGame().RunDataExists(), !rejected);
        EXPECT_EQ(fresh.files.Files().contains("run.json"), !rejected);
        if (!rejected) {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.logged), std::string::npos) << errors[0];
        bool backedUp = false;
        for (const auto& [name, text] : fresh.files.Files())
            backedUp = backedUp || (name.starts_with("run.json.") && text == run.dump());
        EXPECT_TRUE(backedUp);
    }
    // A shop happens after a won floor, never before the first.
    nlohmann::json shop = sound;
    // Both values were accepted singly above, so refusing them together takes a check across the
    // two fields.
    shop["gameState"] = "Shopping";
    shop["floor"] = 0;
    fakes::HeadlessGame fresh;
    fresh.files.Files()["run.json"] = shop.dump();
    fresh.Load();
    EXPECT_FALSE(fresh.CurrentGame().RunDataExists());
}

TEST_F(SaveManagerTest, TheDefaultHeroIsUnlockedWhateverTheProgressFileSays) {
    for (const std::string text : {R"({})", R"({"characters": [{"id": "PlayerType/Gone"}]})"}) {
        SCOPED_TRACE(text);
        fakes::HeadlessGame fresh;
        fresh.files.Files()["progress.json"] = text;
        fresh.Load();
        EXPECT_TRUE(fresh.CurrentGame().IsCharacterUnlocked(Game::DefaultPlayerTypeId));
        const auto saved = nlohmann::json::parse(fresh.files.Files().at("progress.json"));
        EXPECT_EQ(saved["characters"][0]["id"], Game::DefaultPlayerTypeId) << "and saved so";
    }
}

TEST_F(SaveManagerTest, UnreadableProgressIsKeptAsATimestampedCopyThatIsNeverOverwritten) {
    // Collects only the timestamped copies. The plain .bak is left out because later saves
    // overwrite it.
    const auto copies = [this] {
        std::vector<std::string> texts;
        for (const auto& [name, text] : files()) {
            if (name.starts_with("progress.json.") && name != "progress.json.bak")
                texts.push_back(text);
        }
        return texts;
    };
    files()["progress.json"] = R"({"characters": [{"id": "PlayerType/Nomad", "dungeons": 7}]})";
    world.Load();
    // The next launch replaces the fresh defaults' backup; the copy stays.
    files()["progress.json"] = "{broken";
    fakes::HeadlessGame again;
    // The second game starts with a copy of the first one's files, as a next launch would find
    // them. The maps are separate from then on, so copies() still sees one text while the second
    // game's folder holds two.
    again.files.Files() = files();
    again.Load();
    std::vector<std::string> kept;
    for (const auto& [name, text] : again.files.Files()) {
        if (name.starts_with("progress.json.") && name != "progress.json.bak")
            kept.push_back(text);
    }
    EXPECT_EQ(copies().size(), 1u);
    EXPECT_EQ(kept.size(), 2u) << "a second rejection within the minute gets a name of its own";
    EXPECT_NE(std::find(kept.begin(), kept.end(), "{broken"), kept.end());
}

TEST_F(SaveManagerTest, FieldsNoOneReadsDoNotRejectAFile) {
    // The version is a number and the characters lack their dungeons, yet nothing is logged.
    // Compare gold in a run file, where a wrong type rejects the whole file.
    files()["progress.json"] =
        R"({"version": 3, "characters": [{"id": "PlayerType/Marchbrute"}, {"id": "PlayerType/Nomad"}]})";
    world.Load();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(game().IsCharacterUnlocked("PlayerType/Nomad"));

    // Here the wrong types are in the version and the piece id. Were the entry dropped for its id,
    // the decklist would come out empty and its upgrades would be lost.
    const auto run = RunSaveDataFromJson(nlohmann::json::parse(
        R"({"version": {"major": 1}, "decklist": [{"pieceId": 5, "upgrades": ["Shield"]}]})"));
    ASSERT_EQ(run.decklist.size(), 1u);
    EXPECT_EQ(run.decklist[0].upgrades, std::vector<std::string>{"Shield"});
}

TEST_F(SaveManagerTest, AFailedSaveNamesTheFileBeingSaved) {
    world.Load();
    // The failure is set after loading and the list is cleared, so the one error counted belongs
    // to SaveProgress alone.
    world.files.Fail(fakes::InMemoryFileSystem::Operation::Write);
    errors.clear();
    game().GetSaveManager().SaveProgress();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("[SaveManager.SaveTextFile] Can't save progress.json."))
        << errors[0];
}

}  // namespace
}  // namespace marchbrute
