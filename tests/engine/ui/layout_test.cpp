// Node geometry, the canvas's scaling, and layout groups.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node.h"

namespace marchbrute::engine::ui {
namespace {

// Compares each axis within 0.01, since scaling, halving and rotation leave small rounding errors;
// the text says which check failed.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
}

TEST(CanvasTest, FitsTheReferenceResolutionIntoTheWindowWithLetterBoxes) {
    Canvas canvas(nullptr);
    canvas.SetPixelSize(1280, 720);
    // 1280 / 1920 and 720 / 1080 are the same ratio, so nothing is left over for bars.
    EXPECT_FLOAT_EQ(canvas.Scale(), 1280.0f / 1920);
    ExpectNear(canvas.Offset(), {0, 0}, "an exact fit has no bars");
    // The smaller ratio wins: the width gives 1, the height 1200 / 1080 or about 1.11. At scale 1
    // the picture is 1080 high, and the 120 pixels left over are split into 60 above and 60 below.
    canvas.SetPixelSize(1920, 1200);  // 16:10: bars above and below
    EXPECT_FLOAT_EQ(canvas.Scale(), 1.0f);
    ExpectNear(canvas.Offset(), {0, 60}, "bars above and below");
    // Canvas space has y up: the top left pixel of the picture is the canvas's top left corner.
    ExpectNear(canvas.PixelToCanvas({0, 60}), {0, 1080}, "top left");
    // Pixels count downwards, so canvas y 0 lies 1080 below the top of the picture, and the upper
    // bar adds 60: 1140.
    ExpectNear(canvas.CanvasToPixel({1920, 0}), {1920, 1140}, "bottom right");
    // Taller than wide: the canvas turns to portrait.
    int resized = 0;
    // The subscription is held in a local so that it lasts through both size changes below.
    auto subscription = canvas.Resized.Subscribe([&] { ++resized; });
    canvas.SetPixelSize(1080, 1920);
    EXPECT_TRUE(canvas.IsPortrait());
    ExpectNear(canvas.Size(), {1080, 1920}, "portrait reference");
    EXPECT_FLOAT_EQ(canvas.Scale(), 1.0f);
    EXPECT_EQ(resized, 1);
    canvas.SetPixelSize(1080, 1920);
    EXPECT_EQ(resized, 1) << "the same size again changes nothing";
}

TEST(NodeTest, AnchorsPivotAndPositionPlaceTheRectangle) {
    Canvas canvas(nullptr);
    canvas.SetPixelSize(1920, 1080);
    auto* panel = canvas.Root().AddChild<Node>("panel");
    // The anchor (1, 1) is the root's corner at (1920, 1080), and -20 on each axis gives (1900,
    // 1060). The rectangle reaches left and down from there, so its centre is 1900 - 200 = 1700
    // and 1060 - 150 = 910.
    panel->Place({1, 1}, {-20, -20}, {400, 300});  // top right corner, 20 in
    ExpectNear(panel->Position(), {1900, 1060}, "the pivot sits at the anchored point");
    ExpectNear(panel->WorldCenter(), {1700, 910}, "centre of a rectangle hanging from its corner");
    auto* child = panel->AddChild<Node>("child");
    // Insets of 10 on every side take 20 off each axis: 400 becomes 380 and 300 becomes 280.
    child->Stretch(10, 10, 10, 10);
    EXPECT_FLOAT_EQ(child->Size().x, 380);
    EXPECT_FLOAT_EQ(child->Size().y, 280);
    ExpectNear(child->WorldCenter(), {1700, 910}, "a stretched child shares the centre");
    // Moving a node to another parent keeps it where it is on screen.
    auto* other = canvas.Root().AddChild<Node>("other");
    other->Place({0, 0}, {100, 100}, {50, 50});
    other->SetScale(2);
    // Read before the move, because the new parent has another origin and a scale of 2, so the
    // child's local position has to change for its world position to stay.
    const Vec2 before = child->Position();
    child->SetParent(other);
    EXPECT_EQ(child->Parent(), other);
    ExpectNear(child->Position(), before, "kept its world position");
    // Position and LocalPosition round-trip through scaled and rotated parents.
    other->SetRotation(30);
    // The parent is now both turned by 30 degrees and scaled by 2; setting a world position has to
    // undo both before it is stored, or reading it back would give another point.
    child->SetPosition({640, 480});
    ExpectNear(child->Position(), {640, 480}, "world position after a rotation");
}

// A rectangle, once asked for, follows every later change it is worked out from, however far
// above the node it is made.
TEST(NodeTest, ARectangleFollowsAChangeAnywhereAboveIt) {
    struct Change {
        const char* what;
        std::function<void(Canvas&, Node& outer, Node& inner)> make;
        Vec2 size;  // the stretched leaf's size after it
    };
    // Each expected size is the canvas less the insets above the leaf. Narrowed anchors give 1920
    // / 2 - 200 - 20 = 740 wide. Portrait gives 1080 - 220 = 860 by 1920 - 220 = 1700. Under the
    // root only the leaf's own 20 remains: 1900 by 1060.
    const std::vector<Change> changes{
        {"the outer panel grows",
         [](Canvas&, Node& outer, Node&) {
             // The insets of 100 amount to a size delta of -200; with -100 the panel is 1820 by
             // 980, and the leaf 20 less on each axis.
             outer.SetSizeDelta({-100, -100});
         },
         {1800, 960}},
        {"the outer panel's anchors narrow",
         [](Canvas&, Node& outer, Node&) {
             outer.SetAnchors({0, 0}, {0.5f, 1});
         },
         {740, 860}},
        {"the canvas turns to portrait",
         [](Canvas& canvas, Node&, Node&) { canvas.SetPixelSize(1080, 1920); },
         {860, 1700}},
        {"the inner panel moves to the root",
         [](Canvas& canvas, Node&, Node& inner) { inner.SetParent(&canvas.Root()); },
         {1900, 1060}},
    };
    for (const Change& change : changes) {
        // Every change gets a new tree, so the changes do not add up.
        Canvas canvas(nullptr);
        canvas.SetPixelSize(1920, 1080);
        auto* outer = canvas.Root().AddChild<Node>("outer");
        outer->Stretch(100, 100, 100, 100);
        auto* inner = outer->AddChild<Node>("inner");
        inner->Stretch();
        auto* leaf = inner->AddChild<Node>("leaf");
        leaf->Stretch(10, 10, 10, 10);
        // This read matters beyond its check: it has the rectangles worked out before the change,
        // so a value wrongly kept would show in the second read. 1920 - 200 - 20 = 1700 and 1080 -
        // 200 - 20 = 860.
        ExpectNear(leaf->Size(), {1700, 860}, "before any change");
        change.make(canvas, *outer, *inner);
        ExpectNear(leaf->Size(), change.size, change.what);
    }
}

// Counts how often the node was enabled and disabled.
class Watched final : public Node {
  public:
    using Node::Node;
    // Counts rather than flags, so a second call for the same change would be noticed.
    int enabled = 0, disabled = 0;

