// A frame drawn in part, over the frame before it, looks exactly like the same frame drawn
// whole; and drawing through the canvas's list looks like drawing straight to the renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_context.h"
#include "engine/ui/image.h"

namespace marchbrute::engine::ui {
namespace {

constexpr int width = 320;
constexpr int height = 180;

// A window of its own: a surface and a software renderer drawing into it.
struct Target {
    Target()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    std::vector<std::uint32_t> Pixels() const {
        std::vector<std::uint32_t> pixels(width * height);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
        return pixels;
    }
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

// A screen in the reference units of a 1920 by 1080 canvas: a backdrop, a glow over it, a
// plate over the glow, a clipping frame with a box in it, a fading group and a spinning mark.
struct Screen {
    explicit Screen(Canvas& canvas) {
        canvas.SetPixelSize(width, height);
        auto& root = canvas.Root();
        auto* backdrop = root.AddChild<Image>("Backdrop");
        backdrop->Stretch(40, 40, 40, 40);
        backdrop->SetColor(Color(0.2f, 0.3f, 0.4f, 1));
        glow = root.AddChild<Image>("Glow");
        glow->Place({0.5f, 0.5f}, {-300, 100}, {600, 300});
        glow->SetColor(Color(1, 0.8f, 0.2f, 0.3f));
        auto* plate = root.AddChild<Image>("Plate");
        plate->Place({0.5f, 0.5f}, {-300, 100}, {300, 120});
        plate->SetColor(Color(0.1f, 0.1f, 0.1f, 0.8f));
        auto* frame = root.AddChild<Node>("Frame");
        frame->Place({0.5f, 0.5f}, {400, -200}, {400, 300});
        frame->SetClipChildren(true);
        box = frame->AddChild<Image>("Box");
        box->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
        box->SetColor(Color(0.9f, 0.2f, 0.2f, 1));
        group = root.AddChild<CanvasGroup>("Group");
        group->Place({0.5f, 0.5f}, {-500, -300}, {200, 200});
        auto* dot = group->AddChild<Image>("Dot");
        dot->Stretch();
        dot->SetColor(Color(0.3f, 0.9f, 0.3f, 0.7f));
        mark = root.AddChild<Image>("Mark");
        mark->Place({0.5f, 0.5f}, {100, 250}, {120, 40});
        mark->SetColor(Color(1, 1, 1, 0.6f));
    }
    Image* glow;
    Image* box;
    CanvasGroup* group;
    Image* mark;
};

struct ChangeCase {
    ChangeCase(std::string name, std::function<void(Screen&)> change, bool inPart = true,
               std::function<void(Screen&)> first = {})
        : name(std::move(name)),
          change(std::move(change)),
          inPart(inPart),
          first(std::move(first)) {}
    std::string name;
    std::function<void(Screen&)> change;
    bool inPart;                         // drawn as rectangles, not whole
    std::function<void(Screen&)> first;  // how the screen was when it was first drawn
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawChangesTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(DrawChangesTest, AFrameDrawnInPartLooksLikeTheFrameDrawnWhole) {
    const ChangeCase& c = GetParam();
    Canvas canvas(nullptr);
    Screen screen(canvas);
    if (c.first)
        c.first(screen);
    Target kept;
    canvas.Draw(kept.renderer);
    c.change(screen);

    std::vector<SDL_Rect> changed;
    EXPECT_EQ(canvas.DrawChanges(kept.renderer, true, changed), c.inPart) << c.name;
    if (c.inPart) {
        ASSERT_FALSE(changed.empty()) << c.name << ": the change shows somewhere";
        std::int64_t area = 0;
        for (const SDL_Rect& r : changed)
            area += static_cast<std::int64_t>(r.w) * r.h;
        EXPECT_LT(area, width * height / 4) << c.name << ": only around what changed";
    }
    Target whole;
    canvas.Draw(whole.renderer);
    EXPECT_EQ(kept.Pixels(), whole.Pixels()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DrawChangesTest,
    ::testing::Values(
        ChangeCase{"AGlowBreathes", [](Screen& s) { s.glow->SetAlpha(0.42f); }},
        ChangeCase{"ABoxMovesInItsClippingFrame",
                   [](Screen& s) {
                       s.box->SetAnchoredPosition({150, 60});
                   }},
        ChangeCase{"AGroupFadesOut", [](Screen& s) { s.group->SetGroupAlpha(0); }},
        ChangeCase{"AGroupFadesIn", [](Screen& s) { s.group->SetGroupAlpha(0.5f); }, true,
                   [](Screen& s) { s.group->SetGroupAlpha(0); }},
        ChangeCase{"AMarkLeavesTheBareBackground",
                   [](Screen& s) {
                       s.mark->SetAnchoredPosition({100, 250});
                   },
                   true,
                   [](Screen& s) {
                       s.mark->SetAnchoredPosition({-930, 520});
                   }},
        ChangeCase{"AMarkSpins", [](Screen& s) { s.mark->SetRotation(30); }},
        ChangeCase{"TwoChangesFarApart",
                   [](Screen& s) {
                       s.glow->SetAlpha(0.2f);
                       s.mark->SetScale(1.2f);
                   }},
        ChangeCase{
            "TheWholeBackdropChanges",
            [](Screen& s) { s.glow->Parent()->Child(0)->SetColor(Color(0.4f, 0.3f, 0.2f, 1)); },
            false},
        ChangeCase{"TwoNodesSwapPlaces", [](Screen& s) { s.glow->SetAsLastSibling(); }, false}),
    [](const auto& info) { return info.param.name; });

TEST(DrawChangesTest, NothingChangedDrawsNothing) {
    Canvas canvas(nullptr);
    Screen screen(canvas);
    Target kept;
    canvas.Draw(kept.renderer);
    // A change beneath what covers it, or one that undoes itself, leaves the picture as it was.
    screen.glow->SetAlpha(0.5f);
    screen.glow->SetAlpha(0.3f);
    SDL_SetRenderDrawColor(kept.renderer, 255, 0, 255, 255);
    const SDL_Rect stain{0, 0, 4, 4};
    SDL_RenderFillRect(kept.renderer, &stain);
    std::vector<SDL_Rect> changed{{1, 2, 3, 4}};
    EXPECT_TRUE(canvas.DrawChanges(kept.renderer, true, changed));
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(kept.Pixels()[0], 0xffff00ffu) << "nothing was drawn over the window";
}

// With a target that lost the last frame (a swapped back buffer), the frame is drawn whole and
// still says which rectangles differ from the last one.
TEST(DrawChangesTest, ATargetThatLostTheFrameIsDrawnWholeWithTheChangesNamed) {
    Canvas canvas(nullptr);
    Screen screen(canvas);
    Target first;
    canvas.Draw(first.renderer);
    screen.mark->SetAlpha(0.2f);
    Target lost;
    std::vector<SDL_Rect> changed;
    EXPECT_TRUE(canvas.DrawChanges(lost.renderer, false, changed));
    EXPECT_FALSE(changed.empty());
    Target whole;
    canvas.Draw(whole.renderer);
    EXPECT_EQ(lost.Pixels(), whole.Pixels());
}

// The list joins consecutive quads of one texture and blending into one draw; the picture is
// the one the quads make drawn one by one, straight to the renderer.
TEST(DrawChangesTest, TheListDrawsWhatTheNodesDrawStraight) {
    Canvas canvas(nullptr);
    Screen screen(canvas);
    for (int i = 0; i < 6; ++i) {
        auto* tile = canvas.Root().AddChild<Image>("Tile");
        tile->Place({0.5f, 0.5f}, {-600.0f + i * 150, 0}, {200, 200});
        tile->SetColor(Color(0.1f * i, 0.5f, 1 - 0.1f * i, 0.5f));
    }
    Target listed;
    canvas.Draw(listed.renderer);

    Target straight;
    SDL_SetRenderDrawColor(straight.renderer, static_cast<Uint8>(canvas.BackgroundColor().r * 255),
                           static_cast<Uint8>(canvas.BackgroundColor().g * 255),
                           static_cast<Uint8>(canvas.BackgroundColor().b * 255), 255);
    SDL_RenderClear(straight.renderer);
    DrawContext context;
    context.renderer = straight.renderer;
    context.canvas = &canvas;
    context.scale = canvas.Scale();
    canvas.Root().Draw(context, canvas.CanvasToPixels(), 1.0f);
    EXPECT_EQ(listed.Pixels(), straight.Pixels());
}

}  // namespace
}  // namespace marchbrute::engine::ui
