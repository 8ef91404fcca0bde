#include "app/screenshot_maker.h"

#include <gtest/gtest.h>

namespace marchbrute {
namespace {

TEST(ScreenshotMaker, ReadsTheResolutionListAndRefusesAnythingElse) {
    using List = std::vector<ScreenshotResolution>;
    EXPECT_EQ(ParseResolutions("1920x1080,1280x720"), (List{{1920, 1080}, {1280, 720}}));
    EXPECT_EQ(ParseResolutions("2560x1440"), (List{{2560, 1440}}));
    for (const char* wrong : {"", "1920", "1920x", "x1080", "1920x1080,", "1920x1080 ", "1920*1080",
                              "10x10", "1920x1080,abc", "99999x1080"})
        EXPECT_FALSE(ParseResolutions(wrong).has_value()) << '"' << wrong << '"';
}

}  // namespace
}  // namespace marchbrute
