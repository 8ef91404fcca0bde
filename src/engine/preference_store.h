#pragma once

#include "engine/file_system.h"
#include "platform/preference_store.h"

#include <filesystem>
#include <memory>

namespace marchbrute::engine {

// The configuration folder, $XDG_CONFIG_HOME/marchbrute (default ~/.config/marchbrute).
std::filesystem::path ConfigFolderPath(const EnvironmentLookup& environment = SystemEnvironment);

// The player's preference store, "preferences.json" in the configuration folder, loaded now.
// The app makes it once and keeps it across scene reloads.
std::unique_ptr<marchbrute::PreferenceStore> OpenPreferenceStore();

}  // namespace marchbrute::engine
