/*
 * Checks that a dungeon, floor index, random seed and chain level lead to one exact floor, reached
 * with the same random draws in the same order. A small context reseeds the generator for every
 * floor and can tell afterwards how many samples were used. A world of enemy types supplies herds,
 * shared families and a type related to nothing. The rules are written out a second time as a
 * reference whose result is compared with the dungeon's. Narrower tests use tiny dungeons whose
 * budgets, squares and draw counts can be followed by hand.
 */
#include "core/dungeon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/enemy_type.h"
#include "core/game_context.h"
#include "goodies/clock.h"
#include "goodies/random.h"
#include "goodies/random_extensions.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;

// What generation reads of the game: the chain level and the gameplay generator.
class GenerationContext final : public GameContext {
  public:
    GenerationContext() : GameContext(clock_) {}

    // Sets the chain level and reseeds before generating, so the floor depends on the arguments
    // alone and not on earlier calls. The draw counter below relies on this fresh start.
    DungeonFloor Generate(const Dungeon& dungeon, int floorIndex, int seed, int chain = 0) {
        ChainLevel = chain;
        RefreshRandom(seed);
        return dungeon.GetFloor(floorIndex, *this);
    }

    // How many samples the last generation drew, from the generator's state alone.
    int DrawsSinceRefresh() {
        // Takes the next sample of the used generator and looks for it in a fresh one with the
        // same seed; the number of samples before it is the answer. After 14 draws the next sample
        // is the 15th, found when draws is 14. Taking it uses up a sample, so call this once per
        // generated floor: a second call would count one more.
        const std::int32_t next = GameplayRandom().NextRaw();
        goodies::Random fresh(RandomSeed());
        // The limit ends the search when the sample is not found, and -1 then fails any expected
        // count.
        for (int draws = 0; draws < 10'000; ++draws) {
            if (fresh.NextRaw() == next)
                return draws;
        }
        return -1;
    }

  private:
    goodies::ManualClock clock_;
};

// The champion trait is only ever stored by generation, never used, so any distinct address
// serves as one.
const Trait* ChampionMarker() {
    // Being static, it has one address for the whole run, so pointers from separate calls compare
    // equal. The pointer must not be dereferenced, as there is no Trait behind it.
    static const int marker = 0;
    return reinterpret_cast<const Trait*>(&marker);
}

// A small world of enemy types: goblins that come in herds of scouts, beasts, a golem whose
// affinity relates to nothing, and a boss; a three-floor dungeon draws from all but the boss.
struct TestWorld {
    TestWorld() {
        // Types count as related when their affinities share a bit. The golem and the imp are
        // given no affinity here and so share a bit with no type.
        goblin.affinity = EnemyAffinity::Goblin;
        goblin.manaCost = 2.0f;
        goblin.herdMember = &scout;
        scout.affinity = EnemyAffinity::Goblin;
        scout.manaCost = 1.0f;
        wolf.affinity = EnemyAffinity::Beast;
        wolf.manaCost = 3.0f;
        // Both families: it relates goblins and beasts.
        warg.affinity = static_cast<EnemyAffinity>(static_cast<int>(EnemyAffinity::Beast) |
                                                   static_cast<int>(EnemyAffinity::Goblin));
        warg.manaCost = 4.0f;
        warg.herdMember = &wolf;
        golem.manaCost = 5.0f;
        boss.affinity = EnemyAffinity::Goblin;
        boss.manaCost = 10.0f;
        boss.isBoss = true;
        imp.manaCost = 1.0f;

        // The boss and the imp are left out, so the boss can come onto a floor only through a seed
        // list.
        caves.possibleEnemies = {&goblin, &scout, &wolf, &warg, &golem};
        caves.championTrait = ChampionMarker();
        // The seed lists cost 2 of 10, 3 + 5 = 8 of 15, and 10 of 20. Each leaves mana over even
        // at chain 0, so enemies have to be drawn on every one of these floors.
        caves.dungeonFloorSeeds = {
            {.mana = 10, .isFirstEnemyChampion = false, .seedEnemies = {&goblin}},
            {.mana = 15, .isFirstEnemyChampion = true, .seedEnemies = {&wolf, &golem}},
            {.mana = 20, .isFirstEnemyChampion = true, .seedEnemies = {&boss}}};
    }

