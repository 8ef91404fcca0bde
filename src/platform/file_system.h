#pragma once

#include <string>
#include <string_view>

namespace marchbrute {

enum class FileStatus {
    Ok,
    NotFound,
    AlreadyExists,
    // The name is not a plain file name inside the folder ("../x", "a/b", "", ...).
    InvalidName,
    IoError,
};

// The outcome of a file operation. Failures carry the error's full text for log lines; file
// operations never throw.
struct FileResult {
    FileStatus status = FileStatus::Ok;
    std::string message;

    bool Ok() const { return status == FileStatus::Ok; }
    explicit operator bool() const { return Ok(); }

    static FileResult Success() { return {}; }
    static FileResult Failure(FileStatus status, std::string message) {
        return {status, std::move(message)};
    }
};

struct ReadTextResult : FileResult {
    std::string text;
};

// The files in the game's persistent data folder (the run and progress files and their
// companions). The rules layer reaches the disk only through this interface; the app hands it
// the real folder and tests an in-memory one.
//
// Every name is a plain file name inside the folder: names with a path separator, a drive
// colon, "." or "..", control characters, or more than 255 bytes are refused with InvalidName,
// so no name read from a file or a preference can reach outside the folder. Text is read and
// written byte for byte (UTF-8, no line-ending conversion).
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    static bool IsValidName(std::string_view name);

    // True when name is a regular file in the folder.
    virtual bool Exists(std::string_view name) const = 0;
    virtual ReadTextResult ReadAllText(std::string_view name) const = 0;
    // Writes name + ".tmp" and renames it over name, so name always holds either the old
    // content or the new content in full. The folder is created on demand.
    virtual FileResult WriteAllText(std::string_view name, std::string_view content) = 0;
    // Renames from to to; fails with AlreadyExists rather than overwrite to.
    virtual FileResult Move(std::string_view from, std::string_view to) = 0;
    // Replaces destination by source in one rename (source is consumed). When backup is not
    // empty, destination's previous content survives as backup (an older backup is overwritten);
    // if that copy cannot be made, nothing is replaced. Fails with NotFound when source or
    // destination is missing, and with InvalidName unless the three names differ.
    virtual FileResult Replace(std::string_view source, std::string_view destination,
                               std::string_view backup) = 0;
    // Copies from to to, refusing with AlreadyExists unless overwrite is set.
    virtual FileResult Copy(std::string_view from, std::string_view to, bool overwrite) = 0;
    // Deleting a file that does not exist succeeds.
    virtual FileResult Delete(std::string_view name) = 0;

    // The full path of name, for log lines and records that show where a file lives.
    virtual std::string PathOf(std::string_view name) const = 0;
};

inline bool FileSystem::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}

}  // namespace marchbrute
