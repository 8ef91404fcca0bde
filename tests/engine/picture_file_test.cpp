// The window tests' pictures are PNG files that image tools read back pixel for pixel.
#include "support/picture_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace marchbrute::fakes {
namespace {

TEST(PictureFileTest, APictureReadsBackAsItWasWhateverItsFormat) {
    // An odd width, so rows are not a multiple of anything, and alpha that is not opaque.
    const std::uint32_t colours[] = {0xff0000ff, 0x00ff00ff, 0x0000ff80,
                                     0x12345678, 0xffffff00, 0x000000ff};
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t c = colours[i];
        auto* row = static_cast<std::uint8_t*>(picture->pixels) + (i / 3) * picture->pitch;
        reinterpret_cast<std::uint32_t*>(row)[i % 3] =
            SDL_MapRGBA(picture->format, c >> 24, (c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
    }
    const auto file = std::filesystem::path(::testing::TempDir()) / "marchbrute-picture.png";
    ASSERT_TRUE(SavePicture(picture, file));
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    ASSERT_EQ(loaded->w, 3);
    ASSERT_EQ(loaded->h, 2);
    for (int i = 0; i < 6; ++i) {
        const auto* row =
            static_cast<const std::uint8_t*>(loaded->pixels) + (i / 3) * loaded->pitch;
        std::uint32_t pixel = 0;
        SDL_memcpy(&pixel, row + (i % 3) * loaded->format->BytesPerPixel,
                   loaded->format->BytesPerPixel);
        Uint8 r, g, b, a;
        SDL_GetRGBA(pixel, loaded->format, &r, &g, &b, &a);
        EXPECT_EQ((std::uint32_t{r} << 24) | (g << 16) | (b << 8) | a, colours[i]) << "pixel " << i;
    }
    SDL_FreeSurface(loaded);
    SDL_FreeSurface(picture);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace marchbrute::fakes
