// The button hints on every screen a player meets, as each family of pad labels them and as
// the keyboard does: the game walked through its screens by the screen tour with three pads
// plugged in, and on each screen every pad used in turn, then the mouse. Every hint on screen
// must be drawn as the family of the pad just used labels its control (or as a key, after the
// mouse), and none may show with the hints turned off. Each screen is pictured for each pad and
// for the keyboard ("glyphs_*.png" next to the build's assets) for whoever looks.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_scene.h"
#include "app/screen_tour.h"
#include "app/screenshot_maker.h"
#include "engine/application.h"
#include "engine/input/input_system.h"
#include "engine/input/virtual_pad.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "game/game.h"
#include "game/settings.h"
#include "presentation/button_glyph.h"
#include "support/display_lock.h"
#include "support/node_path.h"
#include "support/picture_file.h"

namespace marchbrute {
namespace {

using engine::GamepadKind;
using engine::VirtualPad;
using presentation::ButtonGlyph;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool glyphsSanitized = true;
#else
constexpr bool glyphsSanitized = false;
#endif

// Shown: active, and no group on the way up faded out (a hint swapped out by its button's
// selection, or a screen that has left, keeps its nodes).
bool IsShownGlyph(const ButtonGlyph& glyph) {
    if (!glyph.IsActiveInHierarchy())
        return false;
    for (const engine::ui::Node* at = &glyph; at != nullptr; at = at->Parent())
        if (const auto* group = dynamic_cast<const engine::ui::CanvasGroup*>(at))
            if (group->GroupAlpha() <= 0.01f)
                return false;
    return true;
}

class PadGlyphsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/marchbrute-glyphs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        engine::ApplicationOptions options;
        // The smallest size the game supports: every pixel of a frame costs.
        options.width = 1280;
        options.height = 720;
        options.assets = MARCHBRUTE_BUILD_ASSETS;
        if (std::getenv("DISPLAY") == nullptr || glyphsSanitized) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            options.forceSoftware = true;
        }
        // A window without a window manager never has the focus, and SDL keeps a pad's
        // presses from windows without it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        session = std::make_unique<TourSession>(home, "English", options);
        ASSERT_EQ(session->Error(), "");
        session->App().SetBackgroundThrottle(false);
        // Each frame stands for the same step of time, that of a slow machine's frame, and none
        // waits for real time.
        session->App().SetFrameStep(1.0 / 20);
        // The hints are read from the node tree and the pictures are captures: one drawing in
        // thirty is rasterised.
        session->App().SetRasteriseEvery(30);
        // Nobody hears the dummy driver: no sound is rendered that does not play.
        session->Scene().SetBackgroundSoundRender(!session->Scene().Audio().IsMuted());
        session->App().Clock().SetTimeScale(8);
    }
    void TearDown() override {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            session->App().RunFrame();
    }
    // A press of a control no screen reads, which makes the pad the one in use.
    void Touch(VirtualPad& pad) {
        pad.SetButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
        Frames(2);
        pad.SetButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, false);
        Frames(2);
    }
    void MoveMouse() {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = SDL_GetWindowID(session->App().Window());
        motion.motion.x = 4;
        motion.motion.y = 4;
        motion.motion.xrel = 3;
        SDL_PushEvent(&motion);
        Frames(2);
    }
    void Picture(const std::string& name) {
        engine::Application& app = session->App();
        app.RequestRedraw();
        app.RunFrame();
        if (SDL_Surface* shot = app.CaptureScreen()) {
            fakes::SavePicture(shot, std::filesystem::path(MARCHBRUTE_BUILD_ASSETS).parent_path() /
                                         ("glyphs_" + name + ".png"));
            SDL_FreeSurface(shot);
        }
    }
    // Every hint on screen, drawn as the pad family labels its control (or, with no pad, as a
    // key); returns how many there were.
    int ExpectHintsDrawnFor(const std::string& screen, const GamepadKind* kind) {
        int shown = 0;
        for (ButtonGlyph* glyph : session->App().GetCanvas()->Root().FindAll<ButtonGlyph>(false)) {
            if (!IsShownGlyph(*glyph))
                continue;
            ++shown;
            if (kind == nullptr) {
                EXPECT_EQ(glyph->Look().shape, presentation::GlyphLook::Shape::Key)
                    << screen << ": " << fakes::NodePath(*glyph) << " shows a pad's button ("
                    << glyph->Look().text << glyph->Look().symbol << ") to the keyboard";
                continue;
            }
            EXPECT_FALSE(glyph->PadControl().empty())
                << screen << ": " << fakes::NodePath(*glyph) << " shows the key \""
                << glyph->Look().text << "\" to a " << engine::GamepadKindName(*kind) << " pad";
            if (glyph->PadControl().empty())
                continue;
            const presentation::GlyphLook expected =
                presentation::PadGlyph(*kind, glyph->PadControl());
            EXPECT_TRUE(glyph->Look() == expected)
                << screen << ": " << fakes::NodePath(*glyph) << " shows \"" << glyph->Look().text
                << glyph->Look().symbol << "\" for " << glyph->PadControl() << " of a "
                << engine::GamepadKindName(*kind) << " pad, which reads \"" << expected.text
                << expected.symbol << "\"";
        }
        return shown;
    }

    std::filesystem::path home;
    fakes::DisplayLock displayLock;
    std::unique_ptr<TourSession> session;
};

