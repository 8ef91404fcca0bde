#pragma once

#include "platform/file_system.h"

#include <filesystem>

namespace marchbrute::engine {

// The file system of one folder on disk, through the standard library. The folder is created
// the first time something is written into it; reading from a folder that does not exist yet
// simply finds no files.
class FolderFileSystem final : public FileSystem {
  public:
    explicit FolderFileSystem(std::filesystem::path folder);

    bool Exists(std::string_view name) const override;
    ReadTextResult ReadAllText(std::string_view name) const override;
    FileResult WriteAllText(std::string_view name, std::string_view content) override;
    FileResult Move(std::string_view from, std::string_view to) override;
    FileResult Replace(std::string_view source, std::string_view destination,
                       std::string_view backup) override;
    FileResult Copy(std::string_view from, std::string_view to, bool overwrite) override;
    FileResult Delete(std::string_view name) override;
    std::string PathOf(std::string_view name) const override;

    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path Resolve(std::string_view name) const;
    FileResult EnsureFolder();

    std::filesystem::path folder_;
};

}  // namespace marchbrute::engine
