// marchbrute-sim: the headless companion of the game, linking only the rules library.
//   marchbrute-sim rng --seed S --count N    the gameplay generator's raw samples, one per line
//   marchbrute-sim floor --dungeon ID --floor N --chain C --seed S    a generated floor as JSON
//   marchbrute-sim content    the loaded ids of the authored data as JSON
//   marchbrute-sim run --character ID --dungeon ID --chain C --runs N --seed S    bot runs
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content_command.h"
#include "floor_command.h"
#include "goodies/random.h"
#include "run_command.h"

namespace {

int Usage() {
    std::cerr << "usage: marchbrute-sim rng --seed S --count N\n"
                 "       marchbrute-sim floor --dungeon ID --floor N --chain C --seed S\n"
                 "       marchbrute-sim content [--data DIR]\n"
                 "       marchbrute-sim run --character ID --dungeon ID --chain C --runs N "
                 "--seed S [--policy random|greedy|expert]\n";
    return 2;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

int Rng(const std::vector<std::string_view>& args) {
    std::optional<std::int32_t> seed;
    std::optional<std::int64_t> count;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--seed") {
            seed = ParseNumber<std::int32_t>(args[i + 1]);
        } else if (args[i] == "--count") {
            count = ParseNumber<std::int64_t>(args[i + 1]);
        } else {
            return Usage();
        }
    }
    if (args.size() % 2 != 0 || !seed || !count || *count < 0)
        return Usage();
    goodies::Random random(*seed);
    std::string out;
    for (std::int64_t i = 0; i < *count; ++i) {
        out += std::to_string(random.NextRaw());
        out += '\n';
        if (out.size() > 1 << 16) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    const std::string_view command = argv[1];
    std::vector<std::string_view> args(argv + 2, argv + argc);
    if (command == "rng")
        return Rng(args);
    if (command == "floor")
        return marchbrute::sim::Floor(args);
    if (command == "content")
        return marchbrute::sim::Content(args);
    if (command == "run")
        return marchbrute::sim::Run(args);
    return Usage();
}
