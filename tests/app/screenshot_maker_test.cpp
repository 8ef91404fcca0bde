/*
 * Checks that the resolution list is parsed strictly, then starts a real game session, walks it to
 * the title and counts the pixels of a capture to tell a drawn title from a plain cover. The
 * session draws offscreen in software and keeps its data in a temporary folder.
 */
#include "app/screenshot_maker.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "app/screen_tour.h"
#include "engine/application.h"

namespace marchbrute {
namespace {

TEST(ScreenshotMaker, ReadsTheResolutionListAndRefusesAnythingElse) {
    using List = std::vector<ScreenshotResolution>;
    EXPECT_EQ(ParseResolutions("1920x1080,1280x720"), (List{{1920, 1080}, {1280, 720}}));
    EXPECT_EQ(ParseResolutions("2560x1440"), (List{{2560, 1440}}));
    // One bad entry refuses the whole list, as do a trailing comma or space and sizes too small or
    // too large.
    for (const char* wrong : {"", "1920", "1920x", "x1080", "1920x1080,", "1920x1080 ", "1920*1080",
                              "10x10", "1920x1080,abc", "99999x1080"})
        EXPECT_FALSE(ParseResolutions(wrong).has_value()) << '"' << wrong << '"';
}

// The game starts under a plain cover while the title's pictures are prepared; a title picture
// taken before it has lifted is one flat colour.
TEST(ScreenshotMaker, TheTitleIsCapturedOnceTheStartCoverHasLifted) {
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/marchbrute-shot-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path home = pattern;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    engine::ApplicationOptions options;
    options.width = 1280;
    options.height = 720;
    options.assets = MARCHBRUTE_BUILD_ASSETS;
    options.forceSoftware = true;
    {
        // The inner block ends the session before its home folder is removed.
        TourSession session(home, "English", options);
        ASSERT_EQ(session.Error(), "");
        const ScreenTour::Screen& title = ScreenTour::Screens().front();
        ASSERT_EQ(title.name, "title");
        ASSERT_TRUE(title.reach(session.Tour()));
        SDL_Surface* shot = session.App().CaptureScreen();
        ASSERT_NE(shot, nullptr);
        // Pixels of the cover's colour, the first pixel's.
        const auto* pixels = static_cast<const Uint32*>(shot->pixels);
        // The pitch counts bytes and may include padding, so rows are stepped by it and not by the
        // width; 5120 bytes make 1280 pixels.
        const int stride = shot->pitch / 4;
        long flat = 0;
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x)
                flat += pixels[y * stride + x] == pixels[0];
        // A 1280 by 720 capture has 921'600 pixels, so fewer than 460'800 may match the first.
        const long total = static_cast<long>(shot->w) * shot->h;
        SDL_FreeSurface(shot);
        EXPECT_LT(flat, total / 2) << "the title is hidden";
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

}  // namespace
}  // namespace marchbrute
