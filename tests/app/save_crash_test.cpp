/*
 * Forks a child process that saves run, progress and history files without pause, kills it with
 * SIGKILL at a random moment, and has the parent load the three files from the folder both share.
 * Each saved object carries a count beside the list it counts, so a file cut short disagrees with
 * itself. A pipe tells the parent when the child has finished a set, so at least one whole set
 * precedes each kill. It is built only for Unix and Apple systems.
 */
#include "game/save_manager.h"

#include <gtest/gtest.h>

#if defined(__unix__) || defined(__APPLE__)

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/folder_file_system.h"
#include "game/game.h"
#include "game/game_restarter.h"
#include "game/presentation_hooks.h"
#include "goodies/clock.h"
#include "goodies/log.h"
#include "support/headless_game.h"
#include "support/in_memory_preference_store.h"

namespace marchbrute {
namespace {

// A game whose data folder is a real folder on disk, made afresh for the test.
class SaveCrashTest : public ::testing::Test {
  protected:
    // The process id in the folder's name keeps test processes running at the same time apart.
    SaveCrashTest()
        : folder(std::filesystem::temp_directory_path() /
                 ("marchbrute_crash_" + std::to_string(::getpid()))),
          files(folder) {
        std::filesystem::remove_all(folder);
        goodies::Log::SetQuiet(true);
        // Set before the game exists, so errors logged while it loads are collected as well.
        previous =
            goodies::Log::SetListener([this](goodies::LogLevel level, std::string_view line) {
                if (level == goodies::LogLevel::Error)
                    errors.emplace_back(line);
            });
        game = std::make_unique<Game>(content.Data(), GameServices{.clock = clock,
                                                                   .files = files,
                                                                   .preferences = preferences,
                                                                   .restarter = restarter,
                                                                   .presentation = presentation});
        game->Load();
    }
    ~SaveCrashTest() override {
        // The game goes while the listener and the folder still stand; removing the folder comes
        // last and takes along whatever was written until then.
        game.reset();
        goodies::Log::SetListener(previous);
        goodies::Log::SetQuiet(false);
        std::filesystem::remove_all(folder);
    }

    // The i-th saves: files of very different sizes whose content tells whether they are whole.
    // The run's gold counts its deck list; the progress and history versions count their
    // characters and runs.
    void Save(int i) {
        RunSaveData run;
        run.playerTypeId = "PlayerType/Marchbrute";
        run.dungeonId = "Dungeon/Caves";
        run.floor = i;
        // The multiplier makes sizes jump from save to save: i = 1 gives 37 gold and as many
        // cards, i = 10 gives 370, i = 11 wraps to 7.
        run.gold = (i * 37) % 400;
        run.decklist.assign(static_cast<std::size_t>(run.gold),
                            {"Piece/Step0", {"Shield", "Purify"}});
        SaveManager& saves = game->GetSaveManager();
        saves.SaveData(run, SaveManager::RunFileName);

        const int characters = (i * 13) % 80;
        game->ProgressData.version = std::to_string(characters);
        game->ProgressData.characters.assign(
            static_cast<std::size_t>(characters),
            {"PlayerType/Marchbrute", std::vector<DungeonProgress>(12, {"Dungeon/Caves", 7})});
        saves.SaveProgress();

        RunHistoryData history;
        // The remainder keeps the count below MaxRuns; i = 0 gives an empty history, as it does an
        // empty deck and no characters.
        const int runs = (i * 7) % static_cast<int>(RunHistoryData::MaxRuns);
        history.version = std::to_string(runs);
        history.runs.assign(static_cast<std::size_t>(runs),
                            {"PlayerType/Marchbrute", "Dungeon/Caves", 3, "banana", 2, 3, 0, 40, 12,
                             5, "Lost", "2026-12-25 13:05", "2026-12-25"});
        saves.SaveHistory(history);
    }

    std::filesystem::path folder;
    engine::FolderFileSystem files;
    goodies::ManualClock clock;
    fakes::InMemoryPreferenceStore preferences;
    GameRestarter restarter;
    PresentationHooks presentation;
    fakes::TinyContent content;
    std::unique_ptr<Game> game;
    // Filled by the log listener; after a fork the child adds to its own copy, so the parent sees
    // only its own errors.
    std::vector<std::string> errors;
    goodies::Log::Listener previous;
};

TEST_F(SaveCrashTest, AProcessKilledAtAnyMomentOfASaveLeavesFilesThatLoad) {
    Save(0);
    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("random seed " + std::to_string(seed));

    for (int round = 0; round < 40; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves until killed, telling the parent after each set of files.
            ::close(pipeEnds[0]);
            for (int i = 1;; ++i) {
                // Floors differ from round to round: round 2 starts at 200'001. Even round 39,
                // near 3'900'000, stays within int when multiplied by 37.
                Save(round * 100'000 + i);
                const char done = 'x';
                // _exit skips the fixture's destructor, which would remove the folder the parent
                // still reads.
                if (::write(pipeEnds[1], &done, 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        // Let the child get into its stride, then kill it somewhere inside a save.
        const int pairs = std::uniform_int_distribution(1, 3)(random);
        for (int i = 0; i < pairs; ++i) {
            char done;
            // The parent has closed its writing end, so if the child dies early the read returns 0
            // and fails here instead of blocking for ever.
            ASSERT_EQ(::read(pipeEnds[0], &done, 1), 1);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution(0, 3000)(random)));
        ::kill(child, SIGKILL);
        // Waiting for the child's end means that nothing writes to the files while they are
        // loaded.
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped saving by itself";

        SaveManager& saves = game->GetSaveManager();
        std::optional<RunSaveData> run;
        ASSERT_TRUE(saves.TryLoadRun(run)) << "round " << round;
        EXPECT_EQ(static_cast<int>(run->decklist.size()), run->gold) << "a run file cut short";
        std::optional<ProgressSaveData> progress;
        ASSERT_TRUE(saves.TryLoadProgress(progress)) << "round " << round;
        EXPECT_EQ(std::to_string(progress->characters.size()), progress->version)
            << "a progress file cut short";
        const RunHistoryData history = saves.LoadHistory();
        EXPECT_EQ(std::to_string(history.runs.size()), history.version)
            << "a history file cut short";
        ASSERT_TRUE(errors.empty()) << errors.front();
    }

    // Whatever companions the kills left behind, the next save goes through.
    Save(7);
    std::optional<RunSaveData> run;
    ASSERT_TRUE(game->GetSaveManager().TryLoadRun(run));
    // The last child left a floor above 3'900'000, so a 7 can only come from the save just made.
    EXPECT_EQ(run->floor, 7);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace marchbrute

#endif