TEST_F(PadGlyphsTest, EveryScreensHintsMatchThePadInUseAndTheKeyboard) {
    ScreenTour& tour = session->Tour();
    ASSERT_TRUE(tour.RunUntil([&] { return tour.Menus() != nullptr; }, 10));
    const struct {
        VirtualPad::Model model;
        GamepadKind kind;
        const char* name;
    } families[] = {{VirtualPad::Xbox, GamepadKind::Xbox, "xbox"},
                    {VirtualPad::PlayStation, GamepadKind::PlayStation, "playstation"},
                    {VirtualPad::Nintendo, GamepadKind::Nintendo, "nintendo"}};
    std::unique_ptr<VirtualPad> pads[3];
    for (int i = 0; i < 3; ++i) {
        pads[i] = std::make_unique<VirtualPad>(families[i].model);
        ASSERT_TRUE(pads[i]->IsPlugged()) << SDL_GetError();
    }
    ASSERT_TRUE(tour.RunUntil([&] { return session->App().Input().GamepadIds().size() == 3; }, 5));

    int screens = 0;
    for (const ScreenTour::Screen& screen : ScreenTour::Screens()) {
        if (!screen.reach(tour))
            continue;
        ++screens;
        tour.Settle(1.2);
        int padHints = 0;
        for (int i = 0; i < 3; ++i) {
            Touch(*pads[i]);
            tour.Settle(0.4);
            ASSERT_EQ(session->App().Input().ActiveGamepadKind(), families[i].kind);
            padHints = ExpectHintsDrawnFor(std::string(screen.name), &families[i].kind);
            Picture(std::string(screen.name) + "_" + families[i].name);
        }
        // The setting hides them all, whatever is in use.
        Settings& settings = tour.TheGame()->GetSettings();
        settings.SetShowGamepadHints(false);
        tour.Settle(0.4);
        EXPECT_EQ(ExpectHintsDrawnFor(std::string(screen.name), &families[2].kind), 0)
            << screen.name << " shows hints with hints turned off";
        settings.SetShowGamepadHints(true);
        MoveMouse();
        tour.Settle(0.4);
        ExpectHintsDrawnFor(std::string(screen.name), nullptr);
        Picture(std::string(screen.name) + "_keyboard");
        // Every screen but the verdict's board view shows at least one hint to a pad.
        EXPECT_GT(padHints, 0) << screen.name << " shows a pad player no hint at all";
    }
    EXPECT_GE(screens, 10) << "the tour reached too few screens";
}

}  // namespace
}  // namespace marchbrute
