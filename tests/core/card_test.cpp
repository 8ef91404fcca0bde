/*
 * Checks how a card gains and loses upgrades, changes its piece, is copied, saved and restored,
 * and builds its inline picture and tooltip. The fixture links a pawn and a queen by promotion and
 * demotion and leaves the knight without such links, so both successful and refused changes can be
 * run. It registers its phrases with the process-wide localization before a test and takes them
 * out afterwards. Events of different kinds go into one list, which makes their order visible, and
 * texts are compared character by character, so icon order and spacing count.
 */
#include "core/card.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/piece.h"
#include "core/strings.h"
#include "goodies/localization.h"
#include "goodies/log.h"

namespace marchbrute::core {
namespace {

using ::testing::ElementsAre;

// The markup is written out here and not read from the code under test, so a change on either side
// makes a test fail. As string_view values these have to be turned into std::string before they
// are joined with +.
constexpr std::string_view ShieldIcon = "<zwsp><sprite=\"upgrades\" name=\"shield\">";
constexpr std::string_view CantripIcon = "<zwsp><sprite=\"upgrades\" name=\"cantrip\">";
constexpr std::string_view PurifyIcon = "<zwsp><sprite=\"upgrades\" name=\"purify\">";
constexpr std::string_view DiagonalIcon = "<zwsp><sprite=\"upgrades\" name=\"splash-diagonal\">";
constexpr std::string_view OrthogonalIcon =
    "<zwsp><sprite=\"upgrades\" name=\"splash-orthogonal\">";

// The phrases a card's texts use, registered with the game's localisation for one test.
class TestPhrases : public goodies::PhraseSource {
  public:
    void Register(goodies::Localization& localization, const std::string&,
                  const std::string&) override {
        for (const auto& [key, text] : phrases) {
            // Taken by reference, so that the text and the flag land in the localization's own
            // entry and not in a copy.
            auto& phrase = localization.GetOrCreatePhrase(key);
            phrase.text = text;
            phrase.isPrimary = true;
        }
    }
    // Cantrip has no phrase here, so a test that builds a tooltip should keep to Shield and Purify
    // or add one. The PIECE token is replaced by the other piece's inline sprite and name.
    std::map<std::string, std::string> phrases{
        {"Piece/ChessPawn", "Pawn"},
        {"Piece/ChessPawnDescription", "Steps ahead, captures diagonally."},
        {"Piece/ChessPromotedPawn", "Queen"},
        {"Piece/ChessPromotedPawnDescription", "Slides any way."},
        {"Piece/ChessKnight", "Knight"},
        {"Piece/ChessKnightDescription", "Jumps."},
        {"Piece/Promotes", "Promotes to {[PIECE]}."},
        {"Piece/Demotes", "Demotes to {[PIECE]}."},
        {"Upgrade/Shield", "Shield"},
        {"Upgrade/ShieldDescription", "Gain a shield."},
        {"Upgrade/Purify", "Purify"},
        {"Upgrade/PurifyDescription", "Remove blight."},
    };
};

class CardTest : public ::testing::Test {
  protected:
    // The ids given here get a prefix: a card of the knight is saved as "Piece/ChessKnight", which
    // is also the phrase key.
    CardTest() : pawn("ChessPawn"), queen("ChessPromotedPawn"), knight("ChessKnight") {
        pawn.InlineSprite = "<sprite=\"pieces\" name=\"chess-pawn\">";
        queen.InlineSprite = "<sprite=\"pieces\" name=\"chess-queen\">";
        knight.InlineSprite = "<sprite=\"pieces\" name=\"chess-knight\">";
        // Promotion and demotion are separate pointers, and each direction has to be set by
        // itself.
        pawn.promotesTo = &queen;
        queen.demotesTo = &pawn;
        auto& localization = goodies::Localization::Instance();
        // The localization takes ownership; the plain pointer is kept only to name the source when
        // it is removed.
        phrases = &localization.AddSource(std::make_unique<TestPhrases>());
        localization.RefreshTranslations();
    }
    // Undoes what a test leaves in process-wide state. The language is set back here and not in
    // the one test that changes it, so that a failed or aborted test cannot pass it on.
    ~CardTest() override {
        auto& localization = goodies::Localization::Instance();
        localization.RemoveSource(*phrases);
        localization.RefreshTranslations();
        localization.ClearTokens();
        Strings::ToggleSpacesForLanguage("English");
    }

