/*
 * Stores a volume chosen in the menus and has the running sound follow it.
 */
#include "menus/volume_control.h"

#include "game/game.h"
#include "presentation/game_sound.h"

namespace marchbrute::menus {

void ChangeVolume(Game& game, Volume volume, float value) {
    Settings& settings = game.GetSettings();
    // There may be no instance; the value is then still stored, just not applied to any sound.
    presentation::GameSound* sound = presentation::GameSound::Instance();
    switch (volume) {
        case Volume::Master:
            // Stored first in each case: the update call takes no value, so the new one must
            // already be in the settings.
            settings.SetMasterVolume(value);
            if (sound)
                sound->UpdateMasterVolume();
            break;
        case Volume::Music:
            settings.SetMusicVolume(value);
            if (sound)
                sound->UpdateMusicVolume();
            break;
        case Volume::Effects:
            settings.SetEffectsVolume(value);
            if (sound)
                sound->UpdateEffectsVolume();
            break;
    }
}

void PlayEffectsVolumeTest() {
    if (presentation::GameSound* sound = presentation::GameSound::Instance())
        sound->PlayEffectsVolumeTest();
}

}  // namespace marchbrute::menus
