// The diagram of an enemy's moves and strikes in its tooltip: as large as the farthest square
// that matters, a ring for every step, a cross for every strike, none for a standing enemy.
#include "presentation/pattern_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/enemy_type.h"
#include "core/target_pattern.h"

namespace marchbrute::presentation {
namespace {

using goodies::Vector2Int;

class Offsets final : public core::TargetPattern {
  public:
    explicit Offsets(std::vector<Vector2Int> offsets)
        : TargetPattern("Offsets"), offsets_(std::move(offsets)) {}
    std::vector<Vector2Int> Targets() const override { return offsets_; }

  private:
    std::vector<Vector2Int> offsets_;
};

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(PatternPictureTest, TheGridReachesTheFarthestSquareThatMattersAndMarksEachOnce) {
    const Offsets orthogonal({{0, 1}, {1, 0}, {0, -1}, {-1, 0}});
    const Offsets farRing({{-2, 2}, {2, 2}, {2, -2}, {-2, -2}});
    // Offsets past the board (more than four squares away) can never land: they are left out.
    const Offsets beyond({{0, 1}, {0, 8}, {7, 7}});
    struct Case {
        const char* what;
        const core::TargetPattern* strikes;
        const core::TargetPattern* steps;
        int movementSteps;
        int grid;
        int crosses;
        int rings;
    };
    const std::vector<Case> cases{
        {"strikes beside itself and stands", &orthogonal, nullptr, 0, 3, 4, 0},
        {"strikes beside itself, steps two away", &orthogonal, &farRing, 1, 5, 4, 4},
        {"a movement pattern without steps never moves", &orthogonal, &farRing, 0, 3, 4, 0},
        {"far offsets are dropped", &beyond, nullptr, 0, 3, 1, 0},
        {"only moves", nullptr, &orthogonal, 2, 3, 0, 4},
    };
    for (const Case& c : cases) {
        core::EnemyType type("Diagrammed");
        type.AttackPattern = c.strikes;
        type.MovementPattern = c.steps;
        type.MovementSteps = c.movementSteps;
        EXPECT_EQ(PatternPicture::GridSize(type), c.grid) << c.what;
        const std::string svg = PatternPicture::Svg(type);
        EXPECT_EQ(Count(svg, "fill=\"#ee4266\""), c.crosses) << c.what;
        EXPECT_EQ(Count(svg, "stroke=\"#7fd3ff\""), c.rings) << c.what;
        EXPECT_EQ(Count(svg, "width=\"24\""), c.grid * c.grid) << c.what << ": every square drawn";
    }
}

TEST(PatternPictureTest, TheDiagramPointsUpTheBoard) {
    const Offsets up({{0, 1}});
    core::EnemyType type("Upwards");
    type.AttackPattern = &up;
    const std::string svg = PatternPicture::Svg(type);
    // In a 3 by 3 grid of 26-unit squares the square above the middle is the top middle one.
    EXPECT_NE(svg.find("<rect x=\"28\" y=\"2\" width=\"22\""), std::string::npos) << svg;
}

}  // namespace
}  // namespace marchbrute::presentation
