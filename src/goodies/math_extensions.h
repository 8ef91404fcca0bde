#pragma once

#include <algorithm>
#include <array>

namespace goodies {

namespace MathExtensions {
// A modulo whose result lies in [0, m) for m > 0, also for negative x.
constexpr int Modulo(int x, int m) {
    return ((x % m) + m) % m;
}
}  // namespace MathExtensions

// Enumerations list their declared values by specialising EnumTraits with a `values` array.
template <typename E>
struct EnumTraits;

namespace Utilities {
// Every declared value of the enumeration, in ascending numeric order.
template <typename E>
constexpr auto EnumValues() {
    auto values = EnumTraits<E>::values;
    std::sort(values.begin(), values.end());
    return values;
}
}  // namespace Utilities

}  // namespace goodies
