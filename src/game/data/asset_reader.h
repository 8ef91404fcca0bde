#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "goodies/vector2.h"

namespace marchbrute {

class AssetLoadContext;

// Reads one node of an authored JSON document for an asset kind's parser. Every read checks
// the node's shape and reports a fault with the field's JSON pointer instead of throwing, then
// hands back a fallback, so one pass finds every fault of a file. Fields an object has but no
// parser read are reported as unknown once the asset is parsed (typos never pass silently);
// "$comment" fields are for authors and always allowed.
//
// A reader refers to the document and to the load in progress; it is only valid during the
// parse and validate calls it is given to.
class AssetReader {
  public:
    AssetReader(AssetLoadContext& context, const nlohmann::ordered_json& node, std::string pointer);

    const std::string& Pointer() const { return pointer_; }
    const std::string& File() const { return *file_; }
    bool IsObject() const;
    bool Has(std::string_view key) const;

    // Required fields: a missing or mistyped field is a fault.
    std::string String(std::string_view key);
    int Int(std::string_view key, int min, int max);
    // A pair [x, y] of integers; none when it is missing or malformed (a fault is reported).
    std::optional<goodies::Vector2Int> GridPosition(std::string_view key);
    // A non-empty array; one reader per element.
    std::vector<AssetReader> Array(std::string_view key);
    // A number, integer or not, from min to max.
    float Float(std::string_view key, float min, float max);
    template <typename E>
    E Enum(std::string_view key, std::initializer_list<std::pair<std::string_view, E>> names);

    // Optional fields: absent (or null, for strings) gives the fallback; mistyped is a fault.
    std::string String(std::string_view key, std::string_view fallback);
    std::optional<std::string> OptionalString(std::string_view key);
    bool Bool(std::string_view key, bool fallback);
    int Int(std::string_view key, int fallback, int min, int max);
    float Float(std::string_view key, float fallback, float min, float max);
    // A list that may be absent, null or empty (no elements then); anything else is a fault.
    std::vector<AssetReader> OptionalArray(std::string_view key);

    // This node itself, for array elements that are plain values.
    std::string AsString();

    // A field naming another asset by id ("Piece/ShogiDragonKing"). The id is looked up once
    // every file has been read; `resolved` is then called with the asset. A missing id, or one
    // of another kind, is a fault. An optional reference may be absent or null.
    template <typename T>
    void Reference(std::string_view key, std::function<void(const T&)> resolved, bool required);
    template <typename T>
    void Reference(std::string_view key, const T*& slot, bool required) {
        Reference<T>(key, std::function<void(const T&)>([&slot](const T& asset) { slot = &asset; }),
                     required);
    }
    // This node itself as an id, for array elements that name assets.
    template <typename T>
    void AsReference(std::function<void(const T&)> resolved);
    // A list of ids: `list` gets one entry per element at once, in order, each filled in when
    // its id is resolved. An optional list may be absent; a present one must not be empty.
    template <typename T>
    void ReferenceList(std::string_view key, std::vector<const T*>& list, bool required);

    // Reports a fault at this node, or at one of its fields.
    void Fault(std::string message) const;
    void Fault(std::string_view key, std::string message) const;

    // The JSON pointer of a field of this node.
    std::string FieldPointer(std::string_view key) const;

  private:
    const nlohmann::ordered_json* Field(std::string_view key);
    std::optional<std::size_t> EnumIndex(std::string_view key,
                                         const std::vector<std::string_view>& names);
    void AddReference(std::string_view key, bool required, std::type_index type,
                      std::function<void(const void*)> resolved);
    void AddSelfReference(std::type_index type, std::function<void(const void*)> resolved);

    AssetLoadContext* context_;
    const std::string* file_;
    const nlohmann::ordered_json* node_;
    std::string pointer_;
    std::size_t tracked_;
};

template <typename E>
E AssetReader::Enum(std::string_view key,
                    std::initializer_list<std::pair<std::string_view, E>> names) {
    std::vector<std::string_view> keys;
    for (const auto& [name, value] : names)
        keys.push_back(name);
    const auto index = EnumIndex(key, keys);
    return index ? (names.begin() + *index)->second : names.begin()->second;
}

template <typename T>
void AssetReader::Reference(std::string_view key, std::function<void(const T&)> resolved,
                            bool required) {
    AddReference(key, required, std::type_index(typeid(T)),
                 [resolved = std::move(resolved)](const void* asset) {
                     resolved(*static_cast<const T*>(asset));
                 });
}

template <typename T>
void AssetReader::AsReference(std::function<void(const T&)> resolved) {
    AddSelfReference(std::type_index(typeid(T)),
                     [resolved = std::move(resolved)](const void* asset) {
                         resolved(*static_cast<const T*>(asset));
                     });
}

template <typename T>
void AssetReader::ReferenceList(std::string_view key, std::vector<const T*>& list, bool required) {
    if (!required && !Has(key))
        return;
    auto elements = Array(key);
    const std::size_t first = list.size();
    list.resize(first + elements.size(), nullptr);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        elements[i].AsReference<T>(std::function<void(const T&)>(
            [&list, index = first + i](const T& asset) { list[index] = &asset; }));
    }
}

}  // namespace marchbrute
