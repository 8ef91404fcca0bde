/*
 * Checks the floors that the `floor` command prints against floors generated in this process. A
 * test loads the dungeons, picks floor, chain and seed, and has the command run on the same data
 * folder; its JSON is then compared field by field with what `GetFloor` returns. Most of this runs
 * on a temporary copy of the game's data with small test dungeons added, and one test runs on the
 * game's data as it is. Other tests pin the exact text of one floor and the exit codes for faulty
 * input.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "game/data/asset_kinds.h"
#include "goodies/clock.h"

namespace marchbrute {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Result {
    int exitCode;
    std::string out;
};

// Runs the command through the shell and collects its standard output; error messages are dropped,
// so tests can tell failures apart only by the exit code.
Result RunSim(const std::string& arguments) {
    const std::string command = std::string(MARCHBRUTE_SIM_PATH) + " " + arguments + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        out += buffer.data();
    // The pointer gives up the pipe before it is closed here, or its deleter would close it again.
    // The wait status is only known once the command has ended.
    const int status = pclose(pipe.release());
    return {WEXITSTATUS(status), out};
}

// Values go in without range checks, so a test can also ask for a floor or a dungeon that doesn't
// exist.
std::string FloorArguments(std::string_view dungeon, int floor, int chain, int seed) {
    return "floor --dungeon " + std::string(dungeon) + " --floor " + std::to_string(floor) +
           " --chain " + std::to_string(chain) + " --seed " + std::to_string(seed);
}

fs::path SourceData() {
    return fs::path(MARCHBRUTE_SOURCE_ASSETS) / "data";
}

// The game's own data with a few dungeons of our own beside it (named so that they never meet
// the game's content), in a fresh folder.
class SimDataFolder {
  public:
    // The path depends only on the process id, so one process may hold just one of these at a
    // time: a second would delete and rebuild the folder under the first.
    SimDataFolder() {
        path_ = fs::temp_directory_path() / ("marchbrute-sim-floor-" + std::to_string(getpid()));
        // An earlier process with the same id may have left its folder behind after a crash.
        fs::remove_all(path_);
        fs::copy(SourceData(), path_, fs::copy_options::recursive);
        Write("enemies/sim_test.json", R"({
            "SimGoblin": {"sprite": "enemies/goblin", "manaCost": 2, "affinity": ["Goblin"],
                          "herdMember": "EnemyType/SimScout"},
            "SimScout": {"sprite": "enemies/scout", "manaCost": 1, "affinity": ["Goblin"]},
            "SimWolf": {"sprite": "enemies/wolf", "manaCost": 3, "affinity": ["Beast"]},
            "SimKing": {"sprite": "enemies/king", "manaCost": 10, "isBoss": true},
            "SimCapybear": {"sprite": "enemies/capybear", "manaCost": 5},
            "SimMatron": {"sprite": "enemies/matron", "manaCost": 5}
        })");
        Write("traits/sim_test.json", R"({"SimChampion": {"class": "Champion"}})");
        // SimCaves lists three floor seeds, the last with the boss SimKing, so floor index 3 is
        // its first gauntlet floor. SimTutorial's floor seeds are empty, and its enemies are named
        // by fields of the dungeon itself.
        Write("dungeons/sim_test.json", R"({
            "SimCaves": {
                "championTrait": "Trait/SimChampion",
                "possibleEnemies": ["EnemyType/SimGoblin", "EnemyType/SimWolf"],
                "dungeonFloorSeeds": [
                    {"mana": 8, "seedEnemies": ["EnemyType/SimGoblin"]},
                    {"mana": 12, "isFirstEnemyChampion": true, "seedEnemies": ["EnemyType/SimWolf"]},
                    {"mana": 20, "isFirstEnemyChampion": true, "seedEnemies": ["EnemyType/SimKing"]}
                ]
            },
            "SimTutorial": {
                "isTutorial": true,
                "capybear": "EnemyType/SimCapybear",
                "blightMatron": "EnemyType/SimMatron",
                "dungeonFloorSeeds": [{}, {}]
            }
        })");
    }
    // The overload with an error code reports a failed removal there instead of throwing, and an
    // exception leaving a destructor would end the test program.
    ~SimDataFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& Path() const { return path_; }

  private:
    // Writes `text` to a path relative to the folder, replacing a file of that name. The stream is
    // a temporary, so the text is on disk when the call returns and a command started afterwards
    // can read it.
    void Write(const std::string& file, std::string_view text) {
        fs::create_directories((path_ / file).parent_path());
        std::ofstream(path_ / file) << text;
    }
    fs::path path_;
};

// Every floor the command prints agrees with the floor the rules generate in-process from the
// same data, seed and chain, as the floor start does.
void ExpectSameFloorAsTheRules(const fs::path& folder, const core::Dungeon& dungeon, int floorIndex,
                               int chain, int seed) {
    const std::string where = dungeon.Id() + " floor " + std::to_string(floorIndex) + " chain " +
                              std::to_string(chain) + " seed " + std::to_string(seed);
    const auto result = RunSim(FloorArguments(dungeon.Id(), floorIndex, chain, seed) + " --data " +
                               folder.string());
    // A failed ASSERT leaves only this helper, so the calling loops still go on to the remaining
    // floors.
    ASSERT_EQ(result.exitCode, 0) << where;
    ASSERT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << "one line: " << where;
    const Json printed = Json::parse(result.out);

    goodies::ManualClock clock;
    core::GameContext game(clock);
    // The chain level and the seed are set before `GetFloor`, which gets both through the game
    // context. Each call builds a fresh context, so no random state carries over from one floor to
    // the next.
    game.ChainLevel = chain;
    game.RefreshRandom(seed);
    const core::DungeonFloor floor = dungeon.GetFloor(floorIndex, game);

    EXPECT_EQ(printed["dungeon"], dungeon.Id()) << where;
    EXPECT_EQ(printed["floor"], floorIndex);
    EXPECT_EQ(printed["chain"], chain);
    EXPECT_EQ(printed["seed"], seed);
    // The printed decimal is read as a double and narrowed to float, then compared without
    // tolerance: the command has to print enough digits to restore the same float.
    EXPECT_EQ(static_cast<float>(printed["extraMana"].get<double>()), floor.extraMana)
        << "the surplus reads back exactly: " << where;
    EXPECT_EQ(printed["isGauntlet"], floor.isGauntlet) << where;
    EXPECT_EQ(printed["gauntletLevel"], floor.gauntletLevel) << where;
    Json expected = Json::array();
    // JSON arrays compare in order, so the command must list enemies column by column: (0, 4)
    // comes before (1, 0).
    for (int x = 0; x < core::DungeonFloor::Width; ++x) {
        for (int y = 0; y < core::DungeonFloor::Height; ++y) {
            // A null square is empty and gets no entry. An enemy counts as a champion when its
            // square carries an extra immune trait.
            if (floor(x, y) != nullptr) {
                expected.push_back({{"x", x},
                                    {"y", y},
                                    {"type", floor(x, y)->Id()},
                                    {"champion", floor.ExtraImmuneTrait(x, y) != nullptr}});
            }
        }
    }
    EXPECT_EQ(printed["enemies"], expected) << where;
}

TEST(SimFloorTest, PrintsEveryFloorOfEveryDungeonAsTheRulesGenerateIt) {
    const SimDataFolder folder;
    const AssetDatabase data = LoadGameData(folder.Path());
    // Guards against a loop over nothing, which would pass without checking a floor.
    ASSERT_GE(data.All<core::Dungeon>().size(), 2u);
    for (const core::Dungeon* dungeon : data.All<core::Dungeon>()) {
        // The dungeon's floors, the boss floor, and gauntlet levels 1 to 3.
        for (int floorIndex = 0; floorIndex < dungeon->FloorCount() + 3; ++floorIndex) {
            for (const int chain : {0, 10}) {
                // Gives each pair of floor and chain its own seed, and negative ones for low
                // floors: floor 0 at chain 0 uses -1000, floor 2 at chain 10 uses 62 + 10 - 1000 =
                // -928.
                ExpectSameFloorAsTheRules(folder.Path(), *dungeon, floorIndex, chain,
                                          31 * floorIndex + chain - 1000);
            }
        }
    }
}

TEST(SimFloorTest, ThePrintedTextKeepsItsLayout) {
    const SimDataFolder folder;
    const auto result = RunSim(FloorArguments("Dungeon/SimTutorial", 0, 0, 5) + " --data " +
                               folder.Path().string());
    ASSERT_EQ(result.exitCode, 0);
    // Compares the raw text, since parsing would hide a change in key order or spacing.
    EXPECT_EQ(result.out,
              "{\"dungeon\": \"Dungeon/SimTutorial\", \"floor\": 0, \"chain\": 0, \"seed\": 5, "
              "\"extraMana\": 0, \"isGauntlet\": false, \"gauntletLevel\": 0, \"enemies\": ["
              "{\"x\": 0, \"y\": 0, \"type\": \"EnemyType/SimCapybear\", \"champion\": false}, "
              "{\"x\": 2, \"y\": 4, \"type\": \"EnemyType/SimCapybear\", \"champion\": false}]}\n");

    // A gauntlet floor has a champion and a surplus with a fraction.
    const auto gauntlet = Json::parse(
        RunSim(FloorArguments("Dungeon/SimCaves", 3, 1, 77) + " --data " + folder.Path().string())
            .out);
    EXPECT_EQ(gauntlet["isGauntlet"], true);
    EXPECT_EQ(gauntlet["gauntletLevel"], 1);
    // The placement depends on the seed, so the test counts champions rather than naming a square.
    int champions = 0;
    for (const auto& enemy : gauntlet["enemies"])
        champions += enemy["champion"].get<bool>() ? 1 : 0;
    EXPECT_EQ(champions, 1);
}

TEST(SimFloorTest, TheGamesOwnDungeonsAllPrint) {
    const AssetDatabase data = LoadGameData(SourceData());
    for (const core::Dungeon* dungeon : data.All<core::Dungeon>()) {
        // The bound is inclusive, so one index past the last counted floor is checked too.
        for (int floorIndex = 0; floorIndex <= dungeon->FloorCount(); ++floorIndex)
            ExpectSameFloorAsTheRules(SourceData(), *dungeon, floorIndex, 0, 12345);
    }
}

TEST(SimFloorTest, RefusesMalformedArgumentsUnknownDungeonsAndBrokenData) {
    // In turn: no seed, a negative floor, a chain above 10, a seed one past the largest 32-bit
    // int, an unknown option, and an option without a value. SimCaves isn't in the game's own
    // data, yet the code is 2 and not 1, so arguments are checked before the dungeon is looked up.
    for (const char* arguments :
         {"floor --dungeon Dungeon/SimCaves --floor 0 --chain 0",
          "floor --dungeon Dungeon/SimCaves --floor -1 --chain 0 --seed 1",
          "floor --dungeon Dungeon/SimCaves --floor 0 --chain 11 --seed 1",
          "floor --dungeon Dungeon/SimCaves --floor 0 --chain 0 --seed 2147483648",
          "floor --dungeon Dungeon/SimCaves --floor 0 --chain 0 --seed 1 --colour red",
          "floor --dungeon"}) {
        EXPECT_EQ(RunSim(arguments).exitCode, 2) << arguments;
    }
    // Well-formed arguments that name a missing dungeon or data folder exit with 1.
    EXPECT_EQ(RunSim(FloorArguments("Dungeon/Nowhere", 0, 0, 1)).exitCode, 1);
    EXPECT_EQ(RunSim(FloorArguments("Dungeon/SimCaves", 0, 0, 1) + " --data /nonexistent").exitCode,
              1);
}

}  // namespace
}  // namespace marchbrute
