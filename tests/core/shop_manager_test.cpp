/*
 * Runs the shop on a manual clock and checks its stock, prices, purchases, tooltips and clearing.
 * The fixture holds a context already in the shopping state; a test first builds a hero with a
 * chosen deck, then either runs the whole spawn sequence or places single items on squares it
 * picks. Purchases go through an attack on the item, and their effects are read back from the
 * hero, the board and the events fired. Where randomness matters, the test seeds the game and a
 * second generator alike and compares them, so draws count as well as results.
 */
#include "core/shop_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/dungeon.h"
#include "core/game_context.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/shop_item.h"
#include "core/strings.h"
#include "core/tile.h"
#include "goodies/localization.h"
#include "goodies/random_extensions.h"
#include "goodies/sequence.h"

namespace marchbrute::core {
namespace {

using goodies::Vector2Int;

// A context in the shop after the first floor of a three-floor dungeon.
class ShopContext final : public GameContext {
  public:
    explicit ShopContext(const goodies::Clock& clock) : GameContext(clock) {
        dungeon.dungeonFloorSeeds.resize(3);
        // FindDungeon compares against this same id, so looking up DungeonId finds the member
        // below.
        DungeonId = dungeon.Id();
        BuildBoardAndManagers();
        State = GameState::Shopping;
        FloorIndex = 1;
    }
    const Dungeon* FindDungeon(std::string_view id) const override {
        return id == dungeon.Id() ? &dungeon : nullptr;
    }
    // Initialised after the GameContext base but before the constructor body, which fills in the
    // seeds and reads the id.
    Dungeon dungeon{"Caves"};
};

class ShopPhrases final : public goodies::PhraseSource {
  public:
    // Ignores both string arguments and writes the same phrases on every call. GetOrCreatePhrase
    // lets a repeated registration overwrite the entries.
    void Register(goodies::Localization& localization, const std::string&,
                  const std::string&) override {
        for (const auto& [key, text] : phrases) {
            auto& phrase = localization.GetOrCreatePhrase(key);
            phrase.text = text;
            phrase.isPrimary = true;
        }
    }
    // The bracketed tokens are filled in when a tooltip is built: with a cost of 5 the first
    // phrase reads "Buy for 5 gold."
    std::map<std::string, std::string> phrases{
        {"Shop/BuyingInstructionGold", "Buy for {[COST]} gold."},
        {"Shop/UpgradeInfo", "For your {[CARD_NAME]} {[INLINE_CARD]}."},
        {"Upgrade/Life", "Life"},
        {"Upgrade/LifeDescription", "One more life."},
        {"Upgrade/Shield", "Shield"},
        {"Upgrade/ShieldDescription", "Gain a shield."},
        {"Piece/ChessRook", "Rook"},
    };
};

class ShopTest : public ::testing::Test {
  protected:
    ShopTest() : game(clock), driver(game.Sequences(), clock) {
        rook.InlineSprite = "<sprite=\"pieces\" name=\"chess-rook\">";
        // Four repeatable directions make the piece slide until something stops it, which the
        // blocking test relies on.
        for (const auto direction : Board::Orthogonals())
            rook.moves.push_back(
                {.isAttack = true, .isMove = true, .isRepeatable = true, .direction = direction});
        // With two upgrades in the pool, a card can receive an offer while it lacks at least one
        // of them; a card holding both cannot.
        character.UpgradePool = {Upgrade::Shield, Upgrade::Purify};
    }

