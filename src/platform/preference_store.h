#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace marchbrute {

// The key-value store that keeps the player's preferences between launches: display, volumes,
// language, selections and key bindings. The rules layer reaches it only through this
// interface, so it stays free of any platform code; the app owns the real store and tests use
// an in-memory one.
//
// A key holds one value of one type (string, 32-bit int or float). A typed read of a key that is
// absent, or that holds another type, returns the given default; a float read of an int value
// returns that int, since hand-edited files do not always keep the decimal point. Writes take
// effect at once for every later read; whether and when they reach the disk is the store's
// business, but a store must never lose a write it accepted without logging it.
class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;

    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;

    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    // Values that are not finite are refused (and logged): no file format could keep them.
    virtual void SetFloat(std::string_view key, float value) = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Makes sure every accepted write is on disk. Returns false when that failed (the values
    // stay in memory and the store tries again at its next write).
    virtual bool Save() = 0;
};

}  // namespace marchbrute
