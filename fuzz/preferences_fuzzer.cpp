// The preference file as a hand edit may leave it: the store must load it or set it aside,
// answer every key with a value or its default, and save something it reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json_preference_store.h"
#include "goodies/log.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    goodies::Log::SetQuiet(true);
    static const fs::path folder =
        fs::temp_directory_path() / ("marchbrute-preferences-fuzz-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "preferences.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const char* keys[] = {"FPSMode",         "MasterVolume",     "MusicVolume",
                          "EffectsVolume",   "Language",         "SelectedChain",
                          "SelectedDungeon", "ShowGamepadHints", "NEndTurn"};
    std::string seen;
    {
        marchbrute::engine::JsonPreferenceStore store(folder);
        for (const char* key : keys) {
            seen += store.GetString(key, "-") + "|" + std::to_string(store.GetInt(key, -1)) + "|" +
                    std::to_string(store.GetFloat(key, -1.0f)) + "|" +
                    (store.HasKey(key) ? "1" : "0") + ";";
        }
        store.SetInt("SelectedChain", 3);
        store.Save();
    }
    marchbrute::engine::JsonPreferenceStore reread(folder);
    if (reread.GetInt("SelectedChain", -1) != 3)
        __builtin_trap();
    return 0;
}
