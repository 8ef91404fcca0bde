/*
 * Runs one set of file rules against two FileSystem implementations, a real folder on disk and an
 * in-memory fake, then checks what belongs to just one of them. The parameterised fixture picks
 * the implementation in SetUp and the tests reach it through the base pointer alone. The later
 * tests build their own object: the folder ones look at the disk directly, the fake one injects a
 * failure.
 */
#include "engine/folder_file_system.h"

#include "support/in_memory_file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace marchbrute::engine {
namespace {

namespace fs = std::filesystem;

fs::path FreshFolder() {
    // The random suffix keeps test runs from sharing a folder, and remove_all clears any leftover
    // of the same name. The folder itself is not created, since the first write is expected to do
    // that.
    auto folder =
        fs::temp_directory_path() / ("marchbrute-data-" + std::to_string(std::random_device{}()));
    fs::remove_all(folder);
    return folder;
}

// The contract every data folder keeps, run against the real folder and the in-memory fake
// alike, so tests that use the fake learn nothing the real folder would not do.
class FileSystemContractTest : public ::testing::TestWithParam<bool> {
  protected:
    // The store sits one level below folder_, so a file that escaped it by one step would still
    // land where the test can see it. With the fake, folder_ stays empty, which later code reads
    // as "nothing on disk".
    void SetUp() override {
        if (GetParam()) {
            folder_ = FreshFolder();
            files_ = std::make_unique<FolderFileSystem>(folder_ / "marchbrute");
        } else {
            files_ = std::make_unique<fakes::InMemoryFileSystem>();
        }
    }
    void TearDown() override {
        if (!folder_.empty())
            fs::remove_all(folder_);
    }
    std::string Read(std::string_view name) {
        auto result = files_->ReadAllText(name);
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void. After a failed read the test carries on with whatever text came back.
        EXPECT_TRUE(result) << result.message;
        return result.text;
    }

