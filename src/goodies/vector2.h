/*
 * Supplies small value types for integer grid positions and for float points, with arithmetic,
 * comparison and hashing on the integer one. Grid work stays in integers, and the free functions
 * convert to float, with z at 0 for three components. Everything is passed by value and holds no
 * shared state. The hash specialisation at the end lets a grid position key an unordered
 * container.
 */
#pragma once

#include <compare>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace goodies {

// A grid position or direction: x is the column (0 at the left), y the row (0 at the bottom).
struct Vector2Int {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2Int operator-() const { return {-x, -y}; }
    constexpr Vector2Int operator*(std::int32_t k) const { return {x * k, y * k}; }
    constexpr Vector2Int& operator+=(Vector2Int o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vector2Int&) const = default;
    // Orders by x first, then y, so {1, 9} comes before {2, 0}; ordered containers can rely on it.
    constexpr auto operator<=>(const Vector2Int&) const = default;

    static constexpr Vector2Int Up() { return {0, 1}; }
    static constexpr Vector2Int Down() { return {0, -1}; }
    static constexpr Vector2Int Left() { return {-1, 0}; }
    static constexpr Vector2Int Right() { return {1, 0}; }
    static constexpr Vector2Int Zero() { return {0, 0}; }
};

struct Vector2 {
    float x = 0;
    float y = 0;
    constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    constexpr bool operator==(const Vector3&) const = default;
};

namespace VectorExtensions {
// The number of king steps between two squares.
constexpr std::int32_t ChebyshevDistanceTo(Vector2Int a, Vector2Int b) {
    const auto dx = a.x > b.x ? a.x - b.x : b.x - a.x;
    const auto dy = a.y > b.y ? a.y - b.y : b.y - a.y;
    return dx > dy ? dx : dy;
}
constexpr Vector2 ToVector2(Vector2Int v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}
constexpr Vector3 ToVector3(Vector2Int v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), 0.0f};
}
}  // namespace VectorExtensions

}  // namespace goodies

template <>
struct std::hash<goodies::Vector2Int> {
    // Packs x into the high 32 bits and y into the low ones. The step through uint32 stops a
    // negative y from spreading its sign bits over x: {0, -1} packs to 0x00000000FFFFFFFF.
    std::size_t operator()(goodies::Vector2Int v) const noexcept {
        return std::hash<std::uint64_t>{}(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x)) << 32) |
            static_cast<std::uint32_t>(v.y));
    }
};
