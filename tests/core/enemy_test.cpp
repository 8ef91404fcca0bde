/*
 * Follows single enemies through telegraphing, attacking, being hit, switching traits, walking,
 * dying and being reused. Each board is drawn as text with the top row first, H for the hero and a
 * letter for each enemy type; the types get their patterns and traits before Start, since the
 * enemies take them on when they spawn. Recording traits and the handlers from Watch write into
 * one log, so its order shows which reaction came first. A death is finished only by
 * ProcessDeaths, and a walk only by running the world until it is idle.
 */
#include "core/enemy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/traits/enemy_world.h"
#include "core/traits/spawn.h"
#include "core/traits/test_traits.h"
#include "core/traits/trait.h"

namespace marchbrute::core {
namespace {

using fakes::Rows;
using fakes::Square;
using goodies::Vector2Int;
using Lines = std::vector<std::string>;

class EnemyTest : public ::testing::Test {
  protected:
    // The world must exist before goblin can refer to a type from it, and the recording traits are
    // handed the log, so the members below are declared in that order.
    EnemyTest()
        : goblin(world.NewType("Goblin")),
          onMoving("Step", log),
          onAttacked("Dodge", log),
          onKilled("Curse", log),
          onCantrip("Spark", log),
          shield("Shield") {
        // Every test starts from a goblin that threatens its orthogonal neighbours; tests add
        // traits and steps to it before Start.
        goblin.AttackPattern = &world.orthogonalNeighbors;
    }

    // Logs what an enemy reports, with the given prefix.
    void Watch(Enemy& enemy) {
        // The lines do not name the enemy, so two watched enemies cannot be told apart in the log.
        subscriptions += enemy.TraitActivated.Subscribe(
            [this](const Trait& trait) { log.push_back("Activated " + trait.Id()); });
        subscriptions += enemy.TraitDeactivated.Subscribe(
            [this](const Trait& trait) { log.push_back("Deactivated " + trait.Id()); });
        subscriptions += enemy.BecameImmune.Subscribe([this] { log.push_back("BecameImmune"); });
        subscriptions +=
            enemy.BecameVulnerable.Subscribe([this] { log.push_back("BecameVulnerable"); });
        subscriptions += enemy.GotDamaged.Subscribe(
            [this](Unit&, Vector2Int d) { log.push_back("Damaged " + Square(d)); });
        // Turns the delay into whole tenths of a second. Adding 0.5 before the cast rounds to the
        // nearest: 0.1 becomes 1.5 and then 1, where a float slightly under 1 would otherwise be
        // cut to 0.
        subscriptions += enemy.Attacked.Subscribe([this](Player&, float delay) {
            log.push_back("Attacked " + std::to_string(static_cast<int>(delay * 10 + 0.5f)));
        });
    }

