/*
 * Runs log rotation against a real temporary folder: a loop imitates program starts by rotating
 * and then writing a numbered log, so a file's text tells which run it came from. The log folder's
 * path is checked apart from that, through a lambda that answers for the environment.
 */
#include "engine/log_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace marchbrute::engine {
namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LogFileTest, EachStartKeepsTheLastRunsAndDropsTheOldest) {
    char pattern[] = "/tmp/marchbrute-logs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = std::filesystem::path(pattern) / "state" / "marchbrute";
    // Two runs more than are kept, so that dropping shows. Were KeptRuns 5, runs 0 to 6 would
    // leave 6 in the plain file, 5 to 2 in .1 to .4, and lose 0 and 1.
    for (int run = 0; run < LogFile::KeptRuns + 2; ++run) {
        // Rotate must also create the missing folders, as an ofstream makes none.
        ASSERT_TRUE(LogFile::Rotate(folder));
        std::ofstream(folder / "marchbrute.log") << "run " << run;
    }
    // The newest run is the plain file, the one before it ".1", and so on.
    const int last = LogFile::KeptRuns + 1;
    EXPECT_EQ(Read(folder / "marchbrute.log"), "run " + std::to_string(last));
    for (int older = 1; older < LogFile::KeptRuns; ++older)
        EXPECT_EQ(Read(folder / ("marchbrute." + std::to_string(older) + ".log")),
                  "run " + std::to_string(last - older));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, LogFile::KeptRuns);

    const auto home = [](const char* name) -> std::optional<std::string> {
        if (std::string(name) == "HOME")
            return "/home/player";
        return std::nullopt;
    };
    EXPECT_EQ(LogFile::FolderPath(home), "/home/player/.local/state/marchbrute");
    std::filesystem::remove_all(pattern);
}

}  // namespace
}  // namespace marchbrute::engine
