/*
 * Loads characters from JSON strings and checks the PlayerType objects that come out, the faults
 * that bad fields raise and the order in which the game lists characters; a last test applies the
 * deck rule to the shipped data. The fixture registers the piece and character kinds, and its Load
 * adds the shared pieces to the documents a test gives, since decks name pieces by id. Faults
 * wraps a load that must fail and turns its errors into lines that can be compared.
 */
#include "game/data/player_type_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/card.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "game/data/asset_kinds.h"
#include "game/data/asset_load_error.h"
#include "game/data/piece_assets.h"

namespace marchbrute {
namespace {

using core::PlayerRule;
using core::PlayerType;
using core::Upgrade;
using ::testing::HasSubstr;

constexpr const char* Pieces = R"({
  "ChessKnight": {"gameType": "Chess", "largeSprite": "k", "smallSprite": "k",
                  "inlineSprite": "<sprite=\"pieces\" name=\"k\">", "moves": [{"direction": [1, 2]}]},
  "ChessKing": {"gameType": "Chess", "largeSprite": "g", "smallSprite": "g",
                "inlineSprite": "<sprite=\"pieces\" name=\"g\">", "moves": [{"direction": [0, 1]}]}})";

// A characters file holding one character of that name with those fields.
std::string Character(std::string_view name, std::string_view fields) {
    return "{\"" + std::string(name) + "\": {" + std::string(fields) + "}}";
}

// The character's fields without name or braces, so Character can give them any name. ChessKing
// occurs twice because a deck may repeat a piece, unlike rules and upgradePool, where a repeat is
// a fault.
constexpr const char* Marchbrute = R"(
    "rules": ["PromoteOnMovingIntoTopRow", "SpawnsWards"],
    "viewTemplate": "heroes/marchbrute", "deadSprite": "heroes/dead", "deadEyesSprite": "heroes/eyes",
    "decklist": ["Piece/ChessKing", {"piece": "Piece/ChessKnight", "upgrades": ["Purify", "Shield"]},
                 "Piece/ChessKing"],
    "upgradePool": ["Shield", "Cantrip"],
    "shoppingHand": ["Piece/ChessKnight"],
    "lives": 4, "handSize": 3, "moves": 2,
    "sfxIntro": "{307263a1-b6f5-4e36-a74a-0e212cfc04f1}",
    "sfxDamage": "{A6BBA804-035B-40BB-91A0-371128869652}")";

class PlayerTypeAssetsTest : public ::testing::Test {
  protected:
    PlayerTypeAssetsTest() {
        database.RegisterKind(PieceAssetKind());
        database.RegisterKind(PlayerTypeAssetKind());
    }

    // The pieces go in after the characters that name them, so these loads also show that an id
    // may refer to a later document.
    void Load(std::vector<AssetDocument> documents) {
        documents.push_back({"pieces/chess.json", Pieces});
        database.LoadDocuments(std::move(documents));
    }

    // Every fault of a load that must fail, one line each.
    std::vector<std::string> Faults(std::string fields) {
        try {
            // The name is Marchbrute so that a missing default character does not add a fault of
            // its own.
            Load({{"characters/heroes.json", Character("Marchbrute", fields)}});
        } catch (const AssetLoadError& error) {
            std::vector<std::string> lines;
            for (const auto& fault : error.Faults())
                lines.push_back(fault.pointer + ": " + fault.message);
            return lines;
        }
        // ADD_FAILURE is used because FAIL returns without a value and so does not compile in a
        // function that has a result.
        ADD_FAILURE() << "the load was expected to fail";
        return {};
    }

    AssetDatabase database;
};

