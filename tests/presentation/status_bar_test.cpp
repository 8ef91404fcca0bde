// The status bar follows the hero's lives, shields and moves; the hearts beat faster as lives
// run out.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/player.h"
#include "core/player_type.h"
#include "core/shop_item.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "presentation/bouncy_button.h"
#include "presentation/colors.h"
#include "presentation/extra_action_button.h"
#include "presentation/shop_price_view.h"
#include "presentation/stat_bar_view.h"
#include "support/headless_game.h"
#include "support/raise_as_owner.h"

namespace marchbrute::presentation {
namespace {

// Compares all four channels, alpha included, within 1e-4, because a colour reached through a
// tween may miss its target by a rounding error.
bool SameColor(engine::Color a, engine::Color b) {
    const float e = 1e-4f;
    return std::abs(a.r - b.r) < e && std::abs(a.g - b.g) < e && std::abs(a.b - b.b) < e &&
           std::abs(a.a - b.a) < e;
}

// A hero made outside a run (so nothing else reacts to it) with the bar bound to it, its life
// display built the way a run builds it: empty hearts first, then filled.
class StatusBarTest : public ::testing::Test {
  protected:
    StatusBarTest() : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        canvas.SetPixelSize(1920, 1080);
        world.Load();
        world.CurrentGame().DungeonId = world.content.caves.Id();
        hero = &world.CurrentGame().CreatePlayer(world.content.hero, nullptr);
        bar = canvas.Root().AddChild<StatBarView>(resources.Sprites());
        bar->Bind(world.CurrentGame());
        // The row is built from the events alone, so the bar has to be bound before the first one
        // is raised. Raising an event leaves the hero's own counts as they are, which keeps both
        // loop bounds fixed: with three of three lives the row goes from "EEE" to "FFF".
        for (int i = 0; i < hero->MaxLives; ++i)
            fakes::RaiseAsOwner(hero->GainedEmptyMaxLife);
        for (int i = 0; i < hero->Lives; ++i)
            fakes::RaiseAsOwner(hero->GainedLife);
    }
    // The body runs before any member is destroyed, so running tweens are dropped while the nodes
    // and the game they may refer to still exist.
    ~StatusBarTest() override { canvas.GetTweens().KillAll(); }

    // The hearts in row order, "F" filled and "E" empty.
    std::string Hearts() const {
        std::string row;
        for (const auto* heart : bar->LivesRow()->ChildrenOfType<LifeView>(false))
            row += heart->IsFilled() ? 'F' : 'E';
        return row;
    }
    // Advances the canvas's tweens only, not the game world. Time moves in whole steps of 0.05 s,
    // so a duration between steps rounds up: 0.12 runs three steps, 0.15 s.
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += 0.05)
            canvas.GetTweens().Update(0.05);
    }

    // The canvas keeps to the resources it is given by pointer, so they are declared first and
    // destroyed after it. The hero and the bar are plain pointers to objects made by the game and
    // the canvas root.
    engine::Resources resources;
    engine::ui::Canvas canvas;
    fakes::HeadlessGame world;
    core::Player* hero = nullptr;
    StatBarView* bar = nullptr;
};

// Losing two lives and regaining one takes the row through "FFE" and "FEE" back to "FFE"; filling
// the last empty heart instead would give "FEF".
TEST_F(StatusBarTest, HeartsFollowLivesWithTheFilledOnesFirst) {
    EXPECT_EQ(Hearts(), "FFF");
    hero->LoseLife();
    EXPECT_EQ(Hearts(), "FFE");
    hero->LoseLife();
    hero->GainLife();
    EXPECT_EQ(Hearts(), "FFE") << "the first empty heart is the one next to the filled ones";
    // Which hearts are filled is known as soon as the event is raised, but the colours are read
    // only after the tweens have had time to end.
    Play(0.3);
    EXPECT_TRUE(SameColor(bar->FullLifeIcons().back()->Icon()->GetColor(), Colors::Red));
    EXPECT_TRUE(SameColor(bar->EmptyLifeIcons().front()->Icon()->GetColor(), Colors::Dark));
}

