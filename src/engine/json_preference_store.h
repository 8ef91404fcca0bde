#pragma once

#include "platform/preference_store.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace marchbrute::engine {

// The preference store kept as one JSON object in a file ("preferences.json" in the
// configuration folder). The whole file is read once, when the store is made; every read is
// served from memory. Every write that changes a value is saved at once, through a ".tmp"
// companion and an atomic rename, so a crash or a power cut at any moment leaves either the old
// file or the new one, and no accepted setting is ever lost to a missing quit notification.
//
// A file that cannot be read or parsed is logged, moved aside to a ".corrupt" companion (so the
// player's data is never silently destroyed) and the store starts from defaults. Values of
// types the store does not serve (booleans, arrays, nested objects written by hand) are kept as
// they are and written back unchanged.
class JsonPreferenceStore final : public PreferenceStore {
  public:
    static constexpr const char* DefaultFileName = "preferences.json";

    // Loads folder / fileName. The folder is created on the first save, not before.
    explicit JsonPreferenceStore(std::filesystem::path folder,
                                 std::string fileName = DefaultFileName);
    // Saves once more if an earlier save failed.
    ~JsonPreferenceStore() override;

    JsonPreferenceStore(const JsonPreferenceStore&) = delete;
    JsonPreferenceStore& operator=(const JsonPreferenceStore&) = delete;

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;

    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    bool Save() override;

    const std::filesystem::path& FilePath() const { return filePath_; }
    // True when the last save failed and the memory holds writes the disk does not.
    bool HasUnsavedChanges() const { return dirty_; }

  private:
    void Load();
    void KeepCorruptFile();
    void Set(std::string_view key, nlohmann::json value);
    const nlohmann::json* Find(std::string_view key) const;

    std::filesystem::path filePath_;
    nlohmann::json values_ = nlohmann::json::object();
    bool dirty_ = false;
};

}  // namespace marchbrute::engine
