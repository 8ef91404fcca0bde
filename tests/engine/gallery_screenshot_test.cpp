// The gallery drawn by the real frame loop (under Xvfb, or SDL's offscreen driver without a
// display), checked by sampling the picture, and the loop's redraw-only-when-needed rule.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/application.h"
#include "engine/gallery/gallery_scene.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"
#include "support/display_lock.h"
#include "support/picture_file.h"

namespace marchbrute::engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

}  // namespace
}  // namespace marchbrute::engine

#if defined(__SANITIZE_ADDRESS__)
// SDL's video start-up asks D-Bus about input methods, and libdbus keeps a buffer to the end.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace marchbrute::engine {
namespace {

struct Rgb {
    int r, g, b;
    int Luminance() const { return (r * 3 + g * 6 + b) / 10; }
};

class DisplayTest : public ::testing::Test {
  protected:
    // Another test's window mapping over this one would expose it and redraw it: these tests
    // count what is drawn, so they take their turn on the display.
    fakes::DisplayLock displayLock;

    static ApplicationOptions Options() {
        ApplicationOptions options;
        options.width = 1920;
        options.height = 1080;
        options.assets = MARCHBRUTE_BUILD_ASSETS;
        // Without a display, and under the address sanitizer (the GL driver leaks a little of
        // its own at exit, which would fail the leak check), draw offscreen in software, with
        // no GL behind the window either.
        if (std::getenv("DISPLAY") == nullptr || kSanitized) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            options.forceSoftware = true;
        }
        return options;
    }

    // A backdrop with a light on it that breathes for ever: the only motion is ambient.
    static void AddBreathingLight(ui::Canvas& canvas, Vec2 at) {
        auto* backdrop = canvas.Root().AddChild<ui::Image>("Backdrop");
        backdrop->Stretch(100, 100, 100, 100);
        backdrop->SetColor(ui::Theme::MidDark);
        auto* light = canvas.Root().AddChild<ui::Image>("Light");
        light->Place({0.5f, 0.5f}, at, {200, 200});
        light->SetColor(ui::Theme::Gold.WithAlpha(0.3f));
        canvas.GetTweens()
            .Fade(light, ui::NodeTweens::Alpha(light), 0.9f, 0.5f)
            .SetLoops(-1, LoopType::Yoyo);
    }

    // Whether the renderer's kept picture, read back, is what drawing the whole frame anew
    // gives.
    static bool ShowsTheWholeFrame(Application& app) {
        const auto size = app.PixelSize();
        std::vector<std::uint32_t> shown(static_cast<std::size_t>(size.x) * size.y);
        SDL_RenderReadPixels(app.Renderer(), nullptr, SDL_PIXELFORMAT_ABGR8888, shown.data(),
                             size.x * 4);
        SDL_Surface* whole = app.CaptureScreen();
        const bool same = whole != nullptr && whole->pitch == size.x * 4 &&
                          std::equal(shown.begin(), shown.end(),
                                     static_cast<const std::uint32_t*>(whole->pixels));
        SDL_FreeSurface(whole);
        return same;
    }
};

class GalleryScreenshotTest : public DisplayTest {
  protected:
    void SetUp() override {
        app = std::make_unique<Application>(Options());
        ASSERT_TRUE(app->IsOpen()) << "no display: " << SDL_GetError();
        gallery =
            std::make_unique<gallery::GalleryScene>(*app, gallery::GalleryScene::Options{false});
        for (int i = 0; i < 3; ++i)
            app->RunFrame();
        shot = app->CaptureScreen();
        ASSERT_NE(shot, nullptr);
        // Kept next to the build's assets, to look at when a check fails.
        fakes::SavePicture(shot, std::filesystem::path(MARCHBRUTE_BUILD_ASSETS).parent_path() /
                                     "gallery_screenshot.png");
    }
    void TearDown() override {
        if (shot)
            SDL_FreeSurface(shot);
        gallery.reset();
        app.reset();
    }

