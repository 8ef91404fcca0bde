// Hit testing, pointer events and selection of the toolkit, on a canvas without a display.
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace marchbrute::engine::ui {
namespace {

// A canvas at its reference size (one unit is one pixel) with a log of pointer events.
class EventSystemTest : public ::testing::Test {
  protected:
    EventSystemTest() : canvas(nullptr) { canvas.SetPixelSize(1920, 1080); }

    // With anchor and pivot both at {0, 0}, the rectangle is read straight in the parent's units:
    // {100, 100, 200, 200} covers 100 to 300 on both axes. Tests that call Place without setting
    // the pivot get a node centred on the position instead.
    Image* Box(Node& parent, const std::string& name, RectF rect) {
        auto* box = parent.AddChild<Image>(name);
        box->Place({0, 0}, rect.Min(), rect.Size());
        box->SetPivot({0, 0});
        Record(*box);
        return box;
    }
    // The name is copied into each handler, since the local is gone by the time an event fires.
    // Handing the subscriptions to the node means no test has to hold them.
    void Record(Node& node) {
        const std::string name = node.Name();
        node.Keep(node.PointerEntered.Subscribe(
            [this, name](const PointerEvent&) { log.push_back("enter " + name); }));
        node.Keep(node.PointerExited.Subscribe(
            [this, name](const PointerEvent&) { log.push_back("exit " + name); }));
        node.Keep(node.PointerPressed.Subscribe(
            [this, name](const PointerEvent&) { log.push_back("down " + name); }));
        node.Keep(node.PointerReleased.Subscribe(
            [this, name](const PointerEvent&) { log.push_back("up " + name); }));
        node.Keep(node.PointerClicked.Subscribe(
            [this, name](const PointerEvent&) { log.push_back("click " + name); }));
    }
    // Empties the log as it returns it, so each expectation sees just the events since the last
    // call.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    Canvas canvas;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, TheTopmostRaycastTargetUnderThePointerIsHit) {
    Node& root = canvas.Root();
    auto* below = Box(root, "below", {100, 100, 400, 400});
    // Overlaps the first box from 300 to 500 on both axes, so (350, 350) lies in both and (200,
    // 200) in the lower one alone.
    auto* above = Box(root, "above", {300, 300, 400, 400});
    auto& events = canvas.Events();
    EXPECT_EQ(events.Raycast({200, 200}), below);
    EXPECT_EQ(events.Raycast({350, 350}), above);  // drawn later, hit first
    EXPECT_EQ(events.Raycast({50, 50}), nullptr);

    above->SetRaycastTarget(false);
    EXPECT_EQ(events.Raycast({350, 350}), below);
    // Restored before the node is deactivated, so that each switch is shown to hide it from the
    // pointer by itself.
    above->SetRaycastTarget(true);
    above->SetActive(false);
    EXPECT_EQ(events.Raycast({350, 350}), below);
    above->SetActive(true);

    // A group that does not block raycasts lets the pointer through its whole subtree.
    auto* group = root.AddChild<CanvasGroup>("group");
    group->Stretch();
    // Covers the whole canvas and is drawn last, so it takes every hit until its group stops
    // blocking; then the hit falls to the box beneath rather than to nothing.
    auto* inGroup = Box(*group, "inGroup", {0, 0, 1920, 1080});
    EXPECT_EQ(events.Raycast({350, 350}), inGroup);
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(events.Raycast({350, 350}), above);
}

TEST_F(EventSystemTest, HitTestsFollowScaleRotationAndClipping) {
    Node& root = canvas.Root();
    auto* box = root.AddChild<Image>("box");
    box->Place({0, 0}, {500, 500}, {200, 100});
    box->SetPivot({0.5f, 0.5f});  // centred on (500, 500)
    auto& events = canvas.Events();
    // Unrotated, the box covers x 400 to 600 and y 450 to 550; the two points lie just inside its
    // right and far y edges.
    EXPECT_EQ(events.Raycast({590, 500}), box);
    EXPECT_EQ(events.Raycast({500, 540}), box);
    box->SetRotation(90);  // now 100 wide and 200 tall
    EXPECT_EQ(events.Raycast({590, 500}), nullptr);
    EXPECT_EQ(events.Raycast({500, 590}), box);
    box->SetRotation(0);
    // Half size about the centre leaves x 450 to 550, so 560 misses and 540 still hits.
    box->SetScale(0.5f);
    EXPECT_EQ(events.Raycast({560, 500}), nullptr);
    EXPECT_EQ(events.Raycast({540, 500}), box);

    auto* clip = root.AddChild<Node>("clip");
    clip->Place({0, 0}, {1000, 0}, {100, 100});
    clip->SetPivot({0, 0});
    clip->SetClipChildren(true);
    // Reaches from x 1000 to 1400, while its parent clips at 1100: 1050 is inside both, 1250
    // inside the child only.
    auto* wide = Box(*clip, "wide", {0, 0, 400, 100});
    EXPECT_EQ(events.Raycast({1050, 50}), wide);
    EXPECT_EQ(events.Raycast({1250, 50}), nullptr) << "the clipped part of a child is not hit";
}

// Hovering a child keeps its ancestors hovered, so moving from one child to its sibling leaves the
// panel without an event. Entering runs from the outermost node inwards.
TEST_F(EventSystemTest, EnterAndExitFollowTheHoveredChain) {
    Node& root = canvas.Root();
    auto* panel = Box(root, "panel", {0, 0, 1000, 1000});
    Box(*panel, "a", {100, 100, 200, 200});
    Box(*panel, "b", {500, 100, 200, 200});
    auto& events = canvas.Events();
    events.PointerMoved(0, {150, 150});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter panel", "enter a"}));
    events.PointerMoved(0, {160, 160});
    EXPECT_TRUE(TakeLog().empty()) << "moving inside a node sends nothing";
    events.PointerMoved(0, {550, 150});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit a", "enter b"}));
    events.PointerMoved(0, {900, 900});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit b"}));
    events.PointerLeft(0);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit panel"}));
}

TEST_F(EventSystemTest, WhatMovesUnderAStillMouseIsEnteredAndExited) {
    auto* a = Box(canvas.Root(), "a", {100, 100, 200, 200});
    auto& events = canvas.Events();
    events.PointerMoved(0, {500, 500});
    EXPECT_TRUE(TakeLog().empty());
    // The box now covers 400 to 600 on both axes and so the pointer at (500, 500). No pointer
    // event follows; it is Update that looks again at what lies under the mouse.
    a->SetAnchoredPosition({400, 400});  // slides under the pointer
    canvas.Update(0.016);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter a"}));
    a->SetActive(false);
    canvas.Update(0.016);
    a->SetActive(true);
    canvas.Update(0.016);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit a", "enter a"}))
        << "hidden and shown again: exited, then entered anew";
    events.PointerLeft(0);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit a"}));
    // The box still covers (500, 500), the last place the mouse was seen, so an Update that went
    // on using that position would enter it again.
    a->SetAnchoredPosition({450, 450});
    canvas.Update(0.016);
    EXPECT_TRUE(TakeLog().empty()) << "a mouse outside the window hovers nothing";
}

// A row of a list that shrinks to nothing and is then deactivated, as a list hides a row,
// under a mouse that never moves.
TEST_F(EventSystemTest, ANodeThatCanNoLongerBeHitIsExited) {
    Node& root = canvas.Root();
    auto* panel = Box(root, "panel", {0, 0, 1000, 1000});
    auto* row = panel->AddChild<Image>("row");
    // Covers x 350 to 650 and y 480 to 520, well away from the first pointer position at (900,
    // 900).
    row->Place({0.5f, 0.5f}, {0, 0}, {300, 40});  // centred on the panel, pivot in the middle
    Record(*row);
    auto& events = canvas.Events();

    events.PointerMoved(0, {900, 900});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter panel"}));
    row->SetScale(0);
    canvas.Update(0.016);
    EXPECT_EQ(events.Raycast({500, 500}), panel) << "a node scaled to nothing covers no point";
    EXPECT_TRUE(TakeLog().empty()) << "a shrunk row must not be entered from anywhere";
    row->SetScale({1, 0});
    EXPECT_EQ(events.Raycast({500, 500}), panel) << "nor one flat on one axis";

    row->SetScale(1);
    events.PointerMoved(0, {500, 500});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter row"}));
    row->SetScale(0);
    // The panel is not entered here: it has been hovered all along as the row's parent, so only
    // the row leaves the chain.
    canvas.Update(0.016);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit row"}));

    row->SetScale(1);
    canvas.Update(0.016);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter row"}));
    // The log is read before any Update, so the exits must come from SetActive itself. The Update
    // after it checks that they are not sent a second time.
    panel->SetActive(false);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"exit row", "exit panel"}))
        << "deactivating exits the hovered subtree at once, hit node first";
    canvas.Update(0.016);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(EventSystemTest, AClickNeedsThePressAndTheReleaseOnTheSameNode) {
    Node& root = canvas.Root();
    Box(root, "a", {100, 100, 200, 200});
    Box(root, "b", {500, 100, 200, 200});
    auto& events = canvas.Events();
    // No move comes first, so the press itself has to bring the hover up to date: the enter is
    // logged before the down.
    events.PointerDown(0, {150, 150});
    events.PointerUp(0, {160, 160});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter a", "down a", "up a", "click a"}));
    // There is no new enter, because a mouse goes on hovering the node after its release.
    events.PointerDown(0, {150, 150});
    events.PointerMoved(0, {550, 150});
    events.PointerUp(0, {550, 150});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"down a", "exit a", "enter b", "up a"}))
        << "released over another node: the pressed node hears the release, nobody clicks";
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandler) {
    // The face fills the button and is what the raycast returns, so the press reaches the button
    // only by going up from the hit node to its parent.
    Node& root = canvas.Root();
    auto* button = root.AddChild<Button>("button");
    button->Place({0, 0}, {100, 100}, {300, 100});
    button->SetPivot({0, 0});
    auto* face = button->AddChild<Image>("face");  // the picture is hit, the button clicks
    face->Stretch();
    int clicks = 0;
    // Kept in a local so that the subscription lasts as long as the counter it writes to.
    auto subscription = button->Clicked.Subscribe([&] { ++clicks; });
    auto& events = canvas.Events();
    EXPECT_EQ(events.Raycast({150, 150}), face);
    events.PointerDown(0, {150, 150});
    events.PointerUp(0, {150, 150});
    EXPECT_EQ(clicks, 1);
    events.PointerDown(0, {150, 150}, PointerEvent::Right);
    events.PointerUp(0, {150, 150}, PointerEvent::Right);
    EXPECT_EQ(clicks, 1) << "only the left button clicks";
    button->SetInteractable(false);
    events.PointerDown(0, {150, 150});
    events.PointerUp(0, {150, 150});
    EXPECT_EQ(clicks, 1) << "a disabled button does not click";
}

