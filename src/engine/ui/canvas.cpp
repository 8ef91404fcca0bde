/*
 * Fits a node tree to a window, lays it out, ticks it and paints it, in full or just where it
 * changed. SetPixelSize fixes the scale and offset that the coordinate conversions and drawing
 * share. Each Update settles the layout before ticking nodes; a draw call lists the tree into
 * current_, compares it with previous_ if asked, paints, then swaps the two. Layout and picture
 * are tracked by separate dirty flags, and removed nodes must leave the tickers, the cover and the
 * event system before they are freed.
 */
#include "engine/ui/canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/resources.h"
#include "engine/texture_cache.h"
#include "engine/tween.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/draw_list.h"

namespace marchbrute::engine::ui {

Canvas::Canvas(Resources* resources, Vec2 landscapeReference)
    : resources_(resources),
      landscape_(landscapeReference),
      tweens_(std::make_unique<Tweens>()),
      root_(std::make_unique<Node>("Canvas")),
      events_(*this),
      current_(std::make_unique<DrawList>()),
      previous_(std::make_unique<DrawList>()) {
    root_->rootCanvas_ = this;
    root_->tweens_ = tweens_.get();
    root_->SetAnchors({0, 0}, {1, 1});
    root_->SetPivot({0, 0});
    root_->SetSizeDelta({0, 0});
    size_ = landscape_;
    Node::InvalidateRects();
    safeArea_ = {0, 0, size_.x, size_.y};
}

// Tickers are raw pointers into the tree, so they go first. The root is reset by hand while the
// event system still exists, because dying nodes call into it.
Canvas::~Canvas() {
    tickers_.clear();
    graveyard_.clear();
    // The tree goes down in whatever order its nodes die, and a node destroyed on the way (its
    // parent's children are not yet gone) still asks the event system to forget it: nothing it
    // holds may point at a node already freed by then.
    events_.Abandon();
    root_.reset();
}

// The reference size is swapped for portrait windows, then scaled by the tighter axis and centred.
// A 1000x500 reference in a 2000x1200 window gets scale min(2, 2.4) = 2 and offset (0, 100). Sizes
// below 1 are raised to 1, which keeps the scale above zero for PixelToCanvas to divide by.
void Canvas::SetPixelSize(int width, int height) {
    const Vec2 pixels{static_cast<float>(std::max(1, width)),
                      static_cast<float>(std::max(1, height))};
    const bool portrait = pixels.y > pixels.x;
    const Vec2 size = portrait ? Vec2{landscape_.y, landscape_.x} : landscape_;
    const float scale = std::min(pixels.x / size.x, pixels.y / size.y);
    const Vec2 offset{std::floor((pixels.x - size.x * scale) * 0.5f),
                      std::floor((pixels.y - size.y * scale) * 0.5f)};
    // Compared before the members are overwritten below.
    const bool changed = pixels != pixelSize_ || portrait != portrait_ || scale != scale_;
    pixelSize_ = pixels;
    if (size != size_)
        Node::InvalidateRects();
    size_ = size;
    scale_ = scale;
    offset_ = offset;
    portrait_ = portrait;
    if (changed) {
        // Until told otherwise the whole canvas is safe.
        safeArea_ = {0, 0, size_.x, size_.y};
        MarkLayoutDirty();
        Resized.Raise();
    }
}

// Takes window pixels with y pointing down, so the lower left canvas corner comes from min.x and
// max.y. Call it after SetPixelSize, which resets the area whenever the window changes.
void Canvas::SetSafeAreaPixels(Vec2 min, Vec2 max) {
    const Vec2 a = PixelToCanvas({min.x, max.y});
    const Vec2 b = PixelToCanvas({max.x, min.y});
    const Vec2 lo{std::clamp(a.x, 0.0f, size_.x), std::clamp(a.y, 0.0f, size_.y)};
    const Vec2 hi{std::clamp(b.x, 0.0f, size_.x), std::clamp(b.y, 0.0f, size_.y)};
    const RectF area = RectF::FromMinMax(lo, hi);
    if (area == safeArea_)
        return;
    safeArea_ = area;
    MarkLayoutDirty();
    Resized.Raise();
}

Vec2 Canvas::PixelToCanvas(Vec2 pixel) const {
    return {(pixel.x - offset_.x) / scale_, size_.y - (pixel.y - offset_.y) / scale_};
}

Vec2 Canvas::CanvasToPixel(Vec2 point) const {
    return CanvasToPixels().Apply(point);
}

// The negative y scale flips the y-up canvas to y-down pixels. With scale 2, offset (0, 100) and
// height 500, canvas y 0 lands on pixel 1100 and y 500 on pixel 100; PixelToCanvas is the inverse.
Affine2 Canvas::CanvasToPixels() const {
    return {scale_, 0, 0, -scale_, offset_.x, offset_.y + size_.y * scale_};
}

void Canvas::EnsureLayout() {
    if (!layoutDirty_ || layingOut_)
        return;
    layingOut_ = true;
    // Layout may change sizes that other groups read; a second pass settles nested groups.
    for (int pass = 0; pass < 2; ++pass) {
        // Cleared before the pass, so that a mark found afterwards was made during it. Marks left
        // by the second pass are dropped, which bounds the work per call.
        layoutDirty_ = false;
        Layout(*root_);
        if (!layoutDirty_)
            break;
    }
    layoutDirty_ = false;
    layingOut_ = false;
}

void Canvas::Layout(Node& node) {
    if (!node.IsActiveSelf())
        return;
    // Parents are arranged before their children, whose own arranging may depend on the size they
    // were just given.
    node.ArrangeChildren();
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        Layout(*node.Child(i));
}

void Canvas::AddTicker(Node* node) {
    if (node && std::find(tickers_.begin(), tickers_.end(), node) == tickers_.end())
        tickers_.push_back(node);
}

// Keeps the node alive until the end of Update, so a node can be handed over while its own code is
// still running.
void Canvas::DestroyLater(std::unique_ptr<Node> node) {
    if (node)
        graveyard_.push_back(std::move(node));
    MarkDirty();
}

// Must run while the subtree and the registered tickers are still alive, since they are
// dereferenced here.
void Canvas::OnSubtreeRemoved(Node* node) {
    events_.Forget(node);
    if (cover_ != nullptr && cover_->IsDescendantOf(node))
        cover_ = nullptr;
    std::erase_if(tickers_, [&](Node* t) { return t->IsDescendantOf(node); });
    MarkDirty();
}

void Canvas::Update(double delta) {
    EnsureLayout();
    // Goes by index because a tick may grow the vector. After an erase the next ticker slides into
    // slot i, so i stays put.
    for (std::size_t i = 0; i < tickers_.size();) {
        Node* node = tickers_[i];
        if (node->Tick(delta)) {
            ++i;
        } else {
            // A tick may have added or removed tickers; find this one again.
            const auto it = std::find(tickers_.begin(), tickers_.end(), node);
            if (it != tickers_.end())
                tickers_.erase(it);
            else
                ++i;
        }
    }
    if (dirty_)
        events_.RefreshHover();
    graveyard_.clear();
}

void Canvas::ListPicture(SDL_Renderer* renderer) {
    EnsureLayout();
    // What lies under an opaque picture over the whole window (a menu's backdrop over the game
    // screen) is never seen: it is not drawn.
    int firstShown = 0;
    {
        DrawContext finder;
        finder.renderer = renderer;
        finder.resources = resources_;
        finder.canvas = this;
        finder.scale = scale_;
        root_->FindCover(finder, CanvasToPixels(), 1.0f, {0, 0, pixelSize_.x, pixelSize_.y}, false,
                         firstShown);
    }
    // Lists the tree afresh, leaving out what lies before hiddenUntil. Succeeds only if drawing
    // reached that node, which clears the pointer, and found it opaque.
    const auto listTree = [&](const Node* hiddenUntil) {
        current_->Clear();
        DrawContext context;
        context.renderer = renderer;
        context.list = current_.get();
        context.resources = resources_;
        context.canvas = this;
        context.scale = scale_;
        context.firstShown = firstShown;
        context.hiddenUntil = hiddenUntil;
        root_->Draw(context, CanvasToPixels(), 1.0f);
        return context.hiddenUntil == nullptr && (hiddenUntil == nullptr || context.coverOpaque);
    };
    // A cover that turned out not to be drawn, or not opaque, hid nothing after all.
    if (!listTree(cover_ != nullptr && cover_->IsActiveInHierarchy() ? cover_ : nullptr))
        listTree(nullptr);
}

// Channels are expected in 0 to 1 and truncated, so 0.5 becomes 127; alpha is always opaque.
SDL_Color Canvas::BackgroundPixel() const {
    return {static_cast<Uint8>(background_.r * 255), static_cast<Uint8>(background_.g * 255),
            static_cast<Uint8>(background_.b * 255), 255};
}

void Canvas::DrawWhole(SDL_Renderer* renderer) {
    const SDL_Color background = BackgroundPixel();
    SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, background.a);
    SDL_RenderClear(renderer);
    current_->Draw(renderer);
    // The clear counts as one full window of filled pixels, on top of what the list fills.
    filled_ = static_cast<std::int64_t>(pixelSize_.x * pixelSize_.y) + current_->FilledPixels();
}

