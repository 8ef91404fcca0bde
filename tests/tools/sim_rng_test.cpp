/*
 * Checks that the `rng` command prints the same raw samples as `goodies::Random` gives in this
 * process for the same seed, and that it refuses malformed arguments with exit code 2.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "goodies/random.h"

namespace {

struct Result {
    int exitCode;
    std::string out;
};

Result RunSim(const std::string& arguments) {
    const std::string command = std::string(MARCHBRUTE_SIM_PATH) + " " + arguments + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr)
        out += buffer.data();
    // Released first, so that the deleter doesn't close the pipe again.
    const int status = pclose(pipe.release());
    return {WEXITSTATUS(status), out};
}

TEST(SimRngTest, PrintsTheGeneratorsRawSamplesOnePerLine) {
    // The smallest int is included because it has no positive counterpart, so negating it would
    // overflow.
    for (int seed : {0, INT32_MIN, 77}) {
        const auto result = RunSim("rng --seed " + std::to_string(seed) + " --count 4");
        ASSERT_EQ(result.exitCode, 0);
        goodies::Random random(seed);
        std::string expected;
        for (int i = 0; i < 4; ++i)
            expected += std::to_string(random.NextRaw()) + "\n";
        EXPECT_EQ(result.out, expected) << "seed " << seed;
    }
}

TEST(SimRngTest, RejectsMalformedArguments) {
    // Covers text for a number, a missing count, a negative count, a seed beyond 32 bits and an
    // unknown command.
    for (const char* arguments :
         {"rng --seed x --count 3", "rng --seed 1", "rng --count -1 --seed 1",
          "rng --seed 99999999999 --count 1", "nonsense"}) {
        EXPECT_EQ(RunSim(arguments).exitCode, 2) << arguments;
    }
}

}  // namespace
