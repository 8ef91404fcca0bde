#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "goodies/event.h"

namespace marchbrute::engine {
class Tweens;
}

namespace marchbrute::engine::ui {

class Canvas;
struct DrawContext;

// Where and how a pointer event happened. Positions are in canvas units (reference pixels,
// y up, origin at the bottom left of the canvas).
struct PointerEvent {
    enum Button { Left = 0, Right = 1, Middle = 2 };
    Vec2 position;
    int button = Left;
    bool isTouch = false;
    std::int64_t pointerId = 0;
};

// Sizes a layout group reads from a child instead of its rectangle, and whether the child
// takes part in the layout at all.
struct LayoutElement {
    bool ignoreLayout = false;
    std::optional<float> preferredWidth;
    std::optional<float> preferredHeight;
    float flexibleWidth = 0;  // share of leftover width when the group expands children
    float flexibleHeight = 0;
};

// The base of every element of the retained user interface: a rectangle placed in its parent
// by anchors, a pivot, a position and a size, with a scale, a rotation about the pivot, a
// colour and an active state, and an ordered list of owned children (later children are drawn
// on top and hit first).
//
// Geometry follows the usual rectangle-transform model. Units are reference pixels of the
// canvas (1920 by 1080 in landscape) with y pointing up. The anchors are fractions of the
// parent's rectangle; when they coincide the size is SizeDelta, otherwise SizeDelta is added
// to the anchored span. The pivot (fractions of the node's own rectangle) is the point that
// AnchoredPosition places, and the point it scales and rotates about. LocalPosition is the
// pivot relative to the parent's pivot; Position is the pivot in canvas space.
//
// A node owns its children. Views keep plain pointers to nodes; Destroy() defers deletion to
// the end of the frame, so a node may destroy itself from its own event handler. Any change
// marks the canvas for redrawing; changes that move things mark its layout as well.
class Node {
  public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Name and tree.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Node* Parent() const { return parent_; }
    Canvas* GetCanvas() const;
    // The tween manager that animates this node: the nearest one given to it or to an ancestor.
    // The canvas gives its own to its root; a scene gives one that lives and dies with it to
    // the subtree it builds, so its tweens go with it. Tweens on a node must come from here.
    // A detached node under no manager gets one that nothing updates: killing its tweens does
    // nothing, and starting one there is a fault (it would never play).
    Tweens& GetTweens() const;
    // Null for a node on no canvas under no subtree with a manager of its own.
    Tweens* FindTweens() const;
    // The manager of this node's subtree (null: the parent's); it must outlive the subtree.
    void SetTweens(Tweens* tweens) { tweens_ = tweens; }
    std::size_t ChildCount() const { return children_.size(); }
    Node* Child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    template <typename T = Node, typename... Args>
    T* AddChild(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = child.get();
        Adopt(std::move(child), children_.size());
        return raw;
    }
    Node* AddChild(std::unique_ptr<Node> child);
    // Moves this node under another parent (null detaches it and hands ownership to the
    // caller). With keepWorldPosition the node stays where it is on screen.
    std::unique_ptr<Node> SetParent(Node* parent, bool keepWorldPosition = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() {
        SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0));
    }
    // The first descendant with this name, or a path of names separated by slashes.
    Node* Find(std::string_view path) const;
    bool IsDescendantOf(const Node* ancestor) const;
    // Visits this node and every descendant, parents first.
    void Visit(const std::function<void(Node&)>& visitor);
    template <typename T>
    std::vector<T*> FindAll(bool includeInactive = true) {
        std::vector<T*> found;
        Visit([&](Node& n) {
            if (auto* t = dynamic_cast<T*>(&n); t && (includeInactive || n.IsActiveInHierarchy()))
                found.push_back(t);
        });
        return found;
    }
    // The direct children of a type, in child order; inactive ones only when asked.
    template <typename T>
    std::vector<T*> ChildrenOfType(bool includeInactive) const {
        std::vector<T*> found;
        for (const auto& child : children_)
            if (auto* t = dynamic_cast<T*>(child.get()); t && (includeInactive || child->active_))
                found.push_back(t);
        return found;
    }
    // Removes the node from its parent and deletes it at the end of the frame.
    void Destroy();

    // Active state.
    bool IsActiveSelf() const { return active_; }
    bool IsActiveInHierarchy() const;
    void SetActive(bool active);

