/*
 * Follows a run's events and turns them into music, global parameters and volumes. Binding a game
 * also drops the current hero, so the hero has to be bound after the game. Event handles come from
 * one cache that survives `Unbind`, which is how music carries on between scenes. Calls that reach
 * the audio system directly first check that it is initialized, so without audio they do nothing.
 */
#include "presentation/game_sound.h"

#include <algorithm>
#include <cmath>

#include "core/dungeon.h"
#include "core/player.h"
#include "game/game.h"
#include "game/settings.h"
#include "goodies/log.h"

namespace marchbrute::presentation {

namespace {

// Points to the registered director without owning it.
GameSound* registered = nullptr;

// A stored volume as a level: 0 to 1; a value that is not a number at all (a damaged
// preference file) plays at the default level.
float Level(float volume, std::string_view setting) {
    // The check also catches infinity, which therefore plays at the default and not at full level.
    // It has to come before the clamp, because a NaN compares false with both bounds and would
    // pass through. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
    if (!std::isfinite(volume)) {
        goodies::Log::Warning("[GameSound.Update{}] The stored volume is not a number; using {}",
                              setting, Settings::DefaultVolume);
        return Settings::DefaultVolume;
    }
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

GameSound::GameSound(engine::AudioSystem& audio) : audio_(audio) {
    if (registered == nullptr)
        registered = this;
    else
        goodies::Log::Warning(
            "[GameSound] A sound director is already registered; this one "
            "does not replace it");
}

GameSound::~GameSound() {
    // A director that was left out must not unregister the one in place when it is destroyed.
    if (registered == this)
        registered = nullptr;
}

GameSound* GameSound::Instance() {
    return registered;
}

// --- Binding ---------------------------------------------------------------------------------

void GameSound::Bind(Game& game) {
    // Set before the volumes are applied at the end, which need the game for its settings.
    game_ = &game;
    gameSubscriptions_.Clear();
    playerSubscriptions_.Clear();
    player_ = nullptr;
    gameSubscriptions_ += game.StartingGame.Subscribe([this] { OnStartingGame(); });
    gameSubscriptions_ += game.StartingFloor.Subscribe(
        [this](const core::Dungeon&, int floorIndex, bool) { OnStartingFloor(floorIndex); });
    gameSubscriptions_ += game.StartingShopping.Subscribe([this] { OnStartingShopping(); });
    gameSubscriptions_ += game.LostGame.Subscribe([this] { theme_.Stop(); });
    // The theme is rewound, not fetched and started again, so the same instance goes on from its
    // beginning.
    gameSubscriptions_ += game.RestartingDungeon.Subscribe([this] {
        SetGameState(State::Fight);
        theme_.SetTimelinePosition(0);
    });
    gameSubscriptions_ += game.RestartingGame.Subscribe([this] { theme_.Stop(); });
    // Stops everything on the master bus, not just the theme, and lets the sounds fade out.
    gameSubscriptions_ += game.RestartedGame.Subscribe([this] {
        if (IsAvailable())
            audio_.GetBus(masterBus).StopAllEvents(engine::AudioStopMode::AllowFadeOut);
    });
    UpdateVolumes();
}

void GameSound::Bind(core::Player& player) {
    // Dropping the old handlers first keeps one per event, however often the hero is bound.
    playerSubscriptions_.Clear();
    player_ = &player;
    // One handler serves all three events because it reads the lives afresh instead of counting
    // the change.
    auto onLife = [this] {
        if (player_ != nullptr)
            SetLife(player_->Lives);
    };
    playerSubscriptions_ += player.GainedLife.Subscribe(onLife);
    playerSubscriptions_ += player.GainedMaxLife.Subscribe(onLife);
    playerSubscriptions_ += player.LostLife.Subscribe(onLife);
    // Not done through `SetLife`, which leaves out the last argument that makes the value apply at
    // once.
    if (IsAvailable())
        audio_.SetParameter(lifeParameter, static_cast<float>(player.Lives), true);
}

void GameSound::Unbind() {
    // The theme and the cached instances are left alone. With `game_` null the volume updates
    // return early.
    gameSubscriptions_.Clear();
    playerSubscriptions_.Clear();
    player_ = nullptr;
    game_ = nullptr;
}

// --- Events and parameters -------------------------------------------------------------------

engine::AudioEventInstance GameSound::GetEvent(std::string_view idText) {
    if (!IsAvailable() || idText.empty())
        return {};
    const auto id = engine::AudioId::Parse(idText);
    if (!id) {
        goodies::Log::Warning("[GameSound.GetEvent] Not an audio id: {}", idText);
        return {};
    }
    auto found = cachedEvents_.find(*id);
    // A handle from an audio system that has since shut down is dead: make it anew.
    if (found != cachedEvents_.end() && found->second.IsValid())
        return found->second;
    engine::AudioEventInstance instance = audio_.CreateInstance(*id);
    // Only valid instances are kept, so an id that failed is tried again on the next request.
    if (instance.IsValid())
        cachedEvents_[*id] = instance;
    return instance;
}

void GameSound::SetGameState(State state) {
    // The enum's numbers are sent as they are, so renumbering `State` would change which music
    // plays.
    if (IsAvailable())
        audio_.SetParameter(gameStateParameter, static_cast<float>(state));
}

void GameSound::SetLife(int lives) {
    if (IsAvailable())
        audio_.SetParameter(lifeParameter, static_cast<float>(lives));
}

void GameSound::StartMenuMusic(std::string_view musicId) {
    // Set before the music starts, so it begins in the menu state and not in that of the last run.
    SetGameState(State::Menu);
    engine::AudioEventInstance music = GetEvent(musicId);
    // The menus are come back to after every run: their music is never let go, so it is there
    // at once each time. A dungeon's theme is rendered anew under the run's opening if need be.
    if (music.IsValid())
        audio_.KeepRendered(music.EventId());
    music.Start();
}

void GameSound::OnStartingGame() {
    const core::Dungeon* dungeon = game_ != nullptr ? game_->GetDungeon() : nullptr;
    // Without a dungeon the handle is replaced by an empty one, so `Theme` does not go on
    // returning the last run's music.
    theme_ = dungeon != nullptr ? GetEvent(dungeon->sfxTheme) : engine::AudioEventInstance{};
    theme_.Start();
}

void GameSound::OnStartingFloor(int floorIndex) {
    if (game_ == nullptr)
        return;
    const int floorCount = game_->FloorCount();
    // With 5 floors, indices 0 to 3 are fights, 4 is the boss and anything beyond is the gauntlet.
    // A tutorial stays in the fight state even on its last floor.
    if (floorIndex < floorCount - 1 || game_->IsTutorialDungeon())
        SetGameState(State::Fight);
    else if (floorIndex == floorCount - 1)
        SetGameState(State::Boss);
    else
        SetGameState(State::Gauntlet);
}

void GameSound::OnStartingShopping() {
    // The same event covers a real shop and the end of a won run; `IsShop` tells them apart.
    if (game_ != nullptr)
        SetGameState(game_->IsShop() ? State::Shop : State::Victory);
}

// --- Volumes ---------------------------------------------------------------------------------

void GameSound::UpdateMasterVolume() {
    // The level comes from the bound game's settings, so both a game and a running audio system
    // are needed.
    if (game_ != nullptr && IsAvailable())
        audio_.GetBus(masterBus).SetVolume(
            Level(game_->GetSettings().MasterVolume(), "MasterVolume"));
}

void GameSound::UpdateMusicVolume() {
    if (game_ != nullptr && IsAvailable())
        audio_.GetVca(musicVca).SetVolume(Level(game_->GetSettings().MusicVolume(), "MusicVolume"));
}

void GameSound::UpdateEffectsVolume() {
    if (game_ != nullptr && IsAvailable())
        audio_.GetVca(sfxVca).SetVolume(
            Level(game_->GetSettings().EffectsVolume(), "EffectsVolume"));
}

void GameSound::UpdateVolumes() {
    UpdateMasterVolume();
    UpdateMusicVolume();
    UpdateEffectsVolume();
}

void GameSound::PlayEffectsVolumeTest() {
    // Needs no bound game, unlike the volume updates.
    if (IsAvailable())
        audio_.PlayOneShot(sfxVolumeTest);
}

}  // namespace marchbrute::presentation