    // The dungeon and the herd links hold plain pointers to these members. A copied TestWorld
    // would still point into the original, so it has to be used in place.
    EnemyType goblin{"Goblin"};
    EnemyType scout{"GoblinScout"};
    EnemyType wolf{"Wolf"};
    EnemyType warg{"Warg"};
    EnemyType golem{"Golem"};
    EnemyType boss{"GoblinKing"};
    EnemyType imp{"SparkImp"};
    Dungeon caves{"Caves"};
};

float Cost(const std::vector<const EnemyType*>& enemies) {
    float total = 0.0f;
    for (const EnemyType* type : enemies)
        total += type->manaCost;
    return total;
}

int Count(const std::vector<const EnemyType*>& enemies, const EnemyType& type) {
    return static_cast<int>(std::count(enemies.begin(), enemies.end(), &type));
}

// The squares holding an enemy, in grid order.
std::vector<Vector2Int> OccupiedSquares(const DungeonFloor& floor) {
    std::vector<Vector2Int> squares;
    for (int x = 0; x < DungeonFloor::Width; ++x) {
        for (int y = 0; y < DungeonFloor::Height; ++y) {
            if (floor(x, y) != nullptr)
                squares.push_back({x, y});
        }
    }
    return squares;
}

std::vector<Vector2Int> ChampionSquares(const DungeonFloor& floor) {
    std::vector<Vector2Int> squares;
    for (int x = 0; x < DungeonFloor::Width; ++x) {
        for (int y = 0; y < DungeonFloor::Height; ++y) {
            // A champion is recognised by the extra trait on its square and not by its type, so
            // any enemy can be one.
            if (floor.ExtraImmuneTrait(x, y) != nullptr)
                squares.push_back({x, y});
        }
    }
    return squares;
}

// The floor as five lines, top row first, one letter per type and "." for an empty square.
std::string Picture(const DungeonFloor& floor, const std::map<const EnemyType*, char>& letters) {
    std::string picture;
    for (int y = DungeonFloor::Height - 1; y >= 0; --y) {
        // The lookup throws for a type missing from the letters, so an unexpected enemy ends the
        // test instead of being drawn wrongly.
        for (int x = 0; x < DungeonFloor::Width; ++x)
            picture += floor(x, y) == nullptr ? '.' : letters.at(floor(x, y));
        picture += '\n';
    }
    return picture;
}

bool SameFloor(const DungeonFloor& a, const DungeonFloor& b) {
    for (int x = 0; x < DungeonFloor::Width; ++x) {
        for (int y = 0; y < DungeonFloor::Height; ++y) {
            // Types and traits are compared by address, and the surplus mana below for exact
            // equality. The reference therefore has to do its float arithmetic in the same order
            // as the dungeon. The tutorial flag is not compared.
            if (a(x, y) != b(x, y) || a.ExtraImmuneTrait(x, y) != b.ExtraImmuneTrait(x, y))
                return false;
        }
    }
    return a.extraMana == b.extraMana && a.isGauntlet == b.isGauntlet &&
           a.gauntletLevel == b.gauntletLevel;
}

