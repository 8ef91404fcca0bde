// A draw joins an earlier batch of its state only where that leaves the picture as it was.
#include "engine/ui/draw_list.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace marchbrute::engine::ui {
namespace {

// Large enough to hold the quads of all the cases uncut: the one furthest right ends at x 150, the
// lowest at y 50.
constexpr int listWidth = 160;
constexpr int listHeight = 60;

// A quad of one of two see-through textures, under a clip or none (pixels).
struct Quad {
    int texture = 0;
    SDL_Rect rect{};
    // A width of 0 means no clip; both passes of the test turn it into a null rectangle.
    SDL_Rect clip{0, 0, 0, 0};
};

struct JoinCase {
    std::string name;
    std::vector<Quad> quads;
    // Checked beside the pixels, because a list that joined nothing would still draw the right
    // picture.
    std::size_t batches;
};

void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawListJoinTest : public ::testing::TestWithParam<JoinCase> {
  protected:
    void SetUp() override {
        surface =
            SDL_CreateRGBSurfaceWithFormat(0, listWidth, listHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // Both colours have an alpha of 0x80, so where two quads overlap, the order they are drawn
        // in shows in the pixels.
        for (const Uint32 colour : {0x80ff4000u, 0x8000a0ffu}) {
            SDL_Surface* pixels =
                SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(pixels, nullptr, colour);
            textures.push_back(SDL_CreateTextureFromSurface(renderer, pixels));
            SDL_SetTextureBlendMode(textures.back(), SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(pixels);
        }
    }
    void TearDown() override {
        // Textures go before the renderer they belong to, since destroying a renderer frees its
        // textures too; the surface goes last because the renderer draws into it.
        for (SDL_Texture* texture : textures)
            SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Corners run round from the top left, the order the two triangles 0, 1, 2 and 0, 2, 3 expect.
    // White leaves the texture's own colour unchanged.
    static void QuadVertices(const SDL_Rect& r, SDL_Vertex* v) {
        const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
        const float x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
        const SDL_Color white{255, 255, 255, 255};
        v[0] = {{x0, y0}, white, {0, 0}};
        v[1] = {{x1, y0}, white, {1, 0}};
        v[2] = {{x1, y1}, white, {1, 1}};
        v[3] = {{x0, y1}, white, {0, 1}};
    }
    std::vector<Uint32> Pixels() const {
        std::vector<Uint32> pixels(listWidth * listHeight);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                             listWidth * 4);
        return pixels;
    }
    void ClearTarget() const {
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Texture*> textures;
};

TEST_P(DrawListJoinTest, TheListDrawsWhatTheQuadsDrawOneByOne) {
    const JoinCase& c = GetParam();
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    DrawList list;
    for (const Quad& quad : c.quads) {
        SDL_Vertex v[4];
        QuadVertices(quad.rect, v);
        list.SetClip(quad.clip.w > 0 ? &quad.clip : nullptr);
        list.Add(textures[static_cast<std::size_t>(quad.texture)], SDL_BLENDMODE_BLEND, v, 4,
                 indices, 6);
    }
    EXPECT_EQ(list.BatchCount(), c.batches) << c.name;
    ClearTarget();
    list.Draw(renderer);
    // Copied out now, because the second pass clears and reuses the same target.
    const std::vector<Uint32> listed = Pixels();

    ClearTarget();
    for (const Quad& quad : c.quads) {
        SDL_Vertex v[4];
        QuadVertices(quad.rect, v);
        // The clip stays on the renderer until changed, so a quad without one has to reset it.
        SDL_RenderSetClipRect(renderer, quad.clip.w > 0 ? &quad.clip : nullptr);
        SDL_RenderGeometry(renderer, textures[static_cast<std::size_t>(quad.texture)], v, 4,
                           indices, 6);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    EXPECT_EQ(listed, Pixels()) << c.name << ": the picture changed";
}

const SDL_Rect left{4, 4, 30, 30};
const SDL_Rect middle{60, 4, 30, 30};
const SDL_Rect right{120, 4, 30, 30};
const SDL_Rect overLeft{20, 20, 30, 30};
const SDL_Rect overMiddle{75, 20, 30, 30};
const SDL_Rect window{0, 0, listWidth, listHeight};
// Left and overLeft end at x 34 and 50, well inside this clip, so it affects how they are batched
// but not their pixels.
const SDL_Rect leftHalf{0, 0, listWidth / 2, listHeight};

// overMiddle shares x 75 to 90 and y 20 to 34 with middle: joined to the first batch it would be
// drawn under middle instead of over it, so it needs a third. overLeft in texture 1 may join
// middle's batch although it touches left, because that batch is already drawn after left's.
INSTANTIATE_TEST_SUITE_P(
    Joins, DrawListJoinTest,
    ::testing::Values(
        JoinCase{"NextToEachOther", {{0, left}, {0, middle}}, 1},
        JoinCase{"PastADrawElsewhere", {{0, left}, {1, middle}, {0, right}}, 2},
        JoinCase{
            "PastSeveralDrawsElsewhere", {{0, left}, {1, middle}, {0, right}, {1, overLeft}}, 2},
        JoinCase{"NotOverADrawOfAnotherTexture", {{0, left}, {1, middle}, {0, overMiddle}}, 3},
        JoinCase{"NotPastADrawItCovers", {{0, left}, {1, overLeft}, {1, right}, {0, overLeft}}, 3},
        JoinCase{"UnderTheSameClipMetAgain",
                 {{0, left, leftHalf}, {1, right, window}, {0, overLeft, leftHalf}},
                 2},
        JoinCase{
            "NotUnderAnotherClip", {{0, left, leftHalf}, {1, right}, {0, overLeft, window}}, 3}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace marchbrute::engine::ui
