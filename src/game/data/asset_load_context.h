#pragma once

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/data/asset_load_error.h"

namespace marchbrute {

// The state of one load of the authored data, shared by the database and every reader: the
// file being read, the faults found so far, the references waiting for their ids, and the
// fields each object has had read (to report the unknown ones). Internal to the loader.
class AssetLoadContext {
  public:
    struct PendingReference {
        const std::string* file;
        std::string pointer;
        std::string id;
        std::type_index type;
        std::function<void(const void*)> resolved;
    };

    struct TrackedObject {
        const nlohmann::ordered_json* node;
        const std::string* file;
        std::string pointer;
        std::set<std::string, std::less<>> read;
    };

    // Owned by the load; readers keep a pointer to it.
    const std::string* currentFile = nullptr;
    std::vector<AssetFault> faults;
    std::vector<PendingReference> references;
    std::deque<TrackedObject> tracked;

    void AddFault(const std::string& file, std::string pointer, std::string message) {
        faults.push_back({file, std::move(pointer), std::move(message)});
    }
    // Reports every field of the objects read since the last call that no parser asked for.
    void ReportUnreadFields();

  private:
    std::size_t checked_ = 0;
};

// Escapes one reference token of a JSON pointer ("~" as "~0", "/" as "~1").
std::string JsonPointerToken(std::string_view token);

}  // namespace marchbrute
