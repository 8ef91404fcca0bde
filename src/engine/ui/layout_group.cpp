/*
 * Places child nodes one after another along a main axis and aligns them across it. The setters
 * mark the layout dirty, and ArrangeChildren does the placing, after first fitting the group to
 * its content if asked. ChildMain and ChildCross measure a child along and across the axis, for
 * the group's preferred size as well as for the arrangement, so both see the same sizes. The flags
 * are stored by width and height, and each method maps them to main and cross from axis_.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace marchbrute::engine::ui {

LayoutGroup::LayoutGroup(Axis axis, std::string name) : Node(std::move(name)), axis_(axis) {}

void LayoutGroup::SetPadding(Padding padding) {
    padding_ = padding;
    MarkLayoutDirty();
}
void LayoutGroup::SetSpacing(float spacing) {
    spacing_ = spacing;
    MarkLayoutDirty();
}
void LayoutGroup::SetChildAlignment(ChildAlignment alignment) {
    alignment_ = alignment;
    MarkLayoutDirty();
}
void LayoutGroup::SetControlChildSize(bool width, bool height) {
    controlWidth_ = width;
    controlHeight_ = height;
    MarkLayoutDirty();
}
void LayoutGroup::SetChildForceExpand(bool width, bool height) {
    expandWidth_ = width;
    expandHeight_ = height;
    MarkLayoutDirty();
}
void LayoutGroup::SetUseChildScale(bool width, bool height) {
    scaleWidth_ = width;
    scaleHeight_ = height;
    MarkLayoutDirty();
}
void LayoutGroup::SetFitToContent(bool width, bool height) {
    fitWidth_ = width;
    fitHeight_ = height;
    MarkLayoutDirty();
}

void LayoutGroup::Rebuild() {
    // A group in a canvas goes through the canvas's layout at once instead of waiting for a later
    // pass. Without a canvas, it places its own children directly.
    if (Canvas* canvas = GetCanvas()) {
        canvas->MarkLayoutDirty();
        canvas->EnsureLayout();
    } else {
        ArrangeChildren();
    }
}

// The order of the children is the order of placement. The pointers do not own the nodes, so the
// list must not outlive a change to the children.
std::vector<Node*> LayoutGroup::LaidOutChildren() const {
    std::vector<Node*> children;
    for (const auto& child : Children())
        if (child->IsActiveSelf() && !child->Layout().ignoreLayout)
            children.push_back(child.get());
    return children;
}

float LayoutGroup::ChildMain(Node& child, float crossSize) const {
    // Returns the room the child takes up, with its scale included if the group uses it. crossSize
    // matters only in a column that controls both sizes, where the preferred height depends on the
    // width given.
    const bool horizontal = axis_ == Axis::Horizontal;
    const bool control = horizontal ? controlWidth_ : controlHeight_;
    float size;
    if (horizontal)
        size = control ? child.PreferredWidth() : child.Rect().w;
    else
        size = control ? child.PreferredHeight(controlWidth_ ? crossSize : child.Rect().w)
                       : child.Rect().h;
    const bool scaled = horizontal ? scaleWidth_ : scaleHeight_;
    // The absolute value lets a mirrored child take up room: 100 units at scale -0.5 occupy 50.
    return scaled ? size * std::abs(horizontal ? child.Scale().x : child.Scale().y) : size;
}

float LayoutGroup::ChildCross(Node& child, float mainSize) const {
    // The counterpart of ChildMain: mainSize matters only in a row that controls both sizes, and
    // it is the child's width before scaling.
    const bool horizontal = axis_ == Axis::Horizontal;
    const bool control = horizontal ? controlHeight_ : controlWidth_;
    float size;
    if (horizontal)
        size = control ? child.PreferredHeight(controlWidth_ ? mainSize : child.Rect().w)
                       : child.Rect().h;
    else
        size = control ? child.PreferredWidth() : child.Rect().w;
    const bool scaled = horizontal ? scaleHeight_ : scaleWidth_;
    return scaled ? size * std::abs(horizontal ? child.Scale().y : child.Scale().x) : size;
}

float LayoutGroup::ContentMain(float crossSize) {
    const auto children = LaidOutChildren();
    float total = 0;
    for (Node* child : children)
        total += ChildMain(*child, crossSize);
    // Three children of 40 with spacing 10 and padding 5 at each end give 120 + 20 + 10 = 150. The
    // check is needed because size() - 1 is unsigned and would wrap round to a huge number for an
    // empty group, which should report its padding alone.
    if (!children.empty())
        total += spacing_ * static_cast<float>(children.size() - 1);
    return total + (axis_ == Axis::Horizontal ? padding_.left + padding_.right
                                              : padding_.top + padding_.bottom);
}

float LayoutGroup::ContentCross(float mainSize) {
    float largest = 0;
    for (Node* child : LaidOutChildren())
        largest = std::max(largest, ChildCross(*child, mainSize));
    return largest + (axis_ == Axis::Horizontal ? padding_.top + padding_.bottom
                                                : padding_.left + padding_.right);
}

float LayoutGroup::PreferredWidth() {
    if (Layout().preferredWidth)
        return *Layout().preferredWidth;
    // The height passed on does not affect the result: ChildMain ignores crossSize in a row, and
    // ChildCross ignores mainSize in a column.
    if (axis_ == Axis::Horizontal)
        return ContentMain(Rect().h);
    return ContentCross(Rect().h);
}

float LayoutGroup::PreferredHeight(float width) {
    if (Layout().preferredHeight)
        return *Layout().preferredHeight;
    // Children of a column are measured at the width left inside the padding: 200 with 10 on each
    // side leaves 180 for wrapping text.
    const float inner = width - padding_.left - padding_.right;
    if (axis_ == Axis::Vertical)
        return ContentMain(inner);
    return ContentCross(Rect().w);
}

void LayoutGroup::ArrangeChildren() {
    const bool horizontal = axis_ == Axis::Horizontal;
    if (fitWidth_ || fitHeight_) {
        // The width is settled first because the height can depend on it. This runs before the
        // check for no children, so an empty group still shrinks to its padding.
        const float width = fitWidth_ ? PreferredWidth() : Rect().w;
        const float height = fitHeight_ ? PreferredHeight(width) : Rect().h;
        if (Vec2{width, height} != Size())
            SetSize({width, height});
    }
    // Read after fitting, since SetSize may just have changed the rectangle.
    const RectF rect = Rect();
    const RectF inner = rect.Inset(padding_.left, padding_.right, padding_.bottom, padding_.top);
    const auto children = LaidOutChildren();
    if (children.empty())
        return;
    const float innerMain = horizontal ? inner.w : inner.h;
    const float innerCross = horizontal ? inner.h : inner.w;

    std::vector<float> mains;
    float total = spacing_ * static_cast<float>(children.size() - 1);
    for (Node* child : children) {
        // In a column, heights depend on the width each child will get (wrapped text).
        float cross = innerCross;
        // In a column 300 wide, a controlled child that prefers 120 is measured at 120 and one
        // that prefers 500 at 300. With forced expansion the full inner width stands, and an
        // uncontrolled child keeps its own width.
        if (!horizontal && controlWidth_ && !expandWidth_)
            cross = std::min(child->PreferredWidth(), innerCross);
        else if (!horizontal && !controlWidth_)
            cross = child->Rect().w;
        mains.push_back(ChildMain(*child, cross));
        total += mains.back();
    }
    const bool expand = horizontal ? expandWidth_ : expandHeight_;
    const bool controlMain = horizontal ? controlWidth_ : controlHeight_;
    float slack = innerMain - total;
    std::vector<float> slots = mains;
    // Slots only ever grow. When the children need more room than there is, they keep their sizes
    // and run past the inner area.
    if (expand && slack > 0) {
        float flexible = 0;
        for (Node* child : children)
            flexible += horizontal ? child->Layout().flexibleWidth : child->Layout().flexibleHeight;
        for (std::size_t i = 0; i < children.size(); ++i) {
            // Slack of 60 with weights 1 and 2 is shared as 20 and 40; if all the weights are 0,
            // each of the two gets 30.
            const float share = flexible > 0 ? (horizontal ? children[i]->Layout().flexibleWidth
                                                           : children[i]->Layout().flexibleHeight) /
                                                   flexible
                                             : 1.0f / static_cast<float>(children.size());
            slots[i] += slack * share;
        }
        // The slots have taken up all the spare room, so the run starts at the edge whatever the
        // alignment.
        slack = 0;
    }
    // Alignment of the whole run along the main axis.
    const int column = static_cast<int>(alignment_) % 3;  // 0 left, 1 centre, 2 right
    // Relies on ChildAlignment listing its values row by row in threes: value 5 gives column 2 and
    // row 1, which is right and middle. Reordering the enum would break this.
    const int row = static_cast<int>(alignment_) / 3;     // 0 upper, 1 middle, 2 lower
    const float mainFactor = horizontal ? column * 0.5f : row * 0.5f;
    const float crossFactor = horizontal ? row * 0.5f : column * 0.5f;
    // An overflowing run has negative slack and is clamped to start at the inner edge. With 100 to
    // spare, centring starts it at 50.
    float cursor = std::max(0.0f, slack) * mainFactor;

    for (std::size_t i = 0; i < children.size(); ++i) {
        Node& child = *children[i];
        const Vec2 scale = child.Scale();
        const float mainScale = (horizontal ? scaleWidth_ : scaleHeight_)
                                    ? std::abs(horizontal ? scale.x : scale.y)
                                    : 1.0f;
        const float crossScale = (horizontal ? scaleHeight_ : scaleWidth_)
                                     ? std::abs(horizontal ? scale.y : scale.x)
                                     : 1.0f;
        // The occupied size (scaled) and the size set on the child (unscaled).
        float occupiedMain = controlMain ? slots[i] : mains[i];
        // Scaling is undone to find the size to set: a controlled slot of 100 at scale 0.5 needs a
        // size of 200. At scale 0 the child keeps its current size, which avoids dividing by zero.
        float sizeMain = mainScale > 0 ? occupiedMain / mainScale
                                       : (horizontal ? child.Rect().w : child.Rect().h);
        if (!controlMain)
            sizeMain = horizontal ? child.Rect().w : child.Rect().h;
        const bool expandCross = horizontal ? expandHeight_ : expandWidth_;
        const bool controlCross = horizontal ? controlHeight_ : controlWidth_;
        // sizeMain has to be known by now, because in a row the controlled height is measured at
        // that width.
        float occupiedCross;
        if (controlCross && expandCross) {
            occupiedCross = innerCross;
        } else if (controlCross && !horizontal) {
            // A controlled width never exceeds the column: text wraps at the column's width.
            occupiedCross = std::min(ChildCross(child, sizeMain), innerCross);
        } else {
            occupiedCross = ChildCross(child, sizeMain);
        }
        float sizeCross = controlCross ? (crossScale > 0 ? occupiedCross / crossScale : 0)
                                       : (horizontal ? child.Rect().h : child.Rect().w);
        // Zero for a controlled child, which fills its slot. An uncontrolled child of 60 in a slot
        // of 100 is moved by 20 when centred.
        const float slotOffset = (slots[i] - occupiedMain) * mainFactor;
        const float crossOffset = (innerCross - occupiedCross) * crossFactor;

        // Child rectangle in the group's space: left/top edges measured from the inner area.
        float x, yTop, w, h, ow, oh;
        // The y axis points up, so yTop starts at the inner area's upper edge and offsets are
        // subtracted: the alignment offset in a row, the cursor in a column.
        if (horizontal) {
            x = inner.x + cursor + slotOffset;
            yTop = inner.y + inner.h - crossOffset;
            w = sizeMain;
            h = sizeCross;
            ow = occupiedMain;
            oh = occupiedCross;
        } else {
            x = inner.x + crossOffset;
            yTop = inner.y + inner.h - cursor - slotOffset;
            w = sizeCross;
            h = sizeMain;
            ow = occupiedCross;
            oh = occupiedMain;
        }
        const Vec2 pivot = child.Pivot();
        // Both anchors sit at the group's centre, so the size delta carries the child's whole size
        // and the anchored position is measured from that centre. Any anchors set on the child
        // before are overwritten.
        child.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        child.SetSizeDelta({w, h});
        // The pivot of the occupied (scaled) box, relative to the group's own pivot.
        const Vec2 pivotPos{x + pivot.x * ow, yTop - (1 - pivot.y) * oh};
        const Vec2 center{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
        child.SetAnchoredPosition(pivotPos - center);
        // Advances by the slot rather than the occupied size, so room handed out by expansion
        // stays with its child.
        cursor += slots[i] + spacing_;
    }
}

}  // namespace marchbrute::engine::ui