// In lives over maximum the steps are 2/3, 3/4, 4/5, then 5/5 after the plain life, 6/6, and 6/7
// once an empty maximum life is added.
TEST_F(StatusBarTest, AMaximumLifeWhileWoundedAddsAnEmptyHeartAndFillsTheFirstEmptyOne) {
    hero->LoseLife();
    ASSERT_EQ(Hearts(), "FFE");
    hero->GainMaxLife();
    EXPECT_EQ(Hearts(), "FFFE");
    hero->GainMaxLife();
    EXPECT_EQ(Hearts(), "FFFFE") << "still wounded: the new heart comes empty, the old one fills";
    hero->GainLife();
    hero->GainMaxLife();
    EXPECT_EQ(Hearts(), "FFFFFF") << "at full lives the new heart comes filled";
    hero->GainEmptyMaxLife();
    EXPECT_EQ(Hearts(), "FFFFFFE");
}

TEST_F(StatusBarTest, LosingWhatIsNotShownChangesNothing) {
    for (int i = 0; i < 3; ++i)
        hero->LoseLife();
    EXPECT_EQ(Hearts(), "EEE");
    // With no filled heart left, the bare event reaches the bar with nothing to take away. The
    // shield and move events below do the same to lists that were never filled.
    fakes::RaiseAsOwner(hero->LostLife);
    EXPECT_EQ(Hearts(), "EEE");
    fakes::RaiseAsOwner(hero->LostShield);
    fakes::RaiseAsOwner(hero->LostMove);
    EXPECT_TRUE(bar->ActiveShieldIcons().empty());
    EXPECT_TRUE(bar->ActiveMoveIcons().empty());
}

TEST_F(StatusBarTest, ShieldsAndMovesPopInAndOutThroughTheirPools) {
    hero->GainShield(false);
    hero->GainShield(false);
    hero->GainMove();
    EXPECT_EQ(bar->ActiveShieldIcons().size(), 2u);
    EXPECT_EQ(bar->ActiveMoveIcons().size(), 1u);
    Play(0.6);
    EXPECT_FLOAT_EQ(bar->ActiveShieldIcons().back()->Scale().x, 1.0f) << "popped in";
    // Keeps the pointer, since the icon leaves the active list as soon as the shield is lost,
    // while it stays active itself until its pop-out ends.
    StatView* lost = bar->ActiveShieldIcons().back();
    hero->LoseShield();
    EXPECT_EQ(bar->ActiveShieldIcons().size(), 1u);
    Play(0.6);
    EXPECT_FALSE(lost->IsActiveSelf()) << "popped out and back in its pool";
    hero->GainShield(false);
    EXPECT_EQ(bar->ActiveShieldIcons().back(), lost) << "the pool hands the same icon back";
}

TEST_F(StatusBarTest, HeartsBeatFasterWithFewerLives) {
    LifeView& heart = *bar->FullLifeIcons().front();
    struct Case {
        int lives;
        float fastest, slowest;
    };
    for (const Case& c : {Case{2, 2.0f, 3.9f}, Case{1, 1.0f, 2.9f}}) {
        // Written straight to the field, so no event reaches the bar and the heart stays filled;
        // the delay has to follow the hero's current lives. One life fewer takes a second off both
        // ends, 2.0 to 3.9 s becoming 1.0 to 2.9 s.
        hero->Lives = c.lives;
        EXPECT_FLOAT_EQ(heart.BeatDelay(0), c.fastest) << c.lives << " lives";
        EXPECT_FLOAT_EQ(heart.BeatDelay(LifeView::beatDelays.size() - 1), c.slowest)
            << c.lives << " lives";
    }
}

TEST_F(StatusBarTest, OnlyFilledHeartsBeat) {
    hero->LoseLife();
    const LifeView& filled = *bar->FullLifeIcons().front();
    const LifeView& empty = *bar->EmptyLifeIcons().front();
    // The beats need the world's time, not just the canvas's tweens. Even the longest delay with
    // two lives, 3.9 s, fits three times into 12 s (11.7 s).
    world.RunFor(12.0);
    EXPECT_GE(filled.BeatCount(), 3) << "about one beat every 2 to 4 s with 2 lives";
    EXPECT_EQ(empty.BeatCount(), 0);
}

}  // namespace
}  // namespace marchbrute::presentation

// --- The charge controls and the price tags ------------------------------------------------

