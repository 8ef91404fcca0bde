#pragma once

#include <string>

namespace marchbrute::core {
class EnemyType;
}

namespace marchbrute::engine {
class SpriteLibrary;
struct Sprite;
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

// A small diagram of how an enemy type moves and where it strikes, for its tooltip: a grid
// around the enemy (the dot in the middle) with a ring on every square one step may reach and a
// cross on every square it telegraphs. Shapes carry the meaning, the colours only help, so the
// diagram reads for every kind of colour vision. The grid is as large as the farthest offset
// that can matter on the board (at most four squares away), and at least 3 by 3.
class PatternPicture {
  public:
    // Squares per side of the diagram of the type.
    static int GridSize(const core::EnemyType& type);
    // The diagram as an SVG document, one `CellSize` per square.
    static std::string Svg(const core::EnemyType& type);
    // The diagram as a sprite, made once per type and kept by the library; null for a type
    // that neither moves nor strikes.
    static const engine::Sprite* Of(engine::SpriteLibrary& sprites, const core::EnemyType& type);
    // The legend under the diagram: the phrases of how far it steps, what it strikes and its
    // movement rules, with the diagram's symbols as inline sprites.
    static std::string Legend(const core::EnemyType& type);

    static constexpr int CellSize = 26;
    static constexpr int MaxReach = 4;
};

}  // namespace marchbrute::presentation
