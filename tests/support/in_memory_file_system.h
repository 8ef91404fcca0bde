#pragma once

#include "platform/file_system.h"

#include <map>
#include <string>

namespace marchbrute::fakes {

// A data folder that lives in memory, for tests of the code that saves and loads files. It
// follows the real folder's rules (name checks, NotFound and AlreadyExists cases, backups on
// replace) and can be told to fail an operation, so the callers' fallbacks can be tested.
class InMemoryFileSystem final : public FileSystem {
  public:
    enum class Operation { Read, Write, Move, Replace, Copy, Delete };

    bool Exists(std::string_view name) const override;
    ReadTextResult ReadAllText(std::string_view name) const override;
    FileResult WriteAllText(std::string_view name, std::string_view content) override;
    FileResult Move(std::string_view from, std::string_view to) override;
    FileResult Replace(std::string_view source, std::string_view destination,
                       std::string_view backup) override;
    FileResult Copy(std::string_view from, std::string_view to, bool overwrite) override;
    FileResult Delete(std::string_view name) override;
    std::string PathOf(std::string_view name) const override;

    // Every later call of operation fails with status (IoError unless told otherwise) until
    // cleared, leaving the files as they were.
    void Fail(Operation operation, FileStatus status = FileStatus::IoError);
    void ClearFailures() { failures_.clear(); }

    std::map<std::string, std::string, std::less<>>& Files() { return files_; }
    const std::map<std::string, std::string, std::less<>>& Files() const { return files_; }

  private:
    const FileResult* Failure(Operation operation) const;

    std::map<std::string, std::string, std::less<>> files_;
    std::map<Operation, FileResult> failures_;
};

}  // namespace marchbrute::fakes
