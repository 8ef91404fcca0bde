// Sprites rasterised at their drawn size, once per size.
#include "engine/texture_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources.h"
#include "engine/sprite.h"
#include "engine/sprite_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace marchbrute::engine {
namespace {

// Draws into a 64 by 64 surface in memory through a software renderer, so the tests need no window
// and can read pixels back. Caches and resources are locals of each test body, so they are
// destroyed before TearDown takes away the renderer their textures belong to.
class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        // A fatal failure here skips the test body, while TearDown still runs.
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // The renderer goes before the surface it draws into, as it does not own that surface.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // The texture drawn over the whole target, read back.
    std::vector<Uint32> Pixels(SDL_Texture* texture) {
        // Clearing to transparent black first keeps the pixels of an earlier call from showing
        // through a translucent texture, so two results can be compared.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        std::vector<Uint32> pixels(64 * 64);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 64 * 4);
        return pixels;
    }
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(TextureCacheTest, AnSvgIsRasterisedOncePerDrawnSize) {
    SpriteLibrary sprites(std::filesystem::path(MARCHBRUTE_BUILD_ASSETS) / "sprites");
    const Sprite* knight = sprites.Find("icons/chess-knight");
    ASSERT_NE(knight, nullptr) << "icons missing from the build (npm ci, then build)";
    EXPECT_EQ(knight->nativeSize, (Vec2{512, 512}));
    TextureCache cache(renderer);
    // The sprite's own size is 512 by 512, so a 48 by 48 texture shows that the drawn size
    // decides, not the file's.
    SDL_Texture* small = cache.Get(*knight, 48, 48);
    ASSERT_NE(small, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(small, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 48);
    // The same pointer and a count still at one together show that the second request was answered
    // without rasterising.
    EXPECT_EQ(cache.Get(*knight, 48, 48), small) << "cached";
    EXPECT_EQ(cache.Rasterisations(), 1u);
    // A height of 0 is worked out from the width: 96 * 512 / 512 = 96.
    SDL_Texture* large = cache.Get(*knight, 96, 0);  // a larger window: sharp again
    SDL_QueryTexture(large, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 96) << "a missing side keeps the sprite's aspect";
    EXPECT_EQ(cache.Rasterisations(), 2u);
    // Textures unused for long enough are let go.
    for (std::uint64_t i = 0; i <= TextureCache::kKeepFrames + 60; ++i)
        cache.EndFrame();
    // Neither size was asked for during those frames, so both textures have aged out. The loop
    // runs 60 frames past the limit, so the check does not hang on the exact frame of eviction.
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(TextureCacheTest, ADeferredPictureIsTheEagerOneOnceCollected) {
    SpriteLibrary sprites(std::filesystem::path(MARCHBRUTE_BUILD_ASSETS) / "sprites");
    const Sprite* knight = sprites.Find("icons/chess-knight");
    const Sprite* background = sprites.Find("ui/background");
    ASSERT_NE(knight, nullptr);
    ASSERT_NE(background, nullptr);
    TextureCache eager(renderer);
    TextureCache deferred(renderer);
    // Each cache counts and stores for itself, so the eager one serves as the reference for the
    // deferred one.
    deferred.SetDeferring(true);
    // While deferring, null means not ready yet rather than failed.
    EXPECT_EQ(deferred.Get(*knight, 64, 64), nullptr) << "rasterising in the background";
    EXPECT_EQ(deferred.Get(*background, 64, 0), nullptr);
    // Asked again, it is either still under way (null) or collected by now: a small picture
    // can be done before the next call.
    deferred.Get(*knight, 64, 64);
    // Three requests for two pictures: the repeated one must join the work already queued, or find
    // it collected, instead of starting a third.
    EXPECT_EQ(deferred.Rasterisations(), 2u) << "one rasterisation each, however often asked";
    // Collect is called until it returns 0; from then on both pictures must be available.
    while (deferred.Collect() > 0)
        SDL_Delay(1);
    for (const Sprite* sprite : {knight, background}) {
        // The knight was queued as 64 by 64 and is asked for as 64 by 0 here. It is square, so
        // both come to the same size and the same cached texture; a different entry would give
        // null, as the cache is still deferring.
        SDL_Texture* late = deferred.Get(*sprite, 64, 0);
        SDL_Texture* early = eager.Get(*sprite, 64, 0);
        ASSERT_NE(late, nullptr) << sprite->name;
        ASSERT_NE(early, nullptr) << sprite->name;
        EXPECT_EQ(Pixels(late), Pixels(early)) << sprite->name << " differs when deferred";
        // Opacity has to survive the deferred path too, as it is a property kept beside the
        // pixels.
        EXPECT_EQ(TextureCache::IsOpaque(late), TextureCache::IsOpaque(early)) << sprite->name;
    }
    EXPECT_TRUE(TextureCache::IsOpaque(deferred.Get(*background, 64, 0)));

    // Deferral ends with nothing left out: what was under way is waited for.
    EXPECT_EQ(deferred.Get(*knight, 32, 32), nullptr);
    // Must finish the 32 by 32 knight requested just above, so that the next Get finds it instead
    // of rasterising it again.
    deferred.SetDeferring(false);
    EXPECT_NE(deferred.Get(*knight, 32, 32), nullptr);
    EXPECT_NE(deferred.Get(*knight, 16, 16), nullptr) << "rasterised at once when not deferring";
    // Knight and background at 64, then the knight at 32 and at 16. A count of 5 would mean the
    // pending 32 had been done twice.
    EXPECT_EQ(deferred.Rasterisations(), 4u);
}

// A soft picture is rasterised at its raster scale and stretched back, looking as it does at
// full size (but for a software renderer); a raster scale out of range is reported and ignored.
TEST_F(TextureCacheTest, ASoftPictureIsRasterisedAtItsScaleAndLooksTheSame) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "soft_sprites";
    std::filesystem::create_directories(folder);
    const char* gradient = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
<defs><linearGradient id="g" x2="0%" y2="100%"><stop offset="0" stop-color="#203040"/>
<stop offset="1" stop-color="#605040"/></linearGradient></defs>
<rect width="100" height="100" fill="url(#g)"/></svg>)svg";
    // The three files hold the same drawing, so any difference between the sprites comes from
    // sprites.json alone. Each stream is a temporary that closes at the end of its statement, so
    // the files are complete before the library reads the folder.
    for (const char* name : {"soft", "sharp", "wrong"})
        std::ofstream(folder / (std::string(name) + ".svg")) << gradient;
    std::ofstream(folder / "sprites.json")
        << R"({"soft": {"rasterScale": 0.5}, "wrong": {"rasterScale": 3}})";
    SpriteLibrary sprites(folder);
    const Sprite* soft = sprites.Find("soft");
    const Sprite* sharp = sprites.Find("sharp");
    const Sprite* wrong = sprites.Find("wrong");
    ASSERT_TRUE(soft && sharp && wrong);
    TextureCache cache(renderer);
    const auto size = [](SDL_Texture* texture) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        return std::pair{w, h};
    };
    // Scaling is off by default with this renderer, so the first Get gives the full 64 by 64 in
    // spite of the sprite's 0.5.
    EXPECT_FALSE(cache.SoftPicturesScaled()) << "a software renderer stretches slowly";
    EXPECT_EQ(size(cache.Get(*soft, 64, 64)), (std::pair{64, 64}));
    // Drops the full-size texture held for the same request, so the next Get has to rasterise
    // under the new setting.
    cache.Clear();
    cache.SetSoftPicturesScaled(true);
    SDL_Texture* softTexture = cache.Get(*soft, 64, 64);
    EXPECT_EQ(size(softTexture), (std::pair{32, 32}));
    // Zero for both sides means the sprite's own 100 by 100, which the scale of 0.5 brings to 50
    // by 50.
    EXPECT_EQ(size(cache.Get(*soft, 0, 0)), (std::pair{50, 50})) << "at its own size, halved";
    EXPECT_EQ(size(cache.Get(*wrong, 64, 64)), (std::pair{64, 64}));
    // Linear filtering blends neighbouring rows when 32 are stretched to 64. The red channel
    // climbs 64 levels from top to bottom, about 2 per row of the small texture, so the blend
    // stays close to the full-size gradient.
    SDL_SetTextureScaleMode(softTexture, SDL_ScaleModeLinear);
    const std::vector<Uint32> stretched = Pixels(softTexture);
    const std::vector<Uint32> full = Pixels(cache.Get(*sharp, 64, 64));
    int worst = 0;
    // Shifts 0, 8 and 16 pick blue, green and red; alpha is left out of the comparison.
    for (std::size_t i = 0; i < full.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((stretched[i] >> shift) & 0xff) -
                                             static_cast<int>((full[i] >> shift) & 0xff)));
    EXPECT_LE(worst, 4) << "the soft picture looks otherwise than at full size";
}

