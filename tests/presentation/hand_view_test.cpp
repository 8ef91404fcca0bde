// The hand's selection rules, its previews and marks, the order of its cards and the card
// views' pictures, on a headless game with a fake board.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/player.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "presentation/button_glyph.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"
#include "presentation/hand_view.h"
#include "support/headless_game.h"

namespace marchbrute::presentation {
namespace {

using engine::ui::PointerEvent;

// Counts what the hand asks of the board; every answer is one (empty) group of squares, so
// the card views have marks to hide.
class FakeBoard final : public PlayerMoveMarks {
  public:
    TileViewGroups PreviewPlayerMoves(const core::Card& /*card*/) override {
        ++previews;
        return {{}};
    }
    TileViewGroups ShowPlayerMoves(const core::Card& /*card*/) override {
        ++targets;
        return {{}};
    }
    void HidePlayerMoves(const TileViewGroups& /*groups*/) override { ++hides; }
    int previews = 0;
    int targets = 0;
    int hides = 0;
};

// The text outlives Hide, so a test has to read isShown to learn whether the tooltip is up; text
// alone only tells what was shown last.
class FakeTooltip final : public TooltipDisplay {
  public:
    void Show(const std::string& shown) override {
        text = shown;
        isShown = true;
    }
    void Hide() override { isShown = false; }
    std::string text;
    bool isShown = false;
};

// A run of the tiny test world with a hand view bound to its hero, stopped where the hero may
// play a full hand of three cards.
class HandViewTest : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, so resources already exists when the
    // canvas takes its address.
    HandViewTest() : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        canvas.SetPixelSize(1920, 1080);
        world.Load();
        world.StartNewRun();
        // The world is loaded and its run started first, because Bind takes the current game. The
        // hand is bound before the world runs on, so it is there while the three cards are dealt.
        hand = canvas.Root().AddChild<HandView>(resources.Sprites());
        hand->Bind(
            world.CurrentGame(), board, tooltip, [this] { hand->DeselectCard(); }, nullptr);
        // Subscribed before the deal, so both counters also include anything raised while the hand
        // fills. A test that wants only its own effect has to compare with an earlier count.
        counters += hand->SparkHintTelegraphed.Subscribe([this] { ++sparkHints; });
        counters += hand->SparkHintCleared.Subscribe([this] { ++sparkClears; });
        // ASSERT cannot be used in a constructor, so a hand that never fills is recorded as a
        // failure and the test body still runs.
        EXPECT_TRUE(world.RunUntil([this] {
            return world.Hero().IsAcceptingInput() && world.Hero().Hand.size() == 3;
        })) << "the hero never got a full hand";
    }
    // The tweens live in one global object. Killing them here, before the members are destroyed,
    // keeps a running tween from reaching views that are gone or from carrying over into the next
    // test.
    ~HandViewTest() override { engine::Tweens::Global().KillAll(); }

    // The index is the position in the layout, with 0 the newest card. A wrong index throws from
    // at(), and so does a negative one, which the cast turns into a huge number.
    CardView& CardAt(int index) { return *hand->CardViews().at(static_cast<std::size_t>(index)); }
    // Finds the selection by comparing view pointers. The result is -1 when nothing is selected,
    // and also when the selected view is no longer among the hand's views.
    int SelectedIndex() const {
        for (std::size_t i = 0; i < hand->CardViews().size(); ++i)
            if (hand->CardViews()[i] == hand->CardViewBeingShown)
                return static_cast<int>(i);
        return -1;
    }
    // Calls the view's handler directly, without the canvas finding the view under a pointer, so
    // these tests do not depend on where a card lies.
    void Click(CardView& view) { view.OnPointerClick(PointerEvent{}); }

    engine::Resources resources;
    engine::ui::Canvas canvas;
    fakes::HeadlessGame world;
    FakeBoard board;
    FakeTooltip tooltip;
    HandView* hand = nullptr;
    int sparkHints = 0;
    int sparkClears = 0;
    // Declared last and therefore destroyed first, before the counts its callbacks write to and
    // before the canvas.
    goodies::Subscriptions counters;
};