// The last argument marks the pointer as a touch. Unlike a mouse, a finger stops hovering once
// lifted, so the exit comes after the click and nothing stays hovered for its id.
TEST_F(EventSystemTest, TouchesEnterOnDownAndExitAfterUp) {
    Box(canvas.Root(), "a", {100, 100, 200, 200});
    auto& events = canvas.Events();
    events.PointerMoved(7, {150, 150}, true);
    EXPECT_TRUE(TakeLog().empty()) << "a finger that is not down hovers nothing";
    events.PointerDown(7, {150, 150}, PointerEvent::Left, true);
    events.PointerUp(7, {150, 150}, PointerEvent::Left, true);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"enter a", "down a", "up a", "click a", "exit a"}));
    EXPECT_EQ(events.Hovered(7), nullptr);
}

TEST_F(EventSystemTest, PressingSelectsAndPressingElsewhereDeselects) {
    Node& root = canvas.Root();
    Box(root, "background", {0, 0, 1920, 1080});
    auto* button = root.AddChild<Button>("button");
    // Centred on (100, 100), so the press there lands in its middle. The background was added
    // earlier and lies beneath it; pressing that at (1500, 900) clears the selection.
    button->Place({0, 0}, {100, 100}, {300, 100});
    std::vector<SelectionCause> causes;
    // Both events write to one list, so its two entries are the cause of the selection followed by
    // that of the deselection.
    auto selected = button->Selected.Subscribe([&](SelectionCause c) { causes.push_back(c); });
    auto deselected = button->Deselected.Subscribe([&](SelectionCause c) { causes.push_back(c); });
    auto& events = canvas.Events();
    events.PointerDown(0, {100, 100});
    EXPECT_EQ(events.CurrentSelected(), button);
    events.PointerUp(0, {100, 100});
    events.PointerDown(0, {1500, 900});
    EXPECT_EQ(events.CurrentSelected(), nullptr);
    EXPECT_EQ(causes,
              (std::vector<SelectionCause>{SelectionCause::Pointer, SelectionCause::Pointer}));
}

