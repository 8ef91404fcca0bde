/*
 * Plays games on files and preferences kept in maps, so a run leaves nothing on disk. The first
 * NewGame builds the game and its driver around the host's own services; later calls reset that
 * same game, empty the files and the restarter, and load it again. Step and HasPendingTimedWaits
 * use the driver and the game without a null check, so NewGame has to come first.
 */
#include "game/headless_host.h"

#include <map>
#include <string>
#include <utility>
#include <variant>

#include "goodies/sequence.h"
#include "platform/file_system.h"
#include "platform/preference_store.h"

namespace marchbrute {

// A data folder in memory; the run and progress files of one game at a time are all it holds.
class MemoryFileSystem final : public FileSystem {
  public:
    void Clear() { files_.clear(); }
    bool Exists(std::string_view name) const override { return files_.contains(name); }
    ReadTextResult ReadAllText(std::string_view name) const override {
        ReadTextResult result;
        if (const auto it = files_.find(name); it != files_.end()) {
            result.text = it->second;
        } else {
            result.status = FileStatus::NotFound;
            result.message = std::string(name) + " does not exist";
        }
        return result;
    }
    FileResult WriteAllText(std::string_view name, std::string_view content) override {
        // A refused name returns before the map is touched, so it never leaves an empty entry
        // behind.
        if (!IsValidName(name))
            return FileResult::Failure(FileStatus::InvalidName, std::string(name));
        files_[std::string(name)] = std::string(content);
        return FileResult::Success();
    }
    FileResult Move(std::string_view from, std::string_view to) override {
        // The target is tested before the source: if the target exists, the answer is
        // AlreadyExists even when the source is missing or is the same file.
        if (files_.contains(to))
            return FileResult::Failure(FileStatus::AlreadyExists, std::string(to));
        const auto it = files_.find(from);
        if (it == files_.end())
            return FileResult::Failure(FileStatus::NotFound, std::string(from));
        // Inserting into a std::map keeps its iterators valid, so the source iterator can still be
        // erased below.
        files_[std::string(to)] = std::move(it->second);
        files_.erase(it);
        return FileResult::Success();
    }
    FileResult Replace(std::string_view source, std::string_view destination,
                       std::string_view backup) override {
        // With source equal to destination, the erase at the end would delete the file just
        // written.
        if (source == destination || source == backup || destination == backup)
            return FileResult::Failure(FileStatus::InvalidName, std::string(source));
        const auto from = files_.find(source);
        const auto to = files_.find(destination);
        if (from == files_.end() || to == files_.end())
            return FileResult::Failure(FileStatus::NotFound, std::string(source));
        // The old content is copied out before it is overwritten. An earlier backup of that name
        // is lost; an empty name means no backup is kept.
        if (!backup.empty())
            files_[std::string(backup)] = to->second;
        to->second = std::move(from->second);
        files_.erase(from);
        return FileResult::Success();
    }
    FileResult Copy(std::string_view from, std::string_view to, bool overwrite) override {
        const auto it = files_.find(from);
        if (it == files_.end())
            return FileResult::Failure(FileStatus::NotFound, std::string(from));
        if (!overwrite && files_.contains(to))
            return FileResult::Failure(FileStatus::AlreadyExists, std::string(to));
        files_[std::string(to)] = it->second;
        return FileResult::Success();
    }
    FileResult Delete(std::string_view name) override {
        // Deleting a file that isn't there counts as success.
        if (const auto it = files_.find(name); it != files_.end())
            files_.erase(it);
        return FileResult::Success();
    }
    std::string PathOf(std::string_view name) const override {
        return "memory:" + std::string(name);
    }

  private:
    // The transparent comparator lets find and contains take a string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> files_;
};

namespace {

// Preferences in memory, typed as the real store types them.
class MemoryPreferenceStore final : public PreferenceStore {
  public:
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        return Get<std::string>(key, std::string(defaultValue));
    }
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override {
        return Get<std::int32_t>(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue) const override {
        // A stored integer widens: after SetInt with 3, GetFloat gives 3.0. The reverse doesn't
        // hold, as GetInt on a stored float returns the default.
        if (const auto it = values_.find(key); it != values_.end()) {
            if (const auto* value = std::get_if<std::int32_t>(&it->second))
                return static_cast<float>(*value);
        }
        return Get<float>(key, defaultValue);
    }
    void SetString(std::string_view key, std::string_view value) override {
        // The new value replaces the old one's type too, so a later GetInt on this key returns its
        // default.
        values_[std::string(key)] = std::string(value);
    }
    void SetInt(std::string_view key, std::int32_t value) override {
        values_[std::string(key)] = value;
    }
    void SetFloat(std::string_view key, float value) override { values_[std::string(key)] = value; }
    bool HasKey(std::string_view key) const override { return values_.contains(key); }
    void DeleteKey(std::string_view key) override {
        if (const auto it = values_.find(key); it != values_.end())
            values_.erase(it);
    }
    void DeleteAll() override { values_.clear(); }
    bool Save() override { return true; }

  private:
    // A value of another type is treated like a missing key and gives the default, although HasKey
    // is true for it.
    template <typename T>
    T Get(std::string_view key, T defaultValue) const {
        if (const auto it = values_.find(key); it != values_.end()) {
            if (const auto* value = std::get_if<T>(&it->second))
                return *value;
        }
        return defaultValue;
    }

    std::map<std::string, std::variant<std::string, std::int32_t, float>, std::less<>> values_;
};

}  // namespace

// The game and driver stay null here, so HasGame is false until the first NewGame.
HeadlessHost::HeadlessHost(GameData data, double frameStep)
    : data_(std::move(data)),
      frameStep_(frameStep),
      files_(std::make_unique<MemoryFileSystem>()),
      preferences_(std::make_unique<MemoryPreferenceStore>()) {}

HeadlessHost::~HeadlessHost() {
    // The game's sequences refer to the services; they go first.
    driver_.reset();
    // The driver was made from this game's sequences, hence its earlier reset.
    game_.reset();
}

Game& HeadlessHost::NewGame() {
    // The old run ends while its files and restart target are still in place.
    if (game_ != nullptr)
        game_->Reset();
    // Emptied rather than replaced, because the existing game was handed this very object.
    files_->Clear();
    restarter_ = GameRestarter{};
    // Built once. Later runs keep the same Game object, so the driver and references held by
    // callers stay usable.
    if (game_ == nullptr) {
        game_ = std::make_unique<Game>(data_, GameServices{.clock = clock_,
                                                           .files = *files_,
                                                           .preferences = *preferences_,
                                                           .restarter = restarter_,
                                                           .presentation = presentation_,
                                                           .writesSaves = false});
        driver_ = std::make_unique<goodies::ManualDriver>(game_->Sequences(), clock_, frameStep_);
    }
    game_->Load();
    game_->AfterLoad();
    // To see a run, the callback must be set before the NewGame call that starts it.
    if (onNewGame)
        onNewGame(*game_);
    return *game_;
}

bool HeadlessHost::Step() {
    return driver_->Step();
}

bool HeadlessHost::HasPendingTimedWaits() const {
    return game_->Sequences().NextDueTime().has_value();
}

}  // namespace marchbrute
