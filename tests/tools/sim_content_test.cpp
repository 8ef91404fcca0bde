// `marchbrute-sim content`, run as a separate process the way content authors run it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/dungeon.h"
#include "core/enemy_type.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "core/traits/trait.h"
#include "game/data/game_content.h"

namespace marchbrute {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Result {
    int exitCode;
    std::string out;
};

// Standard output, and standard error too when `withErrors` is set.
Result RunSim(const std::string& arguments, bool withErrors = false) {
    // The shell splits this line, so a caller quotes an argument that holds spaces. With `2>&1`
    // both streams arrive in one pipe, in the order they are written out.
    const std::string command = std::string(MARCHBRUTE_SIM_PATH) + " " + arguments +
                                (withErrors ? " 2>&1" : " 2>/dev/null");
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    // A line longer than 4095 characters arrives in several pieces, which the appending joins
    // again.
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        out += buffer.data();
    // Releasing the pointer first keeps its deleter from closing the pipe a second time; the
    // deleter only acts if an exception leaves the function earlier. `pclose` waits for the
    // command to end and returns a wait status, from which WEXITSTATUS takes the exit code.
    const int status = pclose(pipe.release());
    return {WEXITSTATUS(status), out};
}

// Takes a list of pointers to anything with an `Id()`, and keeps the list's order, on which the
// comparisons below depend.
template <typename List>
std::vector<std::string> Ids(const List& assets) {
    std::vector<std::string> ids;
    for (const auto* asset : assets)
        ids.push_back(asset->Id());
    return ids;
}

TEST(SimContentTest, PrintsTheLoadedIdsInTheirAuthoredOrder) {
    const Result result = RunSim("content");
    ASSERT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.out.back(), '\n');
    // The first newline is also the last character, so there is exactly one.
    ASSERT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line";
    const Json printed = Json::parse(result.out);

    const GameContent content = LoadGameContent(fs::path(MARCHBRUTE_SOURCE_ASSETS) / "data");
    std::vector<std::string> keys;
    // The JSON library keeps an object's keys sorted, so this checks which keys there are, not the
    // order in which they were printed.
    for (const auto& [key, value] : printed.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"characters", "dungeons", "enemyTypes", "pieces",
                                              "traits"}));
    EXPECT_EQ(printed["characters"].get<std::vector<std::string>>(), Ids(content.data.playerTypes));
    EXPECT_EQ(printed["dungeons"].get<std::vector<std::string>>(), Ids(content.data.dungeons));
    EXPECT_EQ(printed["enemyTypes"].get<std::vector<std::string>>(),
              Ids(content.assets.All<core::EnemyType>()));
    EXPECT_EQ(printed["pieces"].get<std::vector<std::string>>(),
              Ids(content.assets.All<core::Piece>()));
    EXPECT_EQ(printed["traits"].get<std::vector<std::string>>(),
              Ids(content.assets.All<core::Trait>()));
    // The comparisons above would still hold if the loader and the command changed their order
    // together; these fixed ids would not.
    EXPECT_EQ(printed["characters"][0], "PlayerType/Marchbrute");
    EXPECT_EQ(printed["dungeons"][0], "Dungeon/Tutorial");
    EXPECT_EQ(printed["dungeons"][1], "Dungeon/Caves");
}

TEST(SimContentTest, ReportsBrokenDataWithTheFileAndRefusesUnknownOptions) {
    // The process id keeps test programs that run at the same time out of each other's folders.
    const fs::path folder =
        fs::temp_directory_path() / ("marchbrute-sim-content-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::copy(fs::path(MARCHBRUTE_SOURCE_ASSETS) / "data", folder, fs::copy_options::recursive);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command reads it.
    std::ofstream(folder / "traits" / "broken.json") << R"({"Sticky": {"class": "Glue"}})";

    const Result broken = RunSim("content --data " + folder.string(), true);
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.out.find("traits/broken.json at /Sticky/class: unknown class \"Glue\""),
              std::string::npos)
        << broken.out;
    fs::remove_all(folder);

    // Faulty arguments, here an unknown option and an option without its value, exit with 2, while
    // broken data exits with 1.
    EXPECT_EQ(RunSim("content --verbose yes").exitCode, 2);
    EXPECT_EQ(RunSim("content --data").exitCode, 2);
}

}  // namespace
}  // namespace marchbrute