// Floor generation written out step by step from the rules, independently of the dungeon's
// code: the draw order is part of the save-file contract, so the two must agree draw for draw.
DungeonFloor ReferenceFloor(const Dungeon& dungeon, int index, int seedValue, int chain) {
    // One generator serves the whole floor, in this order: gauntlet seed enemies, the five
    // candidate sets, then the shuffle. One draw more or less at any point shifts all that follow.
    goodies::Random random(seedValue);
    const auto element = [&random](const std::vector<const EnemyType*>& list) {
        return list[static_cast<std::size_t>(random.Next(0, static_cast<int>(list.size())))];
    };
    DungeonFloor floor;
    // With three floors, index 2 gives level 0, index 3 gives level 1, and index 0 gives -2. Only
    // levels above 0 are gauntlet floors.
    floor.gauntletLevel = index - dungeon.FloorCount() + 1;
    floor.isGauntlet = floor.gauntletLevel > 0;
    FloorSeed seed;
    if (floor.isGauntlet) {
        const FloorSeed& last = dungeon.dungeonFloorSeeds.back();
        // With 20 mana on the last floor, level 1 gets 25 and level 3 gets 35.
        seed.mana = last.mana + floor.gauntletLevel * 5;
        seed.isFirstEnemyChampion = true;
        // Levels 3, 6, 9 and so on reuse the last floor's list and draw nothing here. The other
        // levels use three draws, and the same type may come up more than once.
        if (floor.gauntletLevel % 3 == 0) {
            seed.seedEnemies = last.seedEnemies;
        } else {
            for (int i = 0; i < 3; ++i)
                seed.seedEnemies.push_back(element(dungeon.possibleEnemies));
            // The three imps are appended behind the drawn enemies and cost no draws.
            if (dungeon.Id() == "Dungeon/Fortress")
                seed.seedEnemies.insert(seed.seedEnemies.end(), 3, dungeon.sparkImp);
        }
    } else {
        seed = dungeon.dungeonFloorSeeds[static_cast<std::size_t>(index)];
    }
    // The bonuses add up: chain 4 reaches thresholds 1 and 3 for 1.4, and chain 10 reaches all
    // five for 1.7. They are added one at a time as floats, since a ready-made 1.7f could differ
    // in the last bits and so in the surplus.
    float multiplier = 1.0f;
    for (const auto& [threshold, extra] : std::vector<std::pair<int, float>>{
             {1, 0.2f}, {3, 0.2f}, {5, 0.1f}, {7, 0.1f}, {9, 0.1f}}) {
        if (threshold <= chain)
            multiplier += extra;
    }
    const float budget = static_cast<float>(seed.mana) * multiplier;

    std::vector<std::vector<const EnemyType*>> sets;
    // All five sets are drawn even if an early one fits exactly, because leaving early would
    // change the draws of the shuffle.
    for (int iteration = 0; iteration < 5; ++iteration) {
        auto set = seed.seedEnemies;
        float remaining = budget - Cost(set);
        // Starts anew for each set. The first herd leader picked always brings its member; each
        // success halves the chance for the next, to 0.5, then 0.25.
        double herdChance = 1.0;
        // A set ends when its budget is used up, which the last enemy may overshoot, or at 20
        // enemies, as many as four rows of five squares can hold.
        while (remaining > 0 && set.size() < 20) {
            // The pick is made from the growing set, so enemies added earlier can decide what
            // comes next.
            const EnemyType* picked = element(set);
            const EnemyType* added = nullptr;
            // The chance value is drawn only when the picked type leads a herd; drawing it for
            // others would shift the sequence. A leader that misses its chance goes on to the
            // family draw below.
            if (picked->herdMember != nullptr) {
                if (random.NextDouble() < herdChance) {
                    added = picked->herdMember;
                    herdChance /= 2;
                }
            }
            if (added == nullptr) {
                std::vector<const EnemyType*> pool;
                // The pool keeps the dungeon's order, which decides the type a drawn index stands
                // for. The warg shares a bit with goblins and with beasts, so a set can pass from
                // one family to the other through it.
                for (const EnemyType* type : dungeon.possibleEnemies) {
                    if ((static_cast<int>(type->affinity) & static_cast<int>(picked->affinity)) !=
                        0)
                        pool.push_back(type);
                }
                // A type without affinity shares no bit even with itself, which leaves its pool
                // empty; it then draws from the whole list.
                added = element(pool.empty() ? dungeon.possibleEnemies : pool);
            }
            set.push_back(added);
            remaining -= added->manaCost;
        }
        sets.push_back(std::move(set));
    }
    std::size_t best = 0;
    // The comparison is strict, so the earliest set wins a tie. Costs are measured against the
    // seed's own mana and not the multiplied budget: with mana 10 and a budget of 17, a set
    // costing 18 beats one costing 21.
    for (std::size_t i = 1; i < sets.size(); ++i) {
        if (std::abs(Cost(sets[i]) - static_cast<float>(seed.mana)) <
            std::abs(Cost(sets[best]) - static_cast<float>(seed.mana)))
            best = i;
    }
    const auto& chosen = sets[best];
    // Positive when the set overshot its budget, negative when the limit of 20 enemies stopped it
    // first.
    floor.extraMana = Cost(chosen) - budget;

    // Three rows give 15 squares, so the 16th enemy opens a fourth. With 3 rows y runs from 2 to
    // 4, with 4 rows from 1 to 4.
    const int rows = chosen.size() < 16 ? 3 : 4;
    std::vector<Vector2Int> positions;
    for (int x = 0; x < 5; ++x) {
        for (int y = 5 - rows; y <= 4; ++y)
            positions.push_back({x, y});
    }
    // One draw for each index from the last down to 1: 14 for 15 squares, 19 for 20. The bound
    // passed is i itself; another bound would give other swaps for the same seed.
    for (int i = static_cast<int>(positions.size()) - 1; i >= 1; --i)
        std::swap(positions[static_cast<std::size_t>(i)],
                  positions[static_cast<std::size_t>(random.Next(0, i))]);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        floor.Set(positions[i].x, positions[i].y, chosen[i]);
        // Drawn enemies are appended behind the seed list, so entry 0 is still the first seed
        // enemy, and that one becomes the champion.
        if (i == 0 && seed.isFirstEnemyChampion)
            floor.SetExtraImmuneTrait(positions[i].x, positions[i].y, dungeon.championTrait);
    }
    return floor;
}

