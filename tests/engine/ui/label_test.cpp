// Labels: the layout cache, auto-size, and wrapping inside a column, with the real fonts.
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"

namespace marchbrute::engine::ui {
namespace {

// One Resources serves the whole suite and is made once, before the first test. The canvas is a
// member instead, so no test sees labels or layout counts left behind by another.
class LabelTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { resources = new Resources(nullptr, MARCHBRUTE_BUILD_ASSETS); }
    // Runs after the last fixture is destroyed, so no canvas still holds the pointer when it is
    // deleted.
    static void TearDownTestSuite() {
        delete resources;
        resources = nullptr;
    }
    // 1920 by 1080 gives scale 1, so a canvas unit is one pixel until a test resizes the canvas.
    LabelTest() : canvas(resources) { canvas.SetPixelSize(1920, 1080); }

    static Resources* resources;
    Canvas canvas;
};
Resources* LabelTest::resources = nullptr;

TEST_F(LabelTest, TheLayoutIsKeptUntilTheTextOrTheWidthChanges) {
    auto* label =
        canvas.Root().AddChild<Label>("label", "A hero on a board of five by five squares");
    label->SetSizeDelta({300, 200});
    label->CurrentLayout();
    label->CurrentLayout();
    // Two requests with nothing changed between them count as one layout; the second is answered
    // from the cache.
    EXPECT_EQ(label->LayoutCount(), 1u);
    label->SetText("A hero on a board of five by five squares");
    label->SetColor({1, 0, 0, 1});
    label->CurrentLayout();
    EXPECT_EQ(label->LayoutCount(), 1u) << "the same text, or another colour, lays nothing out";
    label->SetText("Enemies telegraph their attacks");
    label->CurrentLayout();
    EXPECT_EQ(label->LayoutCount(), 2u);
    label->SetSizeDelta({500, 200});
    label->CurrentLayout();
    EXPECT_EQ(label->LayoutCount(), 3u);
    // Asking a layout group's question at the drawn width reuses the drawn layout.
    label->PreferredHeight(500);
    EXPECT_EQ(label->LayoutCount(), 3u);
    // A new window scale lays out again, at the new size of the glyphs.
    canvas.SetPixelSize(3840, 2160);
    // The scale goes from 1 to 2, so glyphs are expected at 72 pixels although no setter of the
    // label was called.
    const auto* layout = label->CurrentLayout();
    EXPECT_EQ(label->LayoutCount(), 4u);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->runs.front().font.pixelSize, 72);
}

TEST_F(LabelTest, AutoSizeShrinksALongCaptionToFit) {
    auto* caption = canvas.Root().AddChild<Label>("caption", "Continuer la partie sauvegardée");
    caption->SetSizeDelta({240, 60});
    caption->SetFontSize(40);
    // With wrapping off the caption stays on one line, so only a smaller font can bring it within
    // the 240 wide box.
    caption->SetWordWrap(false);
    caption->SetAutoSizeMinimum(12);
    const auto* layout = caption->CurrentLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_LT(caption->DrawnFontSize(), 40);
    EXPECT_GE(caption->DrawnFontSize(), 12);
    EXPECT_LE(layout->width, 240);
    // The size is worked out again from the 40 that was set, not from the shrunk size of the
    // longer text.
    caption->SetText("Go");
    caption->CurrentLayout();
    EXPECT_EQ(caption->DrawnFontSize(), 40) << "a caption that fits keeps its size";
}

TEST_F(LabelTest, ACaptionTooWideAtItsMinimumWrapsInsideItsBox) {
    auto* caption =
        canvas.Root().AddChild<Label>("caption", "Continuer la partie sauvegard\u00e9e");
    caption->SetSizeDelta({240, 110});
    caption->SetFontSize(40);
    caption->SetWordWrap(false);
    // A centred line has its middle at 120, half of the 240 wide box; the loop below allows one
    // unit for rounding.
    caption->SetAlignment(text::TextAlign::Center);
    // At 22 the caption is still too wide for one line of 240, which is what brings in the
    // wrapping.
    caption->SetAutoSizeMinimum(22);
    caption->SetWrapWhenShrunk(true);
    const auto* layout = caption->CurrentLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_GE(layout->lines.size(), 2u);
    EXPECT_LE(layout->width, 240);
    EXPECT_LE(layout->height, 110);
    EXPECT_GE(caption->DrawnFontSize(), 22);
    // Each line is centred in the box, not the block a second time.
    for (const auto& line : layout->lines)
        EXPECT_NEAR(line.left + line.width / 2, 120, 1);
    // Short enough once shrunk: one line, as without the fallback.
    caption->SetText("Finir le tour");
    // Fetched again because the earlier pointer was for the old text.
    layout = caption->CurrentLayout();
    EXPECT_EQ(layout->lines.size(), 1u);
    EXPECT_LE(layout->width, 240);
}

TEST_F(LabelTest, TextInAColumnWrapsAtTheColumnsWidth) {
    auto* column = canvas.Root().AddChild<VerticalLayoutGroup>();
    column->Place({0, 1}, {0, 0}, {300, 1000});
    column->SetPivot({0, 1});
    // The column sets both sizes of the label: the width comes from the column's 300, the height
    // from the lines that result.
    column->SetControlChildSize(true, true);
    auto* text = column->AddChild<Label>(
        "text", "Every hero turn the player draws a hand of cards from the character's deck.");
    text->SetFontSize(30);
    // The group sizes its children during this pass, so the label's size is read only afterwards.
    canvas.EnsureLayout();
    EXPECT_FLOAT_EQ(text->Size().x, 300) << "never wider than the column";
    const auto* layout = text->CurrentLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_GT(layout->lines.size(), 2u);
    // The height is rounded up to a whole unit, so the last line is not cut by a fraction.
    EXPECT_FLOAT_EQ(text->Size().y, std::ceil(layout->height)) << "as tall as its lines";
}

}  // namespace
}  // namespace marchbrute::engine::ui
