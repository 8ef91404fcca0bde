/*
 * Feeds small JSON documents to the asset database and checks both outcomes: good data becomes
 * linked assets in a fixed order, bad data becomes a list of faults that give file, place and
 * reason. Kinds have to be registered before a load, since they decide which folder is read how.
 * Most tests pass their documents as strings; the last one writes real files and goes through the
 * game's own loading. Failing loads run through one helper, which also checks that nothing was
 * kept.
 */
#include "game/data/asset_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/piece.h"
#include "game/data/asset_kinds.h"
#include "game/data/asset_load_error.h"
#include "game/data/piece_assets.h"

namespace marchbrute {
namespace {

using core::Piece;
using ::testing::HasSubstr;

// A second kind, so references across kinds can be checked: a tiny character with a favourite
// piece.
struct Hero {
    std::string name;
    // Not owned: it points at the piece held by the database, and stays null until the reference
    // is resolved.
    const Piece* favourite = nullptr;
    int lives = 0;
};

AssetKind<Hero> HeroKind() {
    AssetKind<Hero> kind;
    // The name becomes the first part of every id, as in "PlayerType/Marchbrute", while the folder
    // decides which files are read as this kind.
    kind.name = "PlayerType";
    kind.folder = "characters";
    kind.parse = [](std::string_view name, AssetReader& reader) {
        // Made on the heap so that its address stays the same when the pointer is returned; the
        // reference below is given a field inside it.
        auto hero = std::make_unique<Hero>();
        hero->name = std::string(name);
        // Both ends are allowed; 12 is reported as out of range.
        hero->lives = reader.Int("lives", 1, 9);
        // Takes the field rather than returning a piece, because the piece may not have been read
        // yet: files go in path order, and "characters" comes before "pieces".
        reader.Reference<Piece>("favourite", hero->favourite, true);
        return hero;
    };
    return kind;
}

// Ends with the knight's closing brace and then the root's, with nothing after them; KnightAnd
// relies on this when it cuts off the last character. The moves give a direction only, so the
// defaults of the other fields can be tested with it.
constexpr const char* Knight = R"({"ChessKnight": {
    "gameType": "Chess", "largeSprite": "pieces/chess-knight", "smallSprite": "pieces/chess-knight",
    "inlineSprite": "<sprite=\"pieces\" name=\"chess-knight\">",
    "moves": [{"direction": [1, 2]}, {"direction": [2, 1]}]}})";

class AssetDatabaseTest : public ::testing::Test {
  protected:
    AssetDatabaseTest() {
        database.RegisterKind(PieceAssetKind());
        database.RegisterKind(HeroKind());
    }

    // The faults of a load that must fail.
    std::vector<AssetFault> FaultsOf(std::vector<AssetDocument> documents,
                                     const AssetDatabase::PhraseCheck& hasPhrase = {}) {
        // Other kinds of exception are not caught, so they fail the test instead of passing for a
        // list of faults.
        try {
            database.LoadDocuments(std::move(documents), hasPhrase);
        } catch (const AssetLoadError& error) {
            // Checked for every expected failure, so a load that stops halfway cannot leave part
            // of its assets in place.
            EXPECT_EQ(database.Count(), 0u) << "a failed load must leave no assets behind";
            return error.Faults();
        }
        // Records the failure without stopping; the empty list that follows fails the caller's own
        // checks too.
        ADD_FAILURE() << "the load was expected to fail";
        return {};
    }

    AssetDatabase database;
};

TEST_F(AssetDatabaseTest, LoadsAssetsOfSeveralKindsAndResolvesReferencesAcrossFiles) {
    // The hero's file comes first and names a piece from the second, so the reference can only be
    // filled in after both have been read.
    database.LoadDocuments({
        {"characters/heroes.json",
         R"({"Marchbrute": {"lives": 3, "favourite": "Piece/ChessKnight"}})"},
        {"pieces/chess.json", Knight},
    });

    const auto& knight = database.Get<Piece>("Piece/ChessKnight");
    EXPECT_EQ(knight.Id(), "Piece/ChessKnight");
    EXPECT_EQ(knight.moves.size(), 2u);
    EXPECT_TRUE(knight.moves[0].isAttack && knight.moves[0].isMove && !knight.moves[0].isRepeatable)
        << "a move captures and moves alike unless it says otherwise";
    const auto* hero = database.Find<Hero>("PlayerType/Marchbrute");
    ASSERT_NE(hero, nullptr);
    // Compares addresses: the hero refers to the database's own knight and not to a copy.
    EXPECT_EQ(hero->favourite, &knight);
    EXPECT_EQ(hero->lives, 3);

    // Find answers null both for an id of another kind and for one that does not exist, while Get
    // throws.
    EXPECT_EQ(database.Find<Hero>("Piece/ChessKnight"), nullptr) << "an id of another kind";
    EXPECT_EQ(database.Find<Piece>("Piece/ChessQueen"), nullptr);
    EXPECT_THROW(database.Get<Piece>("Piece/ChessQueen"), std::out_of_range);
}