class DungeonTest : public ::testing::Test {
  protected:
    TestWorld world;
    GenerationContext game;
};

TEST_F(DungeonTest, AnExactBudgetPlacesTheSeedListOnShuffledTopSquaresAndDrawsOnlyTheShuffle) {
    // Chain 0, mana 10, seed enemies costing 10: nothing is added to any candidate set.
    Dungeon dungeon{"Exact"};
    dungeon.possibleEnemies = {&world.golem};
    // The second floor only makes the count 2, so that floor 0 is an ordinary one with level 0 - 2
    // + 1 = -1.
    dungeon.dungeonFloorSeeds = {
        {.mana = 10, .seedEnemies = {&world.goblin, &world.wolf, &world.golem}},
        {.mana = 10, .seedEnemies = {&world.boss}}};

    for (int seed : {1, 2, 3, 12345}) {
        const DungeonFloor floor = game.Generate(dungeon, 0, seed);
        EXPECT_EQ(game.DrawsSinceRefresh(), 14)
            << "only the shuffle of 15 squares may draw (14 swaps), seed " << seed;
        EXPECT_EQ(floor.extraMana, 0.0f);
        EXPECT_FALSE(floor.isGauntlet);
        EXPECT_EQ(floor.gauntletLevel, -1);
        EXPECT_TRUE(ChampionSquares(floor).empty());

        // Entry i of the seed list stands on square i of the shuffled start squares.
        goodies::Random random(seed);
        auto positions = Dungeon::Positions(3);
        goodies::RandomExtensions::Shuffle(positions, random);
        EXPECT_EQ(floor(positions[0].x, positions[0].y), &world.goblin);
        EXPECT_EQ(floor(positions[1].x, positions[1].y), &world.wolf);
        EXPECT_EQ(floor(positions[2].x, positions[2].y), &world.golem);
        EXPECT_EQ(floor.Enemies().size(), 3u);
    }
}

