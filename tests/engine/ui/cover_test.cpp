// What lies under an opaque picture over the whole window is not drawn; anything that lets it
// show through (transparency, a fading group, a picture short of the edges, a clip) draws it.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace marchbrute::engine::ui {
namespace {

// Counts its own drawings.
class CountingNode : public Node {
  public:
    using Node::Node;
    void DrawSelf(DrawContext& /*context*/, const Affine2& /*toPixels*/) override { ++draws; }
    int draws = 0;
};

struct CoverCase {
    std::string name;
    float alpha = 1;       // the backdrop's own opacity
    float groupAlpha = 1;  // the opacity of the group it is in (a menu fading in)
    float inset = 0;       // how far short of the window's edges it stops, in reference units
    bool clipped = false;  // under a clipping node
    bool hides = true;
};

class CoverTest : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoverTest, WhatAnOpaqueBackdropHidesIsNotDrawn) {
    const CoverCase& c = GetParam();
    Canvas canvas(nullptr);
    canvas.SetPixelSize(1600, 900);
    auto* board = canvas.Root().AddChild<CountingNode>("Board");
    board->SetAnchors({0, 0}, {1, 1});
    auto* menu = canvas.Root().AddChild<CanvasGroup>("Menu");
    menu->SetAnchors({0, 0}, {1, 1});
    menu->SetSizeDelta({0, 0});
    menu->SetGroupAlpha(c.groupAlpha);
    menu->SetClipChildren(c.clipped);
    auto* backdrop = menu->AddChild<Image>("Backdrop");
    backdrop->SetAnchors({0, 0}, {1, 1});
    backdrop->SetSizeDelta({-2 * c.inset, -2 * c.inset});
    backdrop->SetAlpha(c.alpha);
    auto* title = menu->AddChild<CountingNode>("Title");

    canvas.Draw(nullptr);
    EXPECT_EQ(board->draws, c.hides ? 0 : 1) << c.name;
    EXPECT_EQ(title->draws, 1) << c.name << ": what is over the backdrop always draws";
}

INSTANTIATE_TEST_SUITE_P(Backdrops, CoverTest,
                         ::testing::Values(CoverCase{"Opaque"},
                                           CoverCase{"Translucent", 0.9f, 1, 0, false, false},
                                           CoverCase{"FadingIn", 1, 0.5f, 0, false, false},
                                           CoverCase{"ShortOfTheEdges", 1, 1, 4, false, false},
                                           CoverCase{"Clipped", 1, 1, 0, true, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace marchbrute::engine::ui
