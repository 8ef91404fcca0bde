// `marchbrute-sim run`, run as a separate process: whole bot runs of every character through
// every real dungeon, the summary's shape, determinism, and the argument faults.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace marchbrute {
namespace {

using Json = nlohmann::json;

struct Result {
    int exitCode;
    std::string out;
    // Standard error: the speed line, and a count of the errors the rules logged, if any.
    std::string err;
};

Result RunSim(const std::string& arguments) {
    // The test programs run in parallel, so each run has a file of its own.
    std::string errPath = ::testing::TempDir() + "sim_run_test_XXXXXX";
    close(mkstemp(errPath.data()));
    const std::string command =
        std::string(MARCHBRUTE_SIM_PATH) + " " + arguments + " 2>" + errPath;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        out += buffer.data();
    const int status = pclose(pipe.release());
    std::ifstream errFile(errPath);
    std::string err{std::istreambuf_iterator<char>(errFile), std::istreambuf_iterator<char>()};
    std::remove(errPath.c_str());
    return {WEXITSTATUS(status), out, err};
}

std::string RunArguments(std::string_view character, std::string_view dungeon, int chain, int runs,
                         int seed, std::string_view policy = "greedy") {
    return "run --character " + std::string(character) + " --dungeon " + std::string(dungeon) +
           " --chain " + std::to_string(chain) + " --runs " + std::to_string(runs) + " --seed " +
           std::to_string(seed) + " --policy " + std::string(policy);
}

Json Summary(const std::string& arguments) {
    const Result result = RunSim(arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments;
    if (result.exitCode != 0)
        return Json::object();
    // A bot plays as a player can, so the rules have nothing to complain about.
    EXPECT_EQ(result.err.find("the rules logged"), std::string::npos) << arguments << "\n"
                                                                      << result.err;
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line";
    return Json::parse(result.out);
}

int Sum(const Json& counts) {
    int sum = 0;
    for (const auto& count : counts)
        sum += count.get<int>();
    return sum;
}

const std::vector<std::string> Characters{"PlayerType/Marchbrute", "PlayerType/KnightTemplar",
                                          "PlayerType/Shogun",     "PlayerType/Berserker",
                                          "PlayerType/Cleric",     "PlayerType/Nomad"};
const std::vector<std::pair<std::string, int>> RealDungeons{
    {"Dungeon/Caves", 5}, {"Dungeon/Fortress", 5}, {"Dungeon/Abyss", 6}};

TEST(SimRunTest, EveryCharacterPlaysEveryRealDungeonToTheEndOfItsRuns) {
    for (const auto& character : Characters) {
        for (const auto& [dungeon, floors] : RealDungeons) {
            SCOPED_TRACE(character + " in " + dungeon);
            const Json summary = Summary(RunArguments(character, dungeon, 0, 8, 3));
            ASSERT_FALSE(summary.empty());
            EXPECT_EQ(summary["character"], character);
            EXPECT_EQ(summary["dungeon"], dungeon);
            EXPECT_EQ(summary["chain"], 0);
            EXPECT_EQ(summary["policy"], "greedy");
            EXPECT_EQ(summary["runs"], 8);
            const int wins = summary["wins"];
            // Floors 0 to the boss, then the victory floor where every won run ends.
            ASSERT_EQ(summary["floorsReached"].size(), static_cast<std::size_t>(floors) + 1);
            EXPECT_EQ(Sum(summary["floorsReached"]), 8);
            EXPECT_EQ(summary["floorsReached"][floors], wins);
            EXPECT_EQ(Sum(summary["killers"]), 8 - wins) << "each lost run has one killer";
            EXPECT_FALSE(summary["killers"].contains("TurnLimit"))
                << "the bot got stuck: " << summary.dump();
            EXPECT_GT(summary["meanTurns"].get<double>(), 0.0);
            EXPECT_GT(summary["meanKills"].get<double>(), 0.0);
        }
    }
}

// The bots press the panel's continue button as a player does; nothing else opens the shop.
TEST(SimRunTest, EveryTutorialRunReachesItsEndWithEitherBot) {
    for (const char* policy : {"greedy", "random", "expert"}) {
        SCOPED_TRACE(policy);
        const Json summary =
            Summary(RunArguments("PlayerType/Marchbrute", "Dungeon/Tutorial", 0, 40, 7, policy));
        ASSERT_FALSE(summary.empty());
        EXPECT_EQ(summary["wins"], 40) << "a tutorial run stalled: " << summary.dump();
        EXPECT_TRUE(summary["killers"].empty()) << summary.dump();
    }
}

TEST(SimRunTest, TheSameArgumentsPrintTheSameSummaryAndOtherSeedsPlayOtherRuns) {
    const std::string arguments = RunArguments("PlayerType/Cleric", "Dungeon/Fortress", 5, 40, 11);
    const Result first = RunSim(arguments);
    const Result second = RunSim(arguments);
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, second.out);
    const Result other = RunSim(RunArguments("PlayerType/Cleric", "Dungeon/Fortress", 5, 40, 12));
    EXPECT_NE(first.out, other.out);
}

// The board of each run's first decision, as the trace draws it.
std::vector<std::string> FirstBoards(const std::string& arguments) {
    const std::string command =
        std::string(MARCHBRUTE_SIM_PATH) + " " + arguments + " --trace on 2>&1 >/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> boards;
    std::array<char, 4096> buffer{};
    std::string line;
    int lastRun = -1;
    int boardLines = 0;
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
        line = buffer.data();
        int run = 0;
        if (std::sscanf(line.c_str(), "run %d", &run) == 1) {
            boardLines = run != lastRun ? 5 : 0;
            if (run != lastRun)
                boards.emplace_back();
            lastRun = run;
        } else if (boardLines > 0) {
            boards.back() += line;
            --boardLines;
        }
    }
    return boards;
}

