/*
 * Checks how enemies answer the hero's cantrip. Each test puts traits into the enemy types, draws
 * a board with `Start`, runs the reaction on a manual clock and then compares the log, the board
 * or the elapsed time. `Cantrip` runs until nothing is left to do, so the tests that look at the
 * moment the reaction itself ends start it on their own. The last test takes another way in: a
 * killed enemy's trait queues the reaction among the mid-turn triggers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/traits/enemy_world.h"
#include "core/traits/on_cantrip_attack.h"
#include "core/traits/on_cantrip_immune.h"
#include "core/traits/on_cantrip_move.h"
#include "core/traits/on_cantrip_spawn.h"
#include "core/traits/test_traits.h"
#include "core/traits/trigger_spark.h"

namespace marchbrute::core {
namespace {

using fakes::Rows;
using Lines = std::vector<std::string>;

class CantripTraitTest : public ::testing::Test {
  protected:
    CantripTraitTest() : imp(world.NewType("Imp")) {
        imp.AttackPattern = &world.orthogonalNeighbors;
    }

    // The hero's cantrip: the flag, then the spark reaction run to its end.
    void Cantrip() {
        world.Hero().TriggeredCantripThisTurn = true;
        reaction = world.game.StartSequence(world.Enemies().TriggerOnCantripTraits());
        world.RunUntilIdle();
    }

    // `world` stands before `imp` because the constructor takes `imp` from it. The world owns the
    // type, so the reference holds as long as the fixture.
    fakes::EnemyWorld world;
    EnemyType& imp;
    Lines log;
    goodies::SequenceHandle reaction;
};

TEST_F(CantripTraitTest, WithoutOnCantripTraitsTheReactionEndsAtOnce) {
    world.Start({". . . . .", ". . . . .", ". . I . .", ". . . . .", ". . H . ."}, {{'I', &imp}});
    EXPECT_FALSE(world.Enemies().SparkHintNeeded());
    // The clock is not run here: `IsDone` right after the start shows that without such traits not
    // even the opening pause is waited for.
    reaction = world.game.StartSequence(world.Enemies().TriggerOnCantripTraits());
    EXPECT_TRUE(reaction.IsDone());
}

TEST_F(CantripTraitTest, EachSparkEnemyFiresInProcessOrderAfterItsPause) {
    fakes::RecordingTrait spark("Spark", log);
    imp.OnCantripTraits = {&spark};
    // `Start` spawns column by column, (0,2), (1,4), (4,2), but the expected log begins with
    // (1,4): the reaction follows the process order, not the spawn order.
    world.Start({". I . . .", ". . . . .", "I . . . I", ". . . . .", ". . H . ."}, {{'I', &imp}});
    EXPECT_TRUE(world.Enemies().SparkHintNeeded());
    goodies::Subscriptions subscriptions;
    for (Enemy* enemy : world.Enemies().Enemies()) {
        subscriptions += enemy->SparkTraitTriggered.Subscribe([this, enemy] {
            // Whole tenths keep floating-point noise out of the log: 0.3 s becomes 3.5 and is cut
            // to 3.
            log.push_back("Sparked " + fakes::Square(enemy->GetTile()->Position()) + " at " +
                          std::to_string(static_cast<int>(world.clock.Now() * 10 + 0.5)));
        });
    }
    Cantrip();
    EXPECT_EQ(log, (Lines{"Sparked 1,4 at 3", "Trait/Spark 0,0", "Sparked 0,2 at 9",
                          "Trait/Spark 0,0", "Sparked 4,2 at 15", "Trait/Spark 0,0"}))
        << "times in tenths of a second";
    // An opening pause of 0.3 s, then 0.6 s for each of the three sparks, the last one included:
    // 2.1 s.
    EXPECT_NEAR(world.clock.Now(), 0.3 + 3 * 0.6, 1e-6);
}

TEST_F(CantripTraitTest, OnCantripImmunityLastsUntilTheHerosTurnEnds) {
    const OnCantripImmune wary("Wary");
    imp.ImmunityTraits = {&wary};
    // One object stands in both lists: the cantrip fires it through this one, and `IsVulnerable`
    // depends on it through the other.
    imp.OnCantripTraits = {&wary};
    world.Start({". . . . .", ". . . . .", ". . I . .", ". . . . .", ". . H . ."}, {{'I', &imp}});
    Enemy& enemy = *world.EnemyAt(2, 2);
    EXPECT_TRUE(enemy.IsVulnerable);
    Cantrip();
    EXPECT_FALSE(enemy.IsVulnerable);

    world.game.StartSequence(world.Hero().EndFightingTurn());
    world.RunUntilIdle();
    EXPECT_TRUE(enemy.IsVulnerable);
}

TEST_F(CantripTraitTest, OnCantripAttackHitsTheHeroOnTheTelegraphAndLeavesIt) {
    const OnCantripAttack lash("Lash");
    imp.OnCantripTraits = {&lash};
    world.Start({". . . . .", ". . . . .", ". . I . .", ". . H . .", ". . . . ."}, {{'I', &imp}});
    world.EnemyAt(2, 2)->TelegraphAttacks();
    Cantrip();
    EXPECT_EQ(world.Hero().Lives, 2);
    // The imp at (2, 2) telegraphs (2, 3) as well as the hero's square (2, 1), and the spark must
    // not use the telegraph up.
    EXPECT_EQ(world.At(2, 3).Damage(), 1) << "the telegraph stays";
}

TEST_F(CantripTraitTest, ASparkThatTakesTheLastLifeLosesTheRun) {
    const OnCantripAttack lash("Lash");
    imp.OnCantripTraits = {&lash};
    world.Start({". . . . .", ". . . . .", ". . I . .", ". . H . .", ". . . . ."}, {{'I', &imp}});
    world.EnemyAt(2, 2)->TelegraphAttacks();
    world.Hero().Lives = 1;
    Cantrip();
    EXPECT_EQ(world.game.State, GameState::Losing);
    // The opening pause and one spark take 0.9 s; losing the run adds 1.5 s before the world is
    // idle, 2.4 s in all.
    EXPECT_NEAR(world.clock.Now(), 0.3 + 0.6 + 1.5, 1e-6);
}

TEST_F(CantripTraitTest, OnCantripMoveWalksWhileTheReactionGoesOn) {
    const OnCantripMove dart("Dart");
    fakes::OffsetsPattern down("Down", {{0, -1}});
    imp.OnCantripTraits = {&dart};
    imp.MovementPattern = &down;
    imp.MovementSteps = 2;
    world.Start({". I . I .", ". . . . .", ". . . . .", ". . . . .", ". . H . ."}, {{'I', &imp}});
    world.Hero().TriggeredCantripThisTurn = true;
    reaction = world.game.StartSequence(world.Enemies().TriggerOnCantripTraits());
    // Stops at the end of the reaction, not at idle. `Cantrip` would also run the walks to their
    // end and hide when the reaction finished.
    world.driver.RunUntil([this] { return reaction.IsDone(); });
    EXPECT_NEAR(world.clock.Now(), 0.3 + 2 * 0.6, 1e-6) << "the reaction does not wait";
    world.RunUntilIdle();
    EXPECT_EQ(world.Units(),
              Rows({". . . . .", ". . . . .", ". E . E .", ". . . . .", ". . H . ."}));
}

TEST_F(CantripTraitTest, EnemiesSpawnedDuringTheReactionWaitForTheNextOne) {
    EnemyType& child = world.NewType("Child");
    fakes::RecordingTrait spark("Spark", log);
    child.OnCantripTraits = {&spark};
    OnCantripSpawn breed("Breed");
    breed.spawnTypes = {&child};
    imp.OnCantripTraits = {&breed};
    world.Start({". . . . .", ". . . . .", ". . I . .", ". . . . .", ". . H . ."}, {{'I', &imp}});
    Cantrip();
    EXPECT_EQ(world.Enemies().Enemies().size(), 2u);
    EXPECT_TRUE(log.empty());
    // The imp breeds again in this second reaction, but the new child has to wait as well, so only
    // the first child adds a line.
    Cantrip();
    EXPECT_EQ(log, (Lines{"Trait/Spark 0,0"}));
}

TEST_F(CantripTraitTest, ASparkQueuesTheReactionBehindTheTriggersAlreadyQueued) {
    const TriggerSpark spark("SparkOnDeath");
    fakes::RecordingTrait answer("Answer", log);
    EnemyType& listener = world.NewType("Listener");
    listener.OnCantripTraits = {&answer};
    imp.OnKilledTraits = {&spark};
    world.Start({". . . . .", ". . L . .", ". . I . .", ". . . . .", ". . H . ."},
                {{'I', &imp}, {'L', &listener}});
    int sparksShown = 0;
    goodies::Subscriptions subscriptions;
    subscriptions += world.game.GetBoard().TriggeredSparkTraits.Subscribe([&](Tile& tile) {
        EXPECT_EQ(&tile, &world.At(2, 2));
        ++sparksShown;
    });
    // The log comes in as a parameter because a coroutine keeps its parameters in its own frame,
    // while captures stay in the lambda object.
    const auto earlier = [](Lines& lines) -> goodies::Sequence {
        lines.push_back("earlier trigger");
        co_return;
    };
    world.game.QueueMidTurnTrigger(earlier(log));

    world.EnemyAt(2, 2)->GetAttacked({0, 1}, true);
    world.Enemies().ProcessDeaths();
    EXPECT_EQ(sparksShown, 1);
    EXPECT_TRUE(world.Hero().TriggeredCantripThisTurn);
    // The earlier trigger and the reaction queued by the spark: the death only queues it, and
    // `ProcessMidTurnTriggers` runs both in order.
    EXPECT_EQ(world.game.MidTurnTriggerCount(), 2u);

    world.game.StartSequence(world.game.ProcessMidTurnTriggers(false));
    world.RunUntilIdle();
    EXPECT_EQ(log, (Lines{"earlier trigger", "Trait/Answer 0,0"}));
}

}  // namespace
}  // namespace marchbrute::core