TEST_F(AssetDatabaseTest, KeepsFilesInPathOrderAndAssetsInFileOrder) {
    // Builds one member with valid fields, so that only names and order differ between the pieces.
    const auto piece = [](std::string name) {
        return "\"" + name +
               R"(": {"gameType": "Shogi", "largeSprite": "a", "smallSprite": "a",
                  "inlineSprite": "<sprite=\"pieces\" name=\"a\">", "moves": [{"direction": [0, 1]}]})";
    };
    // Both orders are mixed up on purpose. The file b.json is passed first but must come second,
    // and Zed stands before Alpha in its file and must stay there, so names are not sorted.
    // ChessKnight is among them because a load without it is a fault.
    database.LoadDocuments({
        {"pieces/b.json", "{" + piece("Zed") + "," + piece("Alpha") + "}"},
        {"pieces/a.json", "{" + piece("ChessKnight") + "," + piece("Middle") + "}"},
    });
    std::vector<std::string> ids;
    for (const auto* p : database.All<Piece>())
        ids.push_back(p->Id());
    EXPECT_THAT(ids, ::testing::ElementsAre("Piece/ChessKnight", "Piece/Middle", "Piece/Zed",
                                            "Piece/Alpha"));
}

struct FaultCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    std::string name;
    std::vector<AssetDocument> documents;
    // File and pointer must match exactly, the message only in part. An empty pointer stands for
    // the top level of the file.
    std::string file;
    std::string pointer;
    std::string message;
};

// Lets the test framework print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const FaultCase& c) {
    return out << c.name;
}

// The base is already a test fixture, so only the parameter interface is added.
class AssetFaultTest : public AssetDatabaseTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AssetFaultTest, NamesTheFileThePlaceAndTheFault) {
    const auto& c = GetParam();
    // The parameter is const and shared, so the documents are copied before they are moved into
    // the load.
    auto documents = c.documents;
    const auto faults = FaultsOf(std::move(documents));
    ASSERT_FALSE(faults.empty());
    // Only the first fault is compared. A case may cause more, for instance when its broken file
    // also leaves out the knight the game needs.
    EXPECT_EQ(faults.front().file, c.file);
    EXPECT_EQ(faults.front().pointer, c.pointer);
    EXPECT_THAT(faults.front().message, HasSubstr(c.message));
}

// A piece file with the knight and one more piece whose fields are given.
AssetDocument KnightAnd(std::string otherFields) {
    std::string text = Knight;
    // Drops the root's closing brace so that another member can be added. The "}}" at the end then
    // closes the new piece and the root, so the given fields must come without a trailing comma.
    text.pop_back();
    text += R"(, "Other": {"gameType": "Chess", "largeSprite": "s", "smallSprite": "s",
        "inlineSprite": "<sprite=\"pieces\" name=\"s\">", )" +
            otherFields + "}}";
    return {"pieces/chess.json", text};
}