void Canvas::FinishDrawing() {
    if (resources_ && resources_->Textures())
        resources_->Textures()->EndFrame();
    dirty_ = false;
    ambientDirty_ = false;
    ++drawCount_;
    drawnPixelSize_ = pixelSize_;
    drawnBackground_ = background_;
    // The list just finished becomes the one the next frame is compared with, so this comes after
    // every use of current_.
    std::swap(current_, previous_);
}

void Canvas::Draw(SDL_Renderer* renderer) {
    ListPicture(renderer);
    filled_ = 0;
    if (renderer)
        DrawWhole(renderer);
    FinishDrawing();
}

// Makes the present picture the base for the next comparison without painting it.
void Canvas::ListWithoutDrawing(SDL_Renderer* renderer) {
    ListPicture(renderer);
    filled_ = 0;
    FinishDrawing();
}

// Returns true when changed holds all that differs from the last listed picture, possibly nothing.
// False means the whole window must be taken as changed, and changed is then empty.
bool Canvas::DrawChanges(SDL_Renderer* renderer, bool keptPicture, std::vector<SDL_Rect>& changed) {
    changed.clear();
    const bool sameWindow =
        drawCount_ > 0 && drawnPixelSize_ == pixelSize_ && drawnBackground_.r == background_.r &&
        drawnBackground_.g == background_.g && drawnBackground_.b == background_.b;
    ListPicture(renderer);
    filled_ = 0;
    const int width = static_cast<int>(pixelSize_.x);
    const int height = static_cast<int>(pixelSize_.y);
    bool told = sameWindow && current_->ChangesSince(*previous_, width, height, changed);
    if (told) {
        // Past half the window, drawing it whole costs about as much and is simpler.
        std::int64_t area = 0;
        for (const SDL_Rect& r : changed)
            area += static_cast<std::int64_t>(r.w) * r.h;
        // In a 1000x500 window, rectangles adding up to 250000 pixels are still reported singly;
        // one pixel more means a whole redraw.
        told = area * 2 <= static_cast<std::int64_t>(width) * height;
    }
    if (!told)
        changed.clear();
    if (renderer) {
        // Partial painting relies on the target still holding the last picture. Without it the
        // window is drawn whole, unless nothing changed, when nothing is painted.
        if (told && keptPicture) {
            const SDL_Color background = BackgroundPixel();
            for (const SDL_Rect& r : changed)
                filled_ += current_->DrawWithin(renderer, r, background);
        } else if (!told || !changed.empty()) {
            DrawWhole(renderer);
        }
    }
    FinishDrawing();
    return told;
}

void Canvas::HandleEvent(const SDL_Event& event, float pixelRatio) {
    events_.HandleSdlEvent(event, pixelRatio);
}

}  // namespace marchbrute::engine::ui
