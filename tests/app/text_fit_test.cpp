// Every label on every screen keeps its text inside its box, in every shipped language, at every
// supported resolution. The real game is started in each language and walked through its
// screens by the screen tour; on each screen every label, shown or not, is laid out at the glyph
// scale of each resolution (the screen's layout in reference units is the same at all of them, only
// the glyphs' pixel sizes change) and must fit its rectangle: its width, and for text on more
// than one line its height.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/screen_tour.h"
#include "app/screenshot_maker.h"
#include "core/card.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "engine/application.h"
#include "engine/resources.h"
#include "engine/text/font_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/game.h"
#include "menus/character_select.h"
#include "menus/dungeon_select.h"
#include "menus/run_menus.h"
#include "presentation/card_view.h"
#include "presentation/hand_view.h"
#include "presentation/views.h"
#include "support/node_path.h"

namespace marchbrute {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct Resolution {
    int width, height;
};
// Landscape resolutions from the smallest the game supports to 4K.
constexpr Resolution kResolutions[] = {{1280, 720},  {1366, 768},  {1600, 900},
                                       {1920, 1080}, {2560, 1440}, {3840, 2160}};
// Screens every language must reach (the others may not exist yet).
const std::vector<std::string> requiredScreens = {
    "title", "daily", "history", "characters", "dungeons", "seed", "fight", "shop", "gameover"};

class TextFitTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/marchbrute-fit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        engine::ApplicationOptions options;
        options.width = 1280;
        options.height = 720;
        options.assets = MARCHBRUTE_BUILD_ASSETS;
        // Laying text out needs no one to see it: offscreen and in software, so that these
        // windows never map over (and take the pointer or the focus from) the window tests
        // that share the display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        options.forceSoftware = true;
        session = std::make_unique<TourSession>(home, GetParam(), options);
        ASSERT_EQ(session->Error(), "");
        // Each frame stands for the same step of time, that of a slow machine's frame, and none
        // waits for real time.
        session->App().SetFrameStep(1.0 / 20);
        // The labels are measured, not looked at: one drawing in thirty is rasterised.
        session->App().SetRasteriseEvery(30);
        // Six resolutions and the auto-sized labels' steps load glyphs at many sizes: from the
        // font files' copies in memory rather than a few bytes at a time from the files.
        session->App().GetResources().Fonts().SetFilesInMemory(true);
        // Nobody hears the dummy driver: no sound is rendered that does not play.
        session->Scene().SetBackgroundSoundRender(!session->Scene().Audio().IsMuted());
        session->App().Clock().SetTimeScale(8);
    }
    void TearDown() override {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    // Every label of the screen, shown or waiting to be (the floor-won banner, the hero action of
    // another character), at the glyph scale of every resolution. One resolution after the
    // other: the font library keeps the last few font sizes open, and a label at a time through
    // six sizes each would open them again for every label.
    void ExpectEveryLabelFits(std::string_view screen) {
        engine::ui::Canvas& canvas = *session->App().GetCanvas();
        canvas.EnsureLayout();
        std::vector<engine::ui::Label*> labels = canvas.Root().FindAll<engine::ui::Label>(true);
        for (const Resolution& resolution : kResolutions)
            // A label is reported once, at the first resolution it does not fit.
            std::erase_if(labels, [&](engine::ui::Label* label) {
                return !Fits(*label, screen, resolution);
            });
    }

    void ExpectFits(engine::ui::Label& label, std::string_view screen) {
        for (const Resolution& resolution : kResolutions)
            if (!Fits(label, screen, resolution))
                return;
    }

    // Whether the label fits its box at the resolution; a failure says where it does not.
    bool Fits(engine::ui::Label& label, std::string_view screen, const Resolution& resolution) {
        if (label.Text().empty())
            return true;
        const engine::RectF box = label.Rect();
        const float scale = std::min(resolution.width / 1920.0f, resolution.height / 1080.0f);
        const auto* layout = label.CurrentLayout(scale);
        EXPECT_NE(layout, nullptr);
        if (layout == nullptr)
            return false;
        // A pixel of rounding either way.
        const float width = std::floor(box.w * scale) + 1;
        const float height = std::ceil(box.h * scale) + 1;
        const bool wide = layout->width > width;
        // A single line may stand taller than its box (the line box holds the accents and
        // descenders of every script); lines of wrapped text may not.
        const bool tall = layout->lines.size() > 1 && layout->height > height;
        if (wide || tall) {
            ADD_FAILURE() << GetParam() << ", " << screen << " at " << resolution.width << "x"
                          << resolution.height << ": " << fakes::NodePath(label) << " \""
                          << label.Text() << "\" is " << layout->width << " by " << layout->height
                          << " px in a box of " << box.w * scale << " by " << box.h * scale;
            return false;
        }
        return true;
    }

    // The hands of every hero: each piece its deck and its shop's hand start with, and what
    // they promote to, named on a card of the hand on screen.
    void ExpectEveryHandsNamesFit() {
        presentation::Views* views = session->Tour().Views();
        ASSERT_TRUE(views != nullptr && !views->handView->CardViews().empty());
        presentation::CardView& shown = *views->handView->CardViews().front();
        std::set<const core::Piece*> seen;
        for (const core::PlayerType* hero : session->Tour().TheGame()->PlayerTypes())
            for (const std::vector<core::Card>* cards : {&hero->Decklist, &hero->ShoppingHand})
                for (const core::Card& card : *cards)
                    for (const core::Piece* piece = &card.GetPiece();
                         piece != nullptr && seen.insert(piece).second; piece = piece->promotesTo) {
                        shown.Represent(core::Card(*piece));
                        ExpectFits(*shown.NameLabel(), hero->Id() + " hand, " + piece->Id());
                    }
        shown.SetSprite();
        EXPECT_GE(seen.size(), 20u) << "the heroes' decks hold chess and shogi pieces";
    }

    std::filesystem::path home;
    std::unique_ptr<TourSession> session;
};

