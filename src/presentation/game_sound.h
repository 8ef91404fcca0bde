#pragma once

#include <string_view>
#include <unordered_map>

#include "engine/audio/audio_id.h"
#include "engine/audio/audio_system.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
namespace core {
class Player;
}
}  // namespace marchbrute

namespace marchbrute::presentation {

// The sound director: what lasts longer than a cue. It keeps the music (the menu music and
// each dungeon's theme, one long-lived instance each), drives the two global parameters the
// music follows ("GameState" and "Player Life") and applies the three volumes of the
// settings to the master bus and the music and effects controls.
//
// The app makes one and keeps it for its whole life, like the window and the audio device, so
// its instances (and the playing music) outlive scene reloads. Every scene load binds it to
// the new game; every run binds it to the new hero. While no game is bound (between a reload
// and the next load), the volume operations do nothing.
//
// Everything here is for the frame thread.
class GameSound {
  public:
    // The values of the "GameState" parameter.
    enum class State { Menu = 0, Fight = 1, Boss = 2, Shop = 3, Gauntlet = 4, Victory = 5 };

    static constexpr std::string_view masterBus = "{6daddb4d-6e79-4ffa-a093-70730ecd842e}";
    static constexpr std::string_view musicVca = "{fc2650ef-0496-4f3e-b250-63cc2135c38a}";
    static constexpr std::string_view sfxVca = "{8e717d12-36de-437d-87ed-d1cf9c490e3f}";
    // Played when the player moves the effects volume, so they hear the level they chose.
    static constexpr std::string_view sfxVolumeTest = "{b4afce7d-6720-4fb6-9cf5-055a291b8494}";
    static constexpr std::string_view gameStateParameter = "GameState";
    static constexpr std::string_view lifeParameter = "Player Life";

    explicit GameSound(engine::AudioSystem& audio);
    ~GameSound();
    GameSound(const GameSound&) = delete;
    GameSound& operator=(const GameSound&) = delete;

    // The first director made registers itself here and stays until it is destroyed; one
    // made while another is registered is left out (its owner should drop it).
    static GameSound* Instance();

    // A new game scene: follows the game's run events and applies the three volumes.
    void Bind(Game& game);
    // A new run's hero: "Player Life" follows its lives (set at once to the current lives,
    // so a new run does not begin with the last run's heartbeat). Binding the same hero again
    // keeps one handler per event.
    void Bind(core::Player& player);
    // The bound game is going away (a scene reload); the music plays on.
    void Unbind();
    engine::AudioSystem& Audio() const { return audio_; }

    // The cached instance of an event, created on first request and kept for good. An invalid
    // handle (which does nothing) for blank text or an unknown id.
    engine::AudioEventInstance GetEvent(std::string_view idText);

    void SetGameState(State state);
    void SetLife(int lives);

    // The main menu's music: "GameState" becomes Menu and the music's cached instance starts.
    void StartMenuMusic(std::string_view musicId);
    // The theme of the current run (invalid before a run or when its dungeon has none).
    engine::AudioEventInstance Theme() const { return theme_; }

    // Apply the settings' MasterVolume, MusicVolume and EffectsVolume. The settings screen
    // calls these whenever a slider moves; they do nothing while no game is bound.
    void UpdateMasterVolume();
    void UpdateMusicVolume();
    void UpdateEffectsVolume();
    void UpdateVolumes();
    // The effects-volume test cue.
    void PlayEffectsVolumeTest();

  private:
    void OnStartingGame();
    void OnStartingFloor(int floorIndex);
    void OnStartingShopping();
    bool IsAvailable() const { return audio_.IsInitialized(); }

    engine::AudioSystem& audio_;
    Game* game_ = nullptr;
    engine::AudioEventInstance theme_;
    std::unordered_map<engine::AudioId, engine::AudioEventInstance> cachedEvents_;
    goodies::Subscriptions gameSubscriptions_;
    goodies::Subscriptions playerSubscriptions_;
    const core::Player* player_ = nullptr;
};

}  // namespace marchbrute::presentation