TEST_F(EventSystemTest, AGroupThatIsNotInteractableDisablesItsButtons) {
    auto* group = canvas.Root().AddChild<CanvasGroup>("menu");
    group->Stretch();
    auto* button = group->AddChild<Button>("button");
    button->Place({0, 0}, {100, 100}, {300, 100});
    int clicks = 0;
    auto subscription = button->Clicked.Subscribe([&] { ++clicks; });
    group->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    // Called directly, without a pointer: the button must refuse a press by itself, not just go
    // unhit.
    button->Press();
    EXPECT_EQ(clicks, 0);
    // A group that ignores its parents is not disabled by them.
    auto* inner = group->AddChild<CanvasGroup>("inner");
    // The outer group is still not interactable at this point, so the inner button can be enabled
    // only if the search for groups stops here.
    inner->SetIgnoreParentGroups(true);
    auto* free = inner->AddChild<Button>("free");
    EXPECT_TRUE(free->IsInteractable());
}

TEST_F(EventSystemTest, ANodeMayDestroyItselfFromItsOwnClick) {
    auto* button = canvas.Root().AddChild<Button>("button");
    button->Place({0, 0}, {100, 100}, {300, 100});
    // Destroy runs while the release is still being handled, so the node has to outlive its own
    // handler. It leaves the tree at once but is deleted by the next Update.
    auto subscription = button->Clicked.Subscribe([&] { button->Destroy(); });
    auto& events = canvas.Events();
    events.PointerDown(0, {100, 100});
    events.PointerUp(0, {100, 100});
    EXPECT_EQ(canvas.Root().ChildCount(), 0u);
    // The press had selected the button, so destroying it must also clear the selection, or the
    // event system would keep a pointer to a node about to be deleted.
    EXPECT_EQ(events.CurrentSelected(), nullptr);
    // Moves over the place of the destroyed button before the Update that deletes it, when the
    // hover may still refer to it.
    events.PointerMoved(0, {110, 100});
    canvas.Update(0.016);  // deletes it
    EXPECT_EQ(events.Raycast({100, 100}), nullptr);
}

}  // namespace
}  // namespace marchbrute::engine::ui