    fakes::EnemyWorld world;
    EnemyType& goblin;
    Lines log;
    fakes::RecordingTrait onMoving;
    fakes::RecordingTrait onAttacked;
    fakes::RecordingTrait onKilled;
    fakes::RecordingTrait onCantrip;
    // Starts inactive on an enemy unless isOn is set before the spawn, unlike the Dodge trait,
    // which starts active.
    fakes::SwitchTrait shield;
    goodies::Subscriptions subscriptions;
};

// From the corner (4, 0) only (3, 0) and (4, 1) are on the board, so two calls must still leave
// two targets with a damage of 1 each.
TEST_F(EnemyTest, ATelegraphIsNeverDoubledByTelegraphingAgain) {
    world.Start({". . . . .", ". . . . .", ". . . . .", ". . . . H", ". . . . G"},
                {{'G', &goblin}});
    Enemy& enemy = *world.EnemyAt(4, 0);
    enemy.TelegraphAttacks();
    enemy.TelegraphAttacks();
    // Units cover the damage number of their square in this drawing, which is why the hero's
    // square is checked separately through Damage.
    EXPECT_EQ(world.Telegraphs(),
              Rows({". . . . .", ". . . . .", ". . . . .", ". . . . H", ". . . 1 E"}))
        << "the square above holds the hero and the one right is off the board";
    EXPECT_EQ(enemy.AttackTargets().size(), 2u);
    EXPECT_EQ(world.At(4, 1).Damage(), 1);

    // A telegraph is kept on both sides, as targets of the enemy and as sources on the tiles, and
    // clearing has to empty both.
    enemy.ClearAttacks();
    EXPECT_TRUE(enemy.AttackTargets().empty());
    EXPECT_EQ(world.At(4, 1).Damage(), 0);
    EXPECT_TRUE(world.At(3, 0).AttackSources().empty());
}

// One chain level with the damage expected on each threatened square and the Attacked lines of one
// attack. The damage doubles as the number of hits.
struct BossCase {
    int chainLevel;
    int damage;
    Lines attacks;
};

class BossTelegraphTest : public EnemyTest, public ::testing::WithParamInterface<BossCase> {};

TEST_P(BossTelegraphTest, ABossAtTheHighestChainHitsTwice) {
    const BossCase& c = GetParam();
    goblin.isBoss = true;
    world.game.ChainLevel = c.chainLevel;
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}});
    Enemy& boss = *world.EnemyAt(2, 2);
    Watch(boss);
    boss.TelegraphAttacks();
    EXPECT_EQ(world.At(2, 1).Damage(), c.damage);
    EXPECT_EQ(world.At(2, 1).AttackCount(boss), c.damage);
    // The boss at (2, 2) has four orthogonal neighbours on the board. A double hit lists each of
    // them twice, giving 8 targets at chain level 10 against 4 at level 9.
    EXPECT_EQ(boss.AttackTargets().size(), 4u * static_cast<std::size_t>(c.damage));

    const int lives = world.Hero().Lives;
    // The attack reads the telegraph without using it up, so the squares stay marked afterwards.
    // At level 10 the second hit is reported with a delay of 0.1 seconds.
    EXPECT_TRUE(boss.PerformAttack());
    EXPECT_EQ(log, c.attacks) << "delays in tenths of a second";
    EXPECT_EQ(world.Hero().Lives, lives - c.damage) << "the headless handler hits the hero";
    EXPECT_EQ(boss.AttackTargets().size(), 4u * static_cast<std::size_t>(c.damage))
        << "the telegraph stays";
}

// Levels 9 and 10 lie on either side of the step from one hit to two.
INSTANTIATE_TEST_SUITE_P(Chains, BossTelegraphTest,
                         ::testing::Values(BossCase{9, 1, {"Attacked 0"}},
                                           BossCase{10, 2, {"Attacked 0", "Attacked 1"}}));

TEST_F(EnemyTest, ATraitInSeveralListsIsCarriedOnceInItsFirstPlace) {
    goblin.OnAttackedTraits = {&onAttacked};
    goblin.ImmunityTraits = {&shield};
    goblin.OtherTraits = {&onAttacked, &shield};
    goblin.OnMovingTraits = {&onMoving};
    world.Start({"G . . . .", ". . . . .", ". . . . .", ". . . . .", ". . H . ."},
                {{'G', &goblin}});
    Enemy& enemy = *world.EnemyAt(0, 4);
    // Dodge and Shield are each listed twice in the type. The copy in OtherTraits is dropped
    // because the earlier list has already brought the trait in.
    EXPECT_EQ(enemy.AllTraits(), (std::vector<const Trait*>{&shield, &onMoving, &onAttacked}))
        << "immunity, on-moving, on-attacked, ... other";
    // A second registration would show that the duplicate was skipped in the list but still hooked
    // up.
    EXPECT_EQ(onAttacked.registrations, 1);
    EXPECT_EQ(enemy.ExtraTriggerRegistrar.Count(), 2u);
    // Carrying a trait and having it active are separate states: the shield is on the enemy but
    // switched off.
    EXPECT_TRUE(enemy.HasTrait(shield));
    EXPECT_FALSE(enemy.IsTraitActive(shield));
    EXPECT_TRUE(enemy.IsTraitActive(onAttacked));
}

TEST_F(EnemyTest, AnActiveOnAttackedTraitTakesTheHitInsteadOfTheEnemy) {
    goblin.OnAttackedTraits = {&onAttacked};
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}});
    Enemy& enemy = *world.EnemyAt(2, 2);
    Watch(enemy);
    enemy.GetAttacked({0, 1}, true);
    // The trait receives the direction of the hit, and no Damaged line follows because the hit
    // ends with the trait.
    EXPECT_EQ(log, (Lines{"Trait/Dodge 0,1"}));
    EXPECT_EQ(world.EnemyAt(2, 2), &enemy) << "it is not hurt";

    log.clear();
    // With the trait switched off nothing stands between the hit and the damage. The enemy then
    // leaves its square at once but stays with the manager.
    enemy.SetTraitActive(onAttacked, false);
    enemy.GetAttacked({1, 1}, true);
    EXPECT_EQ(log, (Lines{"Deactivated Trait/Dodge", "Damaged 1,1"})) << "inactive: it dies";
    EXPECT_EQ(world.At(2, 2).GetUnit(), nullptr);
    EXPECT_TRUE(world.Enemies().Contains(enemy)) << "until the death is processed";
}