// A few places need explaining. In the syntax error, element 1 is the last value read before the
// stray comma. The unknown enum name is made by replacing the 7 characters of "Chess" with its
// quotes; searching with the closing quote skips the longer "ChessKnight" before it. An id defined
// twice is blamed on the later file in path order, and the message names the earlier one. A
// missing required id belongs to no file, so the folder stands in its place.
INSTANTIATE_TEST_SUITE_P(
    Faults, AssetFaultTest,
    ::testing::Values(
        FaultCase{"SyntaxError",
                  {{"pieces/chess.json", R"({"ChessKnight": {"moves": [1, 2,]}})"}},
                  "pieces/chess.json",
                  "/ChessKnight/moves/1",
                  "syntax error"},
        FaultCase{
            "DuplicateKey",
            {KnightAnd(R"("moves": [{"direction": [0, 1], "isMove": false, "isMove": true}])")},
            "pieces/chess.json",
            "/Other/moves/0/isMove",
            "appears twice"},
        FaultCase{
            "UnknownField",
            {KnightAnd(R"("promotsTo": "Piece/ChessKnight", "moves": [{"direction": [0, 1]}])")},
            "pieces/chess.json",
            "/Other/promotsTo",
            "unknown field \"promotsTo\""},
        FaultCase{"MissingField",
                  {{"pieces/chess.json", R"({"ChessKnight": {"largeSprite": "k", "smallSprite": "k",
                     "inlineSprite": "<sprite name=\"k\">", "moves": [{"direction": [1, 2]}]}})"}},
                  "pieces/chess.json",
                  "/ChessKnight",
                  "missing field \"gameType\" (one of \"Chess\", \"Shogi\")"},
        FaultCase{"EmptyList",
                  {KnightAnd(R"("moves": [])")},
                  "pieces/chess.json",
                  "/Other/moves",
                  "the list is empty"},
        FaultCase{"WrongType",
                  {KnightAnd(R"("moves": [{"direction": [0, 1], "isRepeatable": "yes"}])")},
                  "pieces/chess.json",
                  "/Other/moves/0/isRepeatable",
                  "expected true or false, found a string"},
        FaultCase{"MalformedDirection",
                  {KnightAnd(R"("moves": [{"direction": [0, 1, 2]}])")},
                  "pieces/chess.json",
                  "/Other/moves/0/direction",
                  "expected a pair of integers [x, y]"},
        FaultCase{
            "UnknownEnumName",
            {{"pieces/chess.json",
              std::string(Knight).replace(std::string(Knight).find("\"Chess\""), 7, "\"Go\"")}},
            "pieces/chess.json",
            "/ChessKnight/gameType",
            "expected one of \"Chess\", \"Shogi\", found \"Go\""},
        FaultCase{
            "UnknownId",
            {KnightAnd(R"("promotesTo": "Piece/ChessQueen", "moves": [{"direction": [0, 1]}])")},
            "pieces/chess.json",
            "/Other/promotesTo",
            "unknown asset id \"Piece/ChessQueen\""},
        FaultCase{
            "IdWithoutKind",
            {{"characters/heroes.json", R"({"Nomad": {"lives": 2, "favourite": "ChessKnight"}})"},
             {"pieces/chess.json", Knight}},
            "characters/heroes.json",
            "/Nomad/favourite",
            "ids name their kind: \"Piece/ChessKnight\""},
        FaultCase{"IdOfAnotherKind",
                  {{"characters/heroes.json",
                    R"({"Nomad": {"lives": 2, "favourite": "PlayerType/Nomad"}})"},
                   {"pieces/chess.json", Knight}},
                  "characters/heroes.json",
                  "/Nomad/favourite",
                  "\"PlayerType/Nomad\" is a PlayerType, not a Piece"},
        FaultCase{"OutOfRangeInt",
                  {{"characters/heroes.json",
                    R"({"Nomad": {"lives": 12, "favourite": "Piece/ChessKnight"}})"},
                   {"pieces/chess.json", Knight}},
                  "characters/heroes.json",
                  "/Nomad/lives",
                  "12 is out of range: expected 1 to 9"},
        FaultCase{"DuplicateIdAcrossFiles",
                  {{"pieces/a.json", Knight}, {"pieces/b.json", Knight}},
                  "pieces/b.json",
                  "/ChessKnight",
                  "already defined in pieces/a.json at /ChessKnight"},
        FaultCase{"UnknownFolder",
                  {{"pieces/chess.json", Knight}, {"weapons/sword.json", "{}"}},
                  "weapons/sword.json",
                  "",
                  "no kind of asset is stored under \"weapons\""},
        FaultCase{"RootNotAnObject",
                  {{"pieces.json", "[]"}},
                  "pieces.json",
                  "",
                  "expected an object whose members are the file's assets"},
        FaultCase{"BadAssetName",
                  {{"pieces/chess.json", R"({"Chess Knight": {}})"}},
                  "pieces/chess.json",
                  "/Chess Knight",
                  "is not an asset name"},
        FaultCase{"RequiredIdMissing",
                  {{"pieces/chess.json", R"({"ChessKing": {"gameType": "Chess",
                     "largeSprite": "k", "smallSprite": "k", "inlineSprite": "<sprite name=\"k\">",
                     "moves": [{"direction": [0, 1]}]}})"}},
                  "pieces",
                  "",
                  "the game needs \"Piece/ChessKnight\""}),
    [](const auto& info) { return info.param.name; });

