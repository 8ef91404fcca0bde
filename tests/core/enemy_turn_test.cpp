/*
 * Plays enemy turns, death chains and spawns on a small fake board and compares the order in which
 * the enemy manager raises its events. The fixture subscribes to removals and to finished death
 * processing, and writes both to one log that several tests extend with handlers of their own. The
 * turn tests fill the board, have the enemies telegraph, then run the turn as a sequence until the
 * world is idle, so the elapsed game time can be checked as well. Board rows are written top
 * first: the first string is y = 4 and the last is y = 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/enemy_manager.h"
#include "core/traits/enemy_world.h"
#include "core/traits/on_cantrip_spawn.h"
#include "core/traits/test_traits.h"

namespace marchbrute::core {
namespace {

using fakes::Rows;
using fakes::Square;
using goodies::Vector2Int;
using Lines = std::vector<std::string>;

// An on-killed trait that destroys the enemies on the four orthogonal neighbours.
class Burst final : public TriggerTrait {
  public:
    using TriggerTrait::TriggerTrait;
    // The centre is read from the enemy's own tile, so the trait relies on the dying enemy still
    // standing on its square when it triggers. The bounds check has to come before the board is
    // indexed, and the cast gives null for an empty square or a unit that is no enemy, which is
    // then skipped.
    void Trigger(GameContext& game, Enemy& enemy, Vector2Int /*direction*/) const override {
        const Vector2Int center = enemy.GetTile()->Position();
        for (const Vector2Int d : Board::Orthogonals()) {
            if (!game.GetBoard().IsInbounds(center + d))
                continue;
            if (auto* other = dynamic_cast<Enemy*>(game.GetBoard()[center + d].GetUnit()))
                other->GetDamaged(d);
        }
    }
};

class EnemyTurnTest : public ::testing::Test {
  protected:
    EnemyTurnTest() : goblin(world.NewType("Goblin")) {
        goblin.AttackPattern = &world.orthogonalNeighbors;
        goblin.MovementPattern = &world.orthogonalNeighbors;
        goblin.MovementSteps = 1;
        // The handler reads the tile of the enemy being removed, so this event has to be raised
        // while the enemy still has one.
        subscriptions += world.Enemies().RemovedEnemy.Subscribe([this](Enemy& enemy) {
            log.push_back("Removed " + Square(enemy.GetTile()->Position()));
        });
        subscriptions +=
            world.Enemies().ProcessedDeaths.Subscribe([this] { log.push_back("Processed"); });
    }

    void RunTurn() {
        turn = world.game.StartSequence(world.Enemies().ProcessTurn());
        world.RunUntilIdle();
    }
    // The attack phase strikes the squares telegraphed earlier, so a test calls this after filling
    // the board and before running the turn.
    void TelegraphAll() {
        for (Enemy* enemy : world.Enemies().Enemies())
            enemy->TelegraphAttacks();
    }

    // The goblin reference is bound to a type created by the world, so the world has to be
    // declared first. The subscriptions come after the world and the log, and are therefore
    // destroyed before both.
    fakes::EnemyWorld world;
    EnemyType& goblin;
    Lines log;
    goodies::Subscriptions subscriptions;
    goodies::SequenceHandle turn;
};

