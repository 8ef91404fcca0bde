/*
 * Checks two immunities that depend on where the hero stands. A brawler is immune while the hero
 * is orthogonally beside it; a vigilant enemy is immune while the hero is on none of its eight
 * neighbours. The table tests single squares, and the last test follows the changes over several
 * moves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/traits/brawler.h"
#include "core/traits/enemy_world.h"
#include "core/traits/vigilant.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;

struct ProximityCase {
    const char* name;
    bool isBrawler;
    Vector2Int hero;
    bool isImmune;
};

// GoogleTest finds this overload by its name and shows the case's name in failure messages instead
// of raw bytes.
void PrintTo(const ProximityCase& c, std::ostream* os) {
    *os << c.name;
}

class ProximityTraitTest : public ::testing::TestWithParam<ProximityCase> {};

// The enemy stands at (2, 2) with the trait as its immunity.
TEST_P(ProximityTraitTest, TheHerosSquareDecidesImmunity) {
    const ProximityCase& c = GetParam();
    fakes::EnemyWorld world;
    const Brawler brawler("Brawler");
    const Vigilant vigilant("Vigilant");
    EnemyType& guard = world.NewType("Guard");
    // The cast gives both branches a common type; pointers to two sibling classes would not
    // convert to each other.
    guard.ImmunityTraits = {c.isBrawler ? static_cast<const Trait*>(&brawler) : &vigilant};
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . . . .", ". . . . ."}, {{'G', &guard}});
    // The picture has no 'H', so the hero first comes onto the board here and the immunity must
    // react to the move.
    world.MoveHero(c.hero.x, c.hero.y);
    EXPECT_EQ(!world.EnemyAt(2, 2)->IsVulnerable, c.isImmune);
}

INSTANTIATE_TEST_SUITE_P(
    Squares, ProximityTraitTest,
    ::testing::Values(ProximityCase{"BrawlerWithTheHeroBeside", true, {2, 1}, true},
                      ProximityCase{"BrawlerWithTheHeroDiagonal", true, {1, 1}, false},
                      ProximityCase{"BrawlerWithTheHeroFar", true, {2, 0}, false},
                      ProximityCase{"VigilantWithTheHeroFar", false, {2, 0}, true},
                      ProximityCase{"VigilantWithTheHeroDiagonal", false, {3, 3}, false},
                      ProximityCase{"VigilantWithTheHeroBeside", false, {1, 2}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain test beside the parameterised ones: those run under the prefix `Squares/`, so the two
// suites stay apart.
TEST(ProximityTraitTest, VigilanceFollowsEveryStepOfTheHeroAndOfTheEnemy) {
    fakes::EnemyWorld world;
    const Vigilant vigilant("Vigilant");
    EnemyType& guard = world.NewType("Guard");
    guard.ImmunityTraits = {&vigilant};
    world.Start({". . . . .", ". . . . .", ". . G . .", ". . . . .", ". . H . ."}, {{'G', &guard}});
    Enemy& enemy = *world.EnemyAt(2, 2);
    std::vector<std::string> changes;
    goodies::Subscriptions subscriptions;
    // Subscribed after `Start`, so the immunity the guard begins with is not in the list.
    subscriptions += enemy.BecameImmune.Subscribe([&] { changes.push_back("immune"); });
    subscriptions += enemy.BecameVulnerable.Subscribe([&] { changes.push_back("vulnerable"); });
    EXPECT_FALSE(enemy.IsVulnerable);

    world.MoveHero(1, 1);
    world.MoveHero(0, 1);
    world.MoveHero(1, 1);
    // The hero stays at (1, 1); going from (2, 2) to (2, 3) puts the guard two rows away, so its
    // own step makes it immune.
    enemy.Move(world.At(2, 3));
    EXPECT_EQ(changes, (std::vector<std::string>{"vulnerable", "immune", "vulnerable", "immune"}));
}

}  // namespace
}  // namespace marchbrute::core
