#pragma once

#include "platform/preference_store.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace marchbrute::fakes {

// A preference store that lives in memory, for tests of the code that reads and writes
// preferences. It keeps the same typing rules as the real store (a read of the wrong type gives
// the default, a float read of an int gives the int) and counts the saves it was asked for.
class InMemoryPreferenceStore final : public PreferenceStore {
  public:
    using Value = std::variant<std::string, std::int32_t, float>;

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

    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }
    // How many writes (sets and deletes) and explicit saves the store has seen.
    int WriteCount() const { return writeCount_; }
    int SaveCount() const { return saveCount_; }

  private:
    std::map<std::string, Value, std::less<>> values_;
    int writeCount_ = 0;
    int saveCount_ = 0;
};

}  // namespace marchbrute::fakes
