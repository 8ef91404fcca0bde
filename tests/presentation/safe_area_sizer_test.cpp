// The interface kept clear of a screen's cut-outs.
#include "presentation/safe_area_sizer.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/ui/canvas.h"

namespace marchbrute::presentation {
namespace {

TEST(SafeAreaSizerTest, ANotchAndABarInsetTheInterfaceAndGrowItsDesignHeight) {
    engine::Resources resources(nullptr, MARCHBRUTE_BUILD_ASSETS);
    engine::ui::Canvas canvas(&resources);
    canvas.SetPixelSize(1920, 1080);
    auto* sizer = canvas.Root().AddChild<SafeAreaSizer>(engine::Vec2{1920, 1080});
    canvas.EnsureLayout();
    EXPECT_EQ(sizer->CurrentInsets(), (SafeAreaSizer::Insets{0, 0})) << "a desktop window";
    EXPECT_FLOAT_EQ(sizer->ReferenceResolution().y, 1080);

    // In interface units: a 40-unit notch at the top and a 20-unit bar at the bottom.
    const float unitsPerPixel = canvas.Size().y / 1080.0f;
    const float notch = 40, bar = 20;
    canvas.SetSafeAreaPixels({0, notch / unitsPerPixel}, {1920, 1080 - bar / unitsPerPixel});
    canvas.EnsureLayout();
    EXPECT_NEAR(sizer->CurrentInsets().top, notch, 0.01f);
    EXPECT_NEAR(sizer->CurrentInsets().bottom, bar, 0.01f);
    EXPECT_NEAR(sizer->Size().y, canvas.Size().y - 60, 0.01f) << "inset from both edges";
    EXPECT_NEAR(sizer->Size().x, canvas.Size().x, 0.01f) << "the sides are left alone";
    EXPECT_NEAR(sizer->ReferenceResolution().y, 1080 + 60, 0.01f);
    EXPECT_FLOAT_EQ(sizer->ReferenceResolution().x, 1920);
}

}  // namespace
}  // namespace marchbrute::presentation
