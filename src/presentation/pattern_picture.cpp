/*
 * Draws an enemy type's patterns as an SVG grid and words the legend that goes with it. Movement
 * and attack offsets pass through one filter into sets; the larger reach of the two sizes the
 * grid, and each cell then looks its own offset up in both. The picture and the text ask the same
 * question about whether the type moves, so they agree. Nothing is stored here: the finished
 * picture goes to the sprite library under a name built from the type's id.
 */
#include "presentation/pattern_picture.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "core/enemy_type.h"
#include "core/movement_rule.h"
#include "core/target_pattern.h"
#include "engine/sprite_library.h"
#include "goodies/localization.h"

namespace marchbrute::presentation {

namespace {

using Offsets = std::set<std::pair<int, int>>;

// The offsets of a pattern that can land on the board, keyed (x, y) with y up.
Offsets Reachable(const core::TargetPattern* pattern) {
    Offsets offsets;
    // A missing pattern becomes an empty set, so the callers can loop and look up without a null
    // test.
    if (pattern == nullptr)
        return offsets;
    // Keeps (4, -4) but drops (5, 0), which is beyond MaxReach, and (0, 0), whose cell holds the
    // dot.
    for (const auto& offset : pattern->Targets())
        if (std::abs(offset.x) <= PatternPicture::MaxReach &&
            std::abs(offset.y) <= PatternPicture::MaxReach && (offset.x != 0 || offset.y != 0))
            offsets.insert({offset.x, offset.y});
    return offsets;
}

// A pattern with zero steps counts as standing still, so its squares neither get rings nor widen
// the grid.
bool Moves(const core::EnemyType& type) {
    return type.MovementPattern != nullptr && type.MovementSteps > 0;
}

// The symbols, drawn in a cell of 26 by 26 with its top-left corner at (x, y). They match the
// legend's inline sprites (board/pattern-*.svg).
std::string Ring(int x, int y) {
    // The same circle twice: the dark stroke of 6 shows 1.25 on either side of the light one of
    // 3.5 and outlines it.
    return fmt::format(R"(<circle cx="{}" cy="{}" r="7.5" fill="none" stroke="#0b1620" )"
                       R"(stroke-width="6"/><circle cx="{}" cy="{}" r="7.5" fill="none" )"
                       R"(stroke="#7fd3ff" stroke-width="3.5"/>)",
                       x + 13, y + 13, x + 13, y + 13);
}

std::string Cross(int x, int y) {
    const int a = x + 6, b = x + 20, c = y + 6, d = y + 20;
    // The placeholders are positional, so the eight coordinates of the two diagonals are passed
    // twice: for the dark outline, then for the white cross over it.
    return fmt::format(
        R"(<rect x="{}" y="{}" width="22" height="22" rx="4" ry="4" fill="#ee4266"/>)"
        R"(<path d="M{} {} L{} {} M{} {} L{} {}" stroke="#1a0a10" stroke-width="6" )"
        R"(stroke-linecap="round"/>)"
        R"(<path d="M{} {} L{} {} M{} {} L{} {}" stroke="#ffffff" stroke-width="3" )"
        R"(stroke-linecap="round"/>)",
        x + 2, y + 2, a, c, b, d, b, c, a, d, a, c, b, d, b, c, a, d);
}

}  // namespace

int PatternPicture::GridSize(const core::EnemyType& type) {
    // Starting from 1 gives a type without offsets its 3 by 3 grid.
    int reach = 1;
    const Offsets moves = Moves(type) ? Reachable(type.MovementPattern) : Offsets{};
    for (const Offsets& offsets : {Reachable(type.AttackPattern), moves})
        for (const auto& [x, y] : offsets)
            reach = std::max({reach, std::abs(x), std::abs(y)});
    // Always odd, so there is a middle cell: a farthest offset of (2, -1) gives 5.
    return 2 * reach + 1;
}

std::string PatternPicture::Svg(const core::EnemyType& type) {
    const int size = GridSize(type);
    const int reach = size / 2;
    const int side = size * CellSize;
    const Offsets strikes = Reachable(type.AttackPattern);
    const Offsets steps = Moves(type) ? Reachable(type.MovementPattern) : Offsets{};
    std::string svg = fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0}" height="{0}" viewBox="0 0 {0} {0}">)"
        R"(<rect x="0" y="0" width="{0}" height="{0}" rx="6" ry="6" fill="#140c12"/>)",
        side);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            // Row 0 of the picture is the top: offsets point up on the board.
            const int dx = column - reach;
            const int dy = reach - row;
            const int x = column * CellSize;
            const int y = row * CellSize;
            // The remainder of a negative odd sum is -1, so the test is against 0, which works for
            // both signs.
            const bool light = (dx + dy) % 2 == 0;
            svg += fmt::format(R"(<rect x="{}" y="{}" width="24" height="24" rx="3" ry="3" )"
                               R"(fill="{}"/>)",
                               x + 1, y + 1, light ? "#4c3a46" : "#3a2b36");
            if (dx == 0 && dy == 0) {
                svg += fmt::format(R"(<circle cx="{}" cy="{}" r="9" fill="#f3e6d3" )"
                                   R"(stroke="#1a1016" stroke-width="3"/>)",
                                   x + 13, y + 13);
                continue;
            }
            // The cross goes first because its filled square, 22 wide, would hide a ring, which is
            // 21 across.
            if (strikes.count({dx, dy}) != 0)
                svg += Cross(x, y);
            if (steps.count({dx, dy}) != 0)
                svg += Ring(x, y);
        }
    }
    svg += "</svg>\n";
    return svg;
}

const engine::Sprite* PatternPicture::Of(engine::SpriteLibrary& sprites,
                                         const core::EnemyType& type) {
    if (type.AttackPattern == nullptr && !Moves(type))
        return nullptr;
    const std::string name = "generated/patterns/" + type.Id();
    return sprites.AddGenerated(name, Svg(type));
}

std::string PatternPicture::Legend(const core::EnemyType& type) {
    auto& text = goodies::Localization::Instance();
    std::string legend;
    if (Moves(type)) {
        legend += R"(<sprite="patterns" name="move"> )";
        legend += text.Get(type.MovementSteps == 1 ? "Tooltip/MovesOnce" : "Tooltip/MovesTimes",
                           {{"STEPS", std::to_string(type.MovementSteps)}});
    } else {
        legend += text.Get("Tooltip/Stays");
    }
    // Each rule brings its own leading line break, so a type without rules leaves no blank line.
    for (const core::UnitMovementRule* rule : type.MovementRules)
        if (rule != nullptr)
            legend += "\n<size=80%>" + text.Get(rule->Id()) + "</size>";
    legend += "\n";
    if (type.AttackPattern != nullptr) {
        legend += R"(<sprite="patterns" name="strike"> )";
        legend += text.Get("Tooltip/Strikes");
    } else {
        legend += text.Get("Tooltip/NeverStrikes");
    }
    return legend;
}

}  // namespace marchbrute::presentation
