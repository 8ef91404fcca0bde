/*
 * Plays the tutorial dungeon in a headless game and checks which texts come up, which squares are
 * locked and when the run moves on. The fixture replaces each phrase by its key and subscribes to
 * the script while the run starts, so texts holds what was reported, in order. The tests advance
 * the clock with RunFor and the RunUntil helpers, and act on the hero, the events or the board in
 * between. Take empties the record, so an expectation covers the texts since the previous Take.
 * The last test runs without the fixture, in another dungeon, where there is no script.
 */
#include "game/tutorial.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/player.h"
#include "core/shop_item.h"
#include "core/shop_manager.h"
#include "core/tile.h"
#include "core/traits/test_traits.h"
#include "game/game.h"
#include "game/game_restarter.h"
#include "goodies/cached_waits.h"
#include "goodies/log.h"
#include "platform/input_method.h"
#include "support/headless_game.h"
#include "support/raise_as_owner.h"

namespace marchbrute {
namespace {

using core::GameState;

// The input-method tracker, switched by the test.
class FakeInputMethod final : public InputMethodSource {
  public:
    InputMethod Method() const override { return method; }
    // The field changes before the event is raised, so a handler that asks Method() during the
    // raise already gets the new value.
    void SwapTo(InputMethod next) {
        method = next;
        RaiseInputMethodSwapped(next);
    }

