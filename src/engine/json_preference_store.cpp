/*
 * Keeps the preferences as one JSON object in memory, read once at construction and written back
 * whole after each change. Reads use memory alone and give the caller's default when a key is
 * missing or its value doesn't fit the asked type. dirty_ marks changes that haven't reached the
 * disk: a failed Save leaves it set, so the next Set or the destructor tries again. A file that
 * can't be used is moved or copied aside before the store starts from defaults.
 */
#include "engine/json_preference_store.h"

#include "goodies/log.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

namespace marchbrute::engine {

namespace {

// Floats are written with the fewest digits that read back to the same float ("0.1", not
// "0.10000000149011612"), so the file stays readable and every value round-trips exactly.
nlohmann::json FloatToJson(float value) {
    // to_chars adds no terminating zero, hence the string built from the range. Reading the digits
    // back as a double makes 0.1f the double 0.1, which is dumped as 0.1.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc{})
        return static_cast<double>(value);
    return std::strtod(std::string(buffer, end).c_str(), nullptr);
}

// An empty file counts as success: inserting no characters sets the fail bit of buffer, not of in.
// The text is assigned only on success.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't open " + path.string();
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "can't read " + path.string();
        return false;
    }
    text = std::move(buffer).str();
    return true;
}

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

JsonPreferenceStore::JsonPreferenceStore(std::filesystem::path folder, std::string fileName)
    : filePath_(std::move(folder) / std::move(fileName)) {
    Load();
}

// Changes are saved as they are made, so this writes only when the last attempt failed.
JsonPreferenceStore::~JsonPreferenceStore() {
    if (dirty_)
        Save();
}

void JsonPreferenceStore::Load() {
    std::error_code ec;
    const auto status = std::filesystem::status(filePath_, ec);
    if (!std::filesystem::exists(status))
        return;  // first launch, or cleared data: every read gives its default

    std::string text;
    std::string error;
    if (!std::filesystem::is_regular_file(status)) {
        error = filePath_.string() + " is not a regular file";
    } else if (ReadWholeFile(filePath_, text, error)) {
        // An empty file holds no setting to keep; it reads as a fresh store.
        if (IsBlank(text))
            return;
        // Malformed text throws, while valid JSON of another shape, such as [1, 2], falls through
        // to the message below. In both cases values_ stays as it was.
        try {
            auto parsed = nlohmann::json::parse(text);
            if (parsed.is_object()) {
                values_ = std::move(parsed);
                return;
            }
            error = "the file holds no JSON object";
        } catch (const nlohmann::json::exception& e) {
            error = e.what();
        }
    }
    goodies::Log::Error("[PreferenceStore.Load] Can't parse json file; likely corrupted. {}",
                        error);
    // Reached by every failure above, including a directory in the file's place, so that the next
    // Save doesn't destroy what was there.
    KeepCorruptFile();
}

void JsonPreferenceStore::KeepCorruptFile() {
    // Never overwrite an older kept copy: each corrupt file gets a name of its own.
    auto target = filePath_;
    target += ".corrupt";
    // For prefs.json the names tried are prefs.json.corrupt, prefs.json.corrupt.1,
    // prefs.json.corrupt.2 and so on; the search stops at .corrupt.999.
    for (int n = 1; std::filesystem::exists(target) && n < 1000; ++n) {
        target = filePath_;
        target += ".corrupt." + std::to_string(n);
    }
    std::error_code ec;
    std::filesystem::rename(filePath_, target, ec);
    // When the file can't be renamed, a copy still preserves its content; the original then stays
    // in place until the next save replaces it.
    if (ec) {
        std::error_code copyError;
        std::filesystem::copy_file(filePath_, target,
                                   std::filesystem::copy_options::overwrite_existing, copyError);
        if (copyError) {
            goodies::Log::Error(
                "[PreferenceStore.Load] Can't keep a copy of {} ({}); it will be replaced at the "
                "next save",
                filePath_.string(), copyError.message());
            return;
        }
    }
    goodies::Log::Warning(
        "[PreferenceStore.Load] Kept the unreadable preferences as {}; starting "
        "from defaults",
        target.string());
}