// A screen got ready under an opaque cover: while the cover shows at full alpha nothing under it
// is drawn (nor rasterised); a cover that is not drawn, or not opaque, hides nothing.
TEST_F(TextureCacheTest, AnOpaqueCoverHidesWhatIsDrawnBeforeIt) {
    Resources resources(renderer, MARCHBRUTE_BUILD_ASSETS);
    ui::Canvas canvas(&resources);
    canvas.SetPixelSize(64, 64);
    const Sprite* knight = resources.Sprites().Find("icons/chess-knight");
    ASSERT_NE(knight, nullptr);
    // Added before the cover, so it is drawn beneath it.
    auto* picture = canvas.Root().AddChild<ui::Image>("Knight", knight);
    picture->Stretch();
    // Has no sprite, only a colour, so drawing it adds nothing to the rasterisation count, which
    // can then stand for whether the knight was drawn.
    auto* cover = canvas.Root().AddChild<ui::Image>("Cover");
    cover->Stretch();
    cover->SetColor(Color::Black());
    TextureCache& textures = *resources.Textures();

    canvas.SetOpaqueCover(cover);
    canvas.Draw(renderer);
    EXPECT_EQ(textures.Rasterisations(), 0u) << "the covered picture was drawn";
    cover->SetAlpha(0.5f);
    canvas.Draw(renderer);
    EXPECT_EQ(textures.Rasterisations(), 1u) << "a translucent cover hides nothing";
    // Full alpha again, so being inactive is the only thing that keeps the cover from hiding the
    // knight.
    cover->SetAlpha(1);
    cover->SetActive(false);
    canvas.Draw(renderer);
    EXPECT_NE(textures.Get(*knight, 64, 64), nullptr);
}