TEST_F(HandViewTest, TheNewestCardComesFirstAndTheNumberKeysFollowTheLayout) {
    ASSERT_EQ(hand->CardViews().size(), 3u);
    const auto& heroHand = world.Hero().Hand;
    // The hero's hand keeps the oldest card in front while the views run the other way: view 0 is
    // heroHand[2], view 1 is heroHand[1] and view 2 is heroHand[0].
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CardAt(i).Card(), heroHand[2 - static_cast<std::size_t>(i)])
            << "key " << i + 1 << " should select the card drawn " << i << " draws ago";
    hand->Select(2);
    EXPECT_EQ(hand->CardViewBeingShown->Card(), heroHand.front());
}

TEST_F(HandViewTest, ShouldersStepThroughTheHandWithoutWrapping) {
    hand->SelectNextCard();
    EXPECT_EQ(SelectedIndex(), 0) << "from no selection the right shoulder takes the first card";
    // From index 0 the three steps give 1, 2 and 2 again, so the last one is the step that would
    // show a wrap to 0.
    for (int i = 0; i < 3; ++i)
        hand->SelectNextCard();
    EXPECT_EQ(SelectedIndex(), 2) << "past the last card nothing happens";
    EXPECT_TRUE(tooltip.isShown) << "stepping shows the selected card's tooltip";
    hand->DeselectCard();
    hand->SelectPreviousCard();
    EXPECT_EQ(SelectedIndex(), 2) << "from no selection the left shoulder takes the last card";
    // From index 2 the three steps give 1, 0 and 0 again, which tests the other end in the same
    // way.
    hand->SelectPreviousCard();
    hand->SelectPreviousCard();
    hand->SelectPreviousCard();
    EXPECT_EQ(SelectedIndex(), 0) << "before the first card nothing happens";
}

TEST_F(HandViewTest, TheMouseWheelGoesBackOnlyForLeftOrFastUpValues) {
    struct Case {
        goodies::Vector2 value;
        int expected;
    };
    // From the middle card: forward lands on 2, back on 0.
    for (const Case& c : {Case{{0, 1}, 2}, Case{{0, -1}, 2}, Case{{0, 2}, 0}, Case{{-1, 0}, 0}}) {
        // Each case starts again from the middle, since the one before left the selection at an
        // end, where a step in one direction changes nothing.
        hand->Select(1);
        // Vertical values of 1 and -1 both go forward and 2 goes back. Nothing between 1 and 2 is
        // tried, so the exact limit is not fixed by this test.
        hand->SelectNextOrPreviousCard(c.value);
        EXPECT_EQ(SelectedIndex(), c.expected)
            << "wheel value (" << c.value.x << ", " << c.value.y << ")";
    }
}

TEST_F(HandViewTest, ClickingTheSelectedCardDeselectsItButItsKeySelectsItAgain) {
    Click(CardAt(1));
    EXPECT_EQ(SelectedIndex(), 1);
    EXPECT_EQ(board.targets, 1) << "a selected card marks its targets in gold";
    // Counted from here, so that hides asked for while the card was being selected do not matter
    // and the second click must add exactly one.
    const int hidesBefore = board.hides;
    Click(CardAt(1));
    EXPECT_EQ(hand->CardViewBeingShown, nullptr) << "a second click toggles the card off";
    EXPECT_EQ(board.hides, hidesBefore + 1) << "and removes its gold marks";

    hand->Select(1);
    hand->Select(1);
    EXPECT_EQ(SelectedIndex(), 1) << "pressing the card's key again keeps it selected";
}

TEST_F(HandViewTest, WhileTheHeroWaitsCardsPreviewButCannotBeSelected) {
    // With input stopped, the click, the number key and the shoulder button must each be refused;
    // one shared check after all three covers them.
    world.Hero().StopAcceptingInput();
    CardView& card = CardAt(0);
    Click(card);
    hand->Select(0);
    hand->SelectNextCard();
    EXPECT_EQ(hand->CardViewBeingShown, nullptr);
    card.OnPointerEnter(PointerEvent{});
    EXPECT_EQ(hand->CardViewBeingPreviewed, &card) << "hovering still previews";
    // The fake counts previews and targets apart, so this shows that hovering asked for the
    // preview marks and not for those of a selection.
    EXPECT_EQ(board.previews, 1) << "in white";
    EXPECT_TRUE(tooltip.isShown);
    card.OnPointerExit(PointerEvent{});
    EXPECT_EQ(hand->CardViewBeingPreviewed, nullptr);
    EXPECT_FALSE(tooltip.isShown);
    // An absolute count: it also shows that the three refused selections above did not ask the
    // board to hide anything.
    EXPECT_EQ(board.hides, 1) << "leaving the card removes its white marks";
}

