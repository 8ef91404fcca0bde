/*
 * Opens the player's preference store as a JSON store on the configuration folder, which is looked
 * up in the environment at each call.
 */
#include "engine/preference_store.h"

#include "engine/json_preference_store.h"

namespace marchbrute::engine {

std::filesystem::path ConfigFolderPath(const EnvironmentLookup& environment) {
    return UserFolder("XDG_CONFIG_HOME", ".config", environment);
}

std::unique_ptr<marchbrute::PreferenceStore> OpenPreferenceStore() {
    return std::make_unique<JsonPreferenceStore>(ConfigFolderPath());
}

}  // namespace marchbrute::engine
