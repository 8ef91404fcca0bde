/*
 * Forwards the game's presentation requests to whatever the scene holds at that moment. The views
 * and tweens are replaced with each game, so they are fetched on every call and never kept. A
 * request whose view, curtain or tweens are missing does nothing.
 */
#include "app/app_presentation_hooks.h"

#include "app/game_scene.h"
#include "engine/application.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "goodies/localization.h"
#include "presentation/board_view.h"
#include "presentation/colors.h"
#include "presentation/player_view.h"
#include "presentation/transition_view.h"
#include "presentation/views.h"

namespace marchbrute {

void AppPresentationHooks::BindSound(Game& game) {
    scene_.Sound().Bind(game);
}

void AppPresentationHooks::BindSound(core::Player& player) {
    scene_.Sound().Bind(player);
}

void AppPresentationHooks::BindViews(Game& game) {
    if (presentation::Views* views = scene_.CurrentViews()) {
        // The views are built without input actions, so these must be set before binding makes use
        // of them.
        views->SetActions(scene_.Actions());
        views->Bind(game);
    }
}

// Without a curtain the sequence ends at once; otherwise the fade stays in the coroutine's frame
// until it completes.
goodies::Sequence AppPresentationHooks::ShowBlank(float delay) {
    presentation::TransitionView* curtain = scene_.Curtain();
    if (curtain == nullptr)
        co_return;
    engine::Tween fade = curtain->ShowBlank(delay);
    co_await fade.WaitForCompletion();
}

void AppPresentationHooks::StopAllTweens() {
    if (engine::Tweens* tweens = scene_.ScreenTweens())
        tweens->KillAll();
}

void AppPresentationHooks::TintPlayerMaterial(PlayerTint tint) {
    presentation::Views* views = scene_.CurrentViews();
    if (views == nullptr || views->boardView == nullptr || views->boardView->HeroView() == nullptr)
        return;
    engine::ui::Image* image = views->boardView->HeroView()->Image();
    const engine::Color color =
        tint == PlayerTint::Gold ? presentation::Colors::Gold : presentation::Colors::White;
    image->GetTweens().Tint(image, engine::ui::NodeTweens::Tint(image), color, 0.2f);
}

void AppPresentationHooks::RefreshAllTexts() {
    goodies::Localization::Instance().RefreshTranslations();
}

void AppPresentationHooks::QuitApplication() {
    app_.Quit();
}

}  // namespace marchbrute
