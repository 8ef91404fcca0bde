#pragma once

#include <memory>
#include <vector>

#include "engine/ambient_scope.h"
#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/node.h"
#include "goodies/event.h"

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
union SDL_Event;

namespace marchbrute::engine {
class Resources;
class Tweens;
}  // namespace marchbrute::engine

namespace marchbrute::engine::ui {

class DrawList;

// The root of a retained user interface. Everything is laid out in a reference resolution
// (1920 by 1080 units in landscape; 1080 by 1920 when the window is taller than wide, so views
// can offer a portrait arrangement) and scaled uniformly to fit the window, the rest of the
// window letter-boxed. The canvas owns the node tree, its event system and the tweens of what
// lives on it for good, runs the layout before drawing and hit testing, ticks the nodes that
// animate, deletes destroyed nodes at the end of the frame, and remembers whether anything
// changed since the last draw, so an unchanged screen is never drawn again.
//
// A drawing first lists what every node would draw (a DrawList) and then draws the list. The
// list of the last drawing is kept, so a frame in which little changed (an ambient glow, a
// looping emitter) can be drawn over the last one by redrawing only the rectangles that differ
// (DrawChanges).
class Canvas {
  public:
    explicit Canvas(Resources* resources, Vec2 landscapeReference = {1920, 1080});
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Node& Root() { return *root_; }
    Resources* GetResources() const { return resources_; }
    EventSystem& Events() { return events_; }
    // The tweens of everything on the canvas that lives as long as it does (its root's
    // manager); the frame loop updates them.
    Tweens& GetTweens() { return *tweens_; }

    // Window size in drawable pixels; recomputes the scale, the letter box and the
    // orientation, and raises Resized when any of them changed.
    void SetPixelSize(int width, int height);
    Vec2 PixelSize() const { return pixelSize_; }
    // The reference size in the current orientation, pixels per unit, and the letter box.
    Vec2 Size() const { return size_; }
    float Scale() const { return scale_; }
    Vec2 Offset() const { return offset_; }
    bool IsPortrait() const { return portrait_; }
    // The safe area in canvas units (the whole canvas on the desktop).
    RectF SafeArea() const { return safeArea_; }
    void SetSafeAreaPixels(Vec2 min, Vec2 max);
    goodies::Event<> Resized;

    // Canvas units <-> window pixels.
    Vec2 PixelToCanvas(Vec2 pixel) const;
    Vec2 CanvasToPixel(Vec2 point) const;
    Affine2 CanvasToPixels() const;

    // The colour of the letter-box bars and of the canvas behind everything.
    Color BackgroundColor() const { return background_; }
    void SetBackgroundColor(Color color) {
        background_ = color;
        MarkDirty();
    }

    // Per frame, with the frame's game time: layout, ticks, hover under a still pointer,
    // deferred deletions.
    void Update(double delta);
    // Draws the whole window.
    void Draw(SDL_Renderer* renderer);
    // Everything a drawing of the whole window does but the rasterising: every node lists what
    // it draws (its textures made as for a drawing) and the drawing is counted, while the
    // renderer's target is left as it was. The next drawing must then be whole.
    void ListWithoutDrawing(SDL_Renderer* renderer);
    // Draws only what changed since the last drawing, over a target that still shows it
    // (`keptPicture`; otherwise the whole picture is drawn). `changed` gets the rectangles of
    // the window (pixels) that differ from the last drawing; none when nothing does. False when
    // the whole window was drawn and may differ: the changes can't be told apart node by node,
    // or they cover most of the window.
    bool DrawChanges(SDL_Renderer* renderer, bool keptPicture, std::vector<SDL_Rect>& changed);
    // The pixels the last drawing filled, every layer counted: the cost of drawing it to a
    // rasteriser.
    std::int64_t FilledPixels() const { return filled_; }
    void HandleEvent(const SDL_Event& event, float pixelRatio);

    // Whether the picture changed since the last draw in a way the player must see at once;
    // changes made inside an AmbientScope count apart, as ambient, and are drawn at the frame
    // loop's ambient pace.
    bool IsDirty() const { return dirty_; }
    bool IsAmbientDirty() const { return ambientDirty_; }
    void MarkDirty() {
        if (AmbientScope::IsOpen())
            ambientDirty_ = true;
        else
            dirty_ = true;
    }
    void MarkLayoutDirty() {
        layoutDirty_ = true;
        MarkDirty();
    }
    bool IsLayoutDirty() const { return layoutDirty_; }
    // Runs the layout now if anything changed (positions read by views stay current).
    void EnsureLayout();

    // Nodes that need per-frame ticks register here; a node leaves when its Tick returns false
    // or when it is removed from the canvas.
    void AddTicker(Node* node);
    void DestroyLater(std::unique_ptr<Node> node);
    // A subtree left the canvas: forget every pointer into it.
    void OnSubtreeRemoved(Node* node);
    std::uint64_t DrawCount() const { return drawCount_; }

    // A node that hides everything drawn before it while it shows at full alpha (an opaque
    // full-screen cover): what it hides is not drawn at all. Null for none.
    void SetOpaqueCover(const Node* cover) {
        cover_ = cover;
        MarkDirty();
    }

  private:
    void Layout(Node& node);
    // Lists what the tree draws now into current_.
    void ListPicture(SDL_Renderer* renderer);
    // The background colour as the renderer fills it.
    SDL_Color BackgroundPixel() const;
    // Clears to the background and draws the listed picture, counting what it fills.
    void DrawWhole(SDL_Renderer* renderer);
    void FinishDrawing();

    Resources* resources_;
    Vec2 landscape_;
    // Before the tree: the nodes kill their tweens as they go.
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<Node> root_;
    EventSystem events_;
    Vec2 pixelSize_{1920, 1080};
    Vec2 size_{1920, 1080};
    Vec2 offset_{};
    float scale_ = 1;
    bool portrait_ = false;
    RectF safeArea_{0, 0, 1920, 1080};
    Color background_ = Color::FromRgba8(18, 14, 20);
    bool dirty_ = true;
    bool ambientDirty_ = false;
    bool layoutDirty_ = true;
    bool layingOut_ = false;
    std::vector<Node*> tickers_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::uint64_t drawCount_ = 0;
    const Node* cover_ = nullptr;
    // What this drawing draws, and what the last one drew with the window's size and colour.
    std::unique_ptr<DrawList> current_;
    std::unique_ptr<DrawList> previous_;
    std::int64_t filled_ = 0;
    Vec2 drawnPixelSize_{};
    Color drawnBackground_{};
};

}  // namespace marchbrute::engine::ui