  protected:
    void OnEnable() override { ++enabled; }
    void OnDisable() override { ++disabled; }
};

TEST(NodeTest, EnableAndDisableFollowTheActiveStateInTheHierarchy) {
    // A bare node is root enough here: enabling follows the tree and needs no canvas.
    Node root("Root");
    auto* parent = root.AddChild<Watched>("Parent");
    auto* child = parent->AddChild<Watched>("Child");
    auto* off = parent->AddChild<Watched>("Off");
    // Switched off before its parent, so its one disable is already counted and the parent's
    // change must not add another.
    off->SetActive(false);
    EXPECT_EQ(off->disabled, 1);
    parent->SetActive(false);
    EXPECT_EQ(parent->disabled, 1) << "a node deactivated itself is disabled";
    EXPECT_EQ(child->disabled, 1) << "and its active children with it";
    EXPECT_EQ(off->disabled, 1) << "an inactive child was out already";
    parent->SetActive(true);
    // Exactly one, so being created in an active tree has not been counted as an enable.
    EXPECT_EQ(parent->enabled, 1);
    EXPECT_EQ(child->enabled, 1);
    EXPECT_EQ(off->enabled, 0) << "an inactive child stays out";
    // The root lies two levels above the child, while the child's own active flag stays on
    // throughout.
    root.SetActive(false);
    EXPECT_EQ(child->disabled, 2) << "deactivating any ancestor disables it";
}

TEST(NodeTest, SiblingOrderDecidesDrawingAndCanBeChanged) {
    Canvas canvas(nullptr);
    Node& root = canvas.Root();
    auto* a = root.AddChild<Node>("a");
    auto* b = root.AddChild<Node>("b");
    auto* c = root.AddChild<Node>("c");
    // The order goes from a, b, c to c, a, b here, and to c, b, a once a is moved last. That
    // leaves b at index 1 without having been moved itself.
    c->SetAsFirstSibling();
    EXPECT_EQ(root.Child(0), c);
    a->SetAsLastSibling();
    EXPECT_EQ(root.Child(2), a);
    EXPECT_EQ(b->SiblingIndex(), 1);
    EXPECT_EQ(root.Find("a"), a);
}

class LayoutGroupTest : public ::testing::Test {
  protected:
    LayoutGroupTest() : canvas(nullptr) { canvas.SetPixelSize(1920, 1080); }
    // Adds a plain node of fixed size, so the expected positions depend on the group's arithmetic
    // and not on any text or picture.
    Node* Item(Node& parent, Vec2 size) {
        auto* n = parent.AddChild<Node>("item");
        n->SetSizeDelta(size);
        return n;
    }
    // Left and Top turn an edge of the node's own rectangle into canvas coordinates. Each fills in
    // 0 for the other axis, which is enough as long as nothing is rotated. With y up, the top edge
    // is y + h.
    float Left(Node* n) { return n->TransformPoint({n->Rect().x, 0}).x; }
    float Top(Node* n) { return n->TransformPoint({0, n->Rect().y + n->Rect().h}).y; }
    Canvas canvas;
};

TEST_F(LayoutGroupTest, ARowPlacesChildrenInOrderWithSpacingAndAlignment) {
    auto* row = canvas.Root().AddChild<HorizontalLayoutGroup>();
    // The row covers x 100 to 1100 and y 100 to 300. So a starts at 100 + 10 = 110, b at 110 + 100
    // + 5 = 215, and the tops lie at 300 - 20 = 280.
    row->Place({0, 0}, {100, 100}, {1000, 200});
    row->SetPivot({0, 0});
    row->SetPadding({10, 10, 20, 20});
    row->SetSpacing(5);
    auto* a = Item(*row, {100, 50});
    auto* b = Item(*row, {200, 80});
    canvas.EnsureLayout();
    EXPECT_FLOAT_EQ(Left(a), 110);
    EXPECT_FLOAT_EQ(Left(b), 215);
    EXPECT_FLOAT_EQ(Top(a), 280) << "upper alignment: below the top padding";
    row->SetChildAlignment(ChildAlignment::MiddleCenter);
    canvas.EnsureLayout();
    // 305 wide in 980: 337.5 spare on each side.
    EXPECT_FLOAT_EQ(Left(a), 100 + 10 + 337.5f);
    // The row's middle is 100 + 200 / 2; the equal paddings of 20 above and below cancel out.
    EXPECT_FLOAT_EQ(a->WorldCenter().y, 200);
    // Inactive and ignored children take no room.
    a->SetActive(false);
    canvas.EnsureLayout();
    // With one child left there is no spacing to count: (980 - 200) / 2 = 390 on each side.
    EXPECT_FLOAT_EQ(Left(b), 100 + 10 + 390);
}

TEST_F(LayoutGroupTest, ChildScaleMakesRoomAsACardShrinks) {
    auto* hand = canvas.Root().AddChild<HorizontalLayoutGroup>();
    hand->Place({0, 0}, {0, 0}, {1000, 200});
    hand->SetPivot({0, 0});
    // Only widths follow the children's scale here, which is why the test scales along x alone.
    hand->SetUseChildScale(true, false);
    auto* a = Item(*hand, {100, 100});
    auto* b = Item(*hand, {100, 100});
    auto* c = Item(*hand, {100, 100});
    canvas.EnsureLayout();
    EXPECT_FLOAT_EQ(Left(c), 200);
    // b now takes 50 of its 100, so c starts at 100 + 50 = 150.
    b->SetScale({0.5f, 1});
    canvas.EnsureLayout();
    EXPECT_FLOAT_EQ(Left(c), 150);
    // At scale 0 the card takes no room at all, and c moves up to where b began.
    b->SetScale({0, 1});
    canvas.EnsureLayout();
    EXPECT_FLOAT_EQ(Left(c), 100);
    EXPECT_FLOAT_EQ(Left(a), 0);
}

// A pulsing picture in a plain node (a heart that beats) only needs drawing again; in a group
// that makes room by its children's scale it needs a new layout.
TEST_F(LayoutGroupTest, AScaleChangeNeedsALayoutOnlyInAGroupThatMakesRoomByScale) {
    auto* heart = canvas.Root().AddChild<Node>("Heart");
    auto* icon = heart->AddChild<Node>("Icon");
    auto* hand = canvas.Root().AddChild<HorizontalLayoutGroup>();
    hand->SetUseChildScale(true, false);
    auto* card = Item(*hand, {100, 100});
    canvas.EnsureLayout();
    // Drawing clears what building the tree has marked, so the dirty flag read below can only come
    // from the new scale.
    canvas.Draw(nullptr);
    icon->SetScale(1.05f);
    EXPECT_TRUE(canvas.IsDirty());
    EXPECT_FALSE(canvas.IsLayoutDirty()) << "a picture in a plain node";
    // Comes after the check on the picture, because this change marks the layout of the same
    // canvas.
    card->SetScale(0.5f);
    EXPECT_TRUE(canvas.IsLayoutDirty()) << "a card in a hand that makes room as it shrinks";
}

TEST_F(LayoutGroupTest, AColumnSizesChildrenAndCanFitItsContent) {
    auto* column = canvas.Root().AddChild<VerticalLayoutGroup>();
    column->Place({0, 1}, {0, 0}, {300, 100});
    // The pivot is on the top edge, so when the column grows it reaches further down and its top
    // stays at 1080.
    column->SetPivot({0, 1});
    column->SetSpacing(10);
    column->SetControlChildSize(true, true);
    column->SetChildForceExpand(true, false);
    // Only the height is fitted; the width stays at the given 300. The height goes from 100 to 40
    // + 10 + 60 = 110.
    column->SetFitToContent(false, true);
    auto* a = Item(*column, {50, 50});
    // No preferred width is given, so the width is left to the forced expansion, while the
    // preferred 40 takes the place of the item's own height of 50.
    a->SetPreferredSize(std::nullopt, 40.0f);
    auto* b = Item(*column, {50, 50});
    b->SetPreferredSize(std::nullopt, 60.0f);
    canvas.EnsureLayout();
    EXPECT_FLOAT_EQ(a->Size().x, 300) << "expanded to the column's width";
    EXPECT_FLOAT_EQ(a->Size().y, 40);
    // b begins below a and the spacing: 40 + 10 = 50 under the column's top.
    EXPECT_FLOAT_EQ(Top(b), 1080 - 50);
    EXPECT_FLOAT_EQ(column->Size().y, 110) << "the column grew to its content";
    // Asking for the height at a given width gives the same 110 as the fitted size.
    EXPECT_FLOAT_EQ(column->PreferredHeight(300), 110);
}

}  // namespace
}  // namespace marchbrute::engine::ui