// A batch's first runs are the runs of a shorter batch with the same seed.
TEST(SimRunTest, ABatchBeginsWithTheRunsOfAShorterOne) {
    const auto three = FirstBoards(RunArguments("PlayerType/Nomad", "Dungeon/Caves", 0, 3, 5));
    const auto one = FirstBoards(RunArguments("PlayerType/Nomad", "Dungeon/Caves", 0, 1, 5));
    ASSERT_EQ(three.size(), 3u);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(three[0], one[0]);
    EXPECT_NE(three[1], one[0]);
}

TEST(SimRunTest, ARunSeedPlaysTheSameFloorsWhateverTheBatchSeedAndBot) {
    const std::string run =
        "run --character PlayerType/Shogun --dungeon Dungeon/Fortress --chain 2 --runs 2 ";
    const auto banana = FirstBoards(run + "--run-seed banana --policy random");
    ASSERT_EQ(banana.size(), 2u);
    EXPECT_EQ(banana[0], banana[1]) << "every run of the batch starts from the run seed";
    EXPECT_EQ(FirstBoards(run + "--run-seed banana --seed 99 --policy greedy"), banana);
    EXPECT_NE(FirstBoards(run + "--run-seed apple --policy random"), banana);
    const auto fresh = FirstBoards(run + "--seed 3");
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_NE(fresh[0], fresh[1]) << "without one, every run has a seed of its own";

    const Json summary = Summary(run + "--run-seed banana");
    EXPECT_EQ(summary["runSeed"], "banana");
    EXPECT_EQ(RunSim(run + "--run-seed ' '").exitCode, 2) << "an empty seed is refused";
}

TEST(SimRunTest, TheGreedyBotOutplaysTheRandomOne) {
    const Json greedy =
        Summary(RunArguments("PlayerType/Marchbrute", "Dungeon/Caves", 0, 100, 1, "greedy"));
    const Json random =
        Summary(RunArguments("PlayerType/Marchbrute", "Dungeon/Caves", 0, 100, 1, "random"));
    ASSERT_FALSE(greedy.empty());
    ASSERT_FALSE(random.empty());
    EXPECT_EQ(random["policy"], "random");
    const auto deepest = [](const Json& summary) {
        int floors = 0;
        for (std::size_t i = 0; i < summary["floorsReached"].size(); ++i)
            floors += static_cast<int>(i) * summary["floorsReached"][i].get<int>();
        return floors;
    };
    EXPECT_GT(greedy["wins"].get<int>(), random["wins"].get<int>());
    EXPECT_GT(deepest(greedy), deepest(random));
    EXPECT_GT(greedy["meanKills"].get<double>(), random["meanKills"].get<double>());
}

// The expert plans whole turns: on the same seeds it wins far more often than the greedy bot,
// most of all where the greedy one struggles (long floors, blight).
TEST(SimRunTest, TheExpertBotOutplaysTheGreedyOneOnTheSameSeeds) {
    int greedyWins = 0;
    int expertWins = 0;
    for (const auto& [character, dungeon] : std::vector<std::pair<std::string, std::string>>{
             {"PlayerType/Marchbrute", "Dungeon/Caves"},
             {"PlayerType/KnightTemplar", "Dungeon/Abyss"},
             {"PlayerType/Nomad", "Dungeon/Fortress"}}) {
        SCOPED_TRACE(character + " in " + dungeon);
        const Json greedy = Summary(RunArguments(character, dungeon, 4, 100, 21, "greedy"));
        const Json expert = Summary(RunArguments(character, dungeon, 4, 100, 21, "expert"));
        ASSERT_FALSE(greedy.empty());
        ASSERT_FALSE(expert.empty());
        EXPECT_EQ(expert["policy"], "expert");
        EXPECT_GT(expert["wins"].get<int>(), greedy["wins"].get<int>());
        greedyWins += greedy["wins"].get<int>();
        expertWins += expert["wins"].get<int>();
    }
    EXPECT_GE(expertWins, greedyWins * 3 / 2 + 30)
        << "greedy " << greedyWins << ", expert " << expertWins;
}