TEST_F(DungeonTest, TheChainMultipliesTheBudgetAndTheSetClosestToTheSeedsManaIsKept) {
    // The index is the chain level; the steps come at 1, 3, 5, 7 and 9.
    const std::vector<float> multipliers{1.0f, 1.2f, 1.2f, 1.4f, 1.4f, 1.5f,
                                         1.5f, 1.6f, 1.6f, 1.7f, 1.7f};
    for (int chain = 0; chain <= 10; ++chain)
        EXPECT_FLOAT_EQ(Dungeon::ManaMultiplier(chain),
                        multipliers[static_cast<std::size_t>(chain)])
            << "chain " << chain;

    // Chain 10 with the exact seed: the budget is 17, so every set gets at least one enemy,
    // and the cheapest of the five (the one closest to 10) is kept.
    Dungeon dungeon{"Exact"};
    // The golem has neither family nor herd, so the first addition to each set comes from this
    // whole list, at a cost of 1, 3 or 5.
    dungeon.possibleEnemies = {&world.scout, &world.wolf, &world.golem};
    dungeon.dungeonFloorSeeds = {{.mana = 10, .seedEnemies = {&world.golem, &world.golem}},
                                 {.mana = 10, .seedEnemies = {&world.boss}}};
    for (int seed = 0; seed < 40; ++seed) {
        const DungeonFloor floor = game.Generate(dungeon, 0, seed, 10);
        const auto enemies = floor.Enemies();
        // Two golems cost 10 of 17, so at least one enemy has to join them.
        ASSERT_GT(enemies.size(), 2u) << "seed " << seed;
        // The budget is a float product (10 x 1.7000002), so the surplus is a hair short.
        EXPECT_NEAR(floor.extraMana, Cost(enemies) - 17.0f, 1e-4) << "seed " << seed;
        // The limit of 20 cannot cut a set short here: even with scouts costing 1 each, about 7
        // mana are gone after some eight additions.
        EXPECT_GE(floor.extraMana, 0.0f) << "a set stops only once the budget is spent";
        EXPECT_TRUE(SameFloor(floor, ReferenceFloor(dungeon, 0, seed, 10))) << "seed " << seed;
    }
}

TEST_F(DungeonTest, TheFirstPickOfAHerdLeaderAlwaysAddsItsHerdMemberInEverySet) {
    // Budget 1.2 against a seed costing 1: one enemy is added per set. Picking the lone
    // goblin always brings its scout (any value is below a chance of 1), and since the chance
    // starts at 1 again in every set, each set draws exactly the pick and the value.
    Dungeon dungeon{"Herds"};
    // Lowered from 2 so that the goblin takes all of the seed's mana and only the chain bonus is
    // left: 1.2 - 1 = 0.2. The scout, costing 1, then brings the remainder below 0 and ends the
    // set.
    world.goblin.manaCost = 1.0f;
    dungeon.possibleEnemies = {&world.wolf};
    dungeon.dungeonFloorSeeds = {{.mana = 1, .seedEnemies = {&world.goblin}},
                                 {.mana = 1, .seedEnemies = {&world.goblin}}};
    for (int seed = 0; seed < 50; ++seed) {
        const DungeonFloor floor = game.Generate(dungeon, 0, seed, 1);
        // Five sets with a pick and a chance value each, plus 14 swaps, make 24 draws.
        EXPECT_EQ(game.DrawsSinceRefresh(), 5 * 2 + 14) << "seed " << seed;
        const auto enemies = floor.Enemies();
        EXPECT_EQ(Count(enemies, world.goblin), 1);
        EXPECT_EQ(Count(enemies, world.scout), 1) << "seed " << seed;
    }
}

