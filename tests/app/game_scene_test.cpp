// The real game scene across a restart: the reload must leave nothing of the old screen behind,
// neither a tween that would write into its destroyed views nor a text token set for its texts.
#include "app/game_scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/redraw_schedule.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "game/game.h"
#include "game/scene_host.h"
#include "goodies/localization.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "presentation/scene_fixture.h"
#include "presentation/views.h"

namespace marchbrute {
namespace {

class GameSceneTest : public scene_testing::SceneTest {};

TEST_F(GameSceneTest, ARestartLeavesNoTweenOrTokenOfTheOldScreenBehind) {
    ASSERT_TRUE(RunUntil([&] { return screens->menus.GetMainMenu().IsActive(); }));
    engine::Tweens* oldTweens = scene->ScreenTweens();
    ASSERT_NE(oldTweens, nullptr);
    engine::ui::Node& oldScreen = Views().Screen();
    EXPECT_EQ(&oldScreen.GetTweens(), oldTweens) << "the screen animates with the scene's tweens";

    // An endless animation on the old screen, as the menus' ambient ones are, and a token a
    // text of the old screen was built with.
    bool killedBeforeTheViews = false;
    presentation::Views* oldViews = &Views();
    oldScreen.GetTweens()
        .DelayedCall(
            1e6f, [] {}, &oldScreen)
        .SetLoops(-1)
        .OnKill([&] { killedBeforeTheViews = scene->CurrentViews() == oldViews; });
    goodies::Localization::Instance().SetToken("GOLD", 12);

    const int loads = scene->Host().LoadCount();
    TheGame().FadeAndRestartToMenu(0);
    ASSERT_TRUE(RunUntil([&] {
        return scene->Host().LoadCount() > loads && screens->menus.GetMainMenu().IsActive() &&
               Canvas().GetTweens().ActiveCount() == 0;
    })) << "the new main menu never settled";

    EXPECT_TRUE(killedBeforeTheViews) << "the old screen's tweens stop while its views stand";
    EXPECT_TRUE(goodies::Localization::Instance().Token("GOLD").empty())
        << "a token of the old screen reached the new one";
    ASSERT_NE(scene->ScreenTweens(), nullptr);
    EXPECT_EQ(&Views().Screen().GetTweens(), scene->ScreenTweens());
    EXPECT_EQ(Canvas().GetTweens().ActiveCount(), 0u)
        << "nothing of a screen animates on the canvas's own tweens once the curtain is up";
}

TEST_F(GameSceneTest, TheScreensEndlessLoopsAreDrawnAtTheAmbientPace) {
    // The drawings counted are rasterised ones.
    app->SetRasteriseEvery(1);
    ASSERT_TRUE(RunUntil([&] {
        return screens->menus.GetMainMenu().IsActive() && Canvas().GetTweens().EndingCount() == 0 &&
               scene->ScreenTweens()->EndingCount() == 0;
    })) << "the main menu never settled";
    // A mark on the game screen that breathes for ever, as the board's gold squares do.
    engine::ui::Node& screen = Views().Screen();
    auto* mark = screen.AddChild<engine::ui::Image>("Breathing");
    mark->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
    mark->SetColor(engine::Color(1, 0.8f, 0.2f, 0.5f));
    screen.GetTweens()
        .Scale(mark, engine::ui::NodeTweens::Scale(mark), 1.2f, 0.6f)
        .SetLoops(-1, engine::LoopType::Yoyo);
    // Long enough for what the menu's arrival still plays out to end.
    Frames(30);

    // Each frame stands for the fixture's step of time, however fast it ran.
    const std::uint64_t drawn = app->FramesDrawn();
    Frames(40);
    const double seconds = 40 * app->FrameStep();
    const double ambient = app->Redraws().AmbientRate();
    EXPECT_LE(static_cast<double>(app->FramesDrawn() - drawn), ambient * seconds + 2)
        << "40 frames in " << seconds << " s";
    EXPECT_GT(app->FramesDrawn(), drawn) << "the loop is still drawn";
}

}  // namespace
}  // namespace marchbrute