    // The hero with one rook card per entry, each holding the given upgrades.
    Player& Hero(const std::vector<std::vector<Upgrade>>& cards, int gold = 0) {
        // The character is shared by the whole test, so the old deck has to go before the new one
        // is filled in.
        character.Decklist.clear();
        for (const auto& upgrades : cards)
            character.Decklist.emplace_back(rook, upgrades);
        Player& hero = game.CreatePlayer(character, nullptr);
        // Set before a test spawns items, so their first affordability already reflects this
        // amount.
        hero.Gold = gold;
        return hero;
    }
    ShopManager& shop() { return game.GetShopManager(); }
    Tile& At(Vector2Int square) { return game.GetBoard()[square]; }
    // Needs a hero first, since the offers are made for the cards of the hero's deck. The driver
    // carries the sequence through its waits, so the stock is complete on return.
    void SpawnAll() {
        game.StartSequence(shop().SpawnItems());
        driver.RunUntilIdle();
    }
    // Keeps the order of the stock, so offer i can be matched with shuffled square i.
    std::vector<UpgradeItem*> Offers() {
        std::vector<UpgradeItem*> offers;
        for (ShopItem* item : shop().Items()) {
            if (auto* offer = dynamic_cast<UpgradeItem*>(item))
                offers.push_back(offer);
        }
        return offers;
    }
    // Returns the first life in the stock, or null when none is on sale.
    LifeItem* Life() {
        for (ShopItem* item : shop().Items()) {
            if (auto* life = dynamic_cast<LifeItem*>(item))
                return life;
        }
        return nullptr;
    }
    // A purchase is a shopping card played onto the item: the item is attacked.
    void Buy(ShopItem& item) { item.GetAttacked(Vector2Int::Up(), true); }