// Every real boss answers a free play with a new escort that keeps it immune. The expert neither
// feeds the boss free plays nor waits for a wandering escort to come back: the boss floor, whose
// escort of three or four includes a rooted sentinel that only a hero beside it can wound, is won
// in about ten turns, where feeding a boss with an escort of one had taken a dozen and more.
TEST(SimRunTest, TheExpertWinsTheBossFloorsQuickly) {
    for (const auto& [character, dungeon, bossFloor] :
         std::vector<std::tuple<std::string, std::string, int>>{
             {"PlayerType/Nomad", "Dungeon/Caves", 4}, {"PlayerType/Cleric", "Dungeon/Abyss", 5}}) {
        SCOPED_TRACE(character + " in " + dungeon);
        const Result result =
            RunSim(RunArguments(character, dungeon, 0, 20, 31, "expert") + " --trace on");
        ASSERT_EQ(result.exitCode, 0);
        // Trace lines read "run R floor F turn T Fighting ...": count the distinct turns.
        std::set<std::pair<int, int>> bossTurns;
        std::set<int> bossRuns;
        std::istringstream lines(result.err);
        std::string line;
        while (std::getline(lines, line)) {
            int run = 0;
            int floor = 0;
            int turn = 0;
            char state[16] = {};
            if (std::sscanf(line.c_str(), "run %d floor %d turn %d %15s", &run, &floor, &turn,
                            state) == 4 &&
                floor == bossFloor && std::string_view(state) == "Fighting") {
                bossTurns.insert({run, turn});
                bossRuns.insert(run);
            }
        }
        ASSERT_GE(bossRuns.size(), 15u);
        const double meanTurns =
            static_cast<double>(bossTurns.size()) / static_cast<double>(bossRuns.size());
        EXPECT_LT(meanTurns, 13.0);
    }
}

// Whatever the board does (immune enemies that walk away, free plays that call up new enemies,
// floors that drag on), the expert finishes every run; at the highest chain too.
TEST(SimRunTest, TheExpertBotFinishesEveryRunAndPrintsTheSameSummaryForTheSameArguments) {
    for (const int chain : {0, 6, 10}) {
        for (const auto& character : Characters) {
            for (const auto& [dungeon, floors] : RealDungeons) {
                SCOPED_TRACE(character + " in " + dungeon + " at chain " + std::to_string(chain));
                const Json summary =
                    Summary(RunArguments(character, dungeon, chain, 12, 5 + chain, "expert"));
                ASSERT_FALSE(summary.empty());
                EXPECT_EQ(Sum(summary["floorsReached"]), 12);
                EXPECT_EQ(Sum(summary["killers"]), 12 - summary["wins"].get<int>());
                EXPECT_FALSE(summary["killers"].contains("TurnLimit"))
                    << "the expert got stuck: " << summary.dump();
            }
        }
    }
    const std::string arguments =
        RunArguments("PlayerType/Shogun", "Dungeon/Abyss", 8, 30, 17, "expert");
    const Result first = RunSim(arguments);
    ASSERT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, RunSim(arguments).out);
}

TEST(SimRunTest, RefusesMalformedArgumentsAndUnknownIds) {
    const std::string good = RunArguments("PlayerType/Shogun", "Dungeon/Caves", 0, 1, 1);
    EXPECT_EQ(RunSim(good).exitCode, 0);
    for (const std::string& bad :
         {RunArguments("PlayerType/Shogun", "Dungeon/Caves", 11, 1, 1),
          RunArguments("PlayerType/Shogun", "Dungeon/Caves", 0, 0, 1),
          RunArguments("PlayerType/Shogun", "Dungeon/Caves", 0, 1, 1, "clever"),
          std::string("run --character PlayerType/Shogun --dungeon Dungeon/Caves --chain 0"),
          good + " --fast yes", good + " --seed"}) {
        EXPECT_EQ(RunSim(bad).exitCode, 2) << bad;
    }
    EXPECT_EQ(RunSim(RunArguments("PlayerType/Wizard", "Dungeon/Caves", 0, 1, 1)).exitCode, 1);
    EXPECT_EQ(RunSim(RunArguments("PlayerType/Shogun", "Dungeon/Moon", 0, 1, 1)).exitCode, 1);
}

}  // namespace
}  // namespace marchbrute