TEST_F(DungeonTest, DrawnEnemiesComeFromThePickedEnemysFamilyOrFromTheWholePool) {
    Dungeon dungeon{"Families"};
    dungeon.possibleEnemies = {&world.scout, &world.wolf, &world.golem};
    // A goblin king picks only goblin kin; a golem (no affinity) picks from everything.
    dungeon.dungeonFloorSeeds = {{.mana = 20, .seedEnemies = {&world.boss}},
                                 {.mana = 20, .seedEnemies = {&world.golem}},
                                 {.mana = 20, .seedEnemies = {&world.boss}}};
    // Types are tallied over 30 seeds, as a single floor need not show all that can be drawn.
    std::map<const EnemyType*, int> fromGoblins;
    std::map<const EnemyType*, int> fromGolems;
    for (int seed = 0; seed < 30; ++seed) {
        for (const EnemyType* type : game.Generate(dungeon, 0, seed).Enemies())
            ++fromGoblins[type];
        for (const EnemyType* type : game.Generate(dungeon, 1, seed).Enemies())
            ++fromGolems[type];
    }
    // One king per floor from the seed list; he is not among the possible enemies and so is never
    // added.
    EXPECT_EQ(fromGoblins[&world.boss], 30);
    EXPECT_GT(fromGoblins[&world.scout], 0);
    EXPECT_EQ(fromGoblins[&world.wolf] + fromGoblins[&world.golem], 0)
        << "no goblin is related to wolves or golems";
    EXPECT_GT(fromGolems[&world.scout], 0);
    EXPECT_GT(fromGolems[&world.wolf], 0);
    // The seed lists alone account for 30 golems, so any more must have been drawn.
    EXPECT_GT(fromGolems[&world.golem], 30) << "golems draw golems too";
}

TEST_F(DungeonTest, GenerationMatchesTheRulesDrawForDrawOnEveryFloorAndChain) {
    // Herds (goblin to scout, warg to wolf), a two-family type, costs that overshoot and
    // gauntlet floors of levels 1 to 4.
    for (int index = 0; index < world.caves.FloorCount() + 4; ++index) {
        // These chain levels give multipliers of 1, 1.2, 1.4, 1.6 and 1.7.
        for (int chain : {0, 1, 4, 7, 10}) {
            // Includes zero, a negative seed and both ends of the 32-bit range. The lowest value
            // is written as a subtraction because 2147483648 does not fit in an int.
            for (int seed : {0, 1, 2, 99, -7, 2147483647, -2147483647 - 1}) {
                const DungeonFloor floor = game.Generate(world.caves, index, seed, chain);
                const DungeonFloor expected = ReferenceFloor(world.caves, index, seed, chain);
                EXPECT_TRUE(SameFloor(floor, expected))
                    << "floor " << index << ", chain " << chain << ", seed " << seed;
            }
        }
    }
}

TEST_F(DungeonTest, FifteenEnemiesUseTheThreeTopRowsAndSixteenTheFourTopRows) {
    struct Case {
        int count;
        int lowestRow;
    };
    // 15 is the last count that fits three rows and 16 the first that does not.
    for (const Case c : {Case{1, 2}, Case{15, 2}, Case{16, 1}, Case{20, 1}}) {
        const auto positions = Dungeon::Positions(c.count);
        const int rows = 5 - c.lowestRow;
        ASSERT_EQ(positions.size(), static_cast<std::size_t>(5 * rows)) << c.count;
        // Column by column, each from the lowest usable row up.
        EXPECT_EQ(positions.front(), (Vector2Int{0, c.lowestRow}));
        EXPECT_EQ(positions[1], (Vector2Int{0, c.lowestRow + 1}));
        EXPECT_EQ(positions.back(), (Vector2Int{4, 4}));

        Dungeon dungeon{"Crowd"};
        world.scout.herdMember = nullptr;
        dungeon.possibleEnemies = {&world.scout};
        // Scouts cost 1 each, so a mana equal to the count is used up by the seed list and exactly
        // that many enemies are placed.
        dungeon.dungeonFloorSeeds = {{.mana = c.count,
                                      .seedEnemies = std::vector<const EnemyType*>(
                                          static_cast<std::size_t>(c.count), &world.scout)},
                                     {.mana = 1, .seedEnemies = {&world.scout}}};
        const DungeonFloor floor = game.Generate(dungeon, 0, 5);
        const auto squares = OccupiedSquares(floor);
        EXPECT_EQ(squares.size(), static_cast<std::size_t>(c.count));
        const int lowest = std::min_element(squares.begin(), squares.end(), [](auto a, auto b) {
                               return a.y < b.y;
                           })->y;
        // Rows 2 to 4 hold 15 enemies, so with 16 or more at least one must stand in row 1. With
        // fewer, the squares are random and only the lower limit below can be checked.
        if (c.count > 15) {
            EXPECT_EQ(lowest, 1) << c.count << " enemies need the fourth row";
        }
        EXPECT_GE(lowest, c.lowestRow) << c.count << " enemies";
    }
}

