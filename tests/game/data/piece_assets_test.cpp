/*
 * Checks chess and shogi pieces in two ways. The authored tests load the shipped data directory
 * and compare it with tables written here: which piece promotes to which, whether the English text
 * has the phrases the loader asks for, and which squares a piece reaches on a drawn 5 by 5 board.
 * The fault tests load small JSON strings that break a rule and look for an AssetLoadError at the
 * right place. The move tests share one database, loaded once before their first case and freed
 * after the last.
 */
#include "game/data/piece_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "core/piece.h"
#include "game/data/asset_kinds.h"
#include "game/data/asset_load_error.h"
#include "game/language_runtime_csv.h"
#include "support/board_picture.h"

namespace marchbrute {
namespace {

using core::GameType;
using core::Piece;
using ::testing::HasSubstr;

// Walks the table of starting pieces and follows each promotion link there and back, then uses the
// number of links to account for the promoted pieces, which have no rows of their own.
TEST(AuthoredPiecesTest, LoadAndLinkEveryPromotionBothWays) {
    const auto database = LoadGameData(std::string(MARCHBRUTE_SOURCE_ASSETS) + "/data");

    // Each piece the game ships, with the piece it promotes to ("" for none).
    const std::vector<std::pair<std::string, std::string>> expected{
        {"ChessPawn", "ChessPromotedPawn"},
        {"ChessKnight", ""},
        {"ChessBishop", ""},
        {"ChessRook", ""},
        {"ChessQueen", ""},
        {"ChessKing", ""},
        {"ShogiKing", ""},
        {"ShogiGoldGeneral", ""},
        {"ShogiSilverGeneral", "ShogiPromotedSilver"},
        {"ShogiKnight", "ShogiPromotedKnight"},
        {"ShogiLance", "ShogiPromotedLance"},
        {"ShogiBishop", "ShogiDragonHorse"},
        {"ShogiRook", "ShogiDragonKing"},
        {"ShogiPawn", "ShogiPromotedPawn"},
    };
    std::size_t promotedCount = 0;
    for (const auto& [name, promoted] : expected) {
        const auto* piece = database.Find<Piece>("Piece/" + name);
        ASSERT_NE(piece, nullptr) << "Piece/" << name << " is not authored";
        EXPECT_EQ(piece->gameType, name.starts_with("Shogi") ? GameType::Shogi : GameType::Chess)
            << name;
        EXPECT_EQ(piece->demotesTo, nullptr) << name << " is a starting piece, not a promoted one";
        if (promoted.empty()) {
            EXPECT_EQ(piece->promotesTo, nullptr) << name;
            continue;
        }
        ++promotedCount;
        ASSERT_NE(piece->promotesTo, nullptr) << name << " should promote";
        EXPECT_EQ(piece->promotesTo->Id(), "Piece/" + promoted);
        // Pointer equality proves that the return link reaches this very object; a promoted form
        // shared by two starting pieces would fail here for one of them.
        EXPECT_EQ(piece->promotesTo->demotesTo, piece) << promoted << " demotes back to " << name;
        EXPECT_EQ(piece->promotesTo->gameType, piece->gameType);
    }
    // 14 starting pieces and 7 promotions make 21. An extra authored piece that is neither listed
    // nor the target of a listed promotion raises the size and fails here.
    EXPECT_EQ(database.All<Piece>().size(), expected.size() + promotedCount)
        << "every authored piece is listed above or is a promoted form";
}

// Loads the shipped data with a phrase check backed by the real English text, so a key that the
// loader asks for and the file lacks makes the load throw.
TEST(AuthoredPiecesTest, HaveEveryPhraseTheirTextsNeedInEnglish) {
    // Binary mode hands the parser the file's own line endings on every platform.
    std::ifstream file(std::string(MARCHBRUTE_SOURCE_ASSETS) + "/text/English.csv",
                       std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // std::less<> lets contains take the loader's string_view without building a string for each
    // lookup.
    std::set<std::string, std::less<>> keys;
    for (const auto& entry : LanguageRuntimeCSV::ParseDelimited(text.str(), ','))
        keys.insert(entry.Name);

    EXPECT_NO_THROW(LoadGameData(std::string(MARCHBRUTE_SOURCE_ASSETS) + "/data",
                                 [&](std::string_view key) { return keys.contains(key); }));
}

struct AuthoredMoves {
    std::string id;
    // The hero in the centre; '*' and 'E' squares are the targets the piece must offer.
    std::vector<std::string_view> picture;
};

std::ostream& operator<<(std::ostream& out, const AuthoredMoves& c) {
    return out << c.id;
}

// Cases differ in the piece and picture alone and just read the database, so one load serves them
// all instead of one per case.
class AuthoredMovesTest : public ::testing::TestWithParam<AuthoredMoves> {
  protected:
    static void SetUpTestSuite() {
        // GoogleTest runs this once before the suite's first case. The raw pointer owns the
        // database until TearDownTestSuite deletes it.
        database = new AssetDatabase(LoadGameData(std::string(MARCHBRUTE_SOURCE_ASSETS) + "/data"));
    }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }
    static AssetDatabase* database;
};

AssetDatabase* AuthoredMovesTest::database = nullptr;

TEST_P(AuthoredMovesTest, MovesAsThePieceDoes) {
    const auto& c = GetParam();
    fakes::BoardPicture board(c.picture);
    const auto& piece = database->Get<Piece>(c.id);
    auto targets = piece.PossibleMoves(board.Board(), board.Hero()).ToVector();
    // The mark string holds no lower-case e, so such a square must not be reached: the ChessPawn
    // row .E*e. gives two targets, the E and the star.
    auto expected = fakes::BoardPicture::Marked(c.picture, "*E");
    // Sorting makes the order in which moves are generated irrelevant. Duplicates stay, so a
    // square offered twice still fails the comparison.
    std::sort(targets.begin(), targets.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(targets, expected) << c.id << " should reach\n"
                                 << board.Draw(expected) << "but reaches\n"
                                 << board.Draw(targets);
}

// clang-format off
const std::vector<std::string_view> Gold{".....",
                                         ".***.",
                                         ".*H*.",
                                         "..*..",
                                         "....."};
// With the hero in the centre of a 5 by 5 board a sliding piece meets the edge after two squares,
// so each of the four directions shows two marks, 8 in all.
const std::vector<std::string_view> Orthogonal{"..*..",
                                               "..*..",
                                               "**H**",
                                               "..*..",
                                               "..*.."};
const std::vector<std::string_view> Diagonal{"*...*",
                                             ".*.*.",
                                             "..H..",
                                             ".*.*.",
                                             "*...*"};
// The union of Orthogonal and Diagonal, 8 and 8 squares without overlap, so 16 targets.
const std::vector<std::string_view> AllWays{"*.*.*",
                                            ".***.",
                                            "**H**",
                                            ".***.",
                                            "*.*.*"};
// The outer ring stays unmarked, which tells a single step from the slide in AllWays.
const std::vector<std::string_view> Around{".....",
                                           ".***.",
                                           ".*H*.",
                                           ".***.",
                                           "....."};

// Covers the 14 starting pieces and the 7 promoted ones. Pieces that move alike share a picture,
// so an edit to Gold changes what five pieces must do. The last argument names a case after its id
// with the first 6 characters, Piece/, cut off, because a slash is not allowed in a parameter
// name: Piece/ChessPawn becomes ChessPawn.
INSTANTIATE_TEST_SUITE_P(
    Authored, AuthoredMovesTest,
    ::testing::Values(
        AuthoredMoves{"Piece/ChessPawn", {".....",
                                          ".E*e.",
                                          "..H..",
                                          ".....",
                                          "....."}},
        AuthoredMoves{"Piece/ChessKnight", {".*.*.",
                                            "*...*",
                                            "..H..",
                                            "*...*",
                                            ".*.*."}},
        AuthoredMoves{"Piece/ChessBishop", Diagonal},
        AuthoredMoves{"Piece/ChessRook", Orthogonal},
        AuthoredMoves{"Piece/ChessQueen", AllWays},
        AuthoredMoves{"Piece/ChessKing", Around},
        AuthoredMoves{"Piece/ChessPromotedPawn", AllWays},
        AuthoredMoves{"Piece/ShogiKing", Around},
        AuthoredMoves{"Piece/ShogiGoldGeneral", Gold},
        AuthoredMoves{"Piece/ShogiSilverGeneral", {".....",
                                                   ".***.",
                                                   "..H..",
                                                   ".*.*.",
                                                   "....."}},
        AuthoredMoves{"Piece/ShogiKnight", {".*.*.",
                                            ".....",
                                            "..H..",
                                            ".....",
                                            "....."}},
        AuthoredMoves{"Piece/ShogiLance", {"..*..",
                                           "..*..",
                                           "..H..",
                                           ".....",
                                           "....."}},
        AuthoredMoves{"Piece/ShogiPawn", {".....",
                                          ".eEe.",
                                          "..H..",
                                          ".....",
                                          "....."}},
        AuthoredMoves{"Piece/ShogiBishop", Diagonal},
        AuthoredMoves{"Piece/ShogiRook", Orthogonal},
        AuthoredMoves{"Piece/ShogiDragonKing", {"..*..",
                                                ".***.",
                                                "**H**",
                                                ".***.",
                                                "..*.."}},
        AuthoredMoves{"Piece/ShogiDragonHorse", {"*...*",
                                                 ".***.",
                                                 ".*H*.",
                                                 ".***.",
                                                 "*...*"}},
        AuthoredMoves{"Piece/ShogiPromotedSilver", Gold},
        AuthoredMoves{"Piece/ShogiPromotedKnight", Gold},
        AuthoredMoves{"Piece/ShogiPromotedLance", Gold},
        AuthoredMoves{"Piece/ShogiPromotedPawn", Gold}),
    [](const auto& info) { return std::string(info.param.id.substr(6)); });
// clang-format on

struct PieceFault {
    // Also becomes part of the test's name, so it must be unique among the cases and free of
    // spaces and punctuation.
    std::string name;
    std::string fields;  // the fields of "Other" after its sprites
    std::string pointer;
    std::string message;
};

std::ostream& operator<<(std::ostream& out, const PieceFault& c) {
    return out << c.name;
}

class PieceFaultTest : public ::testing::TestWithParam<PieceFault> {};

TEST_P(PieceFaultTest, IsReportedWhereItIs) {
    const auto& c = GetParam();
    AssetDatabase database;
    database.RegisterKind(PieceAssetKind());
    // ChessKnight is valid and has no promotion links, so a case can point at it and get a
    // one-sided link. The text before c.fields ends in a comma, so the fields must not be empty,
    // and the closing braces end Other and the document.
    const std::string text = R"({
        "ChessKnight": {"gameType": "Chess", "largeSprite": "k", "smallSprite": "k",
                        "inlineSprite": "<sprite=\"pieces\" name=\"k\">", "moves": [{"direction": [1, 2]}]},
        "Other": {"gameType": "Chess", "largeSprite": "o", "smallSprite": "o", )" +
                             c.fields + "}}";
    try {
        database.LoadDocuments({{"pieces/test.json", text}});
        FAIL() << "the load was expected to fail";
    } catch (const AssetLoadError& error) {
        ASSERT_FALSE(error.Faults().empty());
        EXPECT_EQ(error.Faults().front().pointer, c.pointer) << error.what();
        EXPECT_THAT(error.Faults().front().message, HasSubstr(c.message));
    }
}

// A valid inlineSprite field with its trailing comma, put in front of the cases that test
// something else. The two InlineSprite cases write their own instead, so the key does not occur
// twice.
constexpr const char* Sprite = R"("inlineSprite": "<sprite=\"pieces\" name=\"o\">", )";

// Faults in a move are reported by index: SameMoveTwice blames /Other/moves/1, the repeat, and not
// the first entry. StepOffEveryBoard must be refused at load time, with no board at hand.
// PromotesToItself sets demotesTo to itself too, so the two links agree and the self-promotion is
// what remains to report. The last two cases set one side of a link and expect the fault at the
// side that was set.
INSTANTIATE_TEST_SUITE_P(
    Pieces, PieceFaultTest,
    ::testing::Values(
        PieceFault{"ZeroDirection", std::string(Sprite) + R"("moves": [{"direction": [0, 0]}])",
                   "/Other/moves/0/direction", "goes nowhere"},
        PieceFault{"StepOffEveryBoard",
                   std::string(Sprite) + R"("moves": [{"direction": [-5, 1]}])",
                   "/Other/moves/0/direction", "[-5, 1] never lands on the board"},
        PieceFault{"NeitherAttackNorMove",
                   std::string(Sprite) +
                       R"("moves": [{"direction": [0, 1], "isAttack": false, "isMove": false}])",
                   "/Other/moves/0", "can never be played"},
        PieceFault{
            "SameMoveTwice",
            std::string(Sprite) + R"("moves": [{"direction": [0, 1]}, {"direction": [0, 1]}])",
            "/Other/moves/1", "listed twice"},
        PieceFault{"MoveNotAnObject", std::string(Sprite) + R"("moves": [[0, 1]])",
                   "/Other/moves/0", "expected a move"},
        PieceFault{"InlineSpriteNotATag",
                   R"("inlineSprite": "chess-knight", "moves": [{"direction": [0, 1]}])",
                   "/Other/inlineSprite", "expected one sprite tag"},
        PieceFault{
            "InlineSpriteWithText",
            R"("inlineSprite": "<sprite name=\"a\"> and more <b>", "moves": [{"direction": [0, 1]}])",
            "/Other/inlineSprite", "expected one sprite tag"},
        PieceFault{
            "PromotesToItself",
            std::string(Sprite) +
                R"("promotesTo": "Piece/Other", "demotesTo": "Piece/Other", "moves": [{"direction": [0, 1]}])",
            "/Other/promotesTo", "cannot promote to itself"},
        PieceFault{"PromotionWithoutDemotion",
                   std::string(Sprite) +
                       R"("promotesTo": "Piece/ChessKnight", "moves": [{"direction": [0, 1]}])",
                   "/Other/promotesTo",
                   "Piece/ChessKnight must demote back to Piece/Other (its \"demotesTo\" is not "
                   "set)"},
        PieceFault{"DemotionWithoutPromotion",
                   std::string(Sprite) +
                       R"("demotesTo": "Piece/ChessKnight", "moves": [{"direction": [0, 1]}])",
                   "/Other/demotesTo", "Piece/ChessKnight must promote to Piece/Other"}),
    [](const auto& info) { return info.param.name; });

// Each piece here promotes to the other and demotes to it as well, so both links have their return
// link and neither piece names itself. It takes following the chain from a piece until it returns
// to find the fault.
TEST(PieceFaultTest, APromotionLoopIsRefused) {
    AssetDatabase database;
    database.RegisterKind(PieceAssetKind());
    const auto piece = [](std::string name, std::string other) {
        return "\"" + name + R"(": {"gameType": "Shogi", "largeSprite": "s", "smallSprite": "s",
            "inlineSprite": "<sprite name=\"s\">", "moves": [{"direction": [0, 1]}],
            "promotesTo": "Piece/)" +
               other + R"(", "demotesTo": "Piece/)" + other + "\"}";
    };
    const std::string text =
        "{" + piece("ChessKnight", "Flip") + "," + piece("Flip", "ChessKnight") + "}";
    try {
        database.LoadDocuments({{"pieces/loop.json", text}});
        FAIL() << "a piece that promotes forever must be refused";
    } catch (const AssetLoadError& error) {
        // The text of what() joins the document path, the pointer and the message, so one match
        // checks all three.
        EXPECT_THAT(error.what(), HasSubstr("pieces/loop.json at /ChessKnight/promotesTo: the "
                                            "promotion chain comes back to this piece"));
    }
}

}  // namespace
}  // namespace marchbrute
