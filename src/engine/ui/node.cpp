/*
 * Keeps the user-interface tree and works out rectangles, matrices, hits and draw order from it,
 * walking parent_ links upwards and children_ lists downwards. AddChild, SetParent and Destroy are
 * built on Adopt and Release, which move ownership, report changes of active state and ask for a
 * new layout. The canvas and the tween manager are looked up through the parents, so work that
 * needs them has to happen before a node is detached. Rect caches its result against a counter
 * shared by all nodes, and the setters it depends on advance that counter. Draw and FindCover
 * number nodes through the same context counter and must skip the same ones.
 */
#include "engine/ui/node.h"

#include <algorithm>

#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/draw_list.h"

namespace marchbrute::engine::ui {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children go first, so none of them outlives its parent pointer.
    children_.clear();
    // A tween must never write into a deleted node.
    if (Tweens* tweens = FindTweens())
        tweens->KillTweensOf(this);
}

// Starts at the node itself, so a manager set on it wins over one set on an ancestor. Once
// detached, a subtree finds only a manager set inside it.
Tweens* Node::FindTweens() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->tweens_)
            return n->tweens_;
    return nullptr;
}

Tweens& Node::GetTweens() const {
    if (Tweens* tweens = FindTweens())
        return *tweens;
    // Nodes being built or torn down off the tree kill tweens they never had; nothing updates
    // this manager, so nothing may be started on a detached node.
    static Tweens detached;
    return detached;
}

// Climbs to the topmost node, the only one whose rootCanvas_ is read; the result is null for a
// detached tree.
Canvas* Node::GetCanvas() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n->rootCanvas_;
}

void Node::MarkDirty() const {
    if (Canvas* canvas = GetCanvas())
        canvas->MarkDirty();
}

void Node::MarkLayoutDirty() const {
    if (Canvas* canvas = GetCanvas())
        canvas->MarkLayoutDirty();
}

void Node::Adopt(std::unique_ptr<Node> child, std::size_t index) {
    if (!child)
        return;
    // Read before parent_ changes. A parentless node counts as active by its own flag alone, so
    // adding an active one under an active parent calls no OnEnable, while adding it under an
    // inactive parent calls OnDisable.
    const bool wasActive = child->IsActiveInHierarchy();
    child->parent_ = this;
    InvalidateRects();
    index = std::min(index, children_.size());
    // The pointer is taken first because the move into the list leaves child empty.
    Node* raw = child.get();
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    raw->NotifyActiveChanged(wasActive);
    // The attach hook runs after the enable or disable callbacks, parents before children, and
    // only when this tree reaches a canvas. A subtree built off the canvas gets it when its top is
    // finally added.
    if (GetCanvas())
        raw->Visit([](Node& n) { n.OnAttachedToCanvas(); });
    MarkLayoutDirty();
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    Adopt(std::move(child), children_.size());
    return raw;
}

std::unique_ptr<Node> Node::Release() {
    if (!parent_)
        return nullptr;
    Node* parent = parent_;
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [&](const std::unique_ptr<Node>& c) { return c.get() == this; });
    if (it == siblings.end())
        return nullptr;
    const bool wasActive = IsActiveInHierarchy();
    // The canvas is told while the parent links are intact, so the subtree can still be traced to
    // it.
    if (Canvas* canvas = GetCanvas())
        canvas->OnSubtreeRemoved(this);
    parent->MarkLayoutDirty();
    // Ownership is moved out before the erase; erasing the filled entry would delete this node in
    // the middle of its own method.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    InvalidateRects();
    // With no parent left, only the node's own flag counts: an active node taken from under an
    // inactive parent gets OnEnable here.
    NotifyActiveChanged(wasActive);
    return self;
}

std::unique_ptr<Node> Node::SetParent(Node* parent, bool keepWorldPosition) {
    if (parent == parent_)
        return nullptr;
    // IsDescendantOf also accepts the node itself, so this rejects making a node its own parent.
    if (parent && parent->IsDescendantOf(this))
        return nullptr;  // a node cannot move under its own subtree
    // Position and rotation in canvas space are taken before Release, which cuts the links they
    // are summed over.
    const Vec2 world = Position();
    const float worldRotation = [&] {
        float r = 0;
        for (const Node* n = this; n; n = n->parent_)
            r += n->rotation_;
        return r;
    }();
    std::unique_ptr<Node> self = parent_ ? Release() : nullptr;
    if (!parent)
        return self;
    if (!self)
        return nullptr;  // a parentless node is owned by someone else; it cannot be adopted here
    parent->Adopt(std::move(self), parent->children_.size());
    if (keepWorldPosition) {
        float parentRotation = 0;
        for (const Node* n = parent; n; n = n->parent_)
            parentRotation += n->rotation_;
        // Rotations add up along the chain: a node at 30 degrees overall, put under parents
        // totalling 10, gets 20 of its own. Scale is not compensated, so the node takes on the new
        // parents' scale.
        rotation_ = worldRotation - parentRotation;
        SetPosition(world);
    }
    return nullptr;
}