TEST_F(DungeonTest, GauntletSeedsGrowInManaAndEveryThirdFightsTheBossesAgain) {
    const FloorSeed& last = world.caves.dungeonFloorSeeds.back();
    goodies::Random random(3);
    // The drawn types are checked only for being in the pool, since which ones come up depends on
    // the generator.
    const FloorSeed first = world.caves.GenerateGauntletFloorSeed(1, random);
    EXPECT_EQ(first.mana, last.mana + 5);
    EXPECT_TRUE(first.isFirstEnemyChampion);
    ASSERT_EQ(first.seedEnemies.size(), 3u);
    for (const EnemyType* type : first.seedEnemies) {
        EXPECT_NE(
            std::find(world.caves.possibleEnemies.begin(), world.caves.possibleEnemies.end(), type),
            world.caves.possibleEnemies.end());
    }

    const FloorSeed third = world.caves.GenerateGauntletFloorSeed(3, random);
    EXPECT_EQ(third.mana, last.mana + 15);
    EXPECT_EQ(third.seedEnemies, last.seedEnemies);
    const FloorSeed sixth = world.caves.GenerateGauntletFloorSeed(6, random);
    EXPECT_EQ(sixth.seedEnemies, last.seedEnemies);

    // The fortress adds three spark imps to its drawn seeds, and only to those.
    Dungeon fortress{"Fortress"};
    // With one possible enemy the three draws can only give wolves, whatever the generator yields.
    fortress.possibleEnemies = {&world.wolf};
    fortress.sparkImp = &world.imp;
    fortress.dungeonFloorSeeds = {{.mana = 12, .seedEnemies = {&world.boss}}};
    const FloorSeed drawn = fortress.GenerateGauntletFloorSeed(2, random);
    EXPECT_EQ(drawn.seedEnemies,
              (std::vector<const EnemyType*>{&world.wolf, &world.wolf, &world.wolf, &world.imp,
                                             &world.imp, &world.imp}));
    // On every third level even the fortress gets the plain boss list without imps.
    EXPECT_EQ(fortress.GenerateGauntletFloorSeed(3, random).seedEnemies,
              std::vector<const EnemyType*>{&world.boss});
    // The caves now have an imp as well, which shows that having one is not enough to add it.
    world.caves.sparkImp = &world.imp;
    EXPECT_EQ(Count(world.caves.GenerateGauntletFloorSeed(1, random).seedEnemies, world.imp), 0)
        << "other dungeons never add spark imps";
}

TEST_F(DungeonTest, GauntletFloorsCarryTheirLevelAndAChampionAndLeaveTheDungeonUnchanged) {
    const int floorCount = world.caves.FloorCount();
    for (int seed : {4, 8, 15}) {
        // The last ordinary floor has level 0 and is not yet part of the gauntlet.
        const DungeonFloor boss = game.Generate(world.caves, floorCount - 1, seed);
        EXPECT_FALSE(boss.isGauntlet);
        EXPECT_EQ(boss.gauntletLevel, 0);

        const DungeonFloor level1 = game.Generate(world.caves, floorCount, seed);
        EXPECT_TRUE(level1.isGauntlet);
        EXPECT_EQ(level1.gauntletLevel, 1);
        EXPECT_EQ(ChampionSquares(level1).size(), 1u);

        // Level 3 fights the boss floor's seed again; the king is its first seed enemy and so
        // the champion, on a random square.
        const DungeonFloor level3 = game.Generate(world.caves, floorCount + 2, seed);
        // Index 5 with three floors: 5 - 3 + 1 = 3.
        EXPECT_EQ(level3.gauntletLevel, 3);
        const auto champions = ChampionSquares(level3);
        // Asserted because the lines below read the first entry.
        ASSERT_EQ(champions.size(), 1u);
        EXPECT_EQ(level3(champions[0].x, champions[0].y), &world.boss);
        EXPECT_EQ(level3.ExtraImmuneTrait(champions[0].x, champions[0].y), ChampionMarker());
        // The king is not among the possible enemies, so filling up the budget cannot add a second
        // one.
        EXPECT_EQ(Count(level3.Enemies(), world.boss), 1);
    }
    EXPECT_EQ(world.caves.dungeonFloorSeeds.back().seedEnemies,
              std::vector<const EnemyType*>{&world.boss})
        << "generation copies seed lists before adding to them";
    EXPECT_EQ(world.caves.dungeonFloorSeeds[1].seedEnemies.size(), 2u);
}