    ui::Canvas& Canvas() { return gallery->Canvas(); }
    ui::Node* Find(const char* path) {
        ui::Node* node = Canvas().Root().Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
    Rgb At(Vec2 canvasPoint) {
        const Vec2 p = Canvas().CanvasToPixel(canvasPoint);
        const int x = std::clamp(static_cast<int>(p.x), 0, shot->w - 1);
        const int y = std::clamp(static_cast<int>(p.y), 0, shot->h - 1);
        const auto* px = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
        return {px[0], px[1], px[2]};  // the capture is RGBA byte order
    }
    // The share of the node's rectangle whose pixels pass the test.
    template <typename Test>
    double Share(ui::Node* node, Test test, float inset = 0) {
        const RectF r = node->Rect();
        int hits = 0, total = 0;
        for (float y = r.y + inset; y < r.y + r.h - inset; y += 2)
            for (float x = r.x + inset; x < r.x + r.w - inset; x += 2) {
                ++total;
                hits += test(At(node->TransformPoint({x, y})));
            }
        return total ? static_cast<double>(hits) / total : 0;
    }
    static bool IsGold(Rgb c) { return c.r > 200 && c.g > 120 && c.g < 225 && c.b < 140; }

    std::unique_ptr<Application> app;
    std::unique_ptr<gallery::GalleryScene> gallery;
    SDL_Surface* shot = nullptr;
};

TEST_F(GalleryScreenshotTest, ThePictureIsTheGallery) {
    // A warm, dark background where no panel stands.
    const Rgb corner = At({20, 20});
    EXPECT_LT(corner.Luminance(), 50);
    EXPECT_GE(corner.r, corner.b);

    // The title is gold letters with dark outlines.
    ui::Node* title = Find("Title");
    EXPECT_GT(Share(title, IsGold), 0.08) << "gold letters";
    EXPECT_GT(Share(title, [](Rgb c) { return c.Luminance() < 30; }), 0.05) << "dark outlines";

    // The primary button is gold, the locked one dimmer than an enabled one.
    EXPECT_GT(Share(Find("StartButton"), IsGold, 8), 0.6);
    auto brightness = [&](const char* name) {
        ui::Node* face = Find(name)->Find("Face");
        const Rgb c = At(face->TransformPoint({face->Rect().x + 24, face->Rect().Center().y - 12}));
        return c.Luminance();
    };
    EXPECT_LT(brightness("LockedButton"), brightness("ContinueButton"));

    // An empty square shows the board's colour; the hero's square shows the gold helm.
    ui::Node* empty = Find("Tile d4");
    const Rgb square = At(empty->WorldCenter());
    const Color dark = ui::Theme::TileDark;
    EXPECT_NEAR(square.r, dark.r * 255, 6);
    EXPECT_NEAR(square.g, dark.g * 255, 6);
    EXPECT_NEAR(square.b, dark.b * 255, 6);
    EXPECT_GT(Share(Find("Tile c1"), IsGold), 0.25);

    // Hearts are red.
    ui::Node* heart = Find("Stats")->Child(0);
    EXPECT_GT(Share(heart, [](Rgb c) { return c.r > 170 && c.g < 110 && c.b < 140; }), 0.3);

    // The text sample is drawn, Japanese line included: light glyph pixels where the layout
    // put the run.
    auto* sample = static_cast<ui::Label*>(Find("Sample"));
    const auto* layout = sample->CurrentLayout();
    ASSERT_NE(layout, nullptr);
    const text::GlyphRun* japanese = nullptr;
    for (const auto& run : layout->runs)
        if (run.text.rfind("王手", 0) == 0)
            japanese = &run;
    ASSERT_NE(japanese, nullptr);
    EXPECT_EQ(japanese->font.link, 1) << "set in the CJK face";
    const float scale = Canvas().Scale();
    const RectF rect = sample->Rect();
    int light = 0, total = 0;
    for (float y = japanese->baseline - japanese->ascent * 0.8f; y < japanese->baseline; y += 1)
        for (float x = japanese->x; x < japanese->x + japanese->width; x += 2) {
            const Vec2 local{rect.x + x / scale, rect.y + rect.h - y / scale};
            ++total;
            light += At(sample->TransformPoint(local)).Luminance() > 140;
        }
    EXPECT_GT(static_cast<double>(light) / total, 0.08);
}

TEST_F(DisplayTest, AnUnchangedScreenIsNotDrawnAgain) {
    Application app(Options());
    ASSERT_TRUE(app.IsOpen());
    ui::Canvas canvas(&app.GetResources());
    auto* box = canvas.Root().AddChild<ui::Image>("box");
    box->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
    app.SetCanvas(&canvas);
    // Let the window system settle: the window's first exposures redraw it, rightly.
    const std::uint32_t start = SDL_GetTicks();
    while (SDL_GetTicks() - start < 400)
        app.RunFrame();
    const auto drawn = app.FramesDrawn();
    EXPECT_GE(drawn, 1u);
    for (int i = 0; i < 5; ++i)
        app.RunFrame();
    EXPECT_EQ(app.FramesDrawn(), drawn) << "nothing changed, nothing drawn";
    box->SetColor(ui::Theme::Red);
    app.RunFrame();
    EXPECT_EQ(app.FramesDrawn(), drawn + 1);
    app.RequestRedraw();
    app.RunFrame();
    EXPECT_EQ(app.FramesDrawn(), drawn + 2);
    app.SetCanvas(nullptr);
}

// A screen whose only motion is an endless loop (a breathing light) shows just the rectangle
// the light touches, drawn over the frame before, and the window holds what a frame drawn
// whole would show; on every renderer the machine has.
TEST_F(DisplayTest, AnAmbientLoopIsDrawnAndShownInPart) {
    std::vector<bool> renderers{true};
    if (!Options().forceSoftware)
        renderers.push_back(false);
    for (const bool software : renderers) {
        ApplicationOptions options = Options();
        options.forceSoftware = software;
        Application app(options);
        ASSERT_TRUE(app.IsOpen());
        ui::Canvas canvas(&app.GetResources());
        AddBreathingLight(canvas, {300, 100});
        app.SetCanvas(&canvas);
        app.Redraws().SetAmbientFillRate(0);
        // 1.2 s of 60 Hz frames, each standing for its sixtieth however fast it runs.
        app.SetFrameStep(1.0 / 60);
        for (int frame = 0; frame < 72; ++frame)
            app.RunFrame();
        EXPECT_GE(app.PartialFramesDrawn(), 5u) << app.RendererName();
        // Draw the light's latest step at once, then read the window's picture.
        app.Redraws().SetAmbientRate(0);
        const auto partial = app.PartialFramesDrawn();
        app.RunFrame();
        EXPECT_EQ(app.PartialFramesDrawn(), partial + 1) << app.RendererName();
        EXPECT_TRUE(ShowsTheWholeFrame(app))
            << app.RendererName() << ": the frame drawn in part differs from the frame drawn whole";
        app.SetCanvas(nullptr);
    }
}

// Of the drawings, one in `count` is rasterised and the others only listed; the game sees
// every one of them drawn. A change seen only by a listed drawing still reaches the window: the
// rasterised drawing after it is drawn whole, even when all that moves then is ambient, which
// would otherwise be drawn in part over the older picture.
TEST_F(DisplayTest, ListedDrawingsCountAndTheNextRasterisedOneIsWhole) {
    Application app(Options());
    ASSERT_TRUE(app.IsOpen());
    ui::Canvas canvas(&app.GetResources());
    AddBreathingLight(canvas, {300, 0});
    auto* box = canvas.Root().AddChild<ui::Image>("Box");
    box->Place({0.5f, 0.5f}, {-300, 0}, {200, 200});
    app.SetCanvas(&canvas);
    app.SetFrameStep(1.0 / 20);
    app.Redraws().SetAmbientFillRate(0);
    app.Redraws().SetAmbientRate(0);
    for (int i = 0; i < 10; ++i)
        app.RunFrame();

    app.SetRasteriseEvery(3);
    const auto drawn = app.FramesDrawn();
    const auto rasterised = app.FramesRasterised();
    const auto listed = canvas.DrawCount();
    for (int i = 0; i < 9; ++i)
        app.RunFrame();
    EXPECT_EQ(app.FramesDrawn(), drawn + 9);
    EXPECT_EQ(app.FramesRasterised(), rasterised + 3);
    EXPECT_EQ(canvas.DrawCount(), listed + 9) << "every drawing lists the picture";
    app.RasteriseNextDrawing();
    app.RunFrame();
    EXPECT_EQ(app.FramesRasterised(), rasterised + 4) << "a drawing asked for is rasterised";

    // The box turns red in a listed drawing; the next two move the light alone, and the last of
    // them is rasterised.
    box->SetColor(ui::Theme::Red);
    const auto partial = app.PartialFramesDrawn();
    for (int i = 0; i < 3; ++i)
        app.RunFrame();
    EXPECT_EQ(app.FramesRasterised(), rasterised + 5);
    EXPECT_EQ(app.PartialFramesDrawn(), partial) << app.RendererName();
    EXPECT_TRUE(ShowsTheWholeFrame(app))
        << app.RendererName() << ": the window misses what a listed drawing changed";
    app.SetCanvas(nullptr);
}

TEST_F(DisplayTest, ScreenModesAndPacingReachTheWindow) {
    Application app(Options());
    ASSERT_TRUE(app.IsOpen());
    const auto modes = app.Resolutions();
    ASSERT_FALSE(modes.empty());
    for (std::size_t i = 1; i < modes.size(); ++i)
        EXPECT_LE(modes[i - 1].width * modes[i - 1].height, modes[i].width * modes[i].height)
            << "smallest first";
    EXPECT_GT(app.RefreshRate(), 0);
    EXPECT_EQ(app.GetScreenMode(), ScreenMode::Windowed);
    app.SetResolution(800, 600, ScreenMode::Windowed);
    EXPECT_EQ(app.WindowSize().x, 800);
    EXPECT_EQ(app.WindowSize().y, 600);
    app.SetVSyncCount(3);
    app.SetTargetFrameRate(20);
    EXPECT_EQ(app.VSyncCount(), 3);
    EXPECT_DOUBLE_EQ(app.Pacer().Period(), 1.0 / 20);
    int quitting = 0;
    auto subscription = app.Quitting.Subscribe([&] { ++quitting; });
    app.Quit();
    EXPECT_EQ(app.Run(), 0) << "a quit before running ends the loop at once";
    EXPECT_EQ(quitting, 1);
}

}  // namespace
}  // namespace marchbrute::engine
