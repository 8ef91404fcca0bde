// The run menus: the continue control, the hero and chain choice, the dungeon cycle and the
// game-over verdict, on a headless game.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/player.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "menus/character_select.h"
#include "menus/dungeon_select.h"
#include "menus/game_over_screen.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "presentation/bouncy_button.h"
#include "presentation/colors.h"
#include "presentation/effects/chain_fx.h"
#include "support/headless_game.h"

namespace marchbrute::menus {
namespace {

// The few English phrases the checks read.
class Phrases final : public goodies::PhraseSource {
  public:
    // Both language names are ignored, so this table answers whichever language the game asks for.
    void Register(goodies::Localization& localization, const std::string& /*primary*/,
                  const std::string& /*fallback*/) override {
        for (const auto& [key, text] : table) {
            auto& phrase = localization.GetOrCreatePhrase(key);
            phrase.text = text;
            phrase.isPrimary = true;
        }
    }
    // The checks compare rendered text, so the {[...]} tokens must survive here exactly as the
    // screens fill them: with FLOOR 2 and FLOORS 3 the floor message reads "Floor 2 of 3".
    std::map<std::string, std::string> table{
        {"Menu/ChainHint", "Conquer every dungeon"},
        {"Chain/0Description", "As built"},
        {"Main/GameOver", "Defeated"},
        {"Main/GameOverGauntlet", "Fallen in the Gauntlet"},
        {"Main/FloorMessage", "Floor {[FLOOR]} of {[FLOORS]}"},
        {"Main/FloorGauntletMessage", "Gauntlet {[FLOOR]}"},
        {"Main/TotalTurns", "Turns: {[TOTAL_TURNS]}"},
        {"Main/TotalKills", "Enemies defeated: {[TOTAL_KILLS]}"},
        {"Main/TotalDamage",
         "Hits taken: {[TOTAL_DAMAGE_TAKEN]}, blocked by shields: "
         "{[TOTAL_DAMAGE_SHIELDED]}"},
        {"Menu/ContinueInfo", "{[CHARACTER]} - {[DUNGEON]} - Floor {[FLOOR]}"},
        {"Dungeon/Caves", "The Caves"},
    };
};

class RunMenusTest : public ::testing::Test {
  protected:
    // Localization is one instance for the whole process, so sources left by another test are
    // dropped first. The refresh comes last because it is what brings the new source's phrases
    // into use.
    RunMenusTest() : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        canvas.SetPixelSize(1920, 1080);
        auto& text = goodies::Localization::Instance();
        text.ClearSources();
        text.AddSource(std::make_unique<Phrases>());
        text.RefreshTranslations();
    }
    // The tweens are killed here, while the nodes they animate still exist. The members go
    // afterwards in reverse order of declaration: the menus first, then the world, the canvas and
    // the resources.
    ~RunMenusTest() override {
        canvas.GetTweens().KillAll();
        goodies::Localization::Instance().ClearSources();
    }
    // The menus of the current game, after its load.
    RunMenus& Menus() {
        // The menus are tied to the game that is current now, so a test that restarts the scene
        // has to call this after the new load. A second call destroys the earlier menus, and
        // references taken from them are dead. The null last argument means no input actions are
        // attached, so the tests call the screens directly.
        menus = std::make_unique<RunMenus>(world.CurrentGame(), canvas.Root(), resources.Sprites(),
                                           nullptr);
        menus->AfterLoad();
        return *menus;
    }
    // Asked of the world on each call instead of being kept, because a scene load can change which
    // game is the current one.
    Game& TheGame() { return world.CurrentGame(); }

