/*
 * Reads and changes files in a single folder by name, reporting failures as status values with a
 * readable message. The operations that touch the disk first check the name, then turn it into a
 * path with Resolve, then look at what is on disk before acting. New content is written or copied
 * to a ".tmp" companion and renamed into place, so a failure midway leaves the old file as it was.
 * The folder path is the only state kept between calls.
 */
#include "engine/folder_file_system.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

namespace marchbrute::engine {

namespace fs = std::filesystem;

namespace {

// Comparing with std::errc matches the portable meaning of the code, whatever the platform's own
// number. Anything but a missing or an already existing file becomes IoError, and the system's
// reason survives in the message.
FileResult FromError(const std::error_code& ec, std::string_view what, const fs::path& path) {
    FileStatus status = FileStatus::IoError;
    if (ec == std::errc::no_such_file_or_directory)
        status = FileStatus::NotFound;
    else if (ec == std::errc::file_exists)
        status = FileStatus::AlreadyExists;
    return FileResult::Failure(status,
                               std::string(what) + " " + path.string() + ": " + ec.message());
}

FileResult InvalidName(std::string_view name) {
    return FileResult::Failure(
        FileStatus::InvalidName,
        "\"" + std::string(name) + "\" is not a file name in the data folder");
}

// Follows links, so a link to a regular file counts. Folders, missing paths and failed lookups all
// give false, without an exception.
bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Looks at the entry itself and doesn't follow links, so a link whose target is gone still counts
// as taking up the name. IsFile would say false for it.
bool ExistsAtAll(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Appends with +=, which adds no separator: "run.json" becomes "run.json.tmp", where / would give
// "run.json/.tmp".
fs::path WithSuffix(fs::path path, std::string_view suffix) {
    path += std::string(suffix);
    return path;
}

// Copies into a temporary companion first, so target is never seen half-written.
FileResult CopyWhole(const fs::path& from, const fs::path& target) {
    // The companion sits beside the target, so the rename stays within one folder. A leftover from
    // an interrupted copy is simply overwritten.
    const auto temporary = WithSuffix(target, ".tmp");
    std::error_code ec;
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(temporary, target, ec);
    // One check covers both steps, since the rename is skipped when the copy failed. Cleanup uses
    // its own error code to keep the first reason for the message.
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return FromError(ec, "Can't copy to", target);
    }
    return FileResult::Success();
}

}  // namespace

FolderFileSystem::FolderFileSystem(fs::path folder) : folder_(std::move(folder)) {}

// Does no checking itself; callers that touch the disk must pass the name through IsValidName
// first.
fs::path FolderFileSystem::Resolve(std::string_view name) const {
    // Names are UTF-8; building the path from char8_t keeps them intact on every platform.
    return folder_ / fs::path(std::u8string(name.begin(), name.end()));
}

std::string FolderFileSystem::PathOf(std::string_view name) const {
    return Resolve(name).string();
}

// Creates missing parent folders too and succeeds when the folder is already there. Move, Replace
// and Copy don't call it, because they need a source file that already exists in the folder.
FileResult FolderFileSystem::EnsureFolder() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec)
        return FromError(ec, "Can't create the data folder", folder_);
    return FileResult::Success();
}

bool FolderFileSystem::Exists(std::string_view name) const {
    return IsValidName(name) && IsFile(Resolve(name));
}

ReadTextResult FolderFileSystem::ReadAllText(std::string_view name) const {
    ReadTextResult result;
    if (!IsValidName(name)) {
        // Assigns just the status part of the result; the text stays empty on failure.
        static_cast<FileResult&>(result) = InvalidName(name);
        return result;
    }
    const auto path = Resolve(name);
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) {
        static_cast<FileResult&>(result) = FileResult::Failure(
            FileStatus::NotFound, "Can't read " + path.string() + ": no such file");
        return result;
    }
    // A folder under this name is an IoError and not NotFound, so a caller can tell "nothing
    // there" from "something else is there".
    if (!fs::is_regular_file(status)) {
        static_cast<FileResult&>(result) = FileResult::Failure(
            FileStatus::IoError, "Can't read " + path.string() + ": not a file");
        return result;
    }
    // Binary mode here and in WriteAllText keeps line endings byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    // An empty file counts as a success with empty text: streaming nothing marks text as failed,
    // not in, and text isn't checked.
    if (!in || in.bad()) {
        static_cast<FileResult&>(result) =
            FileResult::Failure(FileStatus::IoError, "Can't read " + path.string());
        return result;
    }
    result.text = std::move(text).str();
    return result;
}

