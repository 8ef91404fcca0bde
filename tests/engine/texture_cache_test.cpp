// Sprites rasterised at their drawn size, once per size.
#include "engine/texture_cache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/sprite.h"
#include "engine/sprite_library.h"

namespace marchbrute::engine {
namespace {

class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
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
    SDL_Texture* small = cache.Get(*knight, 48, 48);
    ASSERT_NE(small, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(small, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(cache.Get(*knight, 48, 48), small) << "cached";
    EXPECT_EQ(cache.Rasterisations(), 1u);
    SDL_Texture* large = cache.Get(*knight, 96, 0);  // a larger window: sharp again
    SDL_QueryTexture(large, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 96) << "a missing side keeps the sprite's aspect";
    EXPECT_EQ(cache.Rasterisations(), 2u);
    // Textures unused for long enough are let go.
    for (std::uint64_t i = 0; i <= TextureCache::kKeepFrames + 60; ++i)
        cache.EndFrame();
    EXPECT_EQ(cache.Count(), 0u);
}

TEST(SpriteLibraryTest, ReadsSvgSizesAndNineSliceBordersAndAtlases) {
    Vec2 size;
    EXPECT_TRUE(ReadSvgSize(R"(<svg xmlns="x" width="96" height="48">)", size));
    EXPECT_EQ(size, (Vec2{96, 48}));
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
    EXPECT_EQ(sprites.Find("icons/no-such-icon"), nullptr);
}

}  // namespace
}  // namespace marchbrute::engine