TEST_F(HandViewTest, APreviewGivesWayToTheSelection) {
    CardView& hovered = CardAt(0);
    hovered.OnPointerEnter(PointerEvent{});
    // No pointer exit is sent to the hovered card, so the selection itself has to end the preview
    // of another card.
    Click(CardAt(2));
    EXPECT_EQ(hand->CardViewBeingPreviewed, nullptr);
    EXPECT_EQ(SelectedIndex(), 2);
    CardAt(1).OnPointerEnter(PointerEvent{});
    EXPECT_EQ(hand->CardViewBeingPreviewed, nullptr) << "no previews while a card is selected";
}

TEST_F(HandViewTest, ACantripWithoutCantripReactionsRaisesNoHintButStillClearsIt) {
    core::Card& card = *CardAt(0).Card();
    // The upgrade is given before the card is selected, so the hand already sees a cantrip when it
    // decides about the hint.
    card.GainUpgrade(core::Upgrade::Cantrip);
    hand->Select(0);
    EXPECT_EQ(sparkHints, 0) << "no enemy of this floor reacts to cantrips";
    const int clears = sparkClears;
    hand->DeselectCard();
    // Only an increase is required, so the hand may raise the clearing more than once for one
    // deselect.
    EXPECT_GT(sparkClears, clears);
}

TEST_F(HandViewTest, APlayedCardLeavesTheHandAndTheSelection) {
    hand->Select(0);
    // Kept before the play, because afterwards the hand has no shown view left to ask for its
    // card.
    core::Card* played = hand->CardViewBeingShown->Card();
    core::Player& hero = world.Hero();
    const goodies::Vector2Int from = hero.GetTile()->Position();
    core::Tile* target = nullptr;
    // Takes the first reachable square without a unit, so the play is a plain move. If every
    // reachable square is occupied, target stays null and the assertion below stops the test
    // before it is dereferenced.
    for (const auto square : played->GetPiece().PossibleMoves(world.CurrentGame().GetBoard(), from))
        if (!world.CurrentGame().GetBoard()[square].GetUnit()) {
            target = &world.CurrentGame().GetBoard()[square];
            break;
        }
    ASSERT_NE(target, nullptr);
    // Neither the world nor the tweens run between this call and the checks, so the selection and
    // the list of views must be up to date when it returns.
    hand->PlayCurrentCard(*target);
    EXPECT_EQ(hand->CardViewBeingShown, nullptr);
    EXPECT_EQ(hand->CardViews().size(), 2u);
    for (CardView* view : hand->CardViews())
        EXPECT_NE(view->Card(), played);
}

TEST_F(HandViewTest, ADiscardedSelectionIsForgottenSoItsViewCanComeBack) {
    hand->Select(0);
    world.CurrentGame().SkipTurn();
    // The discard happens as the world runs on, and the wait ends as soon as the hero's hand is
    // empty, before a new hand could hide the result.
    ASSERT_TRUE(world.RunUntil([this] { return world.Hero().Hand.empty(); }));
    EXPECT_EQ(hand->CardViewBeingShown, nullptr) << "the turn's discard took the selected card";
    EXPECT_TRUE(hand->CardViews().empty());
}