int Node::SiblingIndex() const {
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    const int current = SiblingIndex();
    // The index is the final position, with out-of-range values clamped; SetAsLastSibling relies
    // on this by passing the child count. Moving A to 2 in A B C D first leaves B C D, then gives
    // B C A D.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (index == current)
        return;
    auto self = std::move(siblings[static_cast<std::size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(self));
    MarkLayoutDirty();
}

// Each name before a slash must match a direct child at its level, but the last name may lie at
// any depth below. If one child matches the head and the rest is not found under it, later
// children of the same name are tried.
Node* Node::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : children_) {
        if (child->name_ == head) {
            if (slash == std::string_view::npos)
                return child.get();
            if (Node* found = child->Find(path.substr(slash + 1)))
                return found;
        }
    }
    // For a plain name, direct children have been checked first, so a near match wins over a
    // deeper one; then each child's subtree is searched in order.
    if (slash == std::string_view::npos) {
        for (const auto& child : children_)
            if (Node* found = child->Find(path))
                return found;
    }
    return nullptr;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor)
            return true;
    return false;
}

// The loop goes by index and reads the size afresh, so a visitor may append children to the node
// being visited, and they are visited too.
void Node::Visit(const std::function<void(Node&)>& visitor) {
    visitor(*this);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->Visit(visitor);
}

void Node::Destroy() {
    // Tweens stop now, while the nodes are whole, not when the deferred deletion comes.
    if (Tweens* tweens = FindTweens())
        Visit([tweens](Node& n) { tweens->KillTweensOf(&n); });
    // Fetched before Release, after which the walk to the root would no longer reach the canvas.
    Canvas* canvas = GetCanvas();
    std::unique_ptr<Node> self = Release();
    // A parentless node is owned elsewhere, so it is not deleted here, though its tweens have
    // already been stopped.
    if (!self)
        return;
    if (canvas)
        canvas->DestroyLater(std::move(self));
    // Without a canvas nobody can be dispatching to it; it goes at once.
}

bool Node::IsActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_)
            return false;
    return true;
}

void Node::SetActive(bool active) {
    if (active == active_)
        return;
    // The old state must be read before the flag changes. Under an inactive ancestor both readings
    // are false, and no callback runs.
    const bool was = IsActiveInHierarchy();
    active_ = active;
    NotifyActiveChanged(was);
    MarkLayoutDirty();
    if (Canvas* canvas = GetCanvas(); canvas && !active)
        canvas->Events().Forget(this, true);
}

void Node::NotifyActiveChanged(bool wasActive) {
    const bool now = IsActiveInHierarchy();
    if (now == wasActive)
        return;
    // This node changes state, and with it every descendant that is active itself (one that is
    // inactive itself stays out of the hierarchy either way). The node is notified even when
    // its own flag is what changed: deactivating a node disables it and its subtree.
    std::function<void(Node&)> notify = [&](Node& n) {
        if (now)
            n.OnEnable();
        else
            n.OnDisable();
        // Parents are notified before children. A child's callback must not add or remove its
        // siblings, because this loop holds iterators into their list.
        for (auto& child : n.children_)
            if (child->active_)
                notify(*child);
    };
    notify(*this);
}

// The equality test matters for cost: advancing the shared counter makes all cached rectangles
// stale, not just this one.
void Node::SetAnchorMin(Vec2 v) {
    if (anchorMin_ == v)
        return;
    anchorMin_ = v;
    InvalidateRects();
    MarkLayoutDirty();
}

void Node::SetAnchorMax(Vec2 v) {
    if (anchorMax_ == v)
        return;
    anchorMax_ = v;
    InvalidateRects();
    MarkLayoutDirty();
}

void Node::SetPivot(Vec2 v) {
    if (pivot_ == v)
        return;
    pivot_ = v;
    InvalidateRects();
    MarkLayoutDirty();
}

// Moving the pivot changes no rectangle, since Rect is relative to it, so a redraw is enough.
void Node::SetAnchoredPosition(Vec2 v) {
    if (anchoredPosition_ == v)
        return;
    anchoredPosition_ = v;
    MarkDirty();
}

void Node::SetSizeDelta(Vec2 v) {
    if (sizeDelta_ == v)
        return;
    sizeDelta_ = v;
    InvalidateRects();
    MarkLayoutDirty();
}

