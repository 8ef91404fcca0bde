// Keyboard and gamepad navigation between selectable controls.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace marchbrute::engine::ui {
namespace {

// Nine buttons in a 3 by 3 grid, named by column and row ("b2" is the centre), the first row
// at the top.
class NavigationTest : public ::testing::Test {
  protected:
    // Needs no resources, since nothing is drawn. The buttons are 200 by 100 in steps of 300 and
    // 200, which leaves gaps of 100 both ways.
    NavigationTest() : canvas(nullptr) {
        canvas.SetPixelSize(1920, 1080);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                // The letter is the column and the number the row plus one: row 0, column 2 is
                // "c1".
                const std::string name =
                    std::string(1, static_cast<char>('a' + col)) + std::to_string(row + 1);
                auto* b = canvas.Root().AddChild<Button>(name);
                // Canvas y points up, so y falls as the row number rises, which puts row 0 at the
                // top.
                b->Place({0, 0}, {600.0f + col * 300, 800.0f - row * 200}, {200, 100});
                grid[row][col] = b;
            }
    }
    std::string Selected() {
        auto* s = canvas.Events().CurrentSelected();
        return s ? s->Name() : "none";
    }
    // Returns the name selected after the move; getting the old name back means the move found no
    // target.
    std::string Walk(MoveDirection d) {
        canvas.Events().Navigate(d);
        return Selected();
    }
    Canvas canvas;
    // Indexed by row and then column, the reverse of the names: grid[1][2] is "c2".
    std::array<std::array<Button*, 3>, 3> grid{};
};

TEST_F(NavigationTest, AutomaticNavigationFollowsTheGeometry) {
    grid[1][1]->Select();
    EXPECT_EQ(Walk(MoveDirection::Right), "c2");
    EXPECT_EQ(Walk(MoveDirection::Right), "c2") << "at the edge the selection stays";
    EXPECT_EQ(Walk(MoveDirection::Up), "c1");
    EXPECT_EQ(Walk(MoveDirection::Left), "b1");
    EXPECT_EQ(Walk(MoveDirection::Down), "b2");
    EXPECT_EQ(Walk(MoveDirection::Down), "b3");
}

TEST_F(NavigationTest, ControlsThatCannotBeUsedAreSkipped) {
    grid[1][1]->Select();
    // With c2 out, c1 and c3 are equally far from b2, and the tie goes to the upper one.
    grid[1][2]->SetInteractable(false);
    EXPECT_EQ(Walk(MoveDirection::Right), "c1") << "the nearest usable control ahead, above first";
    grid[1][1]->Select();
    grid[0][2]->SetActive(false);
    EXPECT_EQ(Walk(MoveDirection::Right), "c3");
    grid[2][2]->SetInteractable(false);
    // The last move left the selection on c3, so it is put back; by now the whole right column is
    // unusable, each control by one of the two means.
    grid[1][1]->Select();
    EXPECT_EQ(Walk(MoveDirection::Right), "b2") << "nothing usable ahead: the selection stays";
}

TEST_F(NavigationTest, ExplicitLinksAndSingleAxisModes) {
    Navigation links;
    links.mode = Navigation::Mode::Explicit;
    // A diagonal target that the geometry would not choose, so arriving there proves that the link
    // was followed.
    links.right = grid[2][0];  // b2 -> a3
    grid[1][1]->SetNavigation(links);
    grid[1][1]->Select();
    EXPECT_EQ(Walk(MoveDirection::Right), "a3");
    Navigation horizontal;
    // Within its axis this mode still goes by geometry: right of a3 is b3.
    horizontal.mode = Navigation::Mode::Horizontal;
    grid[2][0]->SetNavigation(horizontal);
    EXPECT_EQ(Walk(MoveDirection::Up), "a3") << "a horizontal control ignores up and down";
    EXPECT_EQ(Walk(MoveDirection::Right), "b3");
}

TEST_F(NavigationTest, WrapAroundGoesToTheFarSide) {
    Navigation wrap;
    wrap.wrapAround = true;
    // Only c2 gets the setting, and the move goes by the control being left. It lands in the same
    // row, at a2.
    grid[1][2]->SetNavigation(wrap);
    grid[1][2]->Select();
    EXPECT_EQ(Walk(MoveDirection::Right), "a2");
}

TEST_F(NavigationTest, NavigatingFromNothingSelectsTheFirstControl) {
    // The first move only selects: it lands on a1, the first button added, and does not go on to
    // a2.
    EXPECT_EQ(Walk(MoveDirection::Down), "a1");
    canvas.Events().ClearSelection();
    // The chosen control takes precedence over the first one added, and again the direction is not
    // applied.
    canvas.Events().SetFirstSelected(grid[1][1]);
    EXPECT_EQ(Walk(MoveDirection::Down), "b2");
}

TEST_F(NavigationTest, SelectionEventsCarryTheirCauseAndSubmitClicks) {
    std::vector<std::string> log;
    for (auto& row : grid)
        for (Button* b : row) {
            // Each handler captures the button by value, since the loop variable is gone when the
            // event fires, and the log by reference, so all of them write to one list in the order
            // of the events.
            b->Keep(b->Selected.Subscribe([&log, b](SelectionCause c) {
                log.push_back("select " + b->Name() +
                              (c == SelectionCause::Navigation ? " by navigation" : ""));
            }));
            b->Keep(b->Deselected.Subscribe(
                [&log, b](SelectionCause) { log.push_back("deselect " + b->Name()); }));
            b->Keep(b->Clicked.Subscribe([&log, b] { log.push_back("click " + b->Name()); }));
        }
    // Selecting by code is logged without a cause. The move that follows logs the old control's
    // deselection before the new one's selection.
    grid[0][0]->Select();
    canvas.Events().Navigate(MoveDirection::Right);
    EXPECT_TRUE(canvas.Events().Submit());
    EXPECT_EQ(log, (std::vector<std::string>{"select a1", "deselect a1", "select b1 by navigation",
                                             "click b1"}));
    canvas.Events().ClearSelection();
    // With nothing selected there is nothing to click, and the result says so.
    EXPECT_FALSE(canvas.Events().Submit());
}

}  // namespace
}  // namespace marchbrute::engine::ui
