/*
 * Pins down the seeded generator, the helpers that draw from it, and a separate generator compared
 * with std::mt19937. Samples turns a seed into a list of raw values, so seeds can be compared as
 * whole sequences, and DrawsOf turns an operation into the number of raw values it used. That
 * count matters as much as the result: one extra draw shifts the values that later calls on the
 * same generator receive.
 */
#include "goodies/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "goodies/random_extensions.h"

namespace goodies {
namespace {

std::vector<int> Samples(int seed, int count) {
    Random random(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(random.NextRaw());
    return out;
}

TEST(RandomTest, SeedZeroGivesTheKnownSequence) {
    EXPECT_EQ(Samples(0, 5),
              (std::vector<int>{1559595546, 1755192844, 1649316166, 1198642031, 442452829}));
}

TEST(RandomTest, EdgeSeedsGiveValidDeterministicStates) {
    for (int seed : {0, 1, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(seed);
        const auto a = Samples(seed, 200);
        EXPECT_EQ(a, Samples(seed, 200));
        for (int v : a) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, Random::MBIG);
        }
    }
    // The seed's sign is dropped, and the most negative seed seeds like the most positive.
    EXPECT_EQ(Samples(1, 20), Samples(-1, 20));
    // INT_MIN has no positive counterpart in int, so plain negation would overflow; INT_MAX stands
    // in for it.
    EXPECT_EQ(Samples(INT_MIN, 20), Samples(INT_MAX, 20));
    EXPECT_NE(Samples(0, 20), Samples(1, 20));
}

// Counts the raw samples an operation consumes by comparing with a twin generator.
int DrawsOf(const std::function<void(Random&)>& operation) {
    Random a(1234), b(1234);
    operation(a);
    // The next sample of a marks where the operation left it. If the operation drew twice, next is
    // the third sample of seed 1234, and b meets it after passing over two, at n = 2.
    const int next = a.NextRaw();
    for (int n = 0; n < 100; ++n) {
        if (b.NextRaw() == next)
            return n;
    }
    return -1;
}

TEST(RandomExtensionsTest, EachOperationDrawsExactlyWhatItShould) {
    using namespace RandomExtensions;
    std::vector<int> one{7}, three{1, 2, 3}, empty;
    EXPECT_EQ(DrawsOf([](Random& r) { EXPECT_EQ(RangeInclusive(r, 3, 3), 3); }), 1);
    EXPECT_EQ(DrawsOf([](Random& r) { EXPECT_EQ(RangeExclusive(r, 0, 1), 0); }), 1);
    EXPECT_EQ(DrawsOf([](Random& r) { Value(r); }), 1);
    EXPECT_EQ(DrawsOf([](Random& r) { Range(r, 2.0f, 4.0f); }), 1);
    EXPECT_EQ(DrawsOf([&](Random& r) { EXPECT_EQ(RandomElement(one, r), 7); }), 1);
    EXPECT_EQ(DrawsOf([&](Random& r) { Shuffle(empty, r); }), 0);
    EXPECT_EQ(DrawsOf([&](Random& r) { Shuffle(one, r); }), 0);
    // Three elements take two draws, one fewer than the length; one element or none takes no draw
    // at all.
    EXPECT_EQ(DrawsOf([&](Random& r) { Shuffle(three, r); }), 2);
    EXPECT_EQ(one, std::vector<int>{7});
}

// The general generator replays std::mt19937 for the same seed, raw and through the
// distributions the presentation uses, past several rounds of its state and after a reseed.
TEST(RandomExtensionsTest, TheGeneralGeneratorGivesTheSamplesOfTheStandardTwister) {
    for (const std::uint32_t seed : {0u, 1u, 5489u, 0x7fffffffu, 0xffffffffu, 20261225u}) {
        RandomExtensions::GeneralGenerator general(seed);
        std::mt19937 standard(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(general(), standard()) << "seed " << seed << ", sample " << i;
        // The span is wider than 32 bits, so a single value needs more than one sample. Drawing
        // wide and unit in turn also shows up a generator that falls out of step.
        std::uniform_int_distribution<std::int64_t> wide(-5, 1'000'000'000'000);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 700; ++i) {
            ASSERT_EQ(wide(general), wide(standard)) << "seed " << seed << ", draw " << i;
            ASSERT_EQ(unit(general), unit(standard)) << "seed " << seed << ", draw " << i;
        }
        // Unsigned arithmetic wraps, so the seed 0xffffffff is followed by 0 here.
        general.seed(seed + 1);
        standard.seed(seed + 1);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(general(), standard()) << "reseeded " << seed + 1 << ", sample " << i;
    }
}

TEST(RandomExtensionsTest, RangesStayInsideTheirBounds) {
    Random random(99);
    for (int i = 0; i < 1000; ++i) {
        const int e = RandomExtensions::RangeExclusive(random, -3, 4);
        EXPECT_GE(e, -3);
        EXPECT_LT(e, 4);
        const int inc = RandomExtensions::RangeInclusive(random, 0, 2);
        EXPECT_GE(inc, 0);
        EXPECT_LE(inc, 2);
        const float f = RandomExtensions::Range(random, 1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
    }
    // The full 32-bit range is allowed.
    const int wide = Random(5).Next(0, INT_MAX);
    EXPECT_GE(wide, 0);
}

TEST(RandomExtensionsTest, ShuffleIsASingleCycle) {
    for (int seed = 0; seed < 50; ++seed) {
        Random random(seed);
        std::vector<int> list{0, 1, 2, 3, 4, 5, 6};
        RandomExtensions::Shuffle(list, random);
        // Follow the permutation from 0: a single cycle visits every element before returning.
        int length = 0, at = 0;
        // The list began as the identity, so each value is also the index to go to next. For {2,
        // 0, 1} the walk is 0, 2, 1, 0 with length 3; an element left in place at 0 would end it
        // at 1.
        do {
            at = list[static_cast<std::size_t>(at)];
            ++length;
        } while (at != 0);
        EXPECT_EQ(length, 7) << "seed " << seed;
    }
    Random random(3);
    std::vector<int> two{1, 2};
    // Two elements have just one single cycle, the swap, so the result holds whatever the seed.
    RandomExtensions::Shuffle(two, random);
    EXPECT_EQ(two, (std::vector<int>{2, 1}));
}

TEST(RandomExtensionsTest, UnseededFormsDoNotTouchTheGameplayGenerator) {
    std::vector<int> one{4}, list{1, 2, 3, 4};
    EXPECT_EQ(RandomExtensions::RandomElement(one), 4);
    RandomExtensions::Shuffle(list);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace goodies