TEST_F(EnemyTurnTest, EnemiesAttackTopRowFirstThenWalkAndTelegraphAnew) {
    world.Start({". . G . .", ". . . . .", ". . G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}});
    TelegraphAll();
    Enemy& top = *world.EnemyAt(2, 4);
    Enemy& near = *world.EnemyAt(2, 2);
    std::vector<std::string> order;
    subscriptions += top.Attacked.Subscribe([&](Player&, float) { order.push_back("top"); });
    subscriptions += near.Attacked.Subscribe([&](Player&, float) { order.push_back("near"); });
    // While the top goblin walks, the near one's squares are still marked.
    int markedWhileWalking = -1;
    // Square (2, 1) is the hero's, and of the two goblins only the near one is next to it, so one
    // mark is expected. The starting value of -1 would remain if the top goblin never moved.
    subscriptions +=
        top.Moved.Subscribe([&](Tile&) { markedWhileWalking = world.At(2, 1).Damage(); });

    RunTurn();
    EXPECT_EQ(order, (Lines{"near"})) << "only the near goblin's telegraph holds the hero";
    EXPECT_EQ(world.Hero().Lives, 2);
    EXPECT_EQ(markedWhileWalking, 1);
    EXPECT_NEAR(world.clock.Now(), 0.25 + 0.5 + 2 * (0.25 + 0.25) + 0.5, 1e-6);
    EXPECT_EQ(top.AttackTargets().empty(), false) << "every walker telegraphs again";
    EXPECT_EQ(near.AttackTargets().empty(), false);
    EXPECT_FALSE(world.Enemies().AnyEnemyDiedThisTurn);
}

TEST_F(EnemyTurnTest, ALastLifeTakenInTheAttackPhaseEndsTheRunAfterEveryAttackAndNoWalk) {
    world.Start({". . . . .", ". . G . .", ". . H . .", ". . G . .", ". . . . ."},
                {{'G', &goblin}});
    TelegraphAll();
    // Both goblins stand next to the hero and have marked the same square, so two hits take the
    // lives from 1 to 0 and then to -1. The loss is still raised once.
    world.Hero().Lives = 1;
    int losses = 0;
    subscriptions += world.game.LostGame.Subscribe([&] { ++losses; });
    const auto before = world.Units();

    RunTurn();
    EXPECT_EQ(world.Hero().Lives, -1) << "the second goblin still attacks";
    EXPECT_EQ(losses, 1);
    EXPECT_NEAR(world.clock.Now(), 0.25 + 0.5 + 0.5 + 1.0, 1e-6);
    EXPECT_EQ(world.Units(), before) << "nobody walks";
}

TEST_F(EnemyTurnTest, DeathsQueuedWhileDeathsAreProcessedResolveInTheSameCall) {
    const Burst burst("Burst");
    goblin.OnKilledTraits = {&burst};
    world.Start({". . . . .", ". G G G .", ". . . G .", ". . . . .", ". . H . ."},
                {{'G', &goblin}});
    // Only the leftmost goblin is hit by hand. Its burst reaches (2, 3), that one's reaches (3,
    // 3), and the last step goes down to (3, 2). Bursts also point back at neighbours that are
    // already dying, and the kill total of 4 shows that no goblin counts twice.
    world.EnemyAt(1, 3)->GetDamaged({0, 1});
    world.Enemies().ProcessDeaths();
    EXPECT_EQ(log,
              (Lines{"Removed 1,3", "Removed 2,3", "Removed 3,3", "Removed 3,2", "Processed"}));
    EXPECT_EQ(world.Enemies().EnemiesCount(), 0);
    EXPECT_EQ(world.Hero().TotalKills, 4);
}

TEST_F(EnemyTurnTest, ASpawnIsAnnouncedThenPlacedThenItsTraitsTakeEffect) {
    fakes::SwitchTrait shield("Shield");
    shield.isOn = true;
    goblin.ImmunityTraits = {&shield};
    world.Start({". . . . .", ". . . . .", ". . . . .", ". . . . .", ". . H . ."}, {});
    subscriptions += world.Enemies().SpawnedEnemy.Subscribe([this](Enemy& enemy) {
        log.push_back(std::string("Spawned ") + (enemy.GetTile() ? "placed" : "unplaced") +
                      (enemy.HasTrait(*enemy.ImmunityTraits()[0]) ? " with traits" : ""));
        // These subscriptions can be made here because the spawn is announced before the enemy is
        // placed. If the announcement came later, the placement would be missed in the log.
        subscriptions += enemy.Placed.Subscribe([this](Tile&) { log.push_back("Placed"); });
        subscriptions += enemy.BecameImmune.Subscribe([this] { log.push_back("BecameImmune"); });
    });
    subscriptions += world.Enemies().SpawnedAnyEnemy.Subscribe([this] { log.push_back("Any"); });
    subscriptions += world.Enemies().SpawnedEnemyFromSource.Subscribe(
        [this](Enemy&, Tile& source) { log.push_back("From " + Square(source.Position())); });
    world.Enemies().SpawnEnemy(goblin, world.At(1, 1), nullptr, &world.At(0, 0));
    EXPECT_EQ(log, (Lines{"Spawned unplaced", "Any", "Placed", "From 0,0", "BecameImmune"}));
}

TEST_F(EnemyTurnTest, AFloorOfObstaclesIsWonAndItsObstaclesGoWithoutTheirDeathTraits) {
    // The trait is handed the fixture's log, so a trigger would show up between the expected
    // lines.
    fakes::RecordingTrait curse("Curse", log);
    EnemyType& rock = world.NewType("Rock");
    rock.isObstacle = true;
    rock.OnKilledTraits = {&curse};
    world.Start({". . R . .", ". . . . .", ". . . . .", ". . . . .", ". . H . ."}, {{'R', &rock}});
    world.game.FloorIndex = 0;
    // The count is zero although a rock stands on the board, which is what lets the floor be won
    // without a kill.
    EXPECT_EQ(world.Enemies().EnemiesCount(), 0);
    ASSERT_TRUE(world.game.TryTriggerWin());
    EXPECT_EQ(log, (Lines{"Removed 2,4", "Processed"}));
    EXPECT_TRUE(world.Enemies().Enemies().empty());
    EXPECT_EQ(world.Hero().TotalKills, 0);
}

TEST_F(EnemyTurnTest, AttackingAllEnemiesHitsThoseThereWhenItStarts) {
    EnemyType& sack = world.NewType("Sack");
    OnCantripSpawn call("Call");
    call.spawnTypes = {&sack};
    EnemyType& caller = world.NewType("Caller");
    caller.OnAttackedTraits = {&call};
    world.Start({". . . . .", ". G . C .", ". . . . .", ". . . . .", ". . H . ."},
                {{'G', &goblin}, {'C', &caller}});
    world.Enemies().AttackAllEnemies();
    // The caller takes its hit by calling a sack, which came after the snapshot.
    ASSERT_EQ(world.Enemies().Enemies().size(), 2u);
    EXPECT_NE(world.EnemyAt(3, 3), nullptr);
    // The goblin is gone, the caller stays and the sack joins, which leaves two enemies: the
    // caller at index 0 and the newcomer behind it.
    EXPECT_EQ(world.Enemies().Enemies()[1]->Id(), "EnemyType/Sack");
}

}  // namespace
}  // namespace marchbrute::core
