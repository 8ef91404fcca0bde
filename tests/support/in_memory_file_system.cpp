/*
 * Keeps named texts in a map and carries out reads, writes, moves, replacements, copies and
 * deletions on it. Each of these operations checks its names first, then looks for a failure set
 * with Fail, and only then looks at the files. A bad name is therefore reported even while a
 * failure is set, and a call that fails leaves the map unchanged.
 */
#include "support/in_memory_file_system.h"

namespace marchbrute::fakes {

namespace {
FileResult InvalidName(std::string_view name) {
    return FileResult::Failure(FileStatus::InvalidName,
                               "\"" + std::string(name) + "\" is not a file name");
}
FileResult Missing(std::string_view name) {
    return FileResult::Failure(FileStatus::NotFound, std::string(name) + ": no such file");
}
}  // namespace

// Holds one failure per operation: a second call for the same operation replaces the first, and
// operations without an entry go on working.
void InMemoryFileSystem::Fail(Operation operation, FileStatus status) {
    failures_[operation] = FileResult::Failure(status, "injected failure");
}

// Null means the operation may go ahead. The pointer leads into the failure map, so it is good
// only until ClearFailures; callers copy the result at once.
const FileResult* InMemoryFileSystem::Failure(Operation operation) const {
    const auto it = failures_.find(operation);
    return it == failures_.end() ? nullptr : &it->second;
}

std::string InMemoryFileSystem::PathOf(std::string_view name) const {
    return "/data/" + std::string(name);
}

// Ignores failures set with Fail, so a file whose reads are made to fail still exists.
bool InMemoryFileSystem::Exists(std::string_view name) const {
    return IsValidName(name) && files_.find(name) != files_.end();
}

ReadTextResult InMemoryFileSystem::ReadAllText(std::string_view name) const {
    ReadTextResult result;
    if (!IsValidName(name)) {
        // Only the FileResult part is assigned, so the text stays as it was constructed on this
        // and the other failing branches.
        static_cast<FileResult&>(result) = InvalidName(name);
    } else if (const auto* failure = Failure(Operation::Read)) {
        static_cast<FileResult&>(result) = *failure;
    } else if (const auto it = files_.find(name); it == files_.end()) {
        static_cast<FileResult&>(result) = Missing(name);
    } else {
        result.text = it->second;
    }
    return result;
}

FileResult InMemoryFileSystem::WriteAllText(std::string_view name, std::string_view content) {
    if (!IsValidName(name))
        return InvalidName(name);
    if (const auto* failure = Failure(Operation::Write))
        return *failure;
    files_.insert_or_assign(std::string(name), std::string(content));
    return FileResult::Success();
}

FileResult InMemoryFileSystem::Move(std::string_view from, std::string_view to) {
    if (!IsValidName(from))
        return InvalidName(from);
    if (!IsValidName(to))
        return InvalidName(to);
    if (const auto* failure = Failure(Operation::Move))
        return *failure;
    // The source is looked up before the target, so a missing source gives NotFound even if the
    // target name is taken. Moving an existing file onto its own name gives AlreadyExists.
    const auto it = files_.find(from);
    if (it == files_.end())
        return Missing(from);
    if (files_.find(to) != files_.end())
        return FileResult::Failure(FileStatus::AlreadyExists, std::string(to) + " exists");
    // The text is taken out first because erasing the entry destroys it.
    auto content = std::move(it->second);
    files_.erase(it);
    files_.insert_or_assign(std::string(to), std::move(content));
    return FileResult::Success();
}

FileResult InMemoryFileSystem::Replace(std::string_view source, std::string_view destination,
                                       std::string_view backup) {
    if (!IsValidName(source))
        return InvalidName(source);
    if (!IsValidName(destination))
        return InvalidName(destination);
    // An empty backup name means that no backup is kept.
    if (!backup.empty() && !IsValidName(backup))
        return InvalidName(backup);
    if (source == destination || backup == source || backup == destination)
        return FileResult::Failure(FileStatus::InvalidName, "Replace needs three different names");
    if (const auto* failure = Failure(Operation::Replace))
        return *failure;
    const auto from = files_.find(source);
    if (from == files_.end())
        return Missing(source);
    // Unlike Move, this needs the destination to exist already.
    const auto target = files_.find(destination);
    if (target == files_.end())
        return Missing(destination);
    // The old text has to be saved before it is overwritten below. With source "B" and destination
    // "A", the backup ends up as "A", the destination as "B", and the source is gone. Adding a map
    // entry leaves both iterators valid, and an earlier backup is overwritten.
    if (!backup.empty())
        files_.insert_or_assign(std::string(backup), target->second);
    target->second = std::move(from->second);
    files_.erase(from);
    return FileResult::Success();
}

FileResult InMemoryFileSystem::Copy(std::string_view from, std::string_view to, bool overwrite) {
    if (!IsValidName(from))
        return InvalidName(from);
    if (!IsValidName(to))
        return InvalidName(to);
    if (const auto* failure = Failure(Operation::Copy))
        return *failure;
    const auto it = files_.find(from);
    if (it == files_.end())
        return Missing(from);
    if (!overwrite && files_.find(to) != files_.end())
        return FileResult::Failure(FileStatus::AlreadyExists, std::string(to) + " exists");
    auto content = it->second;
    files_.insert_or_assign(std::string(to), std::move(content));
    return FileResult::Success();
}

FileResult InMemoryFileSystem::Delete(std::string_view name) {
    if (!IsValidName(name))
        return InvalidName(name);
    if (const auto* failure = Failure(Operation::Delete))
        return *failure;
    // Deleting a file that is not there counts as success.
    if (const auto it = files_.find(name); it != files_.end())
        files_.erase(it);
    return FileResult::Success();
}

}  // namespace marchbrute::fakes
