/*
 * Tests JsonPreferenceStore against real files in a temporary folder. A test typically prepares
 * the folder, constructs a store, which loads whatever is there, and then compares what the store
 * returns with the bytes on disk or with what a second store reads. The fixture collects log lines
 * above plain information, so a test can demand either silence or a particular complaint. Covered
 * are defaults, typed round trips, values of the wrong kind, corrupt files and saves that fail.
 */
#include "engine/json_preference_store.h"

#include "goodies/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace marchbrute::engine {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the bytes as they are, for exact comparison. A file that does not exist
    // reads as an empty string rather than as an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // store opens it. The folder has to exist already, or nothing is written and nobody is told.
    std::ofstream(path, std::ios::binary) << text;
}

// Each test gets its own configuration folder and sees the log lines it provokes.
class JsonPreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number keeps runs apart. The folder is cleared but not created, because one
        // test checks that a store which is only read does not create it; tests that plant files
        // make it themselves.
        folder_ = fs::temp_directory_path() /
                  ("marchbrute-prefs-" + std::to_string(std::random_device{}()));
        fs::remove_all(folder_);
        goodies::Log::SetQuiet(true);
        previous_ =
            goodies::Log::SetListener([this](goodies::LogLevel level, std::string_view line) {
                // Information lines are dropped, so an empty lines_ means no complaint, not that
                // nothing was logged.
                if (level != goodies::LogLevel::Information)
                    lines_.emplace_back(line);
            });
    }
    void TearDown() override {
        // The listener captures this fixture, so the previous one has to be back before the
        // fixture is destroyed.
        goodies::Log::SetListener(std::move(previous_));
        goodies::Log::SetQuiet(false);
        fs::remove_all(folder_);
    }
    fs::path File() const { return folder_ / "preferences.json"; }

    fs::path folder_;
    std::vector<std::string> lines_;
    goodies::Log::Listener previous_;
};

TEST_F(JsonPreferenceStoreTest, FreshStoreGivesDefaultsAndCreatesNothing) {
    JsonPreferenceStore store(folder_);
    EXPECT_FALSE(store.HasKey("Language"));
    EXPECT_EQ(store.GetString("Language", "English"), "English");
    EXPECT_EQ(store.GetInt("SelectedChain", 3), 3);
    EXPECT_FLOAT_EQ(store.GetFloat("MasterVolume", 0.75f), 0.75f);
    EXPECT_FALSE(fs::exists(folder_)) << "reading must not create the configuration folder";
    EXPECT_TRUE(lines_.empty());
}

TEST_F(JsonPreferenceStoreTest, EveryWriteSurvivesARelaunchWithItsType) {
    {
        // The inner scope ends this store before the next one opens, so the values read below can
        // come from the file alone.
        JsonPreferenceStore store(folder_);
        store.SetString("Language", "Deutsch");
        store.SetInt("SelectedChain", -2);
        store.SetFloat("MasterVolume", 0.1f);
        store.SetString("NEndTurn", "<Keyboard>/e");
        store.SetInt("Doomed", 1);
        store.DeleteKey("Doomed");
        // Checked before the store is destroyed, so a save made on destruction could not account
        // for the result.
        EXPECT_FALSE(store.HasUnsavedChanges());
    }  // no explicit save: each write is on disk already
    JsonPreferenceStore store(folder_);
    EXPECT_EQ(store.GetString("Language"), "Deutsch");
    EXPECT_EQ(store.GetInt("SelectedChain"), -2);
    // Compared exactly, not with EXPECT_FLOAT_EQ, since a small rounding error on the way through
    // text would pass there.
    EXPECT_EQ(store.GetFloat("MasterVolume"), 0.1f) << "floats must round-trip exactly";
    EXPECT_EQ(store.GetString("NEndTurn"), "<Keyboard>/e");
    EXPECT_FALSE(store.HasKey("Doomed"));
    // The comma matters: 0.1f widened to a double would print as 0.10000000149011612 and miss the
    // search. It also needs another member to follow this one in the file.
    EXPECT_NE(ReadFile(File()).find("0.1,"), std::string::npos)
        << "floats are written in their shortest form:\n"
        << ReadFile(File());
    // A save goes through this temporary name, which must be gone once the save has succeeded.
    EXPECT_FALSE(fs::exists(folder_ / "preferences.json.tmp"));
}

TEST_F(JsonPreferenceStoreTest, ReadsOfTheWrongTypeGiveTheDefault) {
    fs::create_directories(folder_);
    // One member for each kind of mismatch; 9999999999 is a valid JSON integer but lies above the
    // largest 32-bit int, 2147483647.
    WriteFile(File(), R"({"s": "text", "i": 7, "f": 0.5, "big": 9999999999, "flag": true,
                          "list": [1, 2]})");
    JsonPreferenceStore store(folder_);
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    // A fraction is not cut down to 0; it counts as the wrong type.
    EXPECT_EQ(store.GetInt("f", -1), -1);
    EXPECT_FLOAT_EQ(store.GetFloat("i"), 7.0f) << "a hand-written 7 is a fine float";
    EXPECT_EQ(store.GetInt("big", -1), -1) << "out of the int range";
    EXPECT_EQ(store.GetInt("flag", -1), -1);
    EXPECT_TRUE(store.HasKey("list"));

    // Values the store does not serve are written back untouched.
    store.SetInt("i", 8);
    // Setting one key writes the whole file again, so members the store cannot serve would be lost
    // here if loading had dropped them.
    const auto saved = nlohmann::json::parse(ReadFile(File()));
    EXPECT_EQ(saved.at("list"), nlohmann::json::array({1, 2}));
    EXPECT_EQ(saved.at("flag"), true);
}