    // Every upgrade event of a card, in order, as "+Shield" and "-Cantrip".
    std::vector<std::string>& Record(Card& card) {
        // Only events raised after this call are recorded. A test that wants its starting upgrades
        // left out of the list gains them first.
        subscriptions += card.GainedUpgrade.Subscribe(
            [this](Upgrade u) { events.push_back("+" + std::string(UpgradeName(u))); });
        subscriptions += card.LostUpgrade.Subscribe(
            [this](Upgrade u) { events.push_back("-" + std::string(UpgradeName(u))); });
        subscriptions += card.Promoted.Subscribe([this] { events.push_back("Promoted"); });
        subscriptions += card.Demoted.Subscribe([this] { events.push_back("Demoted"); });
        return events;
    }

    Piece pawn;
    Piece queen;
    Piece knight;
    TestPhrases* phrases;
    std::vector<std::string> events;
    // Declared after events and so destroyed before it: the handlers write into that list.
    goodies::Subscriptions subscriptions;
};

TEST_F(CardTest, GainingAnUpgradeTwiceKeepsOneAndAnnouncesItOnce) {
    Card card(knight);
    Record(card);
    card.GainUpgrade(Upgrade::Shield);
    card.GainUpgrade(Upgrade::Shield);
    EXPECT_THAT(card.Upgrades(), ElementsAre(Upgrade::Shield));
    EXPECT_THAT(events, ElementsAre("+Shield"));
    card.LoseUpgrade(Upgrade::Cantrip);
    EXPECT_THAT(events, ElementsAre("+Shield")) << "losing an upgrade the card lacks says nothing";
}

TEST_F(CardTest, SavesUpgradesInGainedOrderAndShowsThemInDisplayOrder) {
    Card card(knight);
    // The gaining order differs from the display order on purpose; with equal orders the two lists
    // below could not be told apart.
    card.GainUpgrade(Upgrade::Purify);
    card.GainUpgrade(Upgrade::Shield);
    card.GainUpgrade(Upgrade::Cantrip);

    const auto saved = card.ToSaveData();
    EXPECT_EQ(saved.pieceId, "Piece/ChessKnight");
    EXPECT_THAT(saved.upgrades, ElementsAre("Purify", "Shield", "Cantrip"));
    EXPECT_THAT(card.UpgradesInDisplayOrder(),
                ElementsAre(Upgrade::Shield, Upgrade::Cantrip, Upgrade::Purify));
    // The first icon follows the piece's sprite directly, while the icons are separated from each
    // other by one space.
    EXPECT_EQ(card.InlineRepresentation(),
              std::string(knight.InlineSprite) + std::string(ShieldIcon) + " " +
                  std::string(CantripIcon) + " " + std::string(PurifyIcon));
    EXPECT_EQ(card.UpgradeCount(), 3);
}

TEST_F(CardTest, InlineRepresentationSizesOnlyTheUpgradeIcons) {
    Card plain(knight);
    EXPECT_EQ(plain.InlineRepresentation(), knight.InlineSprite);
    plain.BuildInlineRepresentationString(true);
    EXPECT_EQ(plain.InlineRepresentation(), knight.InlineSprite)
        << "no size tags around nothing, even for tiny upgrades";

    // The splashes are given orthogonal first but shown diagonal first, which is display order
    // again.
    Card splash(knight, {Upgrade::OrthogonalSplash, Upgrade::DiagonalSplash});
    const auto icons = std::string(DiagonalIcon) + " " + std::string(OrthogonalIcon);
    EXPECT_EQ(splash.InlineRepresentation(), knight.InlineSprite + icons);
    // One pair of size tags encloses all the icons together, and the piece's sprite stays outside
    // at its full size.
    EXPECT_EQ(splash.MakeInlineRepresentation(true),
              knight.InlineSprite + "<size=66%>" + icons + "</size>");
    EXPECT_EQ(splash.InlineRepresentation(), knight.InlineSprite + icons)
        << "making a text without storing it leaves the card as it was";
}

TEST_F(CardTest, LosingAllUpgradesGoesInDeclarationOrder) {
    Card card(knight);
    card.GainUpgrade(Upgrade::Purify);
    card.GainUpgrade(Upgrade::Cantrip);
    // Recording starts after the gains, so the list holds the losses alone.
    Record(card);
    card.LoseAllUpgrades();
    // Purify was gained first and is still lost last, so the order does not come from the gaining.
    EXPECT_THAT(events, ElementsAre("-Cantrip", "-Purify"));
    EXPECT_FALSE(card.HasAnyUpgrades());
    EXPECT_EQ(card.InlineRepresentation(), knight.InlineSprite);
}

TEST_F(CardTest, PromotionAndDemotionChangeThePieceBeforeAnnouncingIt) {
    Card card(pawn, {Upgrade::Shield});
    Record(card);
    std::string seenInline;
    // The picture is copied while the event is being raised. Reading it after Promote returned
    // would also pass if the card rebuilt it too late for its listeners.
    subscriptions += card.Promoted.Subscribe([&] { seenInline = card.InlineRepresentation(); });
    // Building the tooltip clears the dirty flag, so the flag found set below must come from the
    // promotion. The same is done again before the demotion.
    card.TooltipText();

    card.Promote();
    EXPECT_EQ(&card.GetPiece(), &queen);
    EXPECT_EQ(seenInline, queen.InlineSprite + std::string(ShieldIcon))
        << "listeners of Promoted see the new inline picture";
    EXPECT_TRUE(card.IsTooltipDirty());

    card.TooltipText();
    EXPECT_TRUE(card.TryDemote());
    EXPECT_EQ(&card.GetPiece(), &pawn);
    EXPECT_TRUE(card.IsTooltipDirty());
    // The shield is carried through both changes without gain or loss events.
    EXPECT_THAT(events, ElementsAre("Promoted", "Demoted"));
}

TEST_F(CardTest, DemotingAnUnpromotedCardChangesNothing) {
    Card card(knight);
    Record(card);
    const std::string tooltip = card.TooltipText();
    ASSERT_FALSE(card.IsTooltipDirty());

    EXPECT_FALSE(card.TryDemote());
    EXPECT_EQ(&card.GetPiece(), &knight);
    EXPECT_FALSE(card.IsTooltipDirty()) << "the cached tooltip is kept";
    EXPECT_EQ(card.TooltipText(), tooltip);
    EXPECT_TRUE(events.empty());
}

TEST_F(CardTest, PromotingACardThatCannotPromoteIsRefusedAndLogged) {
    Card card(knight);
    Record(card);
    std::vector<std::string> lines;
    goodies::Log::SetQuiet(true);
    // The previous listener is put back before any check runs, because this one refers to a local
    // list that ends with the test. Lines still reach the listener while the log is quiet.
    auto previous = goodies::Log::SetListener(
        [&](goodies::LogLevel, std::string_view line) { lines.emplace_back(line); });
    card.Promote();
    goodies::Log::SetListener(previous);
    goodies::Log::SetQuiet(false);

    EXPECT_EQ(&card.GetPiece(), &knight);
    EXPECT_TRUE(events.empty());
    // Exactly one line is expected, and it names the piece that could not be promoted.
    EXPECT_THAT(lines, ElementsAre("[Card.Promote] Piece/ChessKnight has no piece to promote to"));
}

TEST_F(CardTest, ACopyHasItsOwnUpgradesAndNoSubscribers) {
    // Purify is listed twice; the first occurrence keeps its place and the second is dropped,
    // leaving Purify, Shield.
    Card authored(knight, {Upgrade::Purify, Upgrade::Shield, Upgrade::Purify});
    int authoredDraws = 0;
    subscriptions += authored.Drawn.Subscribe([&] { ++authoredDraws; });

    Card copy(authored);
    EXPECT_EQ(&copy.GetPiece(), &knight);
    EXPECT_THAT(copy.Upgrades(), ElementsAre(Upgrade::Purify, Upgrade::Shield));
    EXPECT_EQ(copy.InlineRepresentation(), authored.InlineRepresentation());
    EXPECT_TRUE(copy.IsTooltipDirty());

    copy.GainUpgrade(Upgrade::Cantrip);
    // Raises Drawn on the copy. The subscriber belongs to the authored card, so its counter must
    // stay at 0.
    copy.InvokeDrawn();
    EXPECT_EQ(authored.UpgradeCount(), 2)
        << "upgrades bought in a run never touch the authored card";
    EXPECT_EQ(authoredDraws, 0);
}

TEST_F(CardTest, InvokeOperationsRaiseTheirOwnEventOnly) {
    Card card(knight);
    std::vector<std::string> raised;
    // The element type is taken from the first entry, which names std::pair; the bare braces after
    // it are converted to that type. The three events must therefore share one type.
    for (auto [name, event] : {std::pair{"Drawn", &card.Drawn},
                               {"Discarded", &card.Discarded},
                               {"Reshuffled", &card.Reshuffled}}) {
        // The name is copied into the handler, since the loop variable is gone by the time the
        // event is raised.
        subscriptions +=
            event->Subscribe([&raised, name = std::string(name)] { raised.push_back(name); });
    }
    card.InvokeDrawn();
    card.InvokeDiscarded();
    card.InvokeReshuffled();
    // The full list is matched, so an operation that raised a second event would show up as an
    // extra entry.
    EXPECT_THAT(raised, ElementsAre("Drawn", "Discarded", "Reshuffled"));
}

TEST_F(CardTest, TooltipNamesThePieceItsPromotionAndItsUpgrades) {
    Card card(pawn, {Upgrade::Purify, Upgrade::Shield});
    // Purify is given first, yet Shield comes first in the text: the upgrade sections follow
    // display order. Each section after the description is set off by a spacer.
    EXPECT_EQ(card.TooltipText(),
              "<style=\"H1\">Pawn</style>\n"
              "Steps ahead, captures diagonally."
              "<style=\"Spacer\">Promotes to <zwsp><sprite=\"pieces\" name=\"chess-queen\"> Queen."
              "<style=\"Spacer\"><style=\"H2\">" +
                  std::string(ShieldIcon) +
                  " Shield</style>\n"
                  "Gain a shield."
                  "<style=\"Spacer\"><style=\"H2\">" +
                  std::string(PurifyIcon) +
                  " Purify</style>\n"
                  "Remove blight.");
    EXPECT_FALSE(card.IsTooltipDirty());

    card.Promote();
    // The link line now points the other way, back to the pawn. The upgrade sections are left out
    // of the comparison by matching only the start.
    EXPECT_THAT(
        card.TooltipText(),
        ::testing::StartsWith("<style=\"H1\">Queen</style>\nSlides any way.<style=\"Spacer\">"
                              "Demotes to <zwsp><sprite=\"pieces\" name=\"chess-pawn\"> Pawn."));
}

TEST_F(CardTest, TooltipLeavesOutTheSpaceInLanguagesWithoutSpaces) {
    Strings::ToggleSpacesForLanguage("日本語");
    Card card(knight, {Upgrade::Shield});
    // The icon is followed directly by the name, where the test above expects a space between
    // them. No promotion line appears, because the knight has no link in either direction.
    EXPECT_EQ(card.BuildTooltip(),
              "<style=\"H1\">Knight</style>\nJumps.<style=\"Spacer\">"
              "<style=\"H2\">" +
                  std::string(ShieldIcon) + "Shield</style>\nGain a shield.");
}

TEST_F(CardTest, RestoresSavedUpgradesByPositionFromTheStartingPieces) {
    std::vector<std::unique_ptr<Card>> deck;
    deck.push_back(std::make_unique<Card>(knight));
    deck.push_back(std::make_unique<Card>(pawn));
    deck.push_back(std::make_unique<Card>(pawn));
    // Two entries for a deck of three cards. Entry i goes to card i even where the pieces differ,
    // as with the second entry, which names the promoted pawn while the card holds the pawn.
    const std::vector<Card::SaveData> saved{
        {"Piece/ChessKnight", {"Shield", "Cantrip"}},
        {"Piece/ChessPromotedPawn", {"Sword", "Purify"}},
    };
    goodies::Log::SetQuiet(true);
    Card::RestoreDeckByPosition(deck, saved);
    goodies::Log::SetQuiet(false);

    EXPECT_THAT(deck[0]->Upgrades(), ElementsAre(Upgrade::Shield, Upgrade::Cantrip));
    EXPECT_THAT(deck[1]->Upgrades(), ElementsAre(Upgrade::Purify)) << "unknown names are skipped";
    EXPECT_EQ(&deck[1]->GetPiece(), &pawn) << "the saved piece id is never read back";
    EXPECT_FALSE(deck[2]->HasAnyUpgrades()) << "a card without a saved entry stays as it is";
}

}  // namespace
}  // namespace marchbrute::core
