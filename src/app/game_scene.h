#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_presentation_hooks.h"
#include "engine/display_adapter.h"
#include "engine/environment_system_language.h"
#include "game/data/game_content.h"
#include "game/language_loader.h"
#include "goodies/event.h"
#include "presentation/game_sound.h"

namespace marchbrute::engine {
class Application;
class InputActionAsset;
class SpriteLibrary;
class Tweens;
namespace ui {
class Canvas;
class Node;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {
class TransitionView;
class Views;
}  // namespace marchbrute::presentation

namespace marchbrute {

class FileSystem;
class InputActionsFactory;
class InputMethodSource;
class PreferenceStore;
class SceneHost;

// What the scene hands the screens it builds around the game screen (the menus).
struct SceneParts {
    Game& game;
    presentation::Views& views;
    // The layer over the game screen where the screens live.
    engine::ui::Node& layer;
    engine::SpriteLibrary& sprites;
    engine::InputActionAsset* actions;
    // The display the display settings change.
    engine::DisplayAdapter& display;
};

// Screens built with every game, over the game screen. The scene destroys them with their game.
class SceneScreens {
  public:
    virtual ~SceneScreens() = default;
    // Once the game's load steps and `Game.AfterLoad` have run.
    virtual void AfterLoad() {}
};

// The game's one scene: what the app keeps for its whole life (the authored content, the
// preference store, the data folder, the language loader, the scene host and its restarter, the
// canvas and the curtain that fades between scenes, the audio system and the sound director)
// and what it builds anew with every game (the input actions, the views of the game screen and
// the screens around it, with the screen's tweens).
//
// A scene load builds the language, then the game, then the views and screens; a reload (a
// restart) happens between frames: the old game goes with every sequence it runs, then its
// views and screens with the screen's own tween manager, and the new ones are built. The scene
// drives the host from the frame loop: the game's sequences are resumed once per frame on the frame
// clock.
//
// Invariant: while a game lives, `CurrentViews()` is its views hub; the canvas shows its
// screen under the curtain.
class GameScene {
  public:
    using ScreenFactory = std::function<std::unique_ptr<SceneScreens>(SceneParts& parts)>;

    explicit GameScene(engine::Application& app);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // False when the authored content could not be loaded (the reason is logged); the scene
    // then shows nothing and should not be started.
    bool IsReady() const { return ready_; }
    const std::string& LoadError() const { return loadError_; }

    // The hook for the screens around the game: each factory runs at every scene load, in the
    // order added. Add them before `Start`.
    void AddScreens(ScreenFactory factory);
    // Builds and loads the first game and plugs the scene into the application.
    void Start();

    presentation::Views* CurrentViews() const { return views_.get(); }
    // The tweens of the live game's screen, views and menus; they go with the screen.
    engine::Tweens* ScreenTweens() const { return screenTweens_.get(); }
    // The action asset of the live game's input actions; null before its load or without them.
    engine::InputActionAsset* Actions() const;
    presentation::TransitionView* Curtain() const { return curtain_; }
    SceneHost& Host() { return *host_; }
    // The sound director, kept for the app's whole life and bound to every game.
    presentation::GameSound& Sound() { return sound_; }
    engine::AudioSystem& Audio() { return audio_; }
    // Whether the sounds are rendered in the background once the first frame is on screen (on
    // by default). Off, a cue is rendered when it first plays and music waits: for a scene
    // nobody hears, on a muted device, which would otherwise spend a good part of its CPU on it.
    void SetBackgroundSoundRender(bool on) { backgroundSoundRender_ = on; }
    Game* CurrentGame() const;

  private:
    std::unique_ptr<Game> BuildGame(SceneHost& host);
    void BuildScreen(Game& game);
    void DestroyScreen();
    void AfterLoad();
    void OnUpdating(double deltaTime);

    engine::Application& app_;
    bool ready_ = false;
    std::string loadError_;
    std::optional<GameContent> content_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<FileSystem> files_;
    std::unique_ptr<StoredLanguagePreference> languagePreference_;
    // Reads the phrase tables once; loads the chosen language once per scene load.
    std::optional<LanguageLoader> languages_;
    engine::EnvironmentSystemLanguage systemLanguage_;
    engine::DisplayAdapter display_;
    // Before the sound director, which plays through it.
    engine::AudioSystem audio_;
    presentation::GameSound sound_;
    AppPresentationHooks hooks_;
    std::unique_ptr<InputActionsFactory> inputFactory_;
    std::unique_ptr<InputMethodSource> inputMethod_;
    std::unique_ptr<SceneHost> host_;
    std::unique_ptr<engine::ui::Canvas> canvas_;
    presentation::TransitionView* curtain_ = nullptr;
    std::vector<ScreenFactory> screenFactories_;

    // Built with every game. The screen's tweens outlive its nodes, which kill theirs as they go.
    std::unique_ptr<engine::Tweens> screenTweens_;
    engine::ui::Node* screen_ = nullptr;
    std::unique_ptr<presentation::Views> views_;
    std::vector<std::unique_ptr<SceneScreens>> screens_;

    int loadsSeen_ = 0;
    bool frameBegun_ = false;
    bool backgroundSoundRender_ = true;
    goodies::Subscriptions subscriptions_;
    // The loaded game's animation-speed setting, followed by the tweens and particles.
    goodies::Subscription animationSpeedChanged_;
};

}  // namespace marchbrute
