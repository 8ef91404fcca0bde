#pragma once

#include "engine/ui/node.h"

namespace marchbrute::engine::ui {

// Where children sit in a layout group when they do not fill it.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Arranges its active children in a row (horizontal) or a column (vertical), in child order,
// with padding and spacing. It can size the children to their preferred size along either
// axis (controlChildWidth/Height), spread leftover space over them (childForceExpand), count
// their scale (useChildScale: a card shrinking to scale 0 makes room as it shrinks) and size
// itself to its content (fitWidth/Height). Children marked ignoreLayout keep their own place.
// Layout runs before drawing whenever something below changed; MarkLayoutDirty asks for it.
class LayoutGroup : public Node {
  public:
    enum class Axis { Horizontal, Vertical };

    LayoutGroup(Axis axis, std::string name);

    Axis GetAxis() const { return axis_; }
    Padding& GetPadding() { return padding_; }
    void SetPadding(Padding padding);
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing);
    void SetChildAlignment(ChildAlignment alignment);
    void SetControlChildSize(bool width, bool height);
    void SetChildForceExpand(bool width, bool height);
    void SetUseChildScale(bool width, bool height);
    void SetFitToContent(bool width, bool height);
    // Lays the children out now (views that read positions right after a change call it).
    void Rebuild();

    float PreferredWidth() override;
    float PreferredHeight(float width) override;
    void ArrangeChildren() override;
    bool ArrangesByChildScale() const override { return true; }

  private:
    std::vector<Node*> LaidOutChildren() const;
    // Main-axis size of a child before expansion, scaled if asked.
    float ChildMain(Node& child, float crossSize) const;
    float ChildCross(Node& child, float mainSize) const;
    float ContentMain(float crossSize);
    float ContentCross(float mainSize);

    Axis axis_;
    Padding padding_;
    float spacing_ = 0;
    ChildAlignment alignment_ = ChildAlignment::UpperLeft;
    bool controlWidth_ = false, controlHeight_ = false;
    bool expandWidth_ = false, expandHeight_ = false;
    bool scaleWidth_ = false, scaleHeight_ = false;
    bool fitWidth_ = false, fitHeight_ = false;
};

class HorizontalLayoutGroup : public LayoutGroup {
  public:
    explicit HorizontalLayoutGroup(std::string name = "Row")
        : LayoutGroup(Axis::Horizontal, std::move(name)) {}
};

class VerticalLayoutGroup : public LayoutGroup {
  public:
    explicit VerticalLayoutGroup(std::string name = "Column")
        : LayoutGroup(Axis::Vertical, std::move(name)) {}
};

}  // namespace marchbrute::engine::ui
