/*
 * Records one picture's geometry in batches, draws it whole or within one rectangle, and finds
 * where it differs from an earlier list. Add uses a draw twice: it folds it into the digest and
 * bounds of the current node's piece, which ChangesSince compares, and puts it into a batch of the
 * same texture, blend mode and clip, which Draw and DrawWithin replay. The node and the clip must
 * be set before Add, which reads both. Batches point to their spans, bounds and clip by index, so
 * Clear empties everything together.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace marchbrute::engine::ui {

namespace {

bool RectIsEmpty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

SDL_Rect RectIntersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Empty rectangles are passed over, so a running union can start at {0, 0, 0, 0} without being
// stretched to the window's corner.
SDL_Rect RectUnion(const SDL_Rect& a, const SDL_Rect& b) {
    if (RectIsEmpty(a))
        return b;
    if (RectIsEmpty(b))
        return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Widened before multiplying: bounds may be about two million pixels a side, and their product
// doesn't fit 32 bits.
std::int64_t RectArea(const SDL_Rect& r) {
    return RectIsEmpty(r) ? 0 : static_cast<std::int64_t>(r.w) * r.h;
}

// FNV-1a's steps taken a 64-bit word at a time: a digest of what a node submitted, not a
// security measure. Each step is a bijection of the state, so two submissions that differ in one
// word always differ in their digests.
class PictureDigest {
  public:
    // Whole words are copied out with memcpy, as the data need not be aligned for 64-bit reads;
    // the bytes left over are mixed in one by one. Four vertices of 20 bytes make ten words, a
    // 4-byte blend mode four single steps.
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + i, sizeof word);
            Mix(word);
        }
        for (; i < size; ++i)
            Mix(bytes[i]);
    }
    template <typename T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return value_; }
    void Reset(std::uint64_t value) { value_ = value; }

  private:
    void Mix(std::uint64_t word) {
        value_ ^= word;
        value_ *= 0x100000001b3ULL;
    }

    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// Two rectangles that overlap, or whose common bounds waste little, are drawn as one: every
// drawn rectangle walks the whole list again, and a few pixels drawn twice cost less.
constexpr std::int64_t rectMergeSlack = 64 * 64;
// How many batches back a draw may look for one of its state to join, and how many draws of
// the batches between it may test against its bounds.
constexpr int joinLookBack = 64;
constexpr int joinDrawsTested = 256;
constexpr std::size_t maxChangedRects = 12;

// Merges pairs until none is left to merge. Each merge starts the search again, as the grown
// rectangle may now reach one it was compared with before, and shortens the vector by one, so the
// loop ends.
void MergeChangedRects(std::vector<SDL_Rect>& rects) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const SDL_Rect both = RectUnion(rects[i], rects[j]);
                // Two 10 by 10 squares at x = 0 and x = 50 have common bounds of 60 * 10 = 600,
                // within 200 + 4096, and merge. Two of 100 by 100 at x = 0 and x = 300 give 40000,
                // more than 20000 + 4096, and stay apart.
                if (!RectIsEmpty(RectIntersection(rects[i], rects[j])) ||
                    RectArea(both) <= RectArea(rects[i]) + RectArea(rects[j]) + rectMergeSlack) {
                    rects[i] = both;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (rects.size() > maxChangedRects) {
        SDL_Rect all{0, 0, 0, 0};
        for (const SDL_Rect& r : rects)
            all = RectUnion(all, r);
        rects.assign(1, all);
    }
}

// The pixels a quad fills when it is one upright rectangle with whole-pixel corners, as an
// upright picture is drawn; empty for anything else.
SDL_Rect SolidRect(const SDL_Vertex* v, int vertexCount, int indexCount) {
    // Only the number of indices is checked, so a draw of four vertices and six indices with
    // SDL_BLENDMODE_NONE must cover its whole rectangle: DrawWithin takes the result as hiding
    // what lies under it.
    if (vertexCount != 4 || indexCount != 6)
        return {0, 0, 0, 0};
    const auto whole = [](float f) { return f == std::floor(f) && std::abs(f) < 1e6f; };
    for (int i = 0; i < 4; ++i)
        if (!whole(v[i].position.x) || !whole(v[i].position.y))
            return {0, 0, 0, 0};
    // Corners in the order top left, top right, bottom right, bottom left.
    if (v[0].position.y != v[1].position.y || v[1].position.x != v[2].position.x ||
        v[2].position.y != v[3].position.y || v[3].position.x != v[0].position.x)
        return {0, 0, 0, 0};
    const int x0 = static_cast<int>(std::min(v[0].position.x, v[2].position.x));
    const int x1 = static_cast<int>(std::max(v[0].position.x, v[2].position.x));
    const int y0 = static_cast<int>(std::min(v[0].position.y, v[2].position.y));
    const int y1 = static_cast<int>(std::max(v[0].position.y, v[2].position.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectContains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    spans_.clear();
    reaches_.clear();
    batches_.clear();
    clips_.clear();
    pieces_.clear();
    node_ = nullptr;
    clip_ = -1;
    comparable_ = true;
    filled_ = 0;
}

// Only notes the node; its piece starts with the first draw that Add keeps, so a node that draws
// nothing leaves no piece.
void DrawList::BeginNode(const void* node) {
    node_ = node;
}

void DrawList::SetClip(const SDL_Rect* clip) {
    if (clip == nullptr) {
        clip_ = -1;
        return;
    }
    if (clip_ >= 0 && SDL_RectEquals(&clips_[static_cast<std::size_t>(clip_)], clip))
        return;
    // A clip met before keeps its index, so that draws under it can share a batch.
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (SDL_RectEquals(&clips_[i], clip)) {
            clip_ = static_cast<int>(i);
            return;
        }
    }
    clips_.push_back(*clip);
    clip_ = static_cast<int>(clips_.size()) - 1;
}

void DrawList::Add(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices,
                   int vertexCount, const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    // What the triangles can touch: the pixels their bounds reach into, and one more for the
    // rasteriser's rounding.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (int i = 0; i < vertexCount; ++i) {
        minX = std::min(minX, vertices[i].position.x);
        minY = std::min(minY, vertices[i].position.y);
        maxX = std::max(maxX, vertices[i].position.x);
        maxY = std::max(maxY, vertices[i].position.y);
    }
    // The clamp keeps the cast within an int. An extent from 10.4 to 20.6 becomes 9 to 22: floor
    // and ceil give 10 and 21, then one pixel is added on each side.
    const auto low = [](float v) { return static_cast<int>(std::max(-1e6f, std::floor(v))) - 1; };
    const auto high = [](float v) { return static_cast<int>(std::min(1e6f, std::ceil(v))) + 1; };
    SDL_Rect bounds{low(minX), low(minY), 0, 0};
    bounds.w = high(maxX) - bounds.x;
    bounds.h = high(maxY) - bounds.y;
    if (clip_ >= 0)
        bounds = RectIntersection(bounds, clips_[static_cast<std::size_t>(clip_)]);
    // Returning before the digest means a draw that its clip hides entirely counts neither as part
    // of the picture nor as a change.
    if (RectIsEmpty(bounds))
        return;

    // A node that draws again after another one gets a second piece; if the earlier list knows the
    // node, ChangesSince then meets an index below `next` and returns false.
    if (pieces_.empty() || pieces_.back().node != node_)
        pieces_.push_back({node_, PictureDigest{}.Value(), {0, 0, 0, 0}});
    Piece& piece = pieces_.back();
    PictureDigest digest;
    digest.Reset(piece.digest);
    digest.Add(texture);
    digest.Add(blend);
    // The clip's rectangle goes in, not its index, as the same clip may have another index in the
    // earlier list. The four -1 stand for no clip; a clip from PushClip has no negative size.
    digest.Add(clip_ >= 0 ? clips_[static_cast<std::size_t>(clip_)] : SDL_Rect{-1, -1, -1, -1});
    digest.Add(vertices, sizeof(SDL_Vertex) * static_cast<std::size_t>(vertexCount));
    // The indices as given, before they are shifted by `offset`, so the digest doesn't depend on
    // where in the list the draw lands.
    digest.Add(indices, sizeof(int) * static_cast<std::size_t>(indexCount));
    piece.digest = digest.Value();
    piece.bounds = RectUnion(piece.bounds, bounds);

    const int first = static_cast<int>(vertices_.size());
    int target = JoinableBatch(texture, blend, bounds);
    if (target < 0) {
        Batch batch;
        batch.texture = texture;
        batch.blend = blend;
        batch.clip = clip_;
        batch.firstSpan = batch.lastSpan = static_cast<int>(spans_.size());
        spans_.push_back({first, 0, static_cast<int>(indices_.size()), 0, -1});
        batches_.push_back(batch);
        target = static_cast<int>(batches_.size()) - 1;
    }
    Batch& batch = batches_[static_cast<std::size_t>(target)];
    // The batch's last span goes on when it ends where this draw begins; else a new one starts.
    if (const Span& last = spans_[static_cast<std::size_t>(batch.lastSpan)];
        last.firstVertex + last.vertexCount != first ||
        last.firstIndex + last.indexCount != static_cast<int>(indices_.size())) {
        // For draws of one quad each in the order A, B, A, the second A begins at vertex 8 while
        // A's span ends at 4, so a new span is linked on through `next`.
        spans_[static_cast<std::size_t>(batch.lastSpan)].next = static_cast<int>(spans_.size());
        batch.lastSpan = static_cast<int>(spans_.size());
        spans_.push_back({first, 0, static_cast<int>(indices_.size()), 0, -1});
    }
    Span& span = spans_[static_cast<std::size_t>(batch.lastSpan)];
    // Indices count from the span's first vertex: a second quad in a span has offset 4, and {0, 1,
    // 2, 0, 2, 3} is stored as {4, 5, 6, 4, 6, 7}.
    const int offset = first - span.firstVertex;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i)
        indices_.push_back(indices[i] + offset);
    span.vertexCount += vertexCount;
    span.indexCount += indexCount;
    // Each batch chains its draws' bounds backwards through `previous`, which lets JoinableBatch
    // test them one by one.
    reaches_.push_back({bounds, batch.lastReach});
    batch.lastReach = static_cast<int>(reaches_.size()) - 1;
    batch.bounds = RectUnion(batch.bounds, bounds);
    batch.filled += RectArea(bounds);
    if (blend == SDL_BLENDMODE_NONE) {
        const SDL_Rect solid = SolidRect(vertices, vertexCount, indexCount);
        const SDL_Rect shown =
            clip_ >= 0 ? RectIntersection(solid, clips_[static_cast<std::size_t>(clip_)]) : solid;
        if (RectArea(shown) > RectArea(batch.solid))
            batch.solid = shown;
    }
    filled_ += RectArea(bounds);
}

int DrawList::JoinableBatch(SDL_Texture* texture, SDL_BlendMode blend,
                            const SDL_Rect& bounds) const {
    // Walking back from the last batch, a batch of the same state can take the draw as long as
    // no draw of the batches after it reaches into the draw's bounds. The walk is bounded (a
    // frame's list is walked once per draw): past so many batches, or so many draws tested, the
    // draw starts a batch of its own.
    const int last = static_cast<int>(batches_.size()) - 1;
    int tested = 0;
    for (int i = last; i >= 0 && last - i < joinLookBack; --i) {
        const Batch& batch = batches_[static_cast<std::size_t>(i)];
        // The batch's own draws need no test, as the new draw goes in after them. So text,
        // picture, text becomes two batches when the last text doesn't touch the picture.
        if (batch.texture == texture && batch.blend == blend && batch.clip == clip_)
            return i;
        if (RectIsEmpty(RectIntersection(batch.bounds, bounds)))
            continue;
        for (int r = batch.lastReach; r >= 0; r = reaches_[static_cast<std::size_t>(r)].previous) {
            if (++tested > joinDrawsTested ||
                !RectIsEmpty(
                    RectIntersection(reaches_[static_cast<std::size_t>(r)].bounds, bounds)))
                return -1;
        }
    }
    return -1;
}

void DrawList::DrawBatch(SDL_Renderer* renderer, const Batch& batch) const {
    if (batch.texture)
        SDL_SetTextureBlendMode(batch.texture, batch.blend);
    else
        SDL_SetRenderDrawBlendMode(renderer, batch.blend);
    const Span& first = spans_[static_cast<std::size_t>(batch.firstSpan)];
    if (first.next < 0) {
        SDL_RenderGeometry(
            renderer, batch.texture,
            vertices_.data() + static_cast<std::ptrdiff_t>(first.firstVertex), first.vertexCount,
            indices_.data() + static_cast<std::ptrdiff_t>(first.firstIndex), first.indexCount);
        return;
    }
    gatheredVertices_.clear();
    gatheredIndices_.clear();
    for (int s = batch.firstSpan; s >= 0; s = spans_[static_cast<std::size_t>(s)].next) {
        const Span& span = spans_[static_cast<std::size_t>(s)];
        // Each span's indices count from its own first vertex, so they are shifted by the vertices
        // gathered before: after a span of 4, index 0 becomes 4.
        const int offset = static_cast<int>(gatheredVertices_.size());
        const auto vertices = vertices_.begin() + static_cast<std::ptrdiff_t>(span.firstVertex);
        gatheredVertices_.insert(gatheredVertices_.end(), vertices, vertices + span.vertexCount);
        const auto indices = indices_.begin() + static_cast<std::ptrdiff_t>(span.firstIndex);
        for (auto index = indices; index != indices + span.indexCount; ++index)
            gatheredIndices_.push_back(*index + offset);
    }
    SDL_RenderGeometry(renderer, batch.texture, gatheredVertices_.data(),
                       static_cast<int>(gatheredVertices_.size()), gatheredIndices_.data(),
                       static_cast<int>(gatheredIndices_.size()));
}

void DrawList::Draw(SDL_Renderer* renderer) const {
    if (renderer == nullptr)
        return;
    // Kept and put back at the end, as untextured batches change it and DrawQuad reads it to
    // choose the blending of a solid quad.
    SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &drawBlend);
    // Draw starts as if no clip were set and doesn't touch the renderer's clip until a batch has
    // one; DrawTriangles relies on that when it draws without a list.
    int clip = -1;
    for (const Batch& batch : batches_) {
        if (batch.clip != clip) {
            clip = batch.clip;
            SDL_RenderSetClipRect(renderer,
                                  clip >= 0 ? &clips_[static_cast<std::size_t>(clip)] : nullptr);
        }
        DrawBatch(renderer, batch);
    }
    if (clip >= 0)
        SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, drawBlend);
}

std::int64_t DrawList::DrawWithin(SDL_Renderer* renderer, const SDL_Rect& area,
                                  SDL_Color background) const {
    if (renderer == nullptr || RectIsEmpty(area))
        return 0;
    SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &drawBlend);
    // Everything before the last draw that covers the whole area with its own pixels is hidden.
    std::size_t first = batches_.size();
    while (first > 0 && !RectContains(batches_[first - 1].solid, area))
        --first;
    std::int64_t filled = 0;
    if (first == 0) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, background.r, background.g, background.b, 255);
        SDL_RenderSetClipRect(renderer, &area);
        SDL_RenderFillRect(renderer, &area);
        filled += RectArea(area);
    } else {
        // Back onto the covering batch itself. Skipping those before it loses nothing: a later
        // draw joins an earlier batch only when it touches no draw of the batches between, so it
        // lies outside the cover too.
        --first;
    }
    for (std::size_t i = first; i < batches_.size(); ++i) {
        const Batch& batch = batches_[i];
        if (RectIsEmpty(RectIntersection(batch.bounds, area)))
            continue;
        // Narrowed to the area, so the pixels around it keep the picture of the last drawing.
        const SDL_Rect clip =
            batch.clip >= 0 ? RectIntersection(clips_[static_cast<std::size_t>(batch.clip)], area)
                            : area;
        if (RectIsEmpty(clip))
            continue;
        SDL_RenderSetClipRect(renderer, &clip);
        DrawBatch(renderer, batch);
        filled += std::min(batch.filled, RectArea(RectIntersection(batch.bounds, clip)));
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, drawBlend);
    return filled;
}

// Pairs the pieces of both lists by node. A false result means the lists can't be compared piece
// by piece, and `changed` may then hold only part of the rectangles; true with none means nothing
// differs.
bool DrawList::ChangesSince(const DrawList& before, int width, int height,
                            std::vector<SDL_Rect>& changed) const {
    changed.clear();
    if (!comparable_)
        return false;
    std::unordered_map<const void*, std::size_t> earlier;
    earlier.reserve(before.pieces_.size());
    for (std::size_t i = 0; i < before.pieces_.size(); ++i)
        earlier.emplace(before.pieces_[i].node, i);
    std::vector<bool> matched(before.pieces_.size(), false);
    std::size_t next = 0;
    for (const Piece& piece : pieces_) {
        const auto it = earlier.find(piece.node);
        if (it == earlier.end()) {
            changed.push_back(piece.bounds);
            continue;
        }
        // Nodes that swapped places in the drawing order change what covers what.
        if (it->second < next)
            return false;
        // The lowest earlier index the next known node may have. With A, B, C earlier and A, C, B
        // now, C sets it to 3, then B's index 1 is below it and the answer is false.
        next = it->second + 1;
        matched[it->second] = true;
        const Piece& old = before.pieces_[it->second];
        if (old.digest != piece.digest || !SDL_RectEquals(&old.bounds, &piece.bounds)) {
            // Both places: the old one to uncover what lay behind, the new one to show the node.
            changed.push_back(old.bounds);
            changed.push_back(piece.bounds);
        }
    }
    for (std::size_t i = 0; i < matched.size(); ++i)
        if (!matched[i])
            changed.push_back(before.pieces_[i].bounds);

    const SDL_Rect window{0, 0, width, height};
    // Cut to the window before merging, so parts outside it don't swell the common bounds.
    for (SDL_Rect& r : changed)
        r = RectIntersection(r, window);
    std::erase_if(changed, RectIsEmpty);
    MergeChangedRects(changed);
    return true;
}

}  // namespace marchbrute::engine::ui
