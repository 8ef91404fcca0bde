/*
 * Gives asset parsers checked access to one JSON value at a time and gathers faults instead of
 * stopping at the first. A getter that meets a bad field adds a fault to the shared
 * AssetLoadContext and returns a fallback or an empty result, so parsing goes on. Getters look
 * fields up through Field, which notes the name as read; ReportUnreadFields later compares these
 * notes with the objects' real keys. References to other assets are only queued here, with a
 * callback that takes the asset later.
 */
#include "game/data/asset_reader.h"

#include <fmt/format.h>

#include <limits>

#include "game/data/asset_load_context.h"

namespace marchbrute {

namespace {

constexpr std::string_view CommentKey = "$comment";

// What an author calls the type of a JSON value.
std::string_view Kind(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::null:
            return "null";
        case nlohmann::ordered_json::value_t::object:
            return "an object";
        case nlohmann::ordered_json::value_t::array:
            return "an array";
        case nlohmann::ordered_json::value_t::string:
            return "a string";
        case nlohmann::ordered_json::value_t::boolean:
            return "a boolean";
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::ordered_json::value_t::number_float:
            return "a number with a fraction";
        default:
            return "an unreadable value";
    }
}

}  // namespace

// Works in one pass over the input, so the "~" it adds is not escaped again: "a/b~c" gives
// "a~1b~0c".
std::string JsonPointerToken(std::string_view token) {
    std::string escaped;
    for (const char c : token) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void AssetLoadContext::ReportUnreadFields() {
    // checked_ carries over between calls, so an object is judged once. Call this when the parsers
    // of the objects so far are done, since a field read afterwards no longer counts.
    for (; checked_ < tracked.size(); ++checked_) {
        const auto& object = tracked[checked_];
        for (const auto& [key, value] : object.node->items()) {
            if (key == CommentKey || object.read.contains(key))
                continue;
            AddFault(*object.file, object.pointer + "/" + JsonPointerToken(key),
                     fmt::format("unknown field \"{}\"", key));
        }
    }
}

AssetReader::AssetReader(AssetLoadContext& context, const nlohmann::ordered_json& node,
                         std::string pointer)
    : context_(&context),
      file_(context.currentFile),
      node_(&node),
      pointer_(std::move(pointer)),
      tracked_(std::numeric_limits<std::size_t>::max()) {
    // Only objects have fields to track. Two readers built on the same object get separate
    // records, so a field read through one still counts as unread for the other.
    if (node.is_object()) {
        tracked_ = context.tracked.size();
        context.tracked.push_back({&node, context.currentFile, pointer_, {}});
    }
}

bool AssetReader::IsObject() const {
    return node_->is_object();
}

// Does not mark the field as read: one that is only tested here is still reported as unknown.
bool AssetReader::Has(std::string_view key) const {
    return node_->is_object() && node_->contains(key);
}

std::string AssetReader::FieldPointer(std::string_view key) const {
    return pointer_ + "/" + JsonPointerToken(key);
}

void AssetReader::Fault(std::string message) const {
    context_->AddFault(File(), pointer_, std::move(message));
}

void AssetReader::Fault(std::string_view key, std::string message) const {
    context_->AddFault(File(), FieldPointer(key), std::move(message));
}

// Marks a present field as read before its type is checked, so a value of the wrong type gives one
// fault and not a second one for an unknown field. On a non-object it returns null, which the
// required getters report as a missing field.
const nlohmann::ordered_json* AssetReader::Field(std::string_view key) {
    if (!node_->is_object())
        return nullptr;
    const auto it = node_->find(key);
    if (it == node_->end())
        return nullptr;
    if (tracked_ < context_->tracked.size())
        context_->tracked[tracked_].read.emplace(key);
    return &*it;
}

std::string AssetReader::String(std::string_view key) {
    const auto* value = Field(key);
    if (value == nullptr) {
        // A missing key has no place of its own in the file, so the fault points at the object
        // that lacks it; a wrong type points at the key.
        Fault(fmt::format("missing field \"{}\" (a string)", key));
        return {};
    }
    if (!value->is_string()) {
        Fault(key, fmt::format("expected a string, found {}", Kind(*value)));
        return {};
    }
    return value->get<std::string>();
}

std::string AssetReader::String(std::string_view key, std::string_view fallback) {
    auto value = OptionalString(key);
    return value ? std::move(*value) : std::string(fallback);
}

std::optional<std::string> AssetReader::OptionalString(std::string_view key) {
    const auto* value = Field(key);
    if (value == nullptr || value->is_null())
        return std::nullopt;
    if (!value->is_string()) {
        Fault(key, fmt::format("expected a string, found {}", Kind(*value)));
        return std::nullopt;
    }
    return value->get<std::string>();
}

bool AssetReader::Bool(std::string_view key, bool fallback) {
    const auto* value = Field(key);
    if (value == nullptr)
        return fallback;
    if (!value->is_boolean()) {
        Fault(key, fmt::format("expected true or false, found {}", Kind(*value)));
        return fallback;
    }
    return value->get<bool>();
}

int AssetReader::Int(std::string_view key, int min, int max) {
    if (Field(key) == nullptr) {
        Fault(fmt::format("missing field \"{}\" (an integer from {} to {})", key, min, max));
        return min;
    }
    // min doubles as the fallback, so a bad value still gives a usable result: with 1 to 8, a 9 is
    // reported and 1 returned.
    return Int(key, min, min, max);
}

int AssetReader::Int(std::string_view key, int fallback, int min, int max) {
    const auto* value = Field(key);
    if (value == nullptr)
        return fallback;
    if (!value->is_number_integer()) {
        Fault(key, fmt::format("expected an integer, found {}", Kind(*value)));
        return fallback;
    }
    // Compared in 64 bits, before the narrowing cast: 4294967297 cast first would typically become
    // 1 and pass a 1 to 8 check.
    const auto number = value->get<std::int64_t>();
    if (number < min || number > max) {
        Fault(key, fmt::format("{} is out of range: expected {} to {}", number, min, max));
        return fallback;
    }
    return static_cast<int>(number);
}

float AssetReader::Float(std::string_view key, float min, float max) {
    if (Field(key) == nullptr) {
        Fault(fmt::format("missing field \"{}\" (a number from {} to {})", key, min, max));
        return min;
    }
    return Float(key, min, min, max);
}

float AssetReader::Float(std::string_view key, float fallback, float min, float max) {
    const auto* value = Field(key);
    if (value == nullptr)
        return fallback;
    if (!value->is_number()) {
        Fault(key, fmt::format("expected a number, found {}", Kind(*value)));
        return fallback;
    }
    const auto number = value->get<double>();
    // Written as a negated in-range test so that a NaN, for which both comparisons are false,
    // would be rejected too.
    if (!(number >= min && number <= max)) {
        Fault(key, fmt::format("{} is out of range: expected {} to {}", number, min, max));
        return fallback;
    }
    return static_cast<float>(number);
}

std::optional<goodies::Vector2Int> AssetReader::GridPosition(std::string_view key) {
    const auto* value = Field(key);
    if (value == nullptr) {
        Fault(fmt::format("missing field \"{}\" (a pair [x, y])", key));
        return std::nullopt;
    }
    // Checks the range before get<int> narrows the number. The test is on the JSON type, so [2,
    // -1] passes and [2, 1.0] does not.
    const auto isSmallInt = [](const nlohmann::ordered_json& v) {
        return v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
               v.get<std::int64_t>() <= std::numeric_limits<int>::max();
    };
    if (!value->is_array() || value->size() != 2 || !isSmallInt((*value)[0]) ||
        !isSmallInt((*value)[1])) {
        Fault(key, fmt::format("expected a pair of integers [x, y], found {}", value->dump()));
        return std::nullopt;
    }
    return goodies::Vector2Int{(*value)[0].get<int>(), (*value)[1].get<int>()};
}

std::vector<AssetReader> AssetReader::Array(std::string_view key) {
    const auto* value = Field(key);
    if (value == nullptr) {
        Fault(fmt::format("missing field \"{}\" (a list)", key));
        return {};
    }
    if (!value->is_array()) {
        Fault(key, fmt::format("expected a list, found {}", Kind(*value)));
        return {};
    }
    if (value->empty()) {
        Fault(key, "the list is empty");
        return {};
    }
    std::vector<AssetReader> elements;
    const auto base = FieldPointer(key);
    // The new readers take their file from context_->currentFile, not from this reader, so lists
    // have to be read while that is still this reader's file. Element 2 of "moves" in /ChessKnight
    // gets the pointer /ChessKnight/moves/2.
    for (std::size_t i = 0; i < value->size(); ++i)
        elements.emplace_back(*context_, (*value)[i], fmt::format("{}/{}", base, i));
    return elements;
}

// A missing, null or empty list comes back as an empty vector with no fault, where Array reports
// one.
std::vector<AssetReader> AssetReader::OptionalArray(std::string_view key) {
    const auto* value = Field(key);
    if (value == nullptr || value->is_null())
        return {};
    if (!value->is_array()) {
        Fault(key, fmt::format("expected a list, found {}", Kind(*value)));
        return {};
    }
    std::vector<AssetReader> elements;
    const auto base = FieldPointer(key);
    for (std::size_t i = 0; i < value->size(); ++i)
        elements.emplace_back(*context_, (*value)[i], fmt::format("{}/{}", base, i));
    return elements;
}

std::string AssetReader::AsString() {
    if (!node_->is_string()) {
        Fault(fmt::format("expected a string, found {}", Kind(*node_)));
        return {};
    }
    return node_->get<std::string>();
}

// The result is a position in names, so the caller's list must keep the order it maps the index
// to: with {"a", "b"}, "b" gives 1. Matching is exact, including case.
std::optional<std::size_t> AssetReader::EnumIndex(std::string_view key,
                                                  const std::vector<std::string_view>& names) {
    std::string choices;
    for (const auto name : names)
        choices += fmt::format("{}\"{}\"", choices.empty() ? "" : ", ", name);
    const auto* value = Field(key);
    if (value == nullptr) {
        Fault(fmt::format("missing field \"{}\" (one of {})", key, choices));
        return std::nullopt;
    }
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == text)
                return i;
        }
    }
    Fault(key, fmt::format("expected one of {}, found {}", choices, value->dump()));
    return std::nullopt;
}

