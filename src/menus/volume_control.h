#pragma once

namespace marchbrute {
class Game;
}

namespace marchbrute::menus {

enum class Volume { Master, Music, Effects };

// The one way the menus change a volume: the value (0 to 1) is stored in the preferences and
// the sound director applies it to the mix at once.
void ChangeVolume(Game& game, Volume volume, float value);
// The effects volume's test cue, so the player hears the level chosen.
void PlayEffectsVolumeTest();

}  // namespace marchbrute::menus