// Two different reasons to ignore a hit: the rock resists splash, the goblin is immune. Both carry
// the Dodge trait, so an empty log proves that the hit was dropped before any on-attacked trait
// was asked.
TEST_F(EnemyTest, IgnoredHitsFireNothingAndRaiseNothing) {
    EnemyType& rock = world.NewType("Rock");
    rock.isSplashResistant = true;
    rock.OnAttackedTraits = {&onAttacked};
    goblin.ImmunityTraits = {&shield};
    goblin.OnAttackedTraits = {&onAttacked};
    // Has to be set before Start, so that the goblin is immune from its spawn on.
    shield.isOn = true;
    world.Start({". . . . .", ". . . . .", ". R G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}, {'R', &rock}});
    Enemy& resistant = *world.EnemyAt(1, 2);
    Enemy& immune = *world.EnemyAt(2, 2);
    EXPECT_FALSE(immune.IsVulnerable);
    Watch(resistant);
    Watch(immune);

    // The direction runs from the hero to the enemy: (1, 2) minus (2, 1) gives (-1, 1). The second
    // argument is false for splash and true for a direct hit.
    resistant.GetAttacked({-1, 1}, false);
    immune.GetAttacked({0, 1}, true);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);

    resistant.GetAttacked({-1, 1}, true);
    EXPECT_EQ(log, (Lines{"Trait/Dodge -1,1"})) << "a direct hit reaches it";
}

TEST_F(EnemyTest, ImmunityFollowsTheImmunityTraitsAndTurnsBeforeTheTraitEvent) {
    goblin.ImmunityTraits = {&shield};
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}});
    Enemy& enemy = *world.EnemyAt(2, 2);
    Watch(enemy);
    enemy.SetTraitActive(shield, true);
    // Repeats the value already set, so it must add nothing to the log.
    enemy.SetTraitActive(shield, true);
    enemy.SetTraitActive(shield, false);
    // BecameImmune comes before Activated, so a handler of the trait event runs after immunity has
    // been announced.
    EXPECT_EQ(log, (Lines{"BecameImmune", "Activated Trait/Shield", "BecameVulnerable",
                          "Deactivated Trait/Shield"}))
        << "no event for a write that changes nothing";

    // An extra immunity trait counts like the type's own.
    log.clear();
    fakes::SwitchTrait extra("Extra");
    extra.isOn = true;
    enemy.GetDamaged({0, 1});
    world.Enemies().ProcessDeaths();
    Enemy& champion = world.Enemies().SpawnEnemy(goblin, world.At(0, 4), &extra, nullptr);
    // The extra trait follows the type's own ones and is kept by the enemy alone. Adding it to the
    // type would hand it to later goblins as well.
    EXPECT_EQ(champion.ImmunityTraits(), (std::vector<const Trait*>{&shield, &extra}));
    // The shield is off, so this immunity can only come from the extra trait.
    EXPECT_FALSE(champion.IsVulnerable);
    EXPECT_EQ(goblin.ImmunityTraits.size(), 1u) << "the type's list never changes";
}

// The state the game is in when the death is processed, and the trait lines expected from it.
struct StateCase {
    GameState state;
    Lines fired;
};

class EnemyDeathTest : public EnemyTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(EnemyDeathTest, OnKilledTraitsFireOnlyInAFightButEveryTraitIsAlwaysLetGo) {
    goblin.OnKilledTraits = {&onKilled};
    goblin.ImmunityTraits = {&shield};
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}});
    Enemy& enemy = *world.EnemyAt(2, 2);
    enemy.TelegraphAttacks();
    enemy.GetDamaged({0, 1});
    // Switched between the hit and ProcessDeaths, so the state at processing time decides whether
    // on-killed traits fire, not the state at the moment of the hit.
    world.game.State = GetParam().state;
    world.Enemies().ProcessDeaths();

    // In a fight the trait still gets the direction of the fatal hit, so the enemy has to remember
    // it until its death is processed.
    EXPECT_EQ(log, GetParam().fired);
    // The clean-up below must happen in each state, even where no trait fires. Enemies are reused,
    // so a trait or registration left behind would carry over into the next life.
    EXPECT_FALSE(enemy.IsTraitActive(onKilled));
    EXPECT_TRUE(enemy.IsVulnerable);
    EXPECT_EQ(enemy.ExtraTriggerRegistrar.Count(), 0u);
    EXPECT_EQ(world.At(2, 1).Damage(), 0) << "its telegraph is gone";
}