namespace marchbrute::presentation {
namespace {

class ChargeControlsTest : public ::testing::Test {
  protected:
    ChargeControlsTest() : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        canvas.SetPixelSize(1920, 1080);
        world.Load();
        world.CurrentGame().DungeonId = world.content.caves.Id();
        button = canvas.Root().AddChild<ExtraActionButton>(resources.Sprites());
        counter = canvas.Root().AddChild<BerserkerCounter>(resources.Sprites());
    }
    ~ChargeControlsTest() override { canvas.GetTweens().KillAll(); }
    // The hero is created before either control is bound, so both find a player in the game. Rules
    // on the type are set before this call, as the nomad's are below.
    core::Player& HeroOf(core::PlayerType& type) {
        core::Player& hero = world.CurrentGame().CreatePlayer(type, nullptr);
        button->Bind(world.CurrentGame());
        counter->Bind(world.CurrentGame());
        return hero;
    }

    engine::Resources resources;
    engine::ui::Canvas canvas;
    fakes::HeadlessGame world;
    ExtraActionButton* button = nullptr;
    BerserkerCounter* counter = nullptr;
};

TEST_F(ChargeControlsTest, AHeroWithoutChargesNeverSeesEither) {
    HeroOf(world.content.hero);
    for (bool instant : {true, false}) {
        button->Show(instant);
        counter->Show(instant);
    }
    EXPECT_FALSE(button->IsActiveSelf());
    EXPECT_FALSE(counter->IsActiveSelf());
}

TEST_F(ChargeControlsTest, TheHeroActionShowsWhatItsChargesWillDo) {
    world.content.nomad.rules = core::PlayerRule::ShogunCharges;
    core::Player& hero = HeroOf(world.content.nomad);
    EXPECT_TRUE(button->IsUsed());
    EXPECT_FALSE(counter->IsUsed()) << "the counter is for charges from lost lives";
    // Setting the field tells nobody, so the event is raised by hand for the button to update its
    // number and effects.
    hero.Charges = 2;
    fakes::RaiseAsOwner(hero.ChangedCharges);
    canvas.GetTweens().Update(0.3);
    EXPECT_EQ(button->Counter()->Text(), "2");
    // The images come in order of the charges they need: two charges light indices 0 and 1 and
    // leave index 2 dark.
    const auto effects = button->Button().Find("Effects")->ChildrenOfType<engine::ui::Image>(true);
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_FLOAT_EQ(effects[0]->Alpha(), 1.0f) << "one charge: the diagonal splash";
    EXPECT_FLOAT_EQ(effects[1]->Alpha(), 1.0f) << "two: the orthogonal splash";
    EXPECT_FLOAT_EQ(effects[2]->Alpha(), 0.0f) << "the free cantrip needs three";
    EXPECT_FALSE(button->Button().IsInteractable()) << "usable only while the hero plays";
    hero.StartAcceptingInput();
    EXPECT_TRUE(button->Button().IsInteractable());
}

TEST_F(ChargeControlsTest, ThePriceTagFollowsThePurseAndShowsGoldOnly) {
    core::Player& hero = HeroOf(world.content.hero);
    core::LifeItem item(world.CurrentGame());
    // One more than the purse holds, so a single coin makes price and purse equal, which already
    // counts as affordable.
    item.Initialize(world.CurrentGame().GetShopManager(), hero.Gold + 1, core::CostUnit::Gold);
    item.EvaluateAffordability();
    auto* price = canvas.Root().AddChild<ShopPriceView>(resources.Sprites());
    price->Bind(item);
    price->Represent();
    EXPECT_EQ(price->GoldCost()->Text(), std::to_string(hero.Gold + 1));
    EXPECT_EQ(price->GoldCost()->GetColor(), Colors::Red) << "not affordable";
    // Nothing calls Represent again here: the colour has to change through the binding to the
    // item.
    hero.GainGold(1);
    canvas.GetTweens().Update(0.2);
    EXPECT_EQ(price->GoldCost()->GetColor(), Colors::Gold) << "affordable once the purse grows";

    // The tag stays bound to the same item, which now carries a cost unit the tag has no display
    // for.
    item.Initialize(world.CurrentGame().GetShopManager(), 1, core::CostUnit::Life);
    EXPECT_THROW(price->Represent(), std::out_of_range) << "a price in lives cannot be shown";
}

}  // namespace
}  // namespace marchbrute::presentation
