/*
 * Turns the asset text, read once, into a fresh wrapper for each game. A wrapper requested early
 * through Prepare waits in prepared_ until the next CreateInputActions takes it; without one, a
 * new wrapper is built on the spot.
 */
#include "input/marchbrute_input_actions_factory.h"

#include <fstream>
#include <sstream>

#include "engine/input/input_action_asset.h"
#include "input/marchbrute_input_actions.h"

namespace marchbrute::input {

namespace {
std::string ReadAsset(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file)
        text << file.rdbuf();
    // Covers a file that did not open and a stream that broke while being read. An empty file
    // passes as empty text and is left to the parser.
    if (!file || file.bad())
        throw engine::InputAssetError(path.string() + ": the input actions cannot be read");
    return text.str();
}
}  // namespace

// The file is read while the delegated constructor's arguments are evaluated, so a read failure
// throws before any member exists.
MarchbruteInputActionsFactory::MarchbruteInputActionsFactory(
    engine::InputSystem& system, const std::filesystem::path& assetsFolder)
    : MarchbruteInputActionsFactory(system, ReadAsset(assetsFolder / AssetFile),
                                    (assetsFolder / AssetFile).string()) {}

MarchbruteInputActionsFactory::MarchbruteInputActionsFactory(engine::InputSystem& system,
                                                             std::string assetText,
                                                             std::string sourceName)
    : system_(system), text_(std::move(assetText)), sourceName_(std::move(sourceName)) {
    // Built once without an input system, only to fail here on a broken asset.
    MarchbruteInputActions check(text_, nullptr, sourceName_);
}

// Defined here because the header only forward-declares MarchbruteInputActions, and unique_ptr
// needs the full type to delete it.
MarchbruteInputActionsFactory::~MarchbruteInputActionsFactory() = default;

MarchbruteInputActions& MarchbruteInputActionsFactory::Prepare() {
    if (prepared_ == nullptr)
        prepared_ = std::make_unique<MarchbruteInputActions>(text_, &system_, sourceName_);
    return *prepared_;
}

std::unique_ptr<InputActions> MarchbruteInputActionsFactory::CreateInputActions() {
    // Moving empties prepared_, so the next Prepare builds a new wrapper. The object itself stays
    // in place, and references from Prepare remain valid while the receiver keeps it.
    if (prepared_ != nullptr)
        return std::move(prepared_);
    return std::make_unique<MarchbruteInputActions>(text_, &system_, sourceName_);
}

}  // namespace marchbrute::input