INSTANTIATE_TEST_SUITE_P(States, EnemyDeathTest,
                         ::testing::Values(StateCase{GameState::Fighting, {"Trait/Curse 0,1"}},
                                           StateCase{GameState::WinningFloor, {}},
                                           StateCase{GameState::Shopping, {}}));

TEST_F(EnemyTest, ADyingEnemysSquareIsFreeForWhatItsDeathBrings) {
    EnemyType& sack = world.NewType("Sack");
    SpawnSingleBlightsack burst("Burst");
    // With a single type to choose from, the outcome is the same however the trait picks.
    burst.spawnTypes = {&sack};
    goblin.OnKilledTraits = {&burst};
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}});
    world.EnemyAt(2, 2)->GetAttacked({0, 1}, true);
    // The Sack lands on the goblin's own square, which works because the goblin gave it up when it
    // was hit, before its on-killed trait runs.
    world.Enemies().ProcessDeaths();
    ASSERT_NE(world.EnemyAt(2, 2), nullptr);
    EXPECT_EQ(world.EnemyAt(2, 2)->Id(), "EnemyType/Sack");
}

TEST_F(EnemyTest, ADestroyedEnemyIsDestroyedOnceAndNeitherHitNorMovedAfterwards) {
    // Gives the goblin a real way to walk, so that staying off the board is due to its death and
    // not to a lack of steps.
    goblin.MovementPattern = &world.allNeighbors;
    goblin.MovementSteps = 1;
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}});
    Enemy& enemy = *world.EnemyAt(2, 2);
    Watch(enemy);
    enemy.GetDamaged({0, 1});
    // After the first hit, each further hit, push or walk must do nothing. The single Damaged line
    // and the single kill show that the death is neither reported nor counted twice.
    enemy.GetDamaged({1, 0});
    enemy.GetAttacked({0, 1}, true);
    enemy.Move(world.At(3, 3));
    world.game.StartSequence(enemy.PerformMove());
    world.RunUntilIdle();
    EXPECT_EQ(log, (Lines{"Damaged 0,1"}));
    EXPECT_EQ(world.Units(),
              Rows({". . . . .", ". . . . .", ". . . . .", ". . H . .", ". . . . ."}));
    world.Enemies().ProcessDeaths();
    EXPECT_EQ(world.Hero().TotalKills, 1);
}

TEST_F(EnemyTest, AWalkTakesItsStepsThenTelegraphsAndLosesTheStepsItCannotTake) {
    // Only step down-left (from (1, 1) to (0, 0)), then nowhere.
    EnemyType& crab = world.NewType("Crab");
    // From (0, 0) the next step would lead to (-1, -1), off the board, so the second of the two
    // steps is lost.
    fakes::OffsetsPattern downLeft("DownLeft", {{-1, -1}});
    crab.MovementPattern = &downLeft;
    crab.MovementSteps = 2;
    crab.AttackPattern = &world.orthogonalNeighbors;
    crab.OnMovingTraits = {&onMoving};
    world.Start({". . . . .", ". . . . .", ". . . H .", ". C . . .", ". . . . ."}, {{'C', &crab}});
    Enemy& enemy = *world.EnemyAt(1, 1);
    enemy.SetTraitActive(onMoving, false);
    enemy.TelegraphAttacks();

    const double start = world.clock.Now();
    auto walk = world.game.StartSequence(enemy.PerformMove());
    // Starting the sequence already runs it up to its first wait, so the old telegraph is gone
    // before the clock moves.
    EXPECT_EQ(world.At(1, 2).Damage(), 0) << "the old telegraph goes when the walk starts";
    world.RunUntilIdle();
    EXPECT_TRUE(walk.IsDone());
    EXPECT_NEAR(world.clock.Now() - start, 0.25 + 0.1, 1e-6) << "one step of a two-step walk";
    EXPECT_EQ(log, (Lines{"Trait/Step -1,-1"})) << "on-moving traits fire even when inactive";
    // The new telegraph belongs to the square the crab ended on: from (0, 0) only (0, 1) and (1,
    // 0) are on the board.
    EXPECT_EQ(world.Telegraphs(),
              Rows({". . . . .", ". . . . .", ". . . H .", "1 . . . .", "E 1 . . ."}));

    log.clear();
    // Takes effect at once, without running the world. The telegraph moves along with the crab and
    // now marks (0, 0), (2, 0) and (1, 1).
    enemy.Move(world.At(1, 0));
    EXPECT_EQ(log, (Lines{"Trait/Step 1,0"})) << "a push fires them too";
    EXPECT_EQ(world.Telegraphs(),
              Rows({". . . . .", ". . . . .", ". . . H .", ". 1 . . .", "1 E 1 . ."}));
}

