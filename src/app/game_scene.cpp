#include "app/game_scene.h"

#include <filesystem>

#include "engine/application.h"
#include "engine/audio/audio_system.h"
#include "engine/file_system.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"
#include "engine/preference_store.h"
#include "engine/resources.h"
#include "engine/text/font_library.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/node.h"
#include "engine/ui/particle_node.h"
#include "game/data/asset_load_error.h"
#include "game/game.h"
#include "game/scene_host.h"
#include "goodies/localization.h"
#include "goodies/log.h"
#include "input/input_method_swapper.h"
#include "input/marchbrute_input_actions.h"
#include "input/marchbrute_input_actions_factory.h"
#include "platform/file_system.h"
#include "platform/preference_store.h"
#include "presentation/colors.h"
#include "presentation/transition_view.h"
#include "presentation/views.h"

namespace marchbrute {

namespace {

LanguageLoader MakeLanguageLoader(const std::filesystem::path& assets,
                                  LanguagePreference& preference) {
    return LanguageLoader::FromFolder(goodies::Localization::Instance(), preference,
                                      LanguageLoader::TextFolder(assets));
}

}  // namespace

GameScene::GameScene(engine::Application& app)
    : app_(app), display_(app), sound_(audio_), hooks_(app, *this) {
    const std::filesystem::path assets = app.AssetsPath();
    preferences_ = engine::OpenPreferenceStore();
    files_ = engine::OpenDataFolder();
    languagePreference_ = std::make_unique<StoredLanguagePreference>(*preferences_);

    // The content is checked against the English phrases, so the base table goes in first; the
    // chosen language comes with the first scene load.
    languages_.emplace(MakeLanguageLoader(assets, *languagePreference_));
    languages_->InstallEnglish();
    try {
        const auto& localization = goodies::Localization::Instance();
        content_.emplace(LoadGameContent(assets / "data", [&localization](std::string_view key) {
            return localization.HasPhrase(key);
        }));
        ready_ = true;
    } catch (const AssetLoadError& error) {
        loadError_ = error.what();
        goodies::Log::Error("[GameScene] The game data can't be loaded.\n{}", loadError_);
        return;
    }

    // The sounds are rendered in the background once the first frame is on screen.
    audio_.HoldBackgroundRender();
    if (!audio_.Initialize((assets / "audio" / "project.json").string()))
        goodies::Log::Warning("[GameScene] The audio project can't be used; the game is silent");

    try {
        inputFactory_ = std::make_unique<input::MarchbruteInputActionsFactory>(app.Input(), assets);
    } catch (const std::exception& error) {
        goodies::Log::Error("[GameScene] The input actions can't be loaded: {}", error.what());
    }

    canvas_ = std::make_unique<engine::ui::Canvas>(&app.GetResources());
    canvas_->SetBackgroundColor(engine::Color::FromRgba8(18, 13, 18));
    // The curtain outlives every scene load: a restart fades it in, the next scene fades it out.
    curtain_ = canvas_->Root().AddChild<presentation::TransitionView>(app.GetResources().Sprites(),
                                                                      "OverlayTransitionView");
    host_ = std::make_unique<SceneHost>([this](SceneHost& host) { return BuildGame(host); });
    inputMethod_ = std::make_unique<input::InputMethodSwapper>(
        app.Input(), &host_->Restarter(), [this]() -> goodies::Scheduler* {
            return host_ != nullptr && host_->HasGame() ? &host_->Scheduler() : nullptr;
        });
}

GameScene::~GameScene() {
    if (app_.GetCanvas() == canvas_.get())
        app_.SetCanvas(nullptr);
    subscriptions_.Clear();
    if (host_ != nullptr && host_->HasGame())
        host_->CurrentGame().InvokeQuitting();
    // The game first, with every sequence it runs; then what showed it.
    sound_.Unbind();
    host_.reset();
    DestroyScreen();
    inputMethod_.reset();
    canvas_.reset();
    audio_.Shutdown();
    audio_.ReleaseBackgroundRender();
}

engine::InputActionAsset* GameScene::Actions() const {
    Game* game = CurrentGame();
    auto* actions =
        game != nullptr ? input::MarchbruteInputActions::From(game->GetInputActions()) : nullptr;
    return actions != nullptr ? actions->Asset() : nullptr;
}

Game* GameScene::CurrentGame() const {
    return host_ != nullptr && host_->HasGame() ? &host_->CurrentGame() : nullptr;
}

void GameScene::AddScreens(ScreenFactory factory) {
    screenFactories_.push_back(std::move(factory));
}

void GameScene::Start() {
    if (!ready_)
        return;
    app_.SetCanvas(canvas_.get());
    subscriptions_ += app_.Updating.Subscribe([this](double delta) { OnUpdating(delta); });
    subscriptions_ += app_.Quitting.Subscribe([this] {
        if (Game* game = CurrentGame())
            game->InvokeQuitting();
    });
    host_->Load();
    AfterLoad();
}

// --- Scene loads -----------------------------------------------------------------------------

std::unique_ptr<Game> GameScene::BuildGame(SceneHost& host) {
    DestroyScreen();

    // The language is a load step of its own; the fonts follow it for CJK glyph forms.
    languages_->Load(systemLanguage_);
    app_.GetResources().Fonts().SetLanguage(goodies::Localization::Instance().CurrentLanguage());

    GameServices services{.clock = app_.Clock(),
                          .files = *files_,
                          .preferences = *preferences_,
                          .restarter = host.Restarter(),
                          .presentation = hooks_,
                          .display = &display_,
                          .scene = &host,
                          .input = inputFactory_.get(),
                          .inputMethod = inputMethod_.get(),
                          .languages = &languages_->Languages()};
    auto game = std::make_unique<Game>(content_->data, services);

    screenTweens_ = std::make_unique<engine::Tweens>();
    screen_ = canvas_->Root().AddChild<engine::ui::Node>("Scene");
    screen_->SetTweens(screenTweens_.get());
    screen_->Stretch();
    // Under the curtain.
    screen_->SetAsFirstSibling();
    // The game's input actions exist once it has loaded; the views take them when bound.
    views_ =
        std::make_unique<presentation::Views>(*screen_, app_.GetResources().Sprites(), nullptr);
    return game;
}

void GameScene::AfterLoad() {
    loadsSeen_ = host_->LoadCount();
    Game& game = host_->CurrentGame();
    // The views animate at the speed the rules wait at.
    const auto applySpeed = [this](AnimationSpeed speed) {
        const double scale = AnimationSpeedScale(speed);
        screenTweens_->SetTimeScale(static_cast<float>(scale));
        canvas_->GetTweens().SetTimeScale(static_cast<float>(scale));
        engine::ui::ParticleNode::SetTimeScale(scale);
    };
    applySpeed(game.GetSettings().GetAnimationSpeed());
    animationSpeedChanged_ = game.GetSettings().AnimationSpeedChanged.Subscribe(applySpeed);
    auto* layer = screen_->AddChild<engine::ui::Node>("Screens");
    layer->Stretch();
    SceneParts parts{game, *views_, *layer, app_.GetResources().Sprites(), Actions(), display_};
    for (const ScreenFactory& factory : screenFactories_)
        if (auto screens = factory(parts))
            screens_.push_back(std::move(screens));
    for (const auto& screens : screens_)
        screens->AfterLoad();
    // Whatever covered the reload lifts now.
    if (curtain_->GroupAlpha() > 0)
        curtain_->Hide();
}

void GameScene::DestroyScreen() {
    // The game goes right after its screen; the music plays on through the reload.
    sound_.Unbind();
    animationSpeedChanged_.Reset();
    // Tweens point into the views; they stop first, and their manager goes after the nodes.
    if (screenTweens_ != nullptr)
        screenTweens_->KillAll();
    screens_.clear();
    views_.reset();
    if (screen_ != nullptr) {
        screen_->SetParent(nullptr).reset();
        screen_ = nullptr;
    }
    screenTweens_.reset();
    // Tokens are set just before the texts that use them; none may outlive the screen it served.
    goodies::Localization::Instance().ClearTokens();
}

void GameScene::OnUpdating(double deltaTime) {
    // The screen's tweens move where the canvas's do, before anything this frame starts more.
    // As there, only the tweens that end keep the loop drawing every frame: the board's endless
    // loops (auras, pulsing marks) are drawn at the ambient pace.
    if (screenTweens_ != nullptr) {
        screenTweens_->Update(deltaTime);
        if (screenTweens_->EndingCount() > 0)
            app_.KeepAwake();
    }
    // The previous frame's end pass comes first: it is drawn by now. A reload happens there,
    // and the screen of the game being replaced goes before the game does.
    if (frameBegun_) {
        if (host_->IsReloadRequested())
            DestroyScreen();
        host_->EndOfFrame();
        if (host_->LoadCount() != loadsSeen_)
            AfterLoad();
    }
    frameBegun_ = true;
    host_->Update();
    if (views_ != nullptr)
        views_->Update(static_cast<float>(deltaTime));
    if (backgroundSoundRender_ && app_.FramesDrawn() > 0)
        audio_.ReleaseBackgroundRender();
    audio_.Update(deltaTime);
}

}  // namespace marchbrute