    // Geometry.
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    Vec2 Scale() const { return scale_; }
    float Rotation() const { return rotation_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max) {
        SetAnchorMin(min);
        SetAnchorMax(max);
    }
    void SetAnchor(Vec2 both) { SetAnchors(both, both); }
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetScale(Vec2 v);
    void SetScale(float uniform) { SetScale({uniform, uniform}); }
    void SetRotation(float degrees);
    // Sets anchors and pivot to the same point of the parent and places the node there: the
    // common way to lay out a fixed-size element.
    void Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size);
    // Fills the parent's rectangle, inset by the margins.
    void Stretch(float left = 0, float right = 0, float bottom = 0, float top = 0);
    // The rectangle's size, and a setter that keeps the anchors.
    Vec2 Size() const { return Rect().Size(); }
    void SetSize(Vec2 size);
    // The rectangle in the node's own space (relative to its pivot, unscaled).
    RectF Rect() const;
    // Something a rectangle is worked out from changed somewhere (a canvas's size): every
    // node's rectangle is worked out afresh when next asked for.
    static void InvalidateRects() { ++rectsEra_; }
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 position);
    Vec2 Position() const;
    void SetPosition(Vec2 position);
    // From the node's own space to canvas space, and back.
    Affine2 LocalToWorld() const;
    Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }
    // The world-space centre of the rectangle.
    Vec2 WorldCenter() const { return TransformPoint(Rect().Center()); }

    // Appearance.
    Color GetColor() const { return color_; }
    void SetColor(Color color);
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { SetColor(color_.WithAlpha(alpha)); }
    // A multiplier applied on top of the colour, driven by interaction states of buttons.
    Color StateTint() const { return stateTint_; }
    void SetStateTint(Color tint);
    // Children are clipped to this node's rectangle (upright rectangles only).
    bool ClipsChildren() const { return clipChildren_; }
    void SetClipChildren(bool clip);

    // Layout.
    LayoutElement& Layout() { return layout_; }
    const LayoutElement& Layout() const { return layout_; }
    void SetIgnoreLayout(bool ignore);
    void SetPreferredSize(std::optional<float> width, std::optional<float> height);
    virtual float PreferredWidth();
    virtual float PreferredHeight(float width);
    // Arranges the children (layout groups); runs top-down before drawing.
    virtual void ArrangeChildren() {}
    // Whether the children's scale goes into how they are arranged (a layout group that makes
    // room as a child shrinks): only then does a child's new scale need a new layout.
    virtual bool ArrangesByChildScale() const { return false; }

    // Hit testing and pointer events. A node is hit when it is a raycast target and the point
    // lies in its rectangle (a node scaled to nothing is never hit); the event goes to the nearest
    // ancestor (or itself) that handles pointer events.
    bool IsRaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }
    virtual bool HitTest(Vec2 world) const;
    virtual bool HandlesPointerEvents() const;
    void SetHandlesPointerEvents(bool handles) { handlesPointer_ = handles; }
    goodies::Event<const PointerEvent&> PointerEntered;
    goodies::Event<const PointerEvent&> PointerExited;
    goodies::Event<const PointerEvent&> PointerPressed;
    goodies::Event<const PointerEvent&> PointerReleased;
    goodies::Event<const PointerEvent&> PointerClicked;
    virtual void OnPointerEnter(const PointerEvent& e) { PointerEntered.Raise(e); }
    virtual void OnPointerExit(const PointerEvent& e) { PointerExited.Raise(e); }
    virtual void OnPointerDown(const PointerEvent& e) { PointerPressed.Raise(e); }
    virtual void OnPointerUp(const PointerEvent& e) { PointerReleased.Raise(e); }
    virtual void OnPointerClick(const PointerEvent& e) { PointerClicked.Raise(e); }
    // The pointer moved while pressed on this node (the node it went down on keeps the drag
    // wherever the pointer goes).
    virtual void OnPointerDrag(const PointerEvent& /*e*/) {}

    // Per-frame work of interactive and animated elements (see Canvas::AddTicker), with the
    // frame's game time. Returns false when the node needs no more ticks.
    virtual bool Tick(double /*delta*/) { return false; }

    // Drawing: the node's own picture, with `toPixels` mapping its local space to pixels.
    virtual void DrawSelf(DrawContext& /*context*/, const Affine2& /*toPixels*/) {}
    void Draw(DrawContext& context, const Affine2& parentToPixels, float parentAlpha);
    // Whether the node's own picture, drawn with `context.alpha`, leaves nothing of what was
    // drawn before it to be seen within `area` (pixels): opaque, and covering all of it.
    virtual bool HidesArea(const DrawContext& /*context*/, const Affine2& /*toPixels*/,
                           const RectF& /*area*/) {
        return false;
    }
    // Goes through the subtree as Draw would, numbering the nodes it would draw in the same
    // order, and sets `cover` to the number of the last one that hides `area` (none under a
    // clipping node counts).
    void FindCover(DrawContext& context, const Affine2& parentToPixels, float parentAlpha,
                   const RectF& area, bool clipped, int& cover);

    // Called when the node becomes active or inactive in the hierarchy.
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    void MarkDirty() const;
    void MarkLayoutDirty() const;

    // Keeps a subscription for as long as the node lives (handlers that belong to the node).
    void Keep(goodies::Subscription subscription) { kept_.Add(std::move(subscription)); }

  protected:
    // The effective alpha this node's group gives its subtree, and whether hits pass.
    virtual float EffectiveAlpha(float parentAlpha) const { return parentAlpha; }
    virtual bool BlocksRaycastsSelf() const { return true; }
    virtual void OnAttachedToCanvas() {}

  private:
    friend class Canvas;
    friend class EventSystem;
    void Adopt(std::unique_ptr<Node> child, std::size_t index);
    std::unique_ptr<Node> Release();
    void NotifyActiveChanged(bool wasActive);
    RectF ParentRect() const;
    Affine2 LocalMatrix() const;
    Node* HitRecursive(Vec2 world);

    std::string name_;
    Node* parent_ = nullptr;
    Canvas* rootCanvas_ = nullptr;  // set on the canvas's root only
    Tweens* tweens_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    bool active_ = true;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    Vec2 scale_{1, 1};
    float rotation_ = 0;
    Color color_ = Color::White();
    Color stateTint_ = Color::White();
    bool clipChildren_ = false;
    bool raycastTarget_ = false;
    bool handlesPointer_ = false;
    LayoutElement layout_;
    goodies::Subscriptions kept_;
    // Rect () as last worked out, good while rectsEra_ is what it was then. A rectangle
    // depends on the anchors, pivot and size of the node and every node above it, and the
    // canvas's size: anything that changes one of them counts as a change to them all, so
    // drawing a still tree works each out once, not once per descendant.
    mutable RectF rect_{};
    mutable std::uint64_t rectEra_ = 0;
    static inline std::uint64_t rectsEra_ = 1;
};

}  // namespace marchbrute::engine::ui