TEST_F(DungeonTest, TheTutorialsFloorsAreFixedAndDrawNothing) {
    Dungeon tutorial{"Tutorial"};
    EnemyType capybear{"Capybear"};
    EnemyType matron{"BlightMatron"};
    tutorial.isTutorial = true;
    tutorial.capybear = &capybear;
    tutorial.blightMatron = &matron;
    // Two seeds with default values: the fixed layouts take nothing from them. Index 2 lies beyond
    // them and still gives an empty tutorial floor instead of a gauntlet.
    tutorial.dungeonFloorSeeds.resize(2);
    const std::map<const EnemyType*, char> letters{{&capybear, 'C'}, {&matron, 'M'}};

    // The top line is y = 4, so the first picture has capybears at (2, 4) and (0, 0), and the
    // second a matron at (2, 4).
    const std::vector<std::string> pictures{
        "..C..\n"
        ".....\n"
        ".....\n"
        ".....\n"
        "C....\n",
        "..M..\n"
        ".....\n"
        ".....\n"
        ".....\n"
        ".....\n",
        ".....\n"
        ".....\n"
        ".....\n"
        ".....\n"
        ".....\n"};
    for (int index = 0; index < 3; ++index) {
        const DungeonFloor floor = game.Generate(tutorial, index, 77);
        EXPECT_TRUE(floor.isTutorial);
        EXPECT_EQ(Picture(floor, letters), pictures[static_cast<std::size_t>(index)])
            << "tutorial floor " << index;
        EXPECT_EQ(game.DrawsSinceRefresh(), 0);
    }
}

TEST_F(DungeonTest, TheSameSeedChainAndDataGiveTheSameFloorAndOtherSeedsOtherFloors) {
    int differentLayouts = 0;
    for (int seed = 0; seed < 20; ++seed) {
        // Each call reseeds the generator, so the second floor cannot be influenced by the first.
        const DungeonFloor once = game.Generate(world.caves, 1, seed, 3);
        const DungeonFloor again = game.Generate(world.caves, 1, seed, 3);
        EXPECT_TRUE(SameFloor(once, again)) << "seed " << seed;
        EXPECT_EQ(ChampionSquares(once), ChampionSquares(again));
        // Each seed is compared with the one 1000 higher. A few pairs may match by chance, so more
        // than 15 of 20 have to differ rather than all.
        if (!SameFloor(once, game.Generate(world.caves, 1, seed + 1000, 3)))
            ++differentLayouts;
    }
    EXPECT_GT(differentLayouts, 15);
}

TEST_F(DungeonTest, EnemyTypesOfFloorsComeOutInGridOrder) {
    DungeonFloor floor;
    // Set out of order on purpose. The list goes by column and then upwards: (0, 4), (3, 0), (3,
    // 1).
    floor.Set(3, 1, &world.wolf);
    floor.Set(0, 4, &world.goblin);
    floor.Set(3, 0, &world.golem);
    EXPECT_EQ(floor.Enemies(),
              (std::vector<const EnemyType*>{&world.goblin, &world.golem, &world.wolf}));
}

}  // namespace
}  // namespace marchbrute::core