TEST_F(PlayerTypeAssetsTest, ReadsEveryFieldAndBuildsTheCardsInAuthoredOrder) {
    Load({{"characters/heroes.json", Character("Marchbrute", Marchbrute)}});
    const auto& type = database.Get<PlayerType>("PlayerType/Marchbrute");

    EXPECT_TRUE(type.HasRule(PlayerRule::PromoteOnMovingIntoTopRow | PlayerRule::SpawnsWards));
    EXPECT_FALSE(type.HasRule(PlayerRule::ShogunCharges));
    ASSERT_EQ(type.Decklist.size(), 3u);
    EXPECT_EQ(type.Decklist[0].GetPiece().Id(), "Piece/ChessKing");
    EXPECT_EQ(type.Decklist[1].GetPiece().Id(), "Piece/ChessKnight");
    // A card written as an object carries its upgrades in written order; the plain string at index
    // 2 gives a card with none.
    EXPECT_EQ(type.Decklist[1].Upgrades(), (std::vector{Upgrade::Purify, Upgrade::Shield}));
    EXPECT_FALSE(type.Decklist[2].HasAnyUpgrades());
    EXPECT_EQ(type.UpgradePool, (std::vector{Upgrade::Shield, Upgrade::Cantrip}));
    ASSERT_EQ(type.ShoppingHand.size(), 1u);
    EXPECT_EQ(type.ShoppingHand[0].GetPiece().Id(), "Piece/ChessKnight");
    EXPECT_EQ(type.Lives, 4);
    EXPECT_EQ(type.HandSize, 3);
    EXPECT_EQ(type.Moves, 2);
    EXPECT_EQ(type.ViewTemplate, "heroes/marchbrute");
    EXPECT_EQ(type.deadEyesSprite, "heroes/eyes");
    EXPECT_EQ(type.SfxIntro, "{307263a1-b6f5-4e36-a74a-0e212cfc04f1}");
}

TEST_F(PlayerTypeAssetsTest, NamesEachFaultOfACharacterWithItsPlace) {
    // Leaves out handSize and decklist and ends in a comma, so each case has to supply both.
    const std::string base = R"(
        "viewTemplate": "v", "deadSprite": "d", "deadEyesSprite": "e",
        "shoppingHand": ["Piece/ChessKing"], "lives": 3, "moves": 1, )";
    // ElementsAre fixes the number and order of the lines, so an extra fault fails the case. The
    // six calls reuse one database, so a failed load must leave nothing behind that disturbs the
    // next.
    EXPECT_THAT(
        Faults(base + R"("handSize": 3, "decklist": ["Piece/ChessKing", "Piece/ChessKing"])"),
        ::testing::ElementsAre("/Marchbrute/decklist: 2 cards are fewer than the hand size of 3"));
    // Index 1 is an unknown name and index 2 repeats index 0, so reading goes on after the first
    // fault. One card against a hand size of 1 keeps the deck check quiet.
    EXPECT_THAT(Faults(base + R"("handSize": 1, "decklist": ["Piece/ChessKing"],
                                 "rules": ["SpawnsWards", "SpawnWards", "SpawnsWards"])"),
                ::testing::ElementsAre(HasSubstr("/Marchbrute/rules/1: \"SpawnWards\" is not a "
                                                 "character rule: expected one of"),
                                       "/Marchbrute/rules/2: \"SpawnsWards\" is listed twice"));
    // Three fields are wrong at once and all three must be listed. The sound id here has no
    // braces, whereas the accepted ones in Marchbrute have them, in either letter case.
    EXPECT_THAT(Faults(base + R"("handSize": 1,
                                 "decklist": [{"piece": "Piece/ChessKing", "upgrades": ["Sheild"]}],
                                 "upgradePool": ["Shield", "Shield"],
                                 "sfxDamage": "a6bba804-035b-40bb-91a0-371128869652")"),
                ::testing::ElementsAre(HasSubstr("/Marchbrute/decklist/0/upgrades/0: \"Sheild\" is "
                                                 "not an upgrade"),
                                       "/Marchbrute/upgradePool/1: \"Shield\" is listed twice",
                                       HasSubstr("/Marchbrute/sfxDamage: \"a6bba804")));
    EXPECT_THAT(Faults(base + R"("handSize": 1, "decklist": ["Piece/ChessQueen"])"),
                ::testing::ElementsAre("/Marchbrute/decklist/0: unknown asset id "
                                       "\"Piece/ChessQueen\""));
    // The rule and the upgrade are both known names; it is the pairing that is refused.
    EXPECT_THAT(Faults(base + R"("handSize": 1, "decklist": ["Piece/ChessKing"],
                                 "rules": ["BerserkerCharges"], "upgradePool": ["Cantrip"])"),
                ::testing::ElementsAre(HasSubstr("/Marchbrute/upgradePool: a character with "
                                                 "\"BerserkerCharges\" cannot be sold")));
    // One card is also fewer than 6, yet the sole expected line is about handSize, so a hand size
    // that is refused must not lead to a deck fault as well.
    EXPECT_THAT(Faults(base + R"("handSize": 6, "decklist": ["Piece/ChessKing"])"),
                ::testing::ElementsAre(HasSubstr("/Marchbrute/handSize")));
}