    fs::path folder_;
    std::unique_ptr<FileSystem> files_;
};

INSTANTIATE_TEST_SUITE_P(, FileSystemContractTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Folder" : "InMemory"; });

TEST_P(FileSystemContractTest, WrittenTextReadsBackByteForByte) {
    // Both line endings and a non-ASCII letter are in the text, so newline translation or
    // re-encoding on the way would show.
    const std::string text = "{\"name\":\"Ōkami\"}\r\nsecond line\n";
    EXPECT_FALSE(files_->Exists("run.json"));
    EXPECT_EQ(files_->ReadAllText("run.json").status, FileStatus::NotFound);
    ASSERT_TRUE(files_->WriteAllText("run.json", text));
    EXPECT_TRUE(files_->Exists("run.json"));
    EXPECT_EQ(Read("run.json"), text);
    EXPECT_FALSE(files_->Exists("run.json.tmp")) << "the temporary companion is renamed away";
    // Writing over an existing file is allowed, and an empty file still reads successfully, unlike
    // a missing one.
    ASSERT_TRUE(files_->WriteAllText("run.json", ""));
    EXPECT_EQ(Read("run.json"), "");
}

TEST_P(FileSystemContractTest, SafeWriteKeepsThePreviousVersionAsBackup) {
    // The save sequence: write the ".tmp" companion, move it into place the first time,
    // replace with a backup from then on.
    const auto save = [&](const std::string& content) {
        // A failed ASSERT here leaves the lambda only; the test itself goes on to its next line.
        ASSERT_TRUE(files_->WriteAllText("run.json.tmp", content));
        // Replace needs an existing target and Move refuses one, so the choice has to follow
        // Exists.
        const auto result = files_->Exists("run.json")
                                ? files_->Replace("run.json.tmp", "run.json", "run.json.bak")
                                : files_->Move("run.json.tmp", "run.json");
        ASSERT_TRUE(result) << result.message;
    };
    save("first");
    EXPECT_FALSE(files_->Exists("run.json.bak")) << "nothing to back up on the first save";
    save("second");
    EXPECT_EQ(Read("run.json"), "second");
    EXPECT_EQ(Read("run.json.bak"), "first");
    EXPECT_FALSE(files_->Exists("run.json.tmp"));
    save("third");
    EXPECT_EQ(Read("run.json.bak"), "second") << "an older backup is overwritten";
}

TEST_P(FileSystemContractTest, ReplaceNeedsBothFilesAndCanSkipTheBackup) {
    ASSERT_TRUE(files_->WriteAllText("new", "new"));
    EXPECT_EQ(files_->Replace("new", "old", "old.bak").status, FileStatus::NotFound);
    EXPECT_EQ(Read("new"), "new") << "a failed replace consumes nothing";
    // The target exists this time, so the missing source alone gives NotFound.
    EXPECT_EQ(files_->Replace("gone", "new", "new.bak").status, FileStatus::NotFound);
    ASSERT_TRUE(files_->WriteAllText("old", "old"));
    // Source and target, or target and backup, must be different names; both calls are refused
    // even though the files exist.
    EXPECT_EQ(files_->Replace("new", "new", "").status, FileStatus::InvalidName);
    EXPECT_EQ(files_->Replace("new", "old", "old").status, FileStatus::InvalidName);
    EXPECT_EQ(Read("old"), "old");
    ASSERT_TRUE(files_->Replace("new", "old", ""));
    EXPECT_EQ(Read("old"), "new");
    EXPECT_FALSE(files_->Exists("new"));
}

TEST_P(FileSystemContractTest, MoveAndCopyNeverOverwriteUnlessAsked) {
    ASSERT_TRUE(files_->WriteAllText("a", "A"));
    ASSERT_TRUE(files_->WriteAllText("b", "B"));
    EXPECT_EQ(files_->Move("a", "b").status, FileStatus::AlreadyExists);
    EXPECT_EQ(files_->Copy("a", "b", false).status, FileStatus::AlreadyExists);
    EXPECT_EQ(Read("b"), "B");
    EXPECT_EQ(files_->Move("missing", "c").status, FileStatus::NotFound);
    // Permission to overwrite does not excuse a missing source.
    EXPECT_EQ(files_->Copy("missing", "c", true).status, FileStatus::NotFound);

    ASSERT_TRUE(files_->Copy("a", "b", true));
    EXPECT_EQ(Read("b"), "A");
    EXPECT_EQ(Read("a"), "A");
    // "c" is still free because the failed calls above created nothing, so this move meets no
    // existing target.
    ASSERT_TRUE(files_->Move("a", "c"));
    EXPECT_FALSE(files_->Exists("a"));
    EXPECT_EQ(Read("c"), "A");
}

TEST_P(FileSystemContractTest, DeleteRemovesAndForgivesMissingFiles) {
    ASSERT_TRUE(files_->WriteAllText("run.json", "x"));
    EXPECT_TRUE(files_->Delete("run.json"));
    EXPECT_FALSE(files_->Exists("run.json"));
    // The second delete finds nothing and still succeeds, so a caller need not check Exists first.
    EXPECT_TRUE(files_->Delete("run.json"));
}

TEST_P(FileSystemContractTest, NamesThatLeaveTheFolderAreRejectedEverywhere) {
    // The store is one flat level: "saves/run" is refused although it would stay inside. The name
    // with a NUL gets its length, 9, spelled out, since a plain literal would end at "run" and be
    // an ordinary name.
    const std::vector<std::string> names = {
        "",
        ".",
        "..",
        "../run.json",
        "a/b",
        "/etc/x",
        "..\\x",
        "C:run.json",
        "run\njson",
        std::string("run\0.json", 9),
        "x/../y",
        "saves/run",
        std::string(256, 'n'),
    };
    // A valid file for the other side of each call, leaving the bad name as the reason for
    // refusal.
    ASSERT_TRUE(files_->WriteAllText("ok", "ok"));
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(files_->Exists(name));
        EXPECT_EQ(files_->ReadAllText(name).status, FileStatus::InvalidName);
        EXPECT_EQ(files_->WriteAllText(name, "x").status, FileStatus::InvalidName);
        EXPECT_EQ(files_->Move("ok", name).status, FileStatus::InvalidName);
        EXPECT_EQ(files_->Move(name, "ok2").status, FileStatus::InvalidName);
        EXPECT_EQ(files_->Copy("ok", name, true).status, FileStatus::InvalidName);
        EXPECT_EQ(files_->Replace(name, "ok", "").status, FileStatus::InvalidName);
        if (!name.empty()) {  // an empty backup name means "no backup"
            // "ok2" does not exist, yet the answer is InvalidName and not NotFound: names are
            // checked before files are looked up.
            EXPECT_EQ(files_->Replace("ok", "ok2", name).status, FileStatus::InvalidName);
        }
        EXPECT_EQ(files_->Delete(name).status, FileStatus::InvalidName);
    }
    // "ok" was offered as a source to Move and Replace in each round, so its survival shows that
    // the refused calls consumed nothing.
    EXPECT_EQ(Read("ok"), "ok");
    if (!folder_.empty()) {
        // Nothing was written next to the data folder or anywhere above it.
        std::vector<fs::path> entries;
        // The walk starts at the parent of the store. One directory holding one file leaves a
        // single possible order, so the list can be compared as it is.
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            entries.push_back(entry.path());
        EXPECT_EQ(entries,
                  (std::vector<fs::path>{folder_ / "marchbrute", folder_ / "marchbrute" / "ok"}));
    }
}

TEST(FolderFileSystemTest, FolderIsCreatedOnTheFirstWriteOnly) {
    const auto root = FreshFolder();
    // Neither "deep" nor the root exists yet, so the first write has to create several levels at
    // once.
    FolderFileSystem files(root / "deep" / "marchbrute");
    EXPECT_FALSE(files.Exists("progress.json"));
    EXPECT_EQ(files.ReadAllText("progress.json").status, FileStatus::NotFound);
    EXPECT_TRUE(files.Delete("progress.json"));
    // Constructing the object, asking, reading and deleting have all happened by now without
    // touching the disk.
    EXPECT_FALSE(fs::exists(root));
    ASSERT_TRUE(files.WriteAllText("progress.json", "{}"));
    EXPECT_TRUE(fs::is_regular_file(root / "deep" / "marchbrute" / "progress.json"));
    EXPECT_EQ(files.PathOf("progress.json"),
              (root / "deep" / "marchbrute" / "progress.json").string());
    fs::remove_all(root);
}

TEST(FolderFileSystemTest, FailedWriteLeavesTheOldFileWhole) {
    const auto root = FreshFolder();
    FolderFileSystem files(root);
    ASSERT_TRUE(files.WriteAllText("progress.json", "old"));
    // A directory in the temporary companion's place makes the write fail before the rename.
    fs::create_directories(root / "progress.json.tmp");
    const auto result = files.WriteAllText("progress.json", "new");
    EXPECT_EQ(result.status, FileStatus::IoError);
    // The message names the file and the system's reason, which is what a player can act on.
    EXPECT_NE(result.message.find((root / "progress.json.tmp").string()), std::string::npos)
        << result.message;
    // The expected reason is taken from the standard library at run time, so the check does not
    // depend on the system's wording.
    EXPECT_NE(result.message.find(std::make_error_code(std::errc::is_a_directory).message()),
              std::string::npos)
        << result.message;
    EXPECT_EQ(files.ReadAllText("progress.json").text, "old");
    // Directories are not files: they neither read, copy nor delete as files.
    EXPECT_FALSE(files.Exists("progress.json.tmp"));
    // IoError, not NotFound: something does stand at that name, it just cannot be read as a file.
    EXPECT_EQ(files.ReadAllText("progress.json.tmp").status, FileStatus::IoError);
    EXPECT_EQ(files.Delete("progress.json.tmp").status, FileStatus::IoError);
    // The overwrite flag covers files only; a directory in the way still blocks the copy.
    EXPECT_EQ(files.Copy("progress.json", "progress.json.tmp", true).status,
              FileStatus::AlreadyExists);
    fs::remove_all(root);
}

TEST(InMemoryFileSystemTest, InjectedFailuresLeaveFilesAlone) {
    fakes::InMemoryFileSystem files;
    ASSERT_TRUE(files.WriteAllText("run.json", "old"));
    ASSERT_TRUE(files.WriteAllText("run.json.tmp", "new"));
    // Both files are in place, so the injected failure is the one reason for the next call to
    // fail.
    files.Fail(fakes::InMemoryFileSystem::Operation::Replace);
    EXPECT_EQ(files.Replace("run.json.tmp", "run.json", "run.json.bak").status,
              FileStatus::IoError);
    EXPECT_EQ(files.Files().at("run.json"), "old");
    EXPECT_FALSE(files.Exists("run.json.bak"));
    files.ClearFailures();
    // The identical call now succeeds, which it could not do if the failed one had used up the
    // ".tmp" file.
    EXPECT_TRUE(files.Replace("run.json.tmp", "run.json", "run.json.bak"));
}

}  // namespace
}  // namespace marchbrute::engine
