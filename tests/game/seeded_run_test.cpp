/*
 * Checks that a run's seed alone decides how the run goes. Play takes a fresh headless world
 * through three floors and their shops and writes down layouts, first deals and stock as text
 * lines, so two runs compare as two lists. One seed is played again with another spelling, with
 * extra draws from the general generator and with a reload in the first shop, and must give the
 * same list. The other tests pin the numbers made from seed texts and dates, which must not change
 * if a seed is to keep its run.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/loot_manager.h"
#include "core/player.h"
#include "core/shop_manager.h"
#include "game/game.h"
#include "game/run_seed.h"
#include "goodies/log.h"
#include "goodies/random_extensions.h"
#include "support/headless_game.h"
#include "support/run_state.h"

namespace marchbrute {
namespace {

using core::GameState;
using namespace std::chrono;

// How a whole run on the tiny world went, floor by floor and shop by shop, for comparing two
// runs: each floor's layout and first deal, each shop's offers.
struct Walk {
    // Stirs the general generator before every floor and shop, as particles and sounds would.
    bool presentationNoise = false;
    // Leaves for the main menu in the first shop and continues the run from its file.
    bool continueInFirstShop = false;
};

class SeededRunTest : public ::testing::Test {
  protected:
    SeededRunTest() { goodies::Log::SetQuiet(true); }
    ~SeededRunTest() override { goodies::Log::SetQuiet(false); }

    // Each call builds a world of its own, so two plays have only process-wide state in common,
    // such as the general generator. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    static std::vector<std::string> Play(const std::string& seed, Walk walk = {}) {
        fakes::HeadlessGame world;
        world.Load();
        world.CurrentGame().RunSeedChoice = seed;
        world.StartNewRun();
        std::vector<std::string> lines;
        const auto add = [&](const std::string& heading, const std::vector<std::string>& more) {
            lines.push_back(heading);
            lines.insert(lines.end(), more.begin(), more.end());
        };
        const auto noise = [&] {
            // The flag is part of the loop condition, so without it nothing is drawn.
            for (int i = 0; walk.presentationNoise && i < 997; ++i)
                goodies::RandomExtensions::General()();
        };
        for (int floor = 0; floor < 3; ++floor) {
            noise();
            EXPECT_TRUE(world.RunUntil([&] {
                return world.CurrentGame().State == GameState::Fighting &&
                       world.Hero().IsAcceptingInput() && world.Hero().Hand.size() == 3;
            }));
            add("floor " + std::to_string(floor), fakes::BoardState(world.CurrentGame()));
            add("deal", fakes::Deal(world.Hero()));
            world.WinFloorNow();
            noise();
            EXPECT_TRUE(world.RunUntilHeroCanShop());
            if (floor == 0 && walk.continueInFirstShop) {
                Game& game = world.CurrentGame();
                game.FadeAndRestartToMenu(0);
                // The count is taken before the world runs on, and its rise shows that the menu
                // has been loaded. The game must then be fetched again, since the reference above
                // belongs to the one left behind.
                const int loads = world.host->LoadCount();
                EXPECT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
                world.CurrentGame().ContinueGame();
                EXPECT_TRUE(world.RunUntilHeroCanShop());
            }
            // Offers are out once the purse has flown to the hero.
            const std::size_t offers = floor < 2 ? 6 : 0;
            // The first two shops wait for six offers. The last one has none, so there the wait is
            // for an empty stock, and no stairs are taken afterwards.
            EXPECT_TRUE(world.RunUntil([&] {
                Game& game = world.CurrentGame();
                return game.GetShopManager().Items().size() == offers &&
                       game.GetLootManager().FloorLoot().empty();
            }));
            add("shop " + std::to_string(floor), fakes::ShopStock(world.CurrentGame()));
            if (floor < 2)
                world.LeaveShopByStairs();
        }
        EXPECT_EQ(world.CurrentGame().CurrentRunSeed(), RunSeed::Normalize(seed));
        return lines;
    }
};

TEST_F(SeededRunTest, TheSameSeedGivesTheSameFloorsAndShopsThroughAWholeRun) {
    const auto first = Play("Banana split");
    // Three floors give nine headings, so ten lines mean that at least one heading has content
    // under it. Without this, runs that recorded nothing would compare as equal.
    ASSERT_GE(first.size(), 10u);
    EXPECT_EQ(Play("  banana SPLIT "), first)
        << "case and surrounding spaces do not make another seed";
    EXPECT_EQ(Play("Banana split", {.presentationNoise = true}), first)
        << "presentation randomness never reaches the run";
    EXPECT_EQ(Play("Banana split", {.continueInFirstShop = true}), first)
        << "a continued run draws on from where its seed stream was";
    EXPECT_NE(Play("Banana splits"), first) << "another seed gives another run";
}

TEST_F(SeededRunTest, ANumberSeedIsItselfAndTextIsHashedStably) {
    struct Case {
        std::string_view text;
        std::int32_t number;
    };
    // The numbers are pinned because a changed hash would silently turn a known seed into another
    // run. 4294967295 is still read as a number and comes out as 2147483647, the largest value of
    // 31 bits; one more and it is hashed.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42  ", 42},
        {"2147483647", 2147483647},
        {"4294967295", 2147483647},  // the generator takes 31 bits
        {"4294967296", 634582927},   // too large for a number: hashed as text
        {"banana", 1502125904},
        {"BANANA", 1502125904},
        {"", 18652613},
        {"смелый рыцарь", 1570036916},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunSeed::ToNumber(c.text), c.number) << '"' << c.text << '"';
    EXPECT_EQ(RunSeed::Normalize("  " + std::string(30, 'x') + " "), std::string(24, 'x'));
    // Cut after 24 characters, never inside one.
    std::string cyrillic;
    for (int i = 0; i < 30; ++i)
        cyrillic += "ж";
    // The letter takes two bytes in UTF-8, so 24 characters are 48 bytes. A cut after 24 bytes
    // would leave only 12 letters.
    EXPECT_EQ(RunSeed::Normalize(cyrillic).size(), 48u);
}

TEST_F(SeededRunTest, TheDailySeedOfADateNeverChanges) {
    struct Case {
        year_month_day date;
        std::string_view seed;
    };
    // The dates include a turn of the year and a leap day. The seeds are digit texts below
    // 2147483647, so ToNumber reads them as the numbers they spell instead of hashing them.
    const Case cases[] = {
        {2026y / December / 25d, "592965359"}, {2026y / December / 26d, "732648416"},
        {2027y / January / 1d, "495763094"},   {2028y / February / 29d, "274494498"},
        {2030y / July / 4d, "781801297"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunSeed::DailySeed(c.date), c.seed) << RunSeed::DateText(c.date);
}

}  // namespace
}  // namespace marchbrute
