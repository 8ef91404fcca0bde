#include "menus/volume_control.h"

#include <string_view>

#include "engine/audio/audio_system.h"
#include "game/game.h"

namespace marchbrute::menus {

namespace {

// The master bus and the music and effects controls of the audio project.
constexpr std::string_view masterBus = "{6daddb4d-6e79-4ffa-a093-70730ecd842e}";
constexpr std::string_view musicVca = "{fc2650ef-0496-4f3e-b250-63cc2135c38a}";
constexpr std::string_view sfxVca = "{8e717d12-36de-437d-87ed-d1cf9c490e3f}";

void Apply(Game& game, Volume volume) {
    auto& audio = engine::AudioSystem::Global();
    if (!audio.IsInitialized())
        return;
    Settings& settings = game.GetSettings();
    switch (volume) {
        case Volume::Master:
            audio.GetBus(masterBus).SetVolume(settings.MasterVolume());
            break;
        case Volume::Music:
            audio.GetVca(musicVca).SetVolume(settings.MusicVolume());
            break;
        case Volume::Effects:
            audio.GetVca(sfxVca).SetVolume(settings.EffectsVolume());
            break;
    }
}

}  // namespace

void ChangeVolume(Game& game, Volume volume, float value) {
    Settings& settings = game.GetSettings();
    switch (volume) {
        case Volume::Master:
            settings.SetMasterVolume(value);
            break;
        case Volume::Music:
            settings.SetMusicVolume(value);
            break;
        case Volume::Effects:
            settings.SetEffectsVolume(value);
            break;
    }
    Apply(game, volume);
}

void ApplyStoredVolumes(Game& game) {
    for (const Volume volume : {Volume::Master, Volume::Music, Volume::Effects})
        Apply(game, volume);
}

}  // namespace marchbrute::menus