TEST_F(HandViewTest, TheShoulderHintsComeWithTheFirstCardAndGoWithTheLast) {
    ButtonGlyph* left = hand->ShoulderGlyph(false);
    ButtonGlyph* right = hand->ShoulderGlyph(true);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Moves the fades on by 0.3 seconds, within which they have to reach their end value exactly.
    engine::Tweens::Global().Update(0.3);
    EXPECT_FLOAT_EQ(left->GroupAlpha(), 1.0f) << "faded in with the first card of the hand";
    EXPECT_FLOAT_EQ(right->GroupAlpha(), 1.0f);
    // Opacity follows the cards and activity follows the input method, so a glyph can be fully
    // faded in and still inactive.
    EXPECT_FALSE(left->IsActiveSelf()) << "shown only while the gamepad is in use";
    hand->SetGamepadIsInputMethod(true);
    EXPECT_TRUE(left->IsActiveSelf());
    world.CurrentGame().SkipTurn();
    ASSERT_TRUE(world.RunUntil([this] { return world.Hero().Hand.empty(); }));
    engine::Tweens::Global().Update(0.3);
    EXPECT_FLOAT_EQ(left->GroupAlpha(), 0.0f) << "faded out with the last card";
}

TEST_F(HandViewTest, OnTheShopFloorThePlayedCardStaysSelected) {
    world.WinFloorNow();
    // The shopping state alone is not enough: selecting index 0 also needs a hero who accepts
    // input and at least one card view.
    ASSERT_TRUE(world.RunUntil([this] {
        return world.CurrentGame().State == core::GameState::Shopping &&
               world.Hero().IsAcceptingInput() && !hand->CardViews().empty();
    }));
    hand->Select(0);
    ASSERT_NE(hand->CardViewBeingShown, nullptr);
    const int shown = board.targets;
    core::Board& squares = world.CurrentGame().GetBoard();
    const goodies::Vector2Int from = world.Hero().GetTile()->Position();
    // Needs a row above the hero, since the target is one square up from where the hero stands.
    hand->PlayCurrentCard(squares.At(from.x, from.y + 1));
    EXPECT_EQ(world.Hero().GetTile(), &squares.At(from.x, from.y + 1));
    ASSERT_NE(hand->CardViewBeingShown, nullptr) << "the hero keeps walking with the same card";
    EXPECT_EQ(board.targets, shown + 1) << "its targets are shown again from the new square";
}

// --- The card's pictures ---------------------------------------------------------------

class CardViewTest : public ::testing::Test {
  protected:
    CardViewTest() : resources(nullptr, MARCHBRUTE_BUILD_ASSETS), canvas(&resources) {
        canvas.SetPixelSize(1920, 1080);
        view = canvas.Root().AddChild<CardView>(resources.Sprites());
    }
    ~CardViewTest() override { engine::Tweens::Global().KillAll(); }
    float IconScale(core::Upgrade upgrade) const { return view->UpgradeIcon(upgrade)->Scale().x; }
    // Advances the tweens in small steps instead of one jump, with the time rounded up to whole
    // steps of 0.05.
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += 0.05)
            engine::Tweens::Global().Update(0.05);
    }

    engine::Resources resources;
    engine::ui::Canvas canvas;
    fakes::TinyContent content;
    CardView* view = nullptr;
};

TEST_F(CardViewTest, FiveUpgradesShrinkTheIcons) {
    core::Card card(*content.steps[0], {core::Upgrade::Shield, core::Upgrade::DiagonalSplash,
                                        core::Upgrade::OrthogonalSplash, core::Upgrade::Purify});
    fakes::HeadlessGame world;
    world.Load();
    world.StartNewRun();
    view->Bind(world.Hero(), nullptr, card);
    card.InvokeDrawn();
    EXPECT_FLOAT_EQ(IconScale(core::Upgrade::Shield), 1.0f) << "four upgrades fit";
    EXPECT_FALSE(view->UpgradeIcon(core::Upgrade::Cantrip)->IsActiveSelf());

    card.GainUpgrade(core::Upgrade::Cantrip);
    Play(0.25);
    EXPECT_TRUE(view->UpgradeIcon(core::Upgrade::Cantrip)->IsActiveSelf());
    EXPECT_FLOAT_EQ(IconScale(core::Upgrade::Cantrip), 0.85f) << "right after gaining the fifth";

    // Drawing the card again applies the size for five icons at once, without any tween time, and
    // it differs from the 0.85 an icon has just after being gained.
    card.InvokeDrawn();
    EXPECT_FLOAT_EQ(IconScale(core::Upgrade::Shield), 0.9f) << "five upgrades on a drawn card";

    card.LoseUpgrade(core::Upgrade::Purify);
    Play(0.25);
    EXPECT_FALSE(view->UpgradeIcon(core::Upgrade::Purify)->IsActiveSelf());
    EXPECT_FLOAT_EQ(IconScale(core::Upgrade::Shield), 1.0f) << "back to four";
}