    // The order of these members matters: the canvas is given a pointer to the resources, and the
    // menus use both the canvas and the world's game, so they are declared last and destroyed
    // first.
    engine::Resources resources;
    engine::ui::Canvas canvas;
    fakes::HeadlessGame world;
    std::unique_ptr<RunMenus> menus;
};

TEST_F(RunMenusTest, WithoutASavedRunNewGameIsTheDefault) {
    world.Load();
    MainMenu& main = Menus().GetMainMenu();
    EXPECT_TRUE(main.IsShown());
    EXPECT_FALSE(main.IsContinueShown());
    EXPECT_EQ(canvas.Events().CurrentSelected(), nullptr);
    // Naming the default does not count as a step of navigation: the first Down afterwards lands
    // on New Game itself, not on the control below it.
    main.SetDefaultSelection();
    canvas.Events().Navigate(engine::ui::MoveDirection::Down);
    EXPECT_EQ(canvas.Events().CurrentSelected(), main.NewGameButton());
}

TEST_F(RunMenusTest, ASavedRunIsOfferedWithItsLine) {
    world.Load();
    world.StartNewRun("Dungeon/Caves");
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // Back to the menu: the new scene loads the run file the floor start saved.
    const int loads = world.host->LoadCount();
    TheGame().FadeAndRestartToMenu(0);
    ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
    // These are the first menus built in this test, and they are built after the reload, so they
    // see the game that has read the run file.
    MainMenu& main = Menus().GetMainMenu();
    EXPECT_TRUE(main.IsContinueShown());
    EXPECT_NE(main.ContinueButton(), nullptr);
    canvas.Events().Navigate(engine::ui::MoveDirection::Down);
    EXPECT_EQ(canvas.Events().CurrentSelected(), main.ContinueButton());
    DungeonSelect& dungeons = menus->GetDungeonSelect();
    dungeons.Show(true);
    EXPECT_TRUE(dungeons.IsExistingRunInfoShown()) << "a new run would replace the saved one";
}

TEST_F(RunMenusTest, ChainsStopAtTheHighestOpenOneAndNeverWrap) {
    world.Load();
    CharacterSelect& heroes = Menus().GetCharacterSelect();
    heroes.Show(true);
    ASSERT_EQ(TheGame().MaxChainAvailable(), 0) << "a fresh progress record opens chain 0 only";
    heroes.NextChain(false);
    EXPECT_EQ(TheGame().ChainLevel, 0) << "below 0 nothing happens";
    heroes.NextChain(true);
    EXPECT_EQ(TheGame().ChainLevel, 0) << "chain 1 is not open yet";
    // Both the hint and chain 0's own description are in the phrase table, so this also checks
    // which one is shown while chain 1 is closed.
    EXPECT_EQ(heroes.ChainInfo()->Text(), "Conquer every dungeon");
    // Written straight into the game, since stepping cannot get past chain 0 here. It puts the
    // level at the upper end, where a further step up must neither go to 11 nor wrap to 0.
    TheGame().ChainLevel = 10;
    heroes.NextChain(true);
    EXPECT_EQ(TheGame().ChainLevel, 10) << "above 10 nothing happens";
}

TEST_F(RunMenusTest, AHeroChosenWithAClosedChainLowersIt) {
    world.Load();
    CharacterSelect& heroes = Menus().GetCharacterSelect();
    // Only chain 0 is open, so 3 is a level the screen could not have reached by itself. Changing
    // the hero has to bring it back to 0.
    TheGame().ChainLevel = 3;
    heroes.NextCharacter(true);
    EXPECT_EQ(TheGame().PlayerTypeId, world.content.nomad.Id());
    EXPECT_EQ(TheGame().ChainLevel, 0);
    EXPECT_EQ(TheGame().GetSettings().SelectedCharacter(), world.content.nomad.Id());
    EXPECT_FALSE(heroes.IsStartShown()) << "the nomad is locked: no way on";
    // The test content has two heroes, so the second step forward is already the one that wraps.
    heroes.NextCharacter(true);
    EXPECT_EQ(TheGame().PlayerTypeId, world.content.hero.Id()) << "the cycle wraps around";
    EXPECT_TRUE(heroes.IsStartShown());
}

TEST_F(RunMenusTest, TheTutorialIsOfferedOnlyToTheDefaultHeroAtChainZero) {
    world.Load();
    DungeonSelect& dungeons = Menus().GetDungeonSelect();
    TheGame().DungeonId = world.content.tutorial.Id();
    dungeons.Show(true);
    EXPECT_EQ(dungeons.AvailableDungeons().size(), 2u);
    EXPECT_EQ(TheGame().DungeonId, world.content.tutorial.Id());
    dungeons.NextDungeon(true);
    EXPECT_EQ(TheGame().DungeonId, world.content.caves.Id());
    // This second step is a choice by the player and stores the tutorial as the preferred dungeon,
    // which the last check of this test relies on.
    dungeons.NextDungeon(true);
    EXPECT_EQ(TheGame().DungeonId, world.content.tutorial.Id()) << "wrapping round";

    // Set on the game directly, without the hero screen. The list is worked out again by the next
    // Show, which leaves the caves as its one entry.
    TheGame().PlayerTypeId = world.content.nomad.Id();
    dungeons.Show(true);
    ASSERT_EQ(dungeons.AvailableDungeons().size(), 1u);
    EXPECT_EQ(TheGame().DungeonId, world.content.caves.Id())
        << "the selection moves off the tutorial";
    EXPECT_EQ(TheGame().GetSettings().SelectedDungeon(), world.content.tutorial.Id())
        << "the correction is not a choice: the preference keeps what the player picked";
}

TEST_F(RunMenusTest, TheVerdictNamesTheFloorOrTheGauntletLevel) {
    world.Load();
    GameOverScreen& over = Menus().GetGameOverScreen();
    world.StartNewRun("Dungeon/Caves");
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    struct Case {
        int floorIndex;
        std::string title, floor;
        engine::Color color;
    };
    // FloorIndex counts from 0, so index 1 is "Floor 2 of 3". Past the last floor the gauntlet
    // counts from 1: with 3 floors, index 3 is its first level and floors + 1 = 4 is "Gauntlet 2".
    const int floors = TheGame().FloorCount();
    for (const Case& c :
         {Case{1, "Defeated", "Floor 2 of 3", presentation::Colors::Red},
          Case{floors + 1, "Fallen in the Gauntlet", "Gauntlet 2", presentation::Colors::Gold}}) {
        TheGame().FloorIndex = c.floorIndex;
        // Called directly, without a loss in the game, so that the same screen can give both
        // verdicts in turn. The second pass also shows that title, floor and colour are replaced
        // and not kept from the first.
        over.OnLostGame();
        EXPECT_NE(over.Title()->Text().find(c.title), std::string::npos) << over.Title()->Text();
        EXPECT_EQ(over.Floor()->Text(), c.floor);
        // The title may still be partly transparent at this moment, so the alpha is set to 1 and
        // only the colour itself is compared.
        EXPECT_EQ(over.Title()->GetColor().WithAlpha(1), c.color) << "fading in, in its colour";
    }
    EXPECT_TRUE(over.IsShown());
}

TEST_F(RunMenusTest, TheGameOverScreenComesWithTheLoss) {
    world.Load();
    GameOverScreen& over = Menus().GetGameOverScreen();
    world.StartNewRun("Dungeon/Caves");
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_FALSE(over.IsShown());
    // The screen is not called here: it has to learn of the loss from the game by itself.
    TheGame().TriggerLoss();
    EXPECT_TRUE(over.IsShown());
    EXPECT_EQ(over.Floor()->Text(), "Floor 1 of 3");
    // The expected numbers are read from the player after the loss, so the check holds whatever
    // happened before the hero could fight.
    const core::Player& hero = *TheGame().GetPlayer();
    const std::string& statistics = over.Statistics()->Text();
    EXPECT_NE(statistics.find("Turns: " + std::to_string(hero.TotalTurns)), std::string::npos)
        << statistics;
    EXPECT_NE(statistics.find("blocked by shields: " + std::to_string(hero.TotalDamageShielded)),
              std::string::npos)
        << statistics;
    // Tokens live in the shared Localization and not in the screen, so a value left behind would
    // reach texts of other screens.
    auto& text = goodies::Localization::Instance();
    for (const char* token : {"FLOOR", "FLOORS", "TOTAL_TURNS", "TOTAL_DAMAGE_SHIELDED"})
        EXPECT_TRUE(text.Token(token).empty())
            << token << " is left set: a later text that lacks it would show this run's";
}

// A verdict button grown under the pointer keeps clear of its neighbours.
TEST_F(RunMenusTest, AGrownVerdictButtonKeepsClearOfItsNeighbours) {
    world.Load();
    GameOverScreen& over = Menus().GetGameOverScreen();
    world.StartNewRun("Dungeon/Caves");
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    TheGame().TriggerLoss();
    // Five seconds in one step carry the screen past its entry animation. The canvas update of
    // zero seconds then brings it up to date without letting more time pass.
    canvas.GetTweens().Update(5);
    canvas.Update(0);
    std::vector<presentation::BouncyButton*> row;
    // The names must stand in their order from left to right, because each button's right edge is
    // compared with the left edge of the next.
    for (const char* name : {"TryAgainButton", "NewHeroButton", "MainMenuButton"}) {
        row.push_back(dynamic_cast<presentation::BouncyButton*>(over.Find(name)));
        ASSERT_NE(row.back(), nullptr) << name;
    }
    // Gives the left and right edge of a node on the canvas. The corners go through the node's
    // transform so that its growth counts, and they are sorted in case the transform swaps them.
    const auto span = [](const engine::ui::Node& node) {
        const float a = node.TransformPoint(node.Rect().Min()).x;
        const float b = node.TransformPoint(node.Rect().Max()).x;
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    // One button is grown at a time and every neighbouring pair is measured, so three buttons give
    // three rounds of two checks. The exit and the second tick let it shrink again before the next
    // one grows.
    for (std::size_t grown = 0; grown < row.size(); ++grown) {
        row[grown]->OnPointerEnter(engine::ui::PointerEvent{});
        canvas.GetTweens().Update(1);
        for (std::size_t i = 0; i + 1 < row.size(); ++i)
            EXPECT_LT(span(*row[i]).second, span(*row[i + 1]).first)
                << row[grown]->Name() << " grown: " << row[i]->Name() << " reaches "
                << row[i + 1]->Name();
        row[grown]->OnPointerExit(engine::ui::PointerEvent{});
        canvas.GetTweens().Update(1);
    }
}

}  // namespace
}  // namespace marchbrute::menus

