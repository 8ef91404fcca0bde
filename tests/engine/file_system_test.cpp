/*
 * Checks where the data and configuration folders land for a given environment. Each case turns
 * its map into one lookup and hands that to both path functions, so no real variable is read and
 * no folder has to exist.
 */
#include "engine/file_system.h"

#include "engine/preference_store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace marchbrute::engine {
namespace {

EnvironmentLookup Environment(std::map<std::string, std::string> values) {
    // The map is moved into the closure, so the returned lookup owns its values and outlives the
    // argument.
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        const auto it = values.find(name);
        // Unset gives nullopt and set-but-empty gives "", two different answers; the third case
        // expects an empty XDG_DATA_HOME to fall back to HOME like an unset one.
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}

TEST(UserFolderTest, FollowsTheBaseFolderRules) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        const char* data;
        const char* config;
    };
    const Case cases[] = {
        {"defaults under home",
         {{"HOME", "/home/ada"}},
         "/home/ada/.local/share/marchbrute",
         "/home/ada/.config/marchbrute"},
        {"variables win",
         {{"HOME", "/home/ada"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}},
         "/d/marchbrute",
         "/c/marchbrute"},
        {"empty and relative variables are ignored",
         {{"HOME", "/home/ada"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", "rel/conf"}},
         "/home/ada/.local/share/marchbrute",
         "/home/ada/.config/marchbrute"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto environment = Environment(c.environment);
        EXPECT_EQ(DataFolderPath(environment), std::filesystem::path(c.data));
        EXPECT_EQ(ConfigFolderPath(environment), std::filesystem::path(c.config));
    }
}

}  // namespace
}  // namespace marchbrute::engine