// A card's name keeps to its card: a short one at full size, a long one shrunk, and one too
// long even at the smallest readable size on two lines, at the usual and the smallest
// supported resolution.
TEST_F(CardViewTest, ACardsNameShrinksThenWrapsToStayOnItsCard) {
    engine::ui::Label& name = *view->NameLabel();
    struct Case {
        std::string text;
        bool shrinks;
        std::size_t lines;
    };
    for (const float scale : {1.0f, 720 / 1080.0f}) {
        for (const Case& c : {Case{"King", false, 1}, Case{"Promoted Lance", true, 1},
                              Case{"Превращённая пешка", true, 2}}) {
            SCOPED_TRACE(c.text + " at scale " + std::to_string(scale));
            name.SetText(c.text);
            const auto* layout = name.CurrentLayout(scale);
            ASSERT_NE(layout, nullptr);
            // The label's rectangle is in canvas units and the layout in pixels, so the sides are
            // scaled first and get one pixel for rounding. A width of 100 at scale 0.667 gives
            // 66.7, floored to 66, so 67 is allowed.
            EXPECT_LE(layout->width, std::floor(name.Rect().w * scale) + 1);
            EXPECT_LE(layout->height, std::ceil(name.Rect().h * scale) + 1);
            EXPECT_EQ(layout->lines.size(), c.lines);
            EXPECT_EQ(name.DrawnFontSize() < name.FontSize(), c.shrinks);
            EXPECT_GE(name.DrawnFontSize(), 14.0f) << "never smaller than readable";
        }
    }
}

TEST_F(CardViewTest, ShogiPiecesAreInkedDarkAndRedWhenPromoted) {
    // Pieces with a picture of their own are tinted; without one a shogi piece is drawn as a
    // wooden tile with its glyph, and the glyph takes the ink.
    core::Piece gold("ShogiGoldGeneral");
    core::Piece promoted("ShogiPromotedSilver");
    core::Piece pictured("ShogiSilverGeneral");
    core::Piece picturedPromoted("ShogiDragonKing");
    for (core::Piece* piece : {&gold, &promoted, &pictured, &picturedPromoted})
        piece->gameType = core::GameType::Shogi;
    // A piece counts as promoted through demotesTo; both pieces that have it set are expected in
    // red, with a picture or without.
    promoted.demotesTo = &gold;
    picturedPromoted.demotesTo = &gold;
    pictured.largeSprite = picturedPromoted.largeSprite = "pieces/shogi-tile";
    struct Case {
        const core::Piece* piece;
        bool drawsGlyph;
        engine::Color ink;
    };
    auto* glyph = view->PieceImage()->Find("Glyph");
    ASSERT_NE(glyph, nullptr);
    for (const Case& c :
         {Case{&gold, true, Colors::Dark}, Case{&promoted, true, Colors::Red},
          Case{&pictured, false, Colors::Dark}, Case{&picturedPromoted, false, Colors::Red},
          Case{content.steps[0].get(), false, Colors::White}}) {
        // One view shows all five pieces in turn, so each call must also undo the glyph and tint
        // of the piece before: the dark pictured piece comes right after a red glyph.
        view->Represent(core::Card(*c.piece));
        EXPECT_EQ(glyph->IsActiveSelf(), c.drawsGlyph) << c.piece->Id();
        const engine::Color inked =
            c.drawsGlyph ? glyph->GetColor() : view->PieceImage()->GetColor();
        // For the chess piece only transparency is checked, because at alpha 0 its tint cannot be
        // seen.
        if (c.piece == content.steps[0].get())
            EXPECT_EQ(inked.a, 0.0f) << "a chess piece without any picture draws nothing";
        else
            EXPECT_EQ(inked, c.ink) << c.piece->Id();
    }
}

}  // namespace
}  // namespace marchbrute::presentation