TEST_P(TextFitTest, EveryLabelOfEveryScreenFitsItsBoxAtEveryResolution) {
    ScreenTour& tour = session->Tour();
    for (const ScreenTour::Screen& screen : ScreenTour::Screens()) {
        const bool required = std::find(requiredScreens.begin(), requiredScreens.end(),
                                        screen.name) != requiredScreens.end();
        if (!screen.reach(tour)) {
            EXPECT_FALSE(required) << GetParam() << ": the tour never reached " << screen.name;
            continue;
        }
        tour.Settle(1.5);
        ExpectEveryLabelFits(screen.name);
        if (screen.name == "fight")
            ExpectEveryHandsNamesFit();
        // The set-up screens show one hero or dungeon at a time: every one of them.
        Game& game = *tour.TheGame();
        if (screen.name == "characters") {
            for (std::size_t i = 1; i < game.PlayerTypes().size(); ++i) {
                tour.Menus()->GetCharacterSelect().NextCharacter(true);
                tour.Settle(0.5);
                ExpectEveryLabelFits(game.PlayerTypeId);
            }
            tour.Menus()->GetCharacterSelect().NextCharacter(true);
        } else if (screen.name == "dungeons") {
            for (std::size_t i = 1; i < game.Dungeons().size(); ++i) {
                tour.Menus()->GetDungeonSelect().NextDungeon(true);
                tour.Settle(0.5);
                ExpectEveryLabelFits(game.DungeonId);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, TextFitTest,
                         ::testing::ValuesIn(ShippedLanguages(MARCHBRUTE_BUILD_ASSETS)),
                         [](const auto& info) {
                             // Test names take ASCII letters and digits only.
                             std::string name;
                             for (unsigned char c : info.param)
                                 if (c < 128 && std::isalnum(c))
                                     name += static_cast<char>(c);
                             return (name.empty() ? "Language" : name) + "_" +
                                    std::to_string(info.index);
                         });

}  // namespace
}  // namespace marchbrute