namespace marchbrute::menus {
namespace {

TEST_F(RunMenusTest, AScreenIsActiveOnlyAfterTheFrameThatShowedItAndLeavesWhenHidden) {
    world.Load();
    MainMenu& main = Menus().GetMainMenu();
    // On a first launch the new run goes straight to the dungeons.
    DungeonSelect& dungeons = menus->GetDungeonSelect();
    EXPECT_FALSE(main.IsActive()) << "the press that opened a screen cannot close it";
    canvas.GetTweens().Update(0.016);
    EXPECT_TRUE(main.IsActive());
    main.NewGameConditional();
    EXPECT_FALSE(main.IsActive());
    // Thirty ticks of 0.016 are 0.48 seconds, enough for the main menu to finish hiding. It stops
    // being active at once, but its node leaves the tree only when the hiding ends.
    for (int i = 0; i < 30; ++i)
        canvas.GetTweens().Update(0.016);
    EXPECT_FALSE(main.IsActiveSelf()) << "a hidden screen leaves the tree's hit tests";
    EXPECT_TRUE(dungeons.IsActive());
    // Called in place of a key press, since this fixture gives the menus no input actions.
    menus->OnExitScreen();
    EXPECT_FALSE(dungeons.IsActive()) << "the exit control goes back";
    canvas.GetTweens().Update(0.016);
    EXPECT_TRUE(main.IsActive());
}

}  // namespace
}  // namespace marchbrute::menus

namespace marchbrute::menus {
namespace {

TEST_F(RunMenusTest, TheChainOrnamentsShowTheChosenChainAndLeaveWithTheScreen) {
    world.Load();
    CharacterSelect& heroes = Menus().GetCharacterSelect();
    heroes.Show(true);
    TheGame().ChainLevel = 3;
    // Writing ChainLevel does not redraw anything by itself, so the screen is told to read it
    // again.
    heroes.UpdateChosenChain(false);
    const auto& chains = heroes.Chains();
    ASSERT_EQ(chains.size(), 10u);
    // Chain k stands at index k - 1. With level 3, chains 1 to 3 are visible and 4 to 10 are not.
    for (std::size_t k = 1; k <= chains.size(); ++k)
        EXPECT_EQ(chains[k - 1]->IsVisible(), k <= 3) << "chain " << k;
    heroes.Hide(true);
    for (const auto* chain : chains)
        EXPECT_FALSE(chain->IsVisible());
}

}  // namespace
}  // namespace marchbrute::menus