TEST_F(AssetDatabaseTest, ReportsEveryFaultOfAPassAtOnce) {
    // Four faults in one piece, two of them in the same move: reading goes on after a bad field,
    // so an author can mend a file in one go.
    const auto faults = FaultsOf({KnightAnd(
        R"("moves": [{"direction": [0, 0]}, {"direction": [0, 9], "isRepeatable": 1}], "colour": 3)")});
    std::vector<std::string> pointers;
    for (const auto& fault : faults)
        pointers.push_back(fault.pointer);
    // Compared without regard to order, yet the list must be complete: a fifth fault would fail
    // the test as well.
    EXPECT_THAT(pointers, ::testing::UnorderedElementsAre(
                              "/Other/moves/0/direction", "/Other/moves/1/direction",
                              "/Other/moves/1/isRepeatable", "/Other/colour"));
}

TEST_F(AssetDatabaseTest, ChecksPhrasesWhenAskedTo) {
    // Answers whether a phrase exists, and denies two keys. One belongs to the kind as a whole and
    // is reported at its folder; the other belongs to the knight and is reported at the asset.
    const auto faults = FaultsOf({{"pieces/chess.json", Knight}}, [](std::string_view key) {
        return key != "Piece/ChessKnightDescription" && key != "Piece/Demotes";
    });
    // Exactly two, so no phrase is reported that the check says is there.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].ToString(),
              "pieces at the top level: the phrase \"Piece/Demotes\" is missing");
    EXPECT_EQ(faults[1].ToString(),
              "pieces/chess.json at /ChessKnight: the phrase \"Piece/ChessKnightDescription\" is "
              "missing");
}

TEST(AssetLoadErrorTest, ListsEveryFaultOnItsOwnLine) {
    // Built directly from faults, without a load, to fix the wording: a count first, then an
    // indented line for each fault. The second has no pointer and so reads "at the top level".
    const AssetLoadError error(
        {{"pieces/chess.json", "/ChessKnight/moves/0", "bad"}, {"pieces/shogi.json", "", "worse"}});
    EXPECT_STREQ(error.what(),
                 "The game data has 2 faults:\n"
                 "  pieces/chess.json at /ChessKnight/moves/0: bad\n"
                 "  pieces/shogi.json at the top level: worse");
}

TEST(AssetDatabaseFolderTest, ReadsJsonFilesFromNestedFoldersAndIgnoresOthers) {
    // Lies in the system's temporary folder, so the test writes nothing among the sources.
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("marchbrute_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Does nothing if the folder is missing; otherwise it clears what an interrupted run left
    // behind, which would be loaded too and change the count.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "pieces" / "chess");
    // The stream is a temporary, so the file is written out and closed by the end of the
    // statement, before the load reads it. It lies one folder deeper than "pieces" and still has
    // to be read as a piece.
    std::ofstream(folder / "pieces" / "chess" / "knight.json") << Knight;
    std::ofstream(folder / "pieces" / "README.md") << "not data";
    // The game's data always holds the default character.
    std::filesystem::create_directories(folder / "characters");
    // This load uses the game's own character kind and not the small Hero above, hence the longer
    // list of fields.
    std::ofstream(folder / "characters" / "marchbrute.json") << R"({"Marchbrute": {
        "viewTemplate": "heroes/marchbrute", "deadSprite": "a", "deadEyesSprite": "b",
        "decklist": ["Piece/ChessKnight"], "shoppingHand": ["Piece/ChessKnight"],
        "lives": 3, "handSize": 1, "moves": 1}})";

    const auto database = LoadGameData(folder);
    EXPECT_NE(database.Find<Piece>("Piece/ChessKnight"), nullptr);
    // The knight and the character; the README beside them is neither counted nor reported as a
    // fault.
    EXPECT_EQ(database.Count(), 2u);

    try {
        // A missing folder must be an error of the same type as bad data, not an empty database.
        // If nothing is thrown, the next line records the failure.
        LoadGameData(folder / "missing");
        ADD_FAILURE() << "a missing data folder must stop the load";
    } catch (const AssetLoadError& error) {
        EXPECT_THAT(error.what(), HasSubstr("does not exist"));
    }
    // The checks above do not end the test when they fail, so the folder is removed then as well.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace marchbrute