void Node::SetScale(Vec2 v) {
    if (scale_ == v)
        return;
    scale_ = v;
    // Groups that lay out by scaled size must follow; anything else only looks different.
    if (parent_ && parent_->ArrangesByChildScale())
        MarkLayoutDirty();
    else
        MarkDirty();
}

void Node::SetRotation(float degrees) {
    if (rotation_ == degrees)
        return;
    rotation_ = degrees;
    MarkDirty();
}

void Node::Place(Vec2 anchorAndPivot, Vec2 position, Vec2 size) {
    SetAnchors(anchorAndPivot, anchorAndPivot);
    SetPivot(anchorAndPivot);
    SetAnchoredPosition(position);
    SetSizeDelta(size);
}

// With margins left 10 and right 30 in a parent 200 wide, the size delta is -40 and the position
// -10: the node is 160 wide, and its centre sits 10 left of the parent's.
void Node::Stretch(float left, float right, float bottom, float top) {
    SetAnchors({0, 0}, {1, 1});
    SetPivot({0.5f, 0.5f});
    SetSizeDelta({-(left + right), -(bottom + top)});
    SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

// The root's parent rectangle has its origin at the canvas corner, not at a pivot. A detached node
// gets an empty one, so its size is its size delta alone.
RectF Node::ParentRect() const {
    if (parent_)
        return parent_->Rect();
    if (rootCanvas_)
        return {0, 0, rootCanvas_->Size().x, rootCanvas_->Size().y};
    return {};
}

RectF Node::Rect() const {
    // The counter starts at 1 and a node's own copy at 0, so the first call always computes.
    if (rectEra_ == rectsEra_)
        return rect_;
    const RectF parent = ParentRect();
    // A parent 200 wide, anchors 0 and 1 and a size delta of -30 give a width of 170; with pivot
    // 0.5 the left edge is at -85.
    const Vec2 size{(anchorMax_.x - anchorMin_.x) * parent.w + sizeDelta_.x,
                    (anchorMax_.y - anchorMin_.y) * parent.h + sizeDelta_.y};
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    rectEra_ = rectsEra_;
    return rect_;
}

// Solves the size formula of Rect for the size delta: for a width of 120 with anchors spanning
// half of a parent 200 wide, it stores 20.
void Node::SetSize(Vec2 size) {
    const RectF parent = ParentRect();
    SetSizeDelta({size.x - (anchorMax_.x - anchorMin_.x) * parent.w,
                  size.y - (anchorMax_.y - anchorMin_.y) * parent.h});
}

Vec2 Node::LocalPosition() const {
    const RectF parent = ParentRect();
    const Vec2 anchorMinPos{parent.x + anchorMin_.x * parent.w, parent.y + anchorMin_.y * parent.h};
    const Vec2 anchorMaxPos{parent.x + anchorMax_.x * parent.w, parent.y + anchorMax_.y * parent.h};
    // The anchored position is measured from the point that lies at the pivot's fraction between
    // the two anchors; when the anchors coincide, that is simply the anchor.
    const Vec2 reference{anchorMinPos.x + (anchorMaxPos.x - anchorMinPos.x) * pivot_.x,
                         anchorMinPos.y + (anchorMaxPos.y - anchorMinPos.y) * pivot_.y};
    return reference + anchoredPosition_;
}

void Node::SetLocalPosition(Vec2 position) {
    SetAnchoredPosition(anchoredPosition_ + (position - LocalPosition()));
}

// Applied right to left: scale, then rotation, both about the pivot, then the move into the
// parent's space.
Affine2 Node::LocalMatrix() const {
    return Affine2::Translation(LocalPosition()) * Affine2::Rotation(rotation_) *
           Affine2::Scaling(scale_);
}

Affine2 Node::LocalToWorld() const {
    // Pending layout is settled first, since it may still move this node or its ancestors.
    if (Canvas* canvas = GetCanvas())
        canvas->EnsureLayout();
    Affine2 m = LocalMatrix();
    for (const Node* n = parent_; n; n = n->parent_)
        m = n->LocalMatrix() * m;
    return m;
}

Vec2 Node::Position() const {
    return LocalToWorld().Apply({0, 0});
}

// Brings the point into the parent's space through the inverse of the ancestors' matrices, which
// exists only if none of them is scaled to zero on an axis.
void Node::SetPosition(Vec2 position) {
    Affine2 parentToWorld;
    for (const Node* n = parent_; n; n = n->parent_)
        parentToWorld = n->LocalMatrix() * parentToWorld;
    SetLocalPosition(parentToWorld.Inverse().Apply(position));
}

void Node::SetColor(Color color) {
    if (color_ == color)
        return;
    color_ = color;
    MarkDirty();
}

void Node::SetStateTint(Color tint) {
    if (stateTint_ == tint)
        return;
    stateTint_ = tint;
    MarkDirty();
}

void Node::SetClipChildren(bool clip) {
    clipChildren_ = clip;
    MarkDirty();
}

void Node::SetIgnoreLayout(bool ignore) {
    layout_.ignoreLayout = ignore;
    MarkLayoutDirty();
}

void Node::SetPreferredSize(std::optional<float> width, std::optional<float> height) {
    layout_.preferredWidth = width;
    layout_.preferredHeight = height;
    MarkLayoutDirty();
}

float Node::PreferredWidth() {
    // A preferred width of 0 is kept as a real value; only an unset one falls back to the current
    // rectangle.
    return layout_.preferredWidth.value_or(Rect().w);
}

float Node::PreferredHeight(float /*width*/) {
    return layout_.preferredHeight.value_or(Rect().h);
}

bool Node::HitTest(Vec2 world) const {
    // A node scaled to nothing on an axis covers no area; its transform has no inverse.
    const Affine2 toWorld = LocalToWorld();
    if (toWorld.Determinant() == 0)
        return false;
    return Rect().Contains(toWorld.Inverse().Apply(world));
}

bool Node::HandlesPointerEvents() const {
    return handlesPointer_ || PointerEntered.SubscriberCount() > 0 ||
           PointerExited.SubscriberCount() > 0 || PointerPressed.SubscriberCount() > 0 ||
           PointerReleased.SubscriberCount() > 0 || PointerClicked.SubscriberCount() > 0;
}

Node* Node::HitRecursive(Vec2 world) {
    // A group that lets hits pass hides its whole subtree from the search, not only itself.
    if (!active_ || !BlocksRaycastsSelf())
        return nullptr;
    if (clipChildren_ && !HitTest(world))
        return nullptr;
    // Goes backwards because later children are drawn on top. A child may be hit outside this
    // node's rectangle unless the node clips.
    for (std::size_t i = children_.size(); i-- > 0;)
        if (Node* hit = children_[i]->HitRecursive(world))
            return hit;
    if (raycastTarget_ && HitTest(world))
        return this;
    return nullptr;
}

void Node::Draw(DrawContext& context, const Affine2& parentToPixels, float parentAlpha) {
    if (!active_)
        return;
    const float alpha = EffectiveAlpha(parentAlpha);
    const Affine2 toPixels = parentToPixels * LocalMatrix();
    if (alpha <= 0.001f)
        return;  // an invisible group draws nothing, but still lays out and may hit
    // Set again for each node, since a childless sibling drawn earlier leaves its own value
    // behind.
    context.alpha = alpha;
    // Numbers count from 0, so a firstShown of 3 skips the pictures of nodes 0, 1 and 2. Skipped
    // nodes still visit their children, whose numbers may lie beyond the limit.
    const bool hidden = context.drawn++ < context.firstShown;
    // Pictures are held back until this node is reached. Clearing the marker before the next test
    // lets the node itself be drawn. A group alpha of 0.5 with a colour alpha of 1 gives 0.5, so
    // the cover does not count as opaque.
    if (context.hiddenUntil == this) {
        context.hiddenUntil = nullptr;
        context.coverOpaque = alpha * Alpha() >= 0.999f;
    }
    if (context.hiddenUntil == nullptr && !hidden) {
        if (context.list)
            context.list->BeginNode(this);
        DrawSelf(context, toPixels);
    }
    if (children_.empty())
        return;
    if (clipChildren_)
        context.PushClip(toPixels, Rect());
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->Draw(context, toPixels, alpha);
    if (clipChildren_)
        context.PopClip();
    context.alpha = parentAlpha;
}

void Node::FindCover(DrawContext& context, const Affine2& parentToPixels, float parentAlpha,
                     const RectF& area, bool clipped, int& cover) {
    // The early returns and the place of the count must match Draw, or the numbers would refer to
    // different nodes.
    if (!active_)
        return;
    const float alpha = EffectiveAlpha(parentAlpha);
    const Affine2 toPixels = parentToPixels * LocalMatrix();
    if (alpha <= 0.001f)
        return;
    context.alpha = alpha;
    const int number = context.drawn++;
    // Later nodes overwrite earlier ones: if nodes 2 and 5 both hide the area, cover ends as 5. It
    // keeps the caller's value if none does. A clipping node may itself count; only its
    // descendants are ruled out.
    if (!clipped && HidesArea(context, toPixels, area))
        cover = number;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->FindCover(context, toPixels, alpha, area, clipped || clipChildren_, cover);
    context.alpha = parentAlpha;
}

}  // namespace marchbrute::engine::ui