// The pointer leads into values_, so it must not be kept across a change to the store.
const nlohmann::json* JsonPreferenceStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

std::string JsonPreferenceStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    const auto* value = Find(key);
    if (value == nullptr || !value->is_string())
        return std::string(defaultValue);
    return value->get<std::string>();
}

// Accepts only numbers stored as integers: 1.0 gives the default, as does 3000000000, which is
// above the 32-bit maximum of 2147483647.
std::int32_t JsonPreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = Find(key);
    if (value == nullptr || !value->is_number_integer())
        return defaultValue;
    // Unsigned values are compared as unsigned. Read as signed, 18446744073709551615 would turn
    // into -1 and pass the range check.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                   ? static_cast<std::int32_t>(n)
                   : defaultValue;
    }
    const auto n = value->get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() ||
        n > std::numeric_limits<std::int32_t>::max())
        return defaultValue;
    return static_cast<std::int32_t>(n);
}

// Integers are accepted too, so a value stored as 2 reads as 2.0.
float JsonPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = Find(key);
    if (value == nullptr || !value->is_number())
        return defaultValue;
    const double n = value->get<double>();
    // The range is checked before the cast, since converting a double beyond the float range is
    // undefined; 1e39 gives the default.
    if (!std::isfinite(n) || std::abs(n) > std::numeric_limits<float>::max())
        return defaultValue;
    return static_cast<float>(n);
}

void JsonPreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void JsonPreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}

void JsonPreferenceStore::SetFloat(std::string_view key, float value) {
    // JSON has no form for NaN or infinity. The key keeps the value it had.
    if (!std::isfinite(value)) {
        goodies::Log::Warning("[PreferenceStore.SetFloat] Refused {} for {}", value, key);
        return;
    }
    Set(key, FloatToJson(value));
}

void JsonPreferenceStore::Set(std::string_view key, nlohmann::json value) {
    // A new key is inserted as null, which differs from the strings and numbers the setters pass,
    // so it goes on to be saved. The type is compared as well because the library holds 1 and 1.0
    // equal, though GetInt accepts only the first.
    auto& slot = values_[std::string(key)];
    // Writing the value a key already holds changes nothing on disk; skip the file write
    // unless an earlier save is still owed.
    if (slot == value && slot.type() == value.type() && !dirty_)
        return;
    slot = std::move(value);
    dirty_ = true;
    Save();
}

// Tells presence only: a getter of another type may still return its default for this key.
bool JsonPreferenceStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void JsonPreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    dirty_ = true;
    Save();
}

void JsonPreferenceStore::DeleteAll() {
    if (values_.empty())
        return;
    // An empty object, not null, so the saved file is {} and Load accepts it.
    values_ = nlohmann::json::object();
    dirty_ = true;
    Save();
}

bool JsonPreferenceStore::Save() {
    std::error_code ec;
    std::filesystem::create_directories(filePath_.parent_path(), ec);
    if (ec) {
        goodies::Log::Error("[PreferenceStore.Save] Can't create {}: {}",
                            filePath_.parent_path().string(), ec.message());
        return false;
    }
    // Written next to the real file, so the rename stays within one folder.
    auto temporary = filePath_;
    temporary += ".tmp";
    const std::string text = values_.dump(2) + "\n";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffered text, so a full disk may show only here; the stream is
        // therefore tested after the close. A failed open ends in the same branch.
        out.close();
        if (!out) {
            goodies::Log::Error("[PreferenceStore.Save] Can't write {}", temporary.string());
            if (std::filesystem::is_regular_file(temporary, ec))
                std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // The rename replaces the old file in one step: readers see the old or the new file whole.
    std::filesystem::rename(temporary, filePath_, ec);
    if (ec) {
        goodies::Log::Error("[PreferenceStore.Save] Can't replace {}: {}", filePath_.string(),
                            ec.message());
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    // Cleared only once the new file is in place; the earlier returns leave a pending change
    // marked.
    dirty_ = false;
    return true;
}

}  // namespace marchbrute::engine