    // Declaration order counts: the game is built from the clock, and the driver from the game's
    // sequences and the clock. The subscriptions come last and are therefore destroyed first,
    // while the game is still alive.
    goodies::ManualClock clock;
    ShopContext game;
    goodies::ManualDriver driver;
    Piece rook{"ChessRook"};
    PlayerType character{"Marchbrute"};
    goodies::Subscriptions subscriptions;
};

TEST_F(ShopTest, ADeckWithNothingLeftToUpgradeGetsOnlyTheLifeOnTheFirstShuffledSquare) {
    // Both cards hold the whole pool, in opposite orders, so the order of a card's upgrades must
    // not matter.
    Hero({{Upgrade::Shield, Upgrade::Purify}, {Upgrade::Purify, Upgrade::Shield}});
    // A copy, because spawning reorders the shop's own list.
    const auto before = shop().ItemPositions();
    game.RefreshRandom(42);
    SpawnAll();

    ASSERT_EQ(shop().Items().size(), 1u);
    ASSERT_NE(Life(), nullptr);
    // Repeats the shuffle on the copy with the same seed. Equal lists show that the shop shuffled
    // the same input in the same way.
    auto expected = before;
    goodies::Random random(42);
    goodies::RandomExtensions::Shuffle(expected, random);
    EXPECT_EQ(shop().ItemPositions(), expected);
    EXPECT_EQ(Life()->GetTile(), &At(expected[0]));
    EXPECT_EQ(At(expected[0]).GetUnit(), Life());
    // Only the squares' shuffle drew: no cards to shuffle, no upgrade, no price.
    EXPECT_EQ(game.GameplayRandom().NextRaw(), random.NextRaw());
}

TEST_F(ShopTest, SevenEligibleCardsGetFiveOffersForDifferentCardsAndALifeBesideTheCentre) {
    // Every card lacks at least one upgrade of the pool; one more has them all.
    Player& hero = Hero({{},
                         {Upgrade::Shield},
                         {Upgrade::Purify},
                         {},
                         {Upgrade::Shield},
                         {},
                         {Upgrade::Purify},
                         {Upgrade::Shield, Upgrade::Purify}});
    // Both events write to one list, so the times cover offers and life in the order they
    // appeared.
    std::vector<double> spawnTimes;
    subscriptions += shop().SpawnedUpgradeItem.Subscribe(
        [&](UpgradeItem&) { spawnTimes.push_back(clock.Now()); });
    subscriptions +=
        shop().SpawnedLifeItem.Subscribe([&](LifeItem&) { spawnTimes.push_back(clock.Now()); });
    game.RefreshRandom(7);
    SpawnAll();

    const auto offers = Offers();
    ASSERT_EQ(offers.size(), 5u);
    // A set drops duplicates, so two offers for the same card would leave fewer than five entries.
    std::set<const Card*> cards;
    for (const UpgradeItem* offer : offers) {
        cards.insert(offer->ItemCard);
        EXPECT_FALSE(offer->ItemCard->HasUpgrade(offer->ItemUpgrade))
            << "an offer gives a card an upgrade it lacks";
        // The last card in the deck already has both upgrades and must be passed over.
        EXPECT_NE(offer->ItemCard, hero.Decklist.back().get());
        EXPECT_EQ(offer->Cost, ShopManager::UpgradeCost(offer->ItemUpgrade).first);
    }
    EXPECT_EQ(cards.size(), 5u) << "each offer is for a different card";

    // The offers take the first five shuffled squares and the life the sixth; the centre
    // column, the hero's way from the entrance to the stairs, stays free.
    const auto& positions = shop().ItemPositions();
    for (std::size_t i = 0; i < offers.size(); ++i)
        EXPECT_EQ(offers[i]->GetTile(), &At(positions[i])) << "offer " << i;
    EXPECT_EQ(Life()->GetTile(), &At(positions[5]));
    // The board is five squares wide, so x = 2 is its centre column.
    for (ShopItem* item : shop().Items())
        EXPECT_NE(item->GetTile()->Position().x, 2);
    EXPECT_EQ(shop().Items().back(), Life()) << "the life comes last";

    ASSERT_EQ(spawnTimes.size(), 6u);
    // The wait comes before each item, the first included: item 0 appears at 0.1 and item 5 at
    // 0.6. The tolerance absorbs rounding in the summed time steps.
    for (std::size_t i = 0; i < spawnTimes.size(); ++i)
        EXPECT_NEAR(spawnTimes[i], 0.1 * static_cast<double>(i + 1), 1e-6) << "item " << i;
}

// Each shop shuffles the authored squares afresh, so a shop depends on its seed alone and a
// continued one matches the uninterrupted game.
TEST_F(ShopTest, EveryShopShufflesTheAuthoredSquaresAfresh) {
    Hero({{}});
    // Copied before the first shop, so the second result can be compared with the authored order
    // and not with the first shop's shuffle.
    const auto authored = shop().ItemPositions();
    game.RefreshRandom(1);
    SpawnAll();
    shop().ClearItems();

    game.RefreshRandom(2);
    SpawnAll();
    // Starting from the authored squares is the point: shuffling the order left by seed 1 would
    // make the second shop depend on the first.
    auto expected = authored;
    goodies::Random random(2);
    goodies::RandomExtensions::Shuffle(expected, random);
    EXPECT_EQ(shop().ItemPositions(), expected);
}

// One upgrade with its price in gold at chain levels up to 3 and its price from level 4 on.
struct PriceCase {
    Upgrade upgrade;
    int belowChain4;
    int fromChain4;
};

class UpgradePriceTest : public ShopTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(UpgradePriceTest, OffersCostTheirPriceAndOneMoreFromChainFour) {
    const PriceCase& c = GetParam();
    Player& hero = Hero({{}});
    // Levels 3 and 4 sit on either side of the price step; 0 and 10 check that the price stays
    // flat away from it.
    for (const int chain : {0, 3, 4, 10}) {
        game.ChainLevel = chain;
        game.RefreshRandom(chain);
        UpgradeItem& item = shop().SpawnUpgrade(*hero.Decklist[0], c.upgrade, At({0, 3}));
        // Shield, for example, costs 6 at levels 0 and 3, and 7 at levels 4 and 10.
        EXPECT_EQ(item.Cost, chain >= 4 ? c.fromChain4 : c.belowChain4)
            << UpgradeName(c.upgrade) << " at chain " << chain;
        EXPECT_EQ(item.PriceUnit, CostUnit::Gold);
        // The twin generator has the same seed and discards one value. The next raw values agree
        // only if spawning the offer also drew once.
        goodies::Random random(chain);
        random.NextRaw();
        EXPECT_EQ(game.GameplayRandom().NextRaw(), random.NextRaw()) << "one draw per price";
        // Every pass uses the same square, so it must be vacated before the next spawn.
        shop().ClearItems();
    }
}

// The upgrade's name becomes the suffix of the test name, which googletest requires to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Shop, UpgradePriceTest,
    ::testing::Values(PriceCase{Upgrade::Cantrip, 10, 11}, PriceCase{Upgrade::Shield, 6, 7},
                      PriceCase{Upgrade::DiagonalSplash, 6, 7},
                      PriceCase{Upgrade::OrthogonalSplash, 6, 7}, PriceCase{Upgrade::Purify, 8, 9}),
    [](const auto& info) { return std::string(UpgradeName(info.param.upgrade)); });

TEST_F(ShopTest, AffordabilityFollowsTheHerosGoldThroughAPurchase) {
    // Six gold exactly meets the Shield price of 6, so equality counts as affordable. Purify at 8
    // is out of reach and the life at 5 is within it.
    Player& hero = Hero({{}, {}, {}}, 6);
    UpgradeItem& shield = shop().SpawnUpgrade(*hero.Decklist[0], Upgrade::Shield, At({0, 3}));
    UpgradeItem& purify = shop().SpawnUpgrade(*hero.Decklist[1], Upgrade::Purify, At({1, 2}));
    UpgradeItem& otherShield = shop().SpawnUpgrade(*hero.Decklist[2], Upgrade::Shield, At({3, 2}));
    LifeItem& life = shop().SpawnLife(At({4, 1}));
    EXPECT_TRUE(shield.IsAffordable());
    EXPECT_FALSE(purify.IsAffordable());
    EXPECT_TRUE(otherShield.IsAffordable());
    EXPECT_TRUE(life.IsAffordable());

    // One shared log for all handlers, so the order between events of different objects can be
    // checked, not only that they fired.
    std::vector<std::string> log;
    subscriptions += purify.BecameAffordable.Subscribe([&] { log.push_back("purify affordable"); });
    subscriptions +=
        purify.BecameUnaffordable.Subscribe([&] { log.push_back("purify unaffordable"); });
    subscriptions +=
        otherShield.BecameUnaffordable.Subscribe([&] { log.push_back("shield unaffordable"); });
    subscriptions += life.BecameUnaffordable.Subscribe([&] { log.push_back("life unaffordable"); });
    subscriptions += hero.BoughtUpgrade.Subscribe([&] { log.push_back("bought"); });
    subscriptions +=
        shield.GotDamaged.Subscribe([&](Unit&, Vector2Int) { log.push_back("purchase shown"); });
    subscriptions += shop().RemovedUpgradeItem.Subscribe([&](UpgradeItem& item) {
        log.push_back(&item == &shield ? "removed shield" : "removed other");
    });

    Buy(shield);
    EXPECT_EQ(hero.Gold, 0);
    EXPECT_TRUE(hero.Decklist[0]->HasUpgrade(Upgrade::Shield)) << "the card keeps the upgrade";
    EXPECT_EQ(At({0, 3}).GetUnit(), nullptr);
    EXPECT_EQ(shop().Items().size(), 3u);
    // Paying 6 of 6 gold leaves 0, which puts the other Shield and the life out of reach. Purify
    // logs nothing because it was already unaffordable: the events report changes, not every
    // evaluation. The item leaves the shop only after the purchase has been shown.
    EXPECT_EQ(log, (std::vector<std::string>{"bought", "shield unaffordable", "life unaffordable",
                                             "purchase shown", "removed shield"}));

    // Gold coming in reaches every item still on sale, and no longer the one bought.
    log.clear();
    // From 0 to 8 gold just reaches Purify's price. The other Shield becomes affordable too, but
    // only its loss of affordability is logged.
    hero.GainGold(8);
    EXPECT_TRUE(purify.IsAffordable());
    EXPECT_TRUE(otherShield.IsAffordable());
    EXPECT_EQ(log, std::vector<std::string>{"purify affordable"});
}

TEST_F(ShopTest, ItemsPaidInLivesNeverTakeTheLastLife) {
    Player& hero = Hero({{}});
    hero.Lives = 3;
    LifeItem& item = shop().SpawnLife(At({0, 3}));
    // Paying 2 of 3 lives leaves one, which is allowed; paying 3 would leave none, so the item is
    // refused although the hero has the full price.
    for (const auto& [cost, affordable] : {std::pair{2, true}, std::pair{3, false}}) {
        item.Initialize(shop(), cost, CostUnit::Life);
        // Evaluated after the price and unit are set, since the answer depends on both.
        item.EvaluateAffordability();
        EXPECT_EQ(item.IsAffordable(), affordable) << cost << " of 3 lives";
    }
}

TEST_F(ShopTest, ALifeRaisesLivesAndTheirMaximumAndThePriceOfTheNextLife) {
    Player& hero = Hero({{}}, 20);
    hero.Lives = 2;
    hero.MaxLives = 3;
    int gainedMaxLife = 0;
    subscriptions += hero.GainedMaxLife.Subscribe([&] { ++gainedMaxLife; });
    // Both lives are spawned before either is bought, so both carry the starting price of 5.
    LifeItem& first = shop().SpawnLife(At({0, 3}));
    LifeItem& second = shop().SpawnLife(At({4, 3}));
    EXPECT_EQ(first.Cost, 5);

    Buy(first);
    // The purchase adds one to both values: lives go from 2 to 3 and the maximum from 3 to 4.
    EXPECT_EQ(hero.Lives, 3);
    EXPECT_EQ(hero.MaxLives, 4);
    EXPECT_EQ(gainedMaxLife, 1);
    EXPECT_EQ(hero.Gold, 15);
    // Each life bought raises the next price by 2: 5, then 7, then 9. The second item still
    // charges 5, so the gold goes from 20 to 15 to 10.
    EXPECT_EQ(shop().lifeCost, 7);
    EXPECT_EQ(second.Cost, 5) << "an item on sale keeps its price";
    Buy(second);
    EXPECT_EQ(hero.Gold, 10);
    EXPECT_EQ(shop().lifeCost, 9);

    // The next shop's life costs the risen price.
    hero.ResetDeck();
    SpawnAll();
    // The two earlier lives were bought and have left the stock, so the one found here is new.
    ASSERT_NE(Life(), nullptr);
    EXPECT_EQ(Life()->Cost, 9);
}

TEST_F(ShopTest, AnUnaffordableItemIsNeverATargetAndBlocksTheRay) {
    Player& hero = Hero({{}}, 5);
    hero.Place(At({0, 0}));
    // Costs 8 against 5 gold, so the upward ray from (0, 0) ends at (0, 1), before this square.
    shop().SpawnUpgrade(*hero.Decklist[0], Upgrade::Purify, At({0, 2}));
    LifeItem& life = shop().SpawnLife(At({2, 0}));

    // A set, because the order in which the piece lists its moves is of no interest here.
    std::set<Vector2Int> targets;
    for (const Vector2Int square : rook.PossibleMoves(game.GetBoard(), {0, 0}))
        targets.insert(square);
    EXPECT_EQ(targets, (std::set<Vector2Int>{{0, 1}, {1, 0}, {2, 0}}))
        << "the 8-gold offer blocks the column; the 5-gold life may be bought";

    // Four gold no longer covers the life's price of 5, so its square stops being a target.
    hero.LoseGold(1);
    EXPECT_FALSE(life.IsAffordable());
    // Without this, (2, 0) from the first pass would stay in the set.
    targets.clear();
    for (const Vector2Int square : rook.PossibleMoves(game.GetBoard(), {0, 0}))
        targets.insert(square);
    // The life still stands in the way: neither its own square nor (3, 0) behind it can be
    // reached.
    EXPECT_EQ(targets, (std::set<Vector2Int>{{0, 1}, {1, 0}}));
}

TEST_F(ShopTest, ClearingTheShopRemovesItemsLastFirstAndTheirNextUseStartsClean) {
    // Three cards without upgrades give three offers, and the life makes four items.
    Player& hero = Hero({{}, {}, {}}, 0);
    game.RefreshRandom(3);
    SpawnAll();
    ASSERT_EQ(shop().Items().size(), 4u);
    // Copies the pointers before clearing empties the list. The items go back to their pools and
    // are not destroyed, so the pointers stay usable below.
    const std::vector<ShopItem*> spawned = shop().Items();
    std::vector<ShopItem*> removed;
    std::vector<ShopItem*> gotRemoved;
    // The handler captures the item by value, since the loop variable is gone by the time it runs.
    for (ShopItem* item : spawned)
        subscriptions +=
            item->GotRemoved.Subscribe([&gotRemoved, item] { gotRemoved.push_back(item); });
    // Offers and lives are reported by separate events; one list for both shows the order across
    // the two kinds.
    subscriptions +=
        shop().RemovedUpgradeItem.Subscribe([&](UpgradeItem& item) { removed.push_back(&item); });
    subscriptions +=
        shop().RemovedLifeItem.Subscribe([&](LifeItem& item) { removed.push_back(&item); });

    shop().ClearItems();
    const std::vector<ShopItem*> lastFirst(spawned.rbegin(), spawned.rend());
    EXPECT_EQ(removed, lastFirst);
    EXPECT_EQ(gotRemoved, lastFirst);
    EXPECT_TRUE(shop().Items().empty());
    for (const auto& tile : game.GetBoard().Tiles())
        EXPECT_EQ(tile->GetUnit(), nullptr);

    // Pooled items no longer follow the purse.
    int affordabilityChanges = 0;
    // The hero has no gold yet, so the 100 gained next would make every one of these items
    // affordable if it were still listening.
    for (ShopItem* item : spawned)
        subscriptions += item->BecameAffordable.Subscribe([&] { ++affordabilityChanges; });
    hero.GainGold(100);
    EXPECT_EQ(affordabilityChanges, 0);

    // The pools hand back the most recently returned item first, re-initialised.
    UpgradeItem& reused = shop().SpawnUpgrade(*hero.Decklist[2], Upgrade::Shield, At({4, 3}));
    // Clearing ran backwards, so the last item returned was the first one spawned, which is an
    // offer. The life was returned first, to the pool of its own kind.
    EXPECT_EQ(&reused, removed[removed.size() - 1]);
    EXPECT_EQ(reused.ItemCard, hero.Decklist[2].get());
    EXPECT_EQ(reused.Cost, 6);
    EXPECT_TRUE(reused.IsAffordable());
    EXPECT_EQ(reused.GetTile(), &At({4, 3}));
}

// Adds the test phrases to the process-wide localization for the length of one test.
class ShopTooltipTest : public ShopTest {
  protected:
    ShopTooltipTest() {
        auto& localization = goodies::Localization::Instance();
        // The localization takes ownership of the source; the fixture keeps only a pointer for
        // removing it later.
        phrases = &localization.AddSource(std::make_unique<ShopPhrases>());
        localization.RefreshTranslations();
    }
    // The localization outlives the test, so the source, its translations and the tokens set by
    // tooltips are all taken out again for the tests that follow.
    ~ShopTooltipTest() override {
        auto& localization = goodies::Localization::Instance();
        localization.RemoveSource(*phrases);
        localization.RefreshTranslations();
        localization.ClearTokens();
    }
    ShopPhrases* phrases = nullptr;
};

TEST_F(ShopTooltipTest, TooltipsShowThePriceAndWhatTheItemGives) {
    Player& hero = Hero({{}});
    LifeItem& life = shop().SpawnLife(At({0, 3}));
    EXPECT_EQ(life.TooltipText(),
              "Buy for 5 gold.<style=\"Spacer\"><style=\"H2\">Life</style>\nOne more life.");

    UpgradeItem& offer = shop().SpawnUpgrade(*hero.Decklist[0], Upgrade::Shield, At({1, 2}));
    // Reading the text here fills the cache, so the later check would catch a text left over from
    // the old price.
    const std::string text = offer.TooltipText();
    EXPECT_EQ(text, "Buy for 6 gold.<style=\"Spacer\">For your Rook " +
                        hero.Decklist[0]->InlineRepresentation() +
                        ".<style=\"Spacer\"><style=\"H2\">" +
                        std::string(Strings::InlineIconByUpgrade(Upgrade::Shield)) +
                        " Shield</style>\nGain a shield.");

    // A new price rebuilds the cached text.
    offer.Initialize(shop(), 9, CostUnit::Gold);
    EXPECT_TRUE(offer.TooltipText().starts_with("Buy for 9 gold."));
}

}  // namespace
}  // namespace marchbrute::core
