#pragma once

namespace marchbrute {
class Game;
}

namespace marchbrute::menus {

enum class Volume { Master, Music, Effects };

// The one way the menus change a volume: the value (0 to 1) is stored in the preferences and
// the mix follows at once.
void ChangeVolume(Game& game, Volume volume, float value);
// Sets the mix to the stored volumes (when a scene loads).
void ApplyStoredVolumes(Game& game);

}  // namespace marchbrute::menus