TEST_F(JsonPreferenceStoreTest, NonFiniteFloatsAreRefused) {
    JsonPreferenceStore store(folder_);
    store.SetFloat("MasterVolume", 0.5f);
    // The refused NaN must leave the earlier 0.5 in place, and the refused infinity must not
    // create its key. Each refusal logs one line, which makes the 2 below.
    store.SetFloat("MasterVolume", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("MusicVolume", std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(store.GetFloat("MasterVolume"), 0.5f);
    EXPECT_FALSE(store.HasKey("MusicVolume"));
    EXPECT_EQ(lines_.size(), 2u);
}

TEST_F(JsonPreferenceStoreTest, CorruptFileIsLoggedKeptAsideAndReplacedByDefaults) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The junk case passes its length because the text begins with a zero byte. Without it the
    // string would be empty, and an empty file counts as a fresh store, not a corrupt one.
    const std::vector<Case> cases = {
        {"broken json", R"({"Language": "Fran)"},
        {"not an object", R"(["Language"])"},
        {"binary junk", std::string("\x00\xff\x13", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; a copy left by the case before would push the new
        // one to a numbered name.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        lines_.clear();
        WriteFile(File(), c.content);

        JsonPreferenceStore store(folder_);
        EXPECT_EQ(store.GetString("Language", "English"), "English");
        ASSERT_FALSE(lines_.empty());
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test that leaves the rest of the message open.
        EXPECT_EQ(lines_.front().rfind(
                      "[PreferenceStore.Load] Can't parse json file; likely corrupted. ", 0),
                  0u)
            << lines_.front();
        EXPECT_EQ(ReadFile(folder_ / "preferences.json.corrupt"), c.content);

        store.SetString("Language", "English");
        EXPECT_EQ(ReadFile(folder_ / "preferences.json.corrupt"), c.content)
            << "the first save after a corrupt load must not touch the kept copy";
    }
}

TEST_F(JsonPreferenceStoreTest, ASecondCorruptFileDoesNotOverwriteTheFirstCopy) {
    fs::create_directories(folder_);
    WriteFile(folder_ / "preferences.json.corrupt", "first");
    WriteFile(File(), "second{");
    // Constructing the store is enough: loading sets the broken file aside. The plain name is
    // taken, so the copy gets .1 and the first one keeps its content.
    JsonPreferenceStore store(folder_);
    EXPECT_EQ(ReadFile(folder_ / "preferences.json.corrupt"), "first");
    EXPECT_EQ(ReadFile(folder_ / "preferences.json.corrupt.1"), "second{");
}

TEST_F(JsonPreferenceStoreTest, EmptyFileCountsAsAFreshStoreWithoutAnError) {
    fs::create_directories(folder_);
    // Zero bytes are not valid JSON either, yet this must not be treated as corruption.
    WriteFile(File(), "");
    JsonPreferenceStore store(folder_);
    EXPECT_FALSE(store.HasKey("Language"));
    EXPECT_TRUE(lines_.empty());
}

TEST_F(JsonPreferenceStoreTest, FailedSaveLeavesTheOldFileWholeAndRetriesLater) {
    {
        JsonPreferenceStore store(folder_);
        store.SetString("Language", "English");
    }
    const std::string before = ReadFile(File());
    // A directory where the temporary file would go makes the write fail half-way.
    fs::create_directories(folder_ / "preferences.json.tmp");
    {
        // Loading still works, as the good file is untouched; the directory gets in the way only
        // when the store saves.
        JsonPreferenceStore store(folder_);
        store.SetString("Language", "Italiano");
        EXPECT_EQ(store.GetString("Language"), "Italiano") << "memory keeps the write";
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_EQ(ReadFile(File()), before) << "no partial file replaces the good one";
        ASSERT_FALSE(lines_.empty());
        EXPECT_EQ(lines_.front().rfind("[PreferenceStore.Save] ", 0), 0u) << lines_.front();

        // With the obstacle gone, Save() alone is enough: the value is still in memory and need
        // not be set again.
        fs::remove_all(folder_ / "preferences.json.tmp");
        EXPECT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    // A new store reads from disk, which shows that the retry reached the file and not just
    // memory.
    EXPECT_EQ(JsonPreferenceStore(folder_).GetString("Language"), "Italiano");
}

TEST_F(JsonPreferenceStoreTest, DeleteAllEmptiesTheFile) {
    JsonPreferenceStore store(folder_);
    store.SetInt("A", 1);
    store.SetInt("B", 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("A"));
    // The file stays and holds an empty object; it is neither deleted nor left blank.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(File())), nlohmann::json::object());
}

}  // namespace
}  // namespace marchbrute::engine