FileResult FolderFileSystem::WriteAllText(std::string_view name, std::string_view content) {
    if (!IsValidName(name))
        return InvalidName(name);
    if (auto folder = EnsureFolder(); !folder)
        return folder;
    const auto path = Resolve(name);
    const auto temporary = WithSuffix(path, ".tmp");
    {
        // Cleared so that an error left by an earlier call isn't reported as the reason for this
        // one.
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closing flushes the buffer, so a full disk may show up only here. That is why the state
        // is tested after the close, and why the block ends before the rename.
        out.close();
        if (!out) {
            // The streams keep no reason of their own; the system's (no space, read-only
            // folder, no permission) is what the player can act on.
            const int reason = errno;
            // Only a half-written file of ours is cleaned up, never whatever else sits there.
            if (IsFile(temporary)) {
                std::error_code ignored;
                fs::remove(temporary, ignored);
            }
            return FileResult::Failure(
                FileStatus::IoError,
                "Can't write " + temporary.string() +
                    (reason != 0 ? ": " + std::error_code(reason, std::generic_category()).message()
                                 : std::string()));
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return FromError(ec, "Can't replace", path);
    }
    return FileResult::Success();
}

// Never overwrites. Moving a file onto its own name gives AlreadyExists, as the target is found on
// disk.
FileResult FolderFileSystem::Move(std::string_view from, std::string_view to) {
    if (!IsValidName(from))
        return InvalidName(from);
    if (!IsValidName(to))
        return InvalidName(to);
    const auto source = Resolve(from);
    const auto target = Resolve(to);
    if (!IsFile(source))
        return FileResult::Failure(FileStatus::NotFound,
                                   "Can't move " + source.string() + ": no such file");
    // Needed because a rename would silently replace an existing file. ExistsAtAll also catches
    // folders and dangling links.
    if (ExistsAtAll(target))
        return FileResult::Failure(FileStatus::AlreadyExists,
                                   "Can't move to " + target.string() + ": it exists");
    std::error_code ec;
    fs::rename(source, target, ec);
    if (ec)
        return FromError(ec, "Can't move", source);
    return FileResult::Success();
}

FileResult FolderFileSystem::Replace(std::string_view source, std::string_view destination,
                                     std::string_view backup) {
    for (const auto name : {source, destination})
        if (!IsValidName(name))
            return InvalidName(name);
    // An empty backup name means no backup is wanted.
    if (!backup.empty() && !IsValidName(backup))
        return InvalidName(backup);
    // With equal names the backup copy could overwrite the new content before it is moved into
    // place.
    if (source == destination || backup == source || backup == destination)
        return FileResult::Failure(FileStatus::InvalidName, "Replace needs three different names");
    const auto from = Resolve(source);
    const auto target = Resolve(destination);
    if (!IsFile(from))
        return FileResult::Failure(FileStatus::NotFound,
                                   "Can't replace with " + from.string() + ": no such file");
    // The destination has to exist already, so a first save must go through WriteAllText or Move.
    if (!IsFile(target))
        return FileResult::Failure(FileStatus::NotFound,
                                   "Can't replace " + target.string() + ": no such file");
    // The backup is a whole copy made before the rename, so the destination never goes missing
    // and the previous version is safe before the new one lands.
    if (!backup.empty())
        if (auto copied = CopyWhole(target, Resolve(backup)); !copied)
            return copied;
    std::error_code ec;
    // The source name is gone after this. If the rename fails, source and destination are
    // unchanged, though the backup has already been refreshed.
    fs::rename(from, target, ec);
    if (ec)
        return FromError(ec, "Can't replace", target);
    return FileResult::Success();
}

FileResult FolderFileSystem::Copy(std::string_view from, std::string_view to, bool overwrite) {
    if (!IsValidName(from))
        return InvalidName(from);
    if (!IsValidName(to))
        return InvalidName(to);
    const auto source = Resolve(from);
    const auto target = Resolve(to);
    if (!IsFile(source))
        return FileResult::Failure(FileStatus::NotFound,
                                   "Can't copy " + source.string() + ": no such file");
    // With overwrite set, a regular file may be replaced, but a folder or dangling link is still
    // refused.
    if (ExistsAtAll(target) && (!overwrite || !IsFile(target)))
        return FileResult::Failure(FileStatus::AlreadyExists,
                                   "Can't copy to " + target.string() + ": it exists");
    return CopyWhole(source, target);
}

FileResult FolderFileSystem::Delete(std::string_view name) {
    if (!IsValidName(name))
        return InvalidName(name);
    const auto path = Resolve(name);
    // Deleting a missing file succeeds, so callers can repeat a delete without checking first.
    if (!ExistsAtAll(path))
        return FileResult::Success();
    if (!IsFile(path))
        return FileResult::Failure(FileStatus::IoError,
                                   "Can't delete " + path.string() + ": not a file");
    std::error_code ec;
    fs::remove(path, ec);
    if (ec)
        return FromError(ec, "Can't delete", path);
    return FileResult::Success();
}

}  // namespace marchbrute::engine
