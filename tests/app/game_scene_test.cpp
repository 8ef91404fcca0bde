// The real game scene across a restart: the reload must leave nothing of the old screen behind,
// neither a tween that would write into its destroyed views nor a text token set for its texts.
#include "app/game_scene.h"

#include <gtest/gtest.h>

#include "engine/tween.h"
#include "engine/ui/canvas.h"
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

}  // namespace
}  // namespace marchbrute