// The goblin has steps but no movement pattern, the statue a pattern but no steps given. Either
// gap is enough to keep an enemy in place.
TEST_F(EnemyTest, WithoutAPatternOrStepsAWalkOnlyTelegraphsAgain) {
    goblin.MovementSteps = 3;
    EnemyType& statue = world.NewType("Statue");
    statue.MovementPattern = &world.allNeighbors;
    statue.AttackPattern = &world.orthogonalNeighbors;
    world.Start({". . . . .", ". . . . .", "G . . . S", ". . . . .", ". . H . ."},
                {{'G', &goblin}, {'S', &statue}});
    world.game.StartSequence(world.EnemyAt(0, 2)->PerformMove());
    world.game.StartSequence(world.EnemyAt(4, 2)->PerformMove());
    world.RunUntilIdle();
    // An exact comparison works here because no wait was ever added to the clock.
    EXPECT_EQ(world.clock.Now(), 0.0);
    EXPECT_EQ(world.Telegraphs(),
              Rows({". . . . .", "1 . . . 1", "E 1 . 1 E", "1 . . . 1", ". . H . ."}));
}

TEST_F(EnemyTest, APooledEnemyStartsItsNextLifeWithNothingOfThePreviousOne) {
    goblin.OnAttackedTraits = {&onAttacked};
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}});
    Enemy& enemy = *world.EnemyAt(2, 2);
    // The first life leaves marks on purpose: a telegraph, a trait, the gold flag and the dying
    // state. The Bat gets no traits or patterns of its own, so whatever shows up later would be a
    // leftover.
    enemy.TelegraphAttacks();
    enemy.DropsGold = true;
    enemy.GetDamaged({0, 1});
    world.Enemies().ProcessDeaths();

    EnemyType& bat = world.NewType("Bat");
    Enemy& reused = world.Spawn(bat, 0, 4);
    ASSERT_EQ(&reused, &enemy);
    EXPECT_EQ(reused.Id(), "EnemyType/Bat");
    EXPECT_TRUE(reused.AllTraits().empty());
    EXPECT_FALSE(reused.HasTrait(onAttacked));
    EXPECT_FALSE(reused.DropsGold);
    EXPECT_FALSE(reused.IsDying());
    EXPECT_TRUE(reused.AttackTargets().empty());
    // A Dodge trait left over from the goblin would take this hit and keep the enemy alive.
    reused.GetAttacked({0, 1}, true);
    EXPECT_TRUE(reused.IsDying()) << "a new life can be hit again";
}

TEST_F(EnemyTest, TheTooltipNamesTheEnemyAndEveryTraitActiveOrNot) {
    // Texts are looked up by id, with "Flavor" added for an enemy's second line and "Description"
    // for a trait's.
    const fakes::ScopedPhrases phrases({{"EnemyType/Goblin", "Goblin"},
                                        {"EnemyType/GoblinFlavor", "Sneaky."},
                                        {"Trait/Shield", "Shielded"},
                                        {"Trait/ShieldDescription", "Cannot be hit."},
                                        {"Trait/Dodge", "Dodgy"},
                                        {"Trait/DodgeDescription", "Steps aside."}});
    goblin.ImmunityTraits = {&shield};
    goblin.OnAttackedTraits = {&onAttacked};
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . H . .", ". . . . ."},
                {{'G', &goblin}});
    Enemy& enemy = *world.EnemyAt(2, 2);
    // Traits follow the order of AllTraits, immunity first, and each opens with a spacer. The
    // shield is listed although it is switched off.
    EXPECT_EQ(enemy.TooltipText(),
              "<style=\"H1\">Goblin</style>\n<i>Sneaky.</i>"
              "<style=\"Spacer\"><style=\"H2\">Shielded</style>\nCannot be hit."
              "<style=\"Spacer\"><style=\"H2\">Dodgy</style>\nSteps aside.");
    const std::string before = enemy.TooltipText();
    enemy.SetTraitActive(onAttacked, false);
    EXPECT_EQ(enemy.TooltipText(), before) << "rebuilt after the change, with the same traits";
}

}  // namespace
}  // namespace marchbrute::core