TEST_F(PlayerTypeAssetsTest, TheDefaultCharacterMustExistAndEveryCharacterNeedsItsThreePhrases) {
    try {
        Load({{"characters/heroes.json", Character("Nomad", Marchbrute)}});
        ADD_FAILURE() << "the game cannot start without its default character";
    } catch (const AssetLoadError& error) {
        EXPECT_THAT(error.what(), HasSubstr("the game needs \"PlayerType/Marchbrute\""));
    }

    AssetDatabase checked;
    checked.RegisterKind(PieceAssetKind());
    checked.RegisterKind(PlayerTypeAssetKind());
    try {
        // The phrase check says yes to all keys but one, so the load can fail on that phrase
        // alone.
        checked.LoadDocuments(
            {{"pieces/chess.json", Pieces},
             {"characters/heroes.json", Character("Marchbrute", Marchbrute)}},
            [](std::string_view key) { return key != "PlayerType/MarchbruteRules"; });
        ADD_FAILURE() << "a missing phrase must stop the load";
    } catch (const AssetLoadError& error) {
        EXPECT_THAT(error.what(), HasSubstr("characters/heroes.json at /Marchbrute: the phrase "
                                            "\"PlayerType/MarchbruteRules\" is missing"));
    }
}

TEST_F(PlayerTypeAssetsTest, TheGameListsTheDefaultCharacterFirstThenTheUnlockableOnesInOrder) {
    // The documents are loaded in the reverse of the expected order, and sorting by id would put
    // Nomad before Shogun, so neither order could pass.
    Load({{"characters/a.json", Character("Zealot", Marchbrute)},
          {"characters/b.json", Character("Nomad", Marchbrute)},
          {"characters/c.json", Character("Shogun", Marchbrute)},
          {"characters/d.json", Character("Marchbrute", Marchbrute)}});
    std::vector<std::string> ids;
    for (const PlayerType* type : PlayerTypesInGameOrder(database))
        ids.push_back(type->Id());
    EXPECT_EQ(ids, (std::vector<std::string>{"PlayerType/Marchbrute", "PlayerType/Shogun",
                                             "PlayerType/Nomad", "PlayerType/Zealot"}));
}

TEST(AuthoredCharactersTest, TheDefaultCharacterShipsWithADeckAtLeastOneHandLong) {
    const auto database = LoadGameData(std::string(MARCHBRUTE_SOURCE_ASSETS) + "/data");
    const auto& marchbrute = database.Get<PlayerType>("PlayerType/Marchbrute");
    EXPECT_GE(marchbrute.Decklist.size(), static_cast<std::size_t>(marchbrute.HandSize));
    EXPECT_FALSE(marchbrute.ShoppingHand.empty());
    EXPECT_FALSE(marchbrute.SfxDamage.empty());
    // The deck rule must hold for all shipped characters, not just the default one.
    for (const PlayerType* type : database.All<PlayerType>())
        EXPECT_GE(type->Decklist.size(), static_cast<std::size_t>(type->HandSize)) << type->Id();
}

}  // namespace
}  // namespace marchbrute