void AssetReader::AddReference(std::string_view key, bool required, std::type_index type,
                               std::function<void(const void*)> resolved) {
    const auto* value = Field(key);
    if (value == nullptr || value->is_null()) {
        // An optional reference that is missing or null queues nothing, so its callback is dropped
        // and the target keeps its initial value.
        if (required)
            Fault(fmt::format("missing field \"{}\" (an asset id)", key));
        return;
    }
    if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
        Fault(key, fmt::format("expected an asset id such as \"Piece/ChessKnight\", found {}",
                               value->dump()));
        return;
    }
    // The callback is stored and not run here, so what it captures must live until references are
    // resolved. The file is kept as a pointer, so its path string must live as long.
    context_->references.push_back(
        {&File(), FieldPointer(key), value->get<std::string>(), type, std::move(resolved)});
}

// Serves a value that is itself the id, such as an element of a list from Array. It has no
// optional form: null is a fault.
void AssetReader::AddSelfReference(std::type_index type,
                                   std::function<void(const void*)> resolved) {
    if (!node_->is_string() || node_->get_ref<const std::string&>().empty()) {
        Fault(fmt::format("expected an asset id such as \"Piece/ChessKnight\", found {}",
                          node_->dump()));
        return;
    }
    context_->references.push_back(
        {&File(), pointer_, node_->get<std::string>(), type, std::move(resolved)});
}

}  // namespace marchbrute