    InputMethod method = InputMethod::Pointer;
};

// Every tutorial key's phrase is the key itself, so the panel's texts name their steps.
std::map<std::string, std::string> KeysAsPhrases() {
    std::map<std::string, std::string> phrases;
    for (const auto key :
         {Tutorial::WelcomeKey, Tutorial::DamageKey, Tutorial::PromotionKey, Tutorial::LootKey,
          Tutorial::ShopKey, Tutorial::UpgradesKey, Tutorial::FinalKey, Tutorial::FinalGamepadKey,
          Tutorial::NotchesKey, Tutorial::AvoidedDeathKey})
        phrases.emplace(key, key);
    return phrases;
}

// The tutorial locks of the board, top row first: '#' locked, '.' free.
std::vector<std::string> Locks(core::Board& board) {
    std::vector<std::string> rows;
    // The board counts y upwards, so going from the highest y down makes row 0 of the result the
    // top row. On a five-row board the square (1, 3) ends up in rows[1][1].
    for (int y = board.Height() - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < board.Width(); ++x)
            row += board.At(x, y).IsTutorialLocked ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

const std::vector<std::string> NoLocks{".....", ".....", ".....", ".....", "....."};
// The name tells what may be chosen, not what is locked: the top row is free, and the twenty
// squares below it are locked, the hero's own included.
const std::vector<std::string> TopRowOnly{".....", "#####", "#####", "#####", "#####"};

// A tutorial run whose panel texts are recorded from the moment the script exists.
class TutorialTest : public ::testing::Test {
  protected:
    TutorialTest() : phrases(KeysAsPhrases()) {
        goodies::Log::SetQuiet(true);
        world.inputMethod = &input;
        world.Load();
        // The tutorial is made inside StartGame, just before StartingGame; the panel binds to it
        // there, and so does the test.
        watch = game().StartingGame.Subscribe([this] {
            // A run of another dungeon has no script, so the pointer may be null. The subscription
            // goes into a member because it has to last beyond this handler.
            if (Tutorial* tutorial = game().GetTutorial())
                shown = tutorial->TutorialProgressed.Subscribe(
                    [this](const std::string& text, bool button) {
                        // The suffix lets one string comparison check both the words and the
                        // button: the loot text that waits for a press is recorded as its key
                        // followed by " [continue]".
                        texts.push_back(button ? text + " [continue]" : text);
                    });
        });
        shopping = game().StartingShopping.Subscribe([this] { ++shopsStarted; });
        // The welcome text is already recorded when this returns, which is why tests about later
        // texts drop it with Take() first.
        world.StartNewRun("Dungeon/Tutorial");
    }
    // The quiet switch is shared by the whole process, so it is put back for the tests that
    // follow.
    ~TutorialTest() override { goodies::Log::SetQuiet(false); }

    Game& game() { return world.CurrentGame(); }
    core::Player& hero() { return world.Hero(); }
    // Hands over the recorded texts and leaves the list empty in one step, so a text is checked
    // once and does not turn up again in a later step.
    std::vector<std::string> Take() { return std::exchange(texts, {}); }
    // The braces pick the vector's iterator-range constructor, which builds a string from each
    // view; a string_view does not turn into a string by itself.
    std::vector<std::string> Texts(std::initializer_list<std::string_view> keys) {
        return {keys.begin(), keys.end()};
    }
    // The board as locks and units, top row first: 'H' the hero, 'E' an enemy, '#' a locked
    // square, '.' a free one.
    std::vector<std::string> Board() {
        // Units are drawn over the lock marks, so the lock of an occupied square cannot be seen
        // here; Locks shows it.
        std::vector<std::string> rows = Locks(game().GetBoard());
        for (const core::Enemy* enemy : game().GetEnemyManager().Enemies()) {
            // The 4 is the highest y of a five-row board: an enemy at (2, 4) is drawn in
            // rows[0][2]. A board of another height would need another number.
            const auto at = enemy->GetTile()->Position();
            rows[static_cast<std::size_t>(4 - at.y)][static_cast<std::size_t>(at.x)] = 'E';
        }
        const auto at = hero().GetTile()->Position();
        rows[static_cast<std::size_t>(4 - at.y)][static_cast<std::size_t>(at.x)] = 'H';
        return rows;
    }
    // Where a king-like card reaches the top row.
    void StandBelowTheTopRow() { hero().Move(game().GetBoard().At(1, 3)); }
    // Gives null while no life is on offer, so a test waits for it with RunUntil before using the
    // result.
    core::LifeItem* LifeItem() {
        for (core::ShopItem* item : game().GetShopManager().Items())
            if (auto* life = dynamic_cast<core::LifeItem*>(item))
                return life;
        return nullptr;
    }
    // A failed ASSERT_TRUE leaves this helper but not the test that called it, which goes on with
    // the failure recorded. The continue button must be pressed before waiting for the shop, which
    // does not open without it.
    void WinFirstFloorAndEnterTheShop() {
        ASSERT_TRUE(world.RunUntilHeroCanFight());
        world.WinFloorNow();
        ASSERT_TRUE(world.PressTutorialContinue());
        ASSERT_TRUE(world.RunUntilHeroCanShop());
    }

    // Members are built in this order and destroyed in reverse. The phrases are in place before
    // the world exists, the input method outlives the world that points to it, and the
    // subscriptions end before the world they listen to.
    fakes::ScopedPhrases phrases;
    FakeInputMethod input;
    fakes::HeadlessGame world;
    goodies::Subscription watch;
    goodies::Subscription shown;
    goodies::Subscription shopping;
    std::vector<std::string> texts;
    int shopsStarted = 0;
};

TEST_F(TutorialTest, TheLessonRunsStepByStepOverBothFloors) {
    EXPECT_EQ(Take(), Texts({Tutorial::WelcomeKey})) << "the welcome text comes at the start";
    input.SwapTo(InputMethod::Gamepad);
    EXPECT_EQ(Take(), Texts({Tutorial::WelcomeKey})) << "a new input method shows it again";

    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.RunFor(1.0);  // the deal
    StandBelowTheTopRow();
    hero().GetDamaged({0, 1});
    hero().GetDamaged({0, 1});
    EXPECT_EQ(Take(), Texts({Tutorial::DamageKey})) << "the damage text comes once";
    EXPECT_EQ(Locks(game().GetBoard()), TopRowOnly);
    input.SwapTo(InputMethod::Pointer);
    input.SwapTo(InputMethod::Gamepad);
    EXPECT_TRUE(Take().empty()) << "the welcome text is over once the hero has been hit";

    // The promotion is announced without playing a card, so this checks the script's reply to the
    // event alone.
    fakes::RaiseAsOwner(hero().PromotedCard);
    EXPECT_EQ(Take(), Texts({Tutorial::PromotionKey}));
    EXPECT_EQ(Locks(game().GetBoard()), NoLocks);

    world.WinFloorNow();
    EXPECT_EQ(Take(), (std::vector<std::string>{std::string(Tutorial::LootKey) + " [continue]"}))
        << "enemies removed on the first floor teach nothing yet";
    EXPECT_TRUE(game().IsTutorialLocked);
    // The state turns to Shopping while StartingShopping is still held back, so the state alone
    // does not tell whether the shop has opened.
    world.RunFor(10.0);
    EXPECT_EQ(game().State, GameState::Shopping);
    EXPECT_EQ(shopsStarted, 0) << "the shop waits for the continue button";
    EXPECT_FALSE(hero().IsAcceptingInput());
    EXPECT_EQ(world.Panel().Text(), Tutorial::LootKey);
    EXPECT_TRUE(world.Panel().IsWaitingForButton());

    world.Panel().ProgressWithButton();
    EXPECT_FALSE(game().IsTutorialLocked);
    EXPECT_FALSE(world.Panel().IsButtonShown());
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    EXPECT_EQ(Take(), Texts({Tutorial::ShopKey}));
    EXPECT_TRUE(game().GetBoard().FloorExitTile().IsTutorialLocked) << "the stairs are shut";
    // The script replies within this call: the text is there and the stairs are free with no clock
    // time in between.
    hero().InvokeBoughtUpgrade();
    EXPECT_EQ(Take(), Texts({Tutorial::UpgradesKey}));
    EXPECT_EQ(Locks(game().GetBoard()), NoLocks);

    world.LeaveShopByStairs();
    // The final text comes some time after the stairs are taken, so the wait is on the record
    // itself. Take() has just emptied it; with an old text left in it the wait would end at once.
    ASSERT_TRUE(world.RunUntil([&] { return !texts.empty(); }));
    EXPECT_EQ(game().FloorIndex, 1);
    EXPECT_EQ(Take(), Texts({Tutorial::FinalGamepadKey})) << "the pad is in use";
    input.SwapTo(InputMethod::Pointer);
    EXPECT_EQ(Take(), Texts({Tutorial::FinalKey})) << "the variant follows the input method";

    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    EXPECT_EQ(Take(), (std::vector<std::string>{std::string(Tutorial::NotchesKey), ""}))
        << "the notches text once, then the panel empties";
    input.SwapTo(InputMethod::Gamepad);
    EXPECT_TRUE(Take().empty()) << "after the notches text, switching changes nothing";

    // The choice is stored as soon as the last floor is won, before the scene changes, so the next
    // scene can find it.
    EXPECT_EQ(world.preferences.GetString("SelectedDungeon"), "Dungeon/Caves");
    const double won = world.clock.Now();
    // Counted before the clock runs on, so the wait ends with the next scene load and not with one
    // already made.
    const int loads = world.host->LoadCount();
    ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
    EXPECT_NEAR(world.clock.Now() - won, 8.0, 0.05) << "7.5 seconds, then the 0.5 second fade";
    EXPECT_EQ(world.host->Restarter().restartTarget, core::RestartTarget::DungeonSelect);
    EXPECT_EQ(shopsStarted, 1) << "no shopping phase follows the last tutorial floor";
    // game() asks the world anew on each call, so after the load it gives the new scene's game,
    // which has no script.
    EXPECT_EQ(game().DungeonId, "Dungeon/Caves") << "the next scene has the real dungeon picked";
    EXPECT_EQ(game().GetTutorial(), nullptr);
}

// Keeps text and lock apart: the promotion text is shown once, while the lock set by damage waits
// for a later promotion. A script that lifted the lock only together with its text would leave the
// hero locked in here.
TEST_F(TutorialTest, APromotionBeforeAnyDamageLeavesTheRowLockToTheNextPromotion) {
    Take();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.RunFor(1.0);
    StandBelowTheTopRow();
    fakes::RaiseAsOwner(hero().PromotedCard);
    EXPECT_EQ(Take(), Texts({Tutorial::PromotionKey}));
    hero().GetDamaged({0, 1});
    EXPECT_EQ(Take(), Texts({Tutorial::DamageKey}));
    EXPECT_EQ(Locks(game().GetBoard()), TopRowOnly) << "the damage lesson still holds";
    fakes::RaiseAsOwner(hero().PromotedCard);
    EXPECT_TRUE(Take().empty()) << "the promotion text is not repeated";
    EXPECT_EQ(Locks(game().GetBoard()), NoLocks) << "but the next promotion opens the board";
}

TEST_F(TutorialTest, ARowLockStillHeldWhenTheFloorIsWonIsLiftedForTheShop) {
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.RunFor(1.0);
    StandBelowTheTopRow();
    hero().GetDamaged({0, 1});
    ASSERT_EQ(Locks(game().GetBoard()), TopRowOnly);
    world.WinFloorNow();
    ASSERT_TRUE(world.PressTutorialContinue());
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    // The one '#' is the square (2, 4), the stairs. The row lock is gone although no promotion
    // came between the hit and the win.
    EXPECT_EQ(Locks(game().GetBoard()),
              (std::vector<std::string>{"..#..", ".....", ".....", ".....", "....."}))
        << "every offer can be reached; only the stairs wait for a purchase";
}

TEST_F(TutorialTest, TheRowLockBindsOnlyWhileTheHandCanReachTheTopRow) {
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.RunFor(1.0);
    hero().GetDamaged({0, 1});
    // The hero stands at (2, 0), four rows below the top, so the hit sets no lock.
    EXPECT_EQ(Board(), (std::vector<std::string>{"..E..", ".....", ".....", ".....", "E.H.."}))
        << "no card of the hand reaches the top row from the bottom one: a lock would leave "
           "the hero nothing to play";
    StandBelowTheTopRow();
    // From (1, 3) the top row is one step away, and the lock appears within the move itself, with
    // no clock time passing. The enemy at (0, 0) is drawn over its locked square.
    EXPECT_EQ(Board(), (std::vector<std::string>{"..E..", "#H###", "#####", "#####", "E####"}))
        << "within reach of it, only the top row may be chosen";
    EXPECT_TRUE(hero().PossibleMovesExist());
    // At (4, 1) the top row is three rows away again, so the lock is lifted without a promotion.
    hero().Move(game().GetBoard().At(4, 1));
    EXPECT_EQ(Board(), (std::vector<std::string>{"..E..", ".....", ".....", "....H", "E...."}))
        << "the lock follows the hero's square";
}

// On the first floor the turn ends only by playing; a hero walled in must still get on.
TEST_F(TutorialTest, AFirstFloorHeroWithNoCardToPlayIsOfferedTheEndTurnControl) {
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.RunFor(1.0);
    int offered = 0, withdrawn = 0;
    // Both subscriptions are declared after the counters they write to, so they end before those
    // do.
    const auto offer = game().StartedAllowingExtraActions.Subscribe([&](bool) { ++offered; });
    const auto withdraw = game().StoppedAllowingExtraActions.Subscribe([&](bool) { ++withdrawn; });
    game().SkipTurn();
    EXPECT_GT(hero().Moves, 0) << "while a card can be played, the turn is not ended";

    core::EnemyManager& enemies = game().GetEnemyManager();
    // Just three squares touch the corner (4, 0): (3, 0), (3, 1) and (4, 1). With a rock on each,
    // the hero is walled in; PossibleMovesExist confirms below that no card of this hand gets past
    // them.
    hero().Move(game().GetBoard().At(4, 0));
    // Rocks no card can strike.
    for (const auto square : {goodies::Vector2Int{3, 0}, {3, 1}, {4, 1}})
        enemies.SpawnEnemy(world.content.rock, game().GetBoard()[square], nullptr, nullptr)
            .SetVulnerability(false);
    EXPECT_EQ(Board(), (std::vector<std::string>{"..E..", ".....", ".....", "...EE", "E..EH"}));
    EXPECT_FALSE(hero().PossibleMovesExist());
    // The same call that was refused above now takes the remaining moves, since the answer depends
    // on whether a card can be played.
    game().SkipTurn();
    EXPECT_EQ(hero().Moves, 0) << "with nothing to play, the turn can be ended";

    ASSERT_TRUE(world.RunUntil([&] { return offered > 0; }));
    EXPECT_EQ(offered, 1) << "the next turn, still walled in, brings out the end-turn control";
    EXPECT_EQ(withdrawn, 0);
    game().SkipTurn();
    ASSERT_TRUE(world.RunUntil([&] { return withdrawn > 0; }));
    EXPECT_EQ(withdrawn, 1) << "and it goes again with the turn";
}

TEST_F(TutorialTest, APurchaseThatLeavesNoUpgradeAffordableOpensTheStairs) {
    WinFirstFloorAndEnterTheShop();
    ASSERT_TRUE(world.RunUntil([&] { return LifeItem() != nullptr; }));
    Take();
    EXPECT_TRUE(game().GetBoard().FloorExitTile().IsTutorialLocked);
    // Every upgrade costs six gold or more; the life costs five.
    hero().Gold = 10;
    LifeItem()->GetAttacked({0, 1}, true);
    // 10 - 5 leaves 5, one short of the lowest price an upgrade can have, so no upgrade could open
    // the stairs any more.
    EXPECT_EQ(hero().Gold, 5);
    EXPECT_FALSE(game().GetBoard().FloorExitTile().IsTutorialLocked)
        << "the stairs do not stay shut behind an offer the hero can no longer pay";
    EXPECT_TRUE(Take().empty()) << "no purchase of an upgrade is praised";
}

TEST_F(TutorialTest, TheBlowThatWouldKillShowsItsTextOnceAndLeavesALife) {
    Take();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    // Enough hits that at least one would take the last life. The first brings the damage text,
    // the first deadly one the other text, and the rest are silent.
    for (int hit = 0; hit < 5; ++hit)
        hero().GetDamaged({0, 1});
    EXPECT_EQ(Take(), Texts({Tutorial::DamageKey, Tutorial::AvoidedDeathKey}));
    EXPECT_EQ(hero().Lives, 1);
    EXPECT_EQ(game().State, GameState::Fighting);

    // An enemy's blow whose effect is still flying: the loss checks of the enemy turn and of
    // the plays look at the lives before it lands.
    const auto landing = game().StartSequence([](const Game&) -> goodies::Sequence {
        // Nothing but a two-second wait, which stands for the flying effect. The lambda captures
        // nothing, because captures would go with the temporary lambda while the coroutine is
        // still waiting.
        co_await goodies::CachedWaits::WaitForSeconds(2);
    }(game()));
    hero().GetAttacked({0, 1}, landing);
    EXPECT_EQ(hero().Lives, 1) << "the last life is kept before the blow lands";
    // Three seconds carry the clock past the two of the effect, so the checks below see the state
    // after the landing.
    world.RunFor(3.0);
    EXPECT_EQ(game().State, GameState::Fighting);
    input.SwapTo(InputMethod::Gamepad);
    // The empty record covers two things: the second deadly blow adds no text, and the switch of
    // input method brings none back.
    EXPECT_TRUE(Take().empty());
}

TEST(TutorialOutsideTest, OnlyTheTutorialDungeonHasAScript) {
    goodies::Log::SetQuiet(true);
    fakes::HeadlessGame world;
    world.Load();
    world.StartNewRun("Dungeon/Caves");
    EXPECT_EQ(world.CurrentGame().GetTutorial(), nullptr);
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    world.WinFloorNow();
    // Winning a floor outside the tutorial sets no lock, where the tutorial would wait for its
    // continue button.
    EXPECT_FALSE(world.CurrentGame().IsTutorialLocked);
    goodies::Log::SetQuiet(false);
}

}  // namespace
}  // namespace marchbrute
