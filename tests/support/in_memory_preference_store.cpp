/*
 * Holds preferences in a map whose values are a string, an int or a float, the type being decided
 * by the last set. The getters fall back to the caller's default when the key is missing or its
 * type does not fit. Changes raise the write count, while Save only raises the save count and
 * always succeeds.
 */
#include "support/in_memory_preference_store.h"

#include <cmath>

namespace marchbrute::fakes {

std::string InMemoryPreferenceStore::GetString(std::string_view key,
                                               std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second))
        return std::string(defaultValue);
    return std::get<std::string>(it->second);
}

std::int32_t InMemoryPreferenceStore::GetInt(std::string_view key,
                                             std::int32_t defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::int32_t>(it->second))
        return defaultValue;
    return std::get<std::int32_t>(it->second);
}

float InMemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    if (const auto* f = std::get_if<float>(&it->second))
        return *f;
    // Only this direction converts: a stored int 3 reads as 3.0, but GetInt on a stored 3.0 gives
    // its default. Ints beyond 2^24 may be rounded, so 16777217 reads as 16777216.
    if (const auto* i = std::get_if<std::int32_t>(&it->second))
        return static_cast<float>(*i);
    return defaultValue;
}

void InMemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    ++writeCount_;
}

void InMemoryPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    values_.insert_or_assign(std::string(key), Value(value));
    ++writeCount_;
}

void InMemoryPreferenceStore::SetFloat(std::string_view key, float value) {
    // NaN and infinities are dropped: the key keeps its earlier value and no write is counted.
    if (!std::isfinite(value))
        return;
    values_.insert_or_assign(std::string(key), Value(value));
    ++writeCount_;
}

bool InMemoryPreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void InMemoryPreferenceStore::DeleteKey(std::string_view key) {
    // Deleting a missing key is not counted as a write, whereas DeleteAll counts one even on an
    // empty store.
    if (const auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        ++writeCount_;
    }
}

void InMemoryPreferenceStore::DeleteAll() {
    values_.clear();
    ++writeCount_;
}

bool InMemoryPreferenceStore::Save() {
    ++saveCount_;
    return true;
}

}  // namespace marchbrute::fakes
