/*
 * Builds the text of a load error from its faults, one indented line for each under a heading.
 */
#include "game/data/asset_load_error.h"

#include <fmt/format.h>

namespace marchbrute {

namespace {

std::string Describe(const std::vector<AssetFault>& faults) {
    std::string text = faults.size() == 1
                           ? std::string("The game data has a fault:")
                           : fmt::format("The game data has {} faults:", faults.size());
    for (const auto& fault : faults) {
        text += "\n  ";
        text += fault.ToString();
    }
    return text;
}

}  // namespace

std::string AssetFault::ToString() const {
    if (pointer.empty())
        return fmt::format("{} at the top level: {}", file, message);
    return fmt::format("{} at {}: {}", file, pointer, message);
}

// The base class is initialised before faults_, so Describe reads the list while it is still
// whole; moving it first would leave the message without its faults.
AssetLoadError::AssetLoadError(std::vector<AssetFault> faults)
    : std::runtime_error(Describe(faults)), faults_(std::move(faults)) {}

}  // namespace marchbrute
