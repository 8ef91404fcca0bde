/*
 * Checks small helpers on fixed examples: wrapping modulo, grid distance, enum values sorted by
 * number, and a pool that hands back its latest item first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "goodies/math_extensions.h"
#include "goodies/pool.h"
#include "goodies/vector2.h"

namespace goodies {

enum class Sample { B = 2, A = 0, C = 5 };
template <>
struct EnumTraits<Sample> {
    // Listed as B, A, C, while EnumValues must give them by number: 0, 2, 5.
    static constexpr std::array values{Sample::B, Sample::A, Sample::C};
};

namespace {

TEST(HelpersTest, ModuloChebyshevAndEnumValues) {
    // The built-in -1 % 5 is -1; Modulo wraps it to 4.
    EXPECT_EQ(MathExtensions::Modulo(-1, 5), 4);
    EXPECT_EQ(MathExtensions::Modulo(7, 5), 2);
    EXPECT_EQ(MathExtensions::Modulo(-10, 5), 0);
    EXPECT_EQ(VectorExtensions::ChebyshevDistanceTo({0, 0}, {2, 1}), 2);
    EXPECT_EQ(VectorExtensions::ChebyshevDistanceTo({4, 0}, {0, 3}), 4);
    EXPECT_EQ(VectorExtensions::ToVector3({2, 3}), (Vector3{2, 3, 0}));
    constexpr auto values = Utilities::EnumValues<Sample>();
    EXPECT_EQ(values[0], Sample::A);
    EXPECT_EQ(values[1], Sample::B);
    EXPECT_EQ(values[2], Sample::C);
}

TEST(PoolTest, PopsTheMostRecentlyPushedItemFirst) {
    int made = 0;
    Pool<int> pool([&] { return std::make_unique<int>(100 + made++); });
    auto fresh = pool.Pop();
    EXPECT_EQ(*fresh, 100);
    EXPECT_EQ(made, 1);
    pool.Push(std::make_unique<int>(1));
    pool.Push(std::make_unique<int>(2));
    EXPECT_EQ(*pool.Pop(), 2);
    EXPECT_EQ(*pool.Pop(), 1);
    EXPECT_EQ(made, 1);
    // The pool is empty again, so the factory runs a second time: 100 + 1.
    EXPECT_EQ(*pool.Pop(), 101);
}

}  // namespace
}  // namespace goodies
