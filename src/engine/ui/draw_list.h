#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

#include <cstdint>
#include <vector>

namespace marchbrute::engine::ui {

// One frame's picture as the renderer is to draw it: the triangles of every node in drawing
// order, each with its texture, blending and clip rectangle, grouped into batches of like
// state, so quads with one texture go to the renderer as one draw. A quad joins an earlier
// batch of its state when nothing drawn since that batch reaches where it draws: the picture
// is the same, and a renderer that keeps a copy of its state for every change of texture
// (llvmpipe keeps tens of kilobytes each until the frame is shown) gets far fewer of them.
//
// Each node's part is remembered with its bounds in pixels and a digest of all it submitted,
// so two lists of consecutive frames tell which rectangles of the window differ between them
// (ChangesSince) without comparing pixels, and a list can be drawn again restricted to such
// rectangles (DrawWithin) over a window that still shows the frame before.
class DrawList {
  public:
    void Clear();
    // The geometry added from now on is the picture of this node.
    void BeginNode(const void* node);
    // The clip rectangle of what follows (null: none), in pixels.
    void SetClip(const SDL_Rect* clip);
    void Add(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
             const int* indices, int indexCount);
    // A texture was replaced by another that may have the same address: this list can't be
    // compared with the one before.
    void ForgetPrevious() { comparable_ = false; }

    // Draws everything in order.
    void Draw(SDL_Renderer* renderer) const;
    // Draws what shows within `area` over the `background` colour, clipped to it: what lies
    // under an opaque upright quad covering all of it is left out. Returns the pixels it
    // filled, every layer counted (the bounds of each draw within the area), which is what the
    // drawing costs a rasteriser.
    std::int64_t DrawWithin(SDL_Renderer* renderer, const SDL_Rect& area,
                            SDL_Color background) const;

    // The rectangles of the window (pixels, `width` by `height`) in which this list's picture
    // differs from `before`'s: every node that changed, appeared or went away, before and after.
    // Nearby rectangles are merged. False when the two can't be compared node by node (the
    // drawing order changed, a texture was replaced): then everything may differ.
    bool ChangesSince(const DrawList& before, int width, int height,
                      std::vector<SDL_Rect>& changed) const;

    std::size_t BatchCount() const { return batches_.size(); }
    // The pixels Draw fills, every layer counted.
    std::int64_t FilledPixels() const { return filled_; }

  private:
    // A run of a batch's triangles in the list's arrays; its indices count from its first
    // vertex.
    struct Span {
        int firstVertex = 0;
        int vertexCount = 0;
        int firstIndex = 0;
        int indexCount = 0;
        int next = -1;  // the batch's next span, -1 for none
    };
    // The bounds of one draw of a batch, and of the batch's draw before it.
    struct Reach {
        SDL_Rect bounds{0, 0, 0, 0};
        int previous = -1;
    };
    struct Batch {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        int clip = -1;  // index into clips_, -1 for none
        int firstSpan = 0;
        int lastSpan = 0;
        int lastReach = -1;  // the bounds of its last draw, in reaches_
        SDL_Rect bounds{0, 0, 0, 0};
        std::int64_t filled = 0;  // the bounds of its draws, added up
        // The largest upright quad of it that replaces what is under it (no blending).
        SDL_Rect solid{0, 0, 0, 0};
    };
    // A node's part of the picture.
    struct Piece {
        const void* node = nullptr;
        std::uint64_t digest = 0;
        SDL_Rect bounds{0, 0, 0, 0};
    };

    // The batch a draw of this state within `bounds` can join without changing the picture,
    // or -1.
    int JoinableBatch(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect& bounds) const;
    void DrawBatch(SDL_Renderer* renderer, const Batch& batch) const;

    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Span> spans_;
    std::vector<Reach> reaches_;
    std::vector<Batch> batches_;
    // A batch of several spans is gathered here to be drawn as one.
    mutable std::vector<SDL_Vertex> gatheredVertices_;
    mutable std::vector<int> gatheredIndices_;
    std::vector<SDL_Rect> clips_;
    std::vector<Piece> pieces_;
    const void* node_ = nullptr;
    int clip_ = -1;
    bool comparable_ = true;
    std::int64_t filled_ = 0;
};

}  // namespace marchbrute::engine::ui