// A backdrop reaching far past the window (as a curtain does, to cover letter-boxed windows) is
// rasterised only where it shows, and the window looks as it does with the whole picture.
TEST(TextureCacheCropTest, APictureMostlyOutOfSightIsRasterisedOnlyWhereItShows) {
    // Sets up its own 320 by 180 target, as the fixture's 64 by 64 one is too small to show a
    // cropped part.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    // Reads the window and then clears it, so each call returns only what was drawn since the one
    // before.
    const auto window = [&] {
        std::vector<Uint32> pixels(320 * 180);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), 320 * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        return pixels;
    };
    {
        // Lives in an inner scope with the canvas, so both are gone before the renderer is
        // destroyed below.
        Resources resources(renderer, MARCHBRUTE_BUILD_ASSETS);
        const Sprite* background = resources.Sprites().Find("ui/background");
        ASSERT_NE(background, nullptr);
        TextureCache& textures = *resources.Textures();

        // The cache: the part is rounded out to whole tiles and said back.
        RectF visible{0.3f, 0.3f, 0.4f, 0.4f};
        // The rectangle is in fractions of the picture and is changed by the call. Columns 240 to
        // 560 widen to 192 to 576 and rows 135 to 315 to 128 to 320, all multiples of 64.
        SDL_Texture* part = textures.Get(*background, 800, 450, visible);
        ASSERT_NE(part, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(part, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 384) << "columns 192 to 576 of 800";
        EXPECT_EQ(h, 192) << "rows 128 to 320 of 450";
        // The caller needs the widened part back to place the texture, as it covers more than was
        // asked for.
        EXPECT_FLOAT_EQ(visible.x, 192.0f / 800);
        EXPECT_FLOAT_EQ(visible.y, 128.0f / 450);
        EXPECT_FLOAT_EQ(visible.w, 384.0f / 800);
        EXPECT_FLOAT_EQ(visible.h, 192.0f / 450);
        RectF most{0.05f, 0.05f, 0.9f, 0.9f};
        // Rounding out alone would give columns 0 to 768 of 800, so an area of 1 shows that the
        // whole picture was chosen instead.
        textures.Get(*background, 800, 450, most);
        EXPECT_FLOAT_EQ(most.w * most.h, 1) << "a picture mostly in sight is kept whole";

        // Drawn on a canvas, 240 pixels past every edge of a 320 by 180 window.
        ui::Canvas canvas(&resources);
        canvas.SetPixelSize(320, 180);
        auto* backdrop = canvas.Root().AddChild<ui::Image>("Backdrop", background);
        // Negative insets push the edges outwards. At this pixel size 1440 units come to 240
        // pixels, which makes the picture 320 + 480 = 800 wide and 180 + 480 = 660 high.
        backdrop->Stretch(-1440, -1440, -1440, -1440);
        // The direct requests above have already been counted, so only the difference tells what
        // the canvas caused.
        const std::uint64_t before = textures.Rasterisations();
        canvas.Draw(renderer);
        const std::vector<Uint32> drawn = window();
        EXPECT_EQ(textures.Rasterisations(), before + 1);
        SDL_Texture* whole = textures.Get(*background, 800, 660);
        // Puts the whole picture where the canvas put the backdrop, with the window starting 240
        // pixels in from its left and top.
        const SDL_Rect everything{-240, -240, 800, 660};
        SDL_RenderCopy(renderer, whole, nullptr, &everything);
        const std::vector<Uint32> expected = window();
        int worst = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((drawn[i] >> shift) & 0xff) -
                                                 static_cast<int>((expected[i] >> shift) & 0xff)));
        EXPECT_LE(worst, 8) << "the cropped backdrop looks otherwise than the whole one";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST(SpriteLibraryTest, ReadsSvgSizesAndNineSliceBordersAndAtlases) {
    Vec2 size;
    EXPECT_TRUE(ReadSvgSize(R"(<svg xmlns="x" width="96" height="48">)", size));
    EXPECT_EQ(size, (Vec2{96, 48}));
    // Without width and height the size comes from the third and fourth numbers of the viewBox.
    EXPECT_TRUE(ReadSvgSize(R"(<svg viewBox="0 0 512 256">)", size));
    EXPECT_EQ(size, (Vec2{512, 256}));
    EXPECT_FALSE(ReadSvgSize("<svg>", size));

    SpriteLibrary sprites(std::filesystem::path(MARCHBRUTE_BUILD_ASSETS) / "sprites");
    const Sprite* panel = sprites.Find("ui/panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->border.IsZero());
    const SpriteAtlas* upgrades = sprites.Atlas("upgrades");
    ASSERT_NE(upgrades, nullptr);
    for (const char* name : {"cantrip", "shield", "splash-diagonal", "splash-orthogonal", "purify"})
        EXPECT_NE(upgrades->Find(name), nullptr) << name;
    // An unknown name gives null, not a substitute picture.
    EXPECT_EQ(sprites.Find("icons/no-such-icon"), nullptr);
}

}  // namespace
}  // namespace marchbrute::engine
