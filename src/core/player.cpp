/*
 * Runs the hero's side of a game: set-up from a character or a saved run, hits, turns, shopping,
 * cards and resources. Methods change the values first and then raise events, and the longer
 * phases are sequences that wait between steps. A fighting turn deals moves and cards while input
 * is open, and ends when the last move is lost, because that closes the input the turn waits on.
 * The card lists other than `Decklist` hold plain pointers, so a card must stay owned while any of
 * them refers to it.
 */
#include "core/player.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "core/board.h"
#include "core/card.h"
#include "core/game_context.h"
#include "core/piece.h"
#include "core/piece_move_walk.h"
#include "core/player_type.h"
#include "core/run_save_data.h"
#include "core/strings.h"
#include "core/tile.h"
#include "goodies/cached_waits.h"
#include "goodies/random_extensions.h"

namespace marchbrute::core {

using goodies::CachedWaits;
using goodies::Vector2Int;

// Builds the hero from the character first and then lets a saved run overwrite the resources and
// statistics. The run data is copied, so the caller's record need not outlive the constructor.
Player::Player(GameContext& game, const PlayerType& type, const RunSaveData* runData)
    : Unit(game), type_(&type) {
    if (runData != nullptr)
        runData_ = std::make_unique<const RunSaveData>(*runData);
    Decklist.reserve(type.Decklist.size());
    for (const Card& card : type.Decklist)
        Decklist.push_back(std::make_unique<Card>(card));
    // The pointers stay valid if `Decklist` grows, since each card is allocated on its own and
    // only the owning pointers move.
    for (const auto& card : Decklist)
        Deck.push_back(card.get());
    for (const Card& card : type.ShoppingHand)
        shoppingHand_.push_back(std::make_unique<Card>(card));

    // Set before the run data is read, so the gold of a saved run replaces it.
    if (game.IsTutorialDungeon())
        Gold = 10;
    if (runData == nullptr) {
        MaxLives = type.Lives;
        // From chain level 6 on a new run starts with 2 lives while the maximum stays the
        // character's: with 3 lives in the type, the hero starts at 2 of 3.
        Lives = game.ChainLevel < 6 ? type.Lives : 2;
        return;
    }
    Gold = runData->gold;
    Lives = runData->lives;
    MaxLives = runData->maxLives;
    TotalKills = runData->totalKills;
    TotalTurns = runData->totalTurns;
    TotalDamageTaken = runData->totalDamageTaken;
    TotalDamageShielded = runData->totalDamageShielded;
    Card::RestoreDeckByPosition(Decklist, runData->decklist);
}

// Defined here, where Card and RunSaveData are complete types; the header only declares them, and
// the owning pointers need the full types to delete them.
Player::~Player() = default;

std::string Player::Id() const {
    return type_->Id();
}

bool Player::IsWard() const {
    return type_->Id() == Piece::wardId;
}

std::string Player::BuildTooltip() {
    TextBuilder text;
    text.Append(Strings::StyleH1).Append(DisplayName()).Append(Strings::StyleEnd).AppendLine();
    text.Append("<i>").Append(FlavorText()).Append("</i>");
    text.Append(Strings::Spacer).Append(RulesText());
    // The text is kept in the unit and the dirty flag cleared, marking the stored tooltip as
    // current.
    tooltipText = text.ToString();
    isTooltipDirty = false;
    return tooltipText;
}

// --- Being hit ---------------------------------------------------------------------------

void Player::GetAttacked(Vector2Int source, bool /*isDirectHit*/) {
    // Points from the attacker to the hero: a hero on (3,4) hit from (3,6) gets (0,-2). The hero
    // must be standing on a tile. One shield takes the whole hit, so no life is lost while any is
    // left.
    const Vector2Int direction = GetTile()->Position() - source;
    if (Shields >= 1) {
        GetHitInShield(direction);
    } else {
        GetDamaged(direction);
    }
}

void Player::GetAttacked(Vector2Int source, goodies::SequenceHandle eventDelay) {
    const Vector2Int direction = GetTile()->Position() - source;
    if (Shields >= 1) {
        GetHitInShield(direction, eventDelay);
    } else {
        GetDamaged(direction, eventDelay);
    }
}

void Player::GetDamaged(Vector2Int direction) {
    ++TotalDamageTaken;
    LoseLife();
    // The qualified call runs the base part only; an unqualified one would call this override
    // again and take another life.
    Unit::GetDamaged(direction);
    GainBerserkerCharge();
}

void Player::GetDamaged(Vector2Int direction, goodies::SequenceHandle eventDelay) {
    ++TotalDamageTaken;
    --Lives;
    // The tutorial cannot be lost. The life is kept at once, not when the blow lands: a check
    // for a loss made meanwhile (after the enemies' attacks, after a play) must not see none.
    const bool avoidedDeath = Lives <= 0 && game.IsTutorialDungeon();
    if (avoidedDeath)
        Lives = 1;
    // Only the events travel with the sequence. Whether death was avoided is passed along, because
    // `Lives` may have changed again by the time the effect ends.
    game.StartSequence(RaiseDamagedAfter(direction, eventDelay, avoidedDeath));
}

goodies::Sequence Player::RaiseDamagedAfter(Vector2Int direction,
                                            goodies::SequenceHandle eventDelay, bool avoidedDeath) {
    co_await eventDelay;
    Unit::GetDamaged(direction);
    if (avoidedDeath) {
        AvoidedDeath.Raise();
    } else {
        LostLife.Raise();
        GainBerserkerCharge();
    }
}

void Player::GetHitInShield(Vector2Int direction) {
    ++TotalDamageShielded;
    --Shields;
    LostShield.Raise();
    GotHitInShield.Raise(*this, direction);
}

void Player::GetHitInShield(Vector2Int direction, goodies::SequenceHandle eventDelay) {
    ++TotalDamageShielded;
    // The shield goes at once, so a second hit arriving before the effect ends meets the reduced
    // count: with 1 shield, the second blow costs a life.
    --Shields;
    game.StartSequence(RaiseHitInShieldAfter(direction, eventDelay));
}

goodies::Sequence Player::RaiseHitInShieldAfter(Vector2Int direction,
                                                goodies::SequenceHandle eventDelay) {
    co_await eventDelay;
    LostShield.Raise();
    GotHitInShield.Raise(*this, direction);
}

// --- Set-up and turns --------------------------------------------------------------------

goodies::Sequence Player::PrepareGame(float delay) {
    // Both counts are taken before the first wait, so a change to the lives during the animation
    // does not alter how many events it raises. With 2 of 3 lives it raises three empty lives,
    // then two filled ones.
    const int emptyLives = MaxLives;
    const int lives = Lives;
    co_await CachedWaits::WaitForSeconds(delay);
    for (int i = 0; i < emptyLives; ++i) {
        GainedEmptyMaxLife.Raise();
        co_await CachedWaits::WaitForSeconds(0.05f);
    }
    for (int i = 0; i < lives; ++i) {
        GainedLife.Raise();
        co_await CachedWaits::WaitForSeconds(0.1f);
    }
}

goodies::Sequence Player::ProcessFightingTurn() {
    if (game.State != GameState::Fighting)
        co_return;
    // Dealing runs alongside, so input opens while the moves and cards are still coming in.
    const auto dealing = game.StartSequence(StartFightingTurn());
    // StartFightingTurn tests for a loss before its first wait, so a lost game is noticed here
    // before input opens.
    if (game.State == GameState::Losing)
        co_return;
    StartAcceptingInput();
    // The input flag falls when LoseMove brings `Moves` to 0, either through play or through
    // SkipTurn. Triggers still running in mid-turn hold the end back as well.
    co_await goodies::WaitWhile(
        [this] { return isAcceptingInput_ || game.IsProcessingMidTurnTriggers; });
    co_await CachedWaits::WaitForSeconds(0.5f);
    // A turn ended before the deal was done must not leave cards or moves dealt after its end
    // to the next turn.
    co_await dealing;
    // Must follow the wait for the deal: the clean-up removes whatever moves and cards are there
    // at that moment, including those dealt after the input closed.
    co_await EndFightingTurn();
}

goodies::Sequence Player::StartFightingTurn() {
    if (Lives <= 0) {
        game.TriggerLoss();
        co_return;
    }
    // Counted after the loss check, so a turn that ends in a loss at its start is not added.
    ++TotalTurns;
    StartingFightingTurn.Raise();
    // Shields go at the start of a turn instead of at its end, so those left over still absorb
    // hits between two turns.
    ClearShields();
    for (int i = 0; i < type_->Moves; ++i) {
        GainMove();
        co_await CachedWaits::WaitForSeconds(0.1f);
    }
    // Each reduction takes one card and both can apply: a hand size of 3 becomes 1 for a trapped
    // hero on the first tutorial turn. The trap is released here, so it costs cards only once.
    int handSize = type_->HandSize;
    if (game.IsTutorialDungeon() && isFirstTurn_) {
        --handSize;
        isFirstTurn_ = false;
    }
    if (IsTrapped) {
        --handSize;
        GetUntrapped();
    }
    for (int i = 0; i < handSize; ++i) {
        DrawFromDeck();
        co_await CachedWaits::WaitForSeconds(0.1f);
    }
    ApplyTurnStartRules();
    // Comes after the draws, since the check looks only at cards already in the hand.
    CheckForPossibleMoves();
    playedKnightsCount_ = 0;
}

goodies::Sequence Player::EndFightingTurn() {
    // Losing the remaining moves also closes the input through LoseMove.
    ClearMoves();
    // Cantrips that character rules gave for one turn go with it.
    ClearCantripsIfApplicable();
    TriggeredCantripThisTurn = false;
    playedMoveThisTurn_ = false;
    co_await ClearHand(true);
    GotUnstuck.Raise();
    EndedFightingTurn.Raise();
}

// Runs a shopping phase from the entrance tile to an exit. The shopping cards are drawn straight
// from `shoppingHand_`, bypassing `Deck`, and remain owned there for the next phase.
goodies::Sequence Player::ProcessShopping() {
    GetUntrapped();
    ClearShields();
    Move(game.GetBoard().FloorEntranceTile());
    for (const auto& card : shoppingHand_) {
        Draw(*card);
        co_await CachedWaits::WaitForSeconds(0.1f);
    }
    StartAcceptingInput();
    const Board& board = game.GetBoard();
    co_await goodies::WaitUntil([this, &board] {
        const Tile* tile = GetTile();
        // The floor exit ends the phase everywhere, the run exit only outside a shop.
        return tile == &board.FloorExitTile() || (!game.IsShop() && tile == &board.RunExitTile());
    });
    StopAcceptingInput();
    // Passing false keeps the shopping copies out of `Discarded`; otherwise the next refill would
    // shuffle them into the fighting deck.
    co_await ClearHand(false);
}

void Player::SkipTurn() {
    if (!isAcceptingInput_ || game.State != GameState::Fighting)
        return;
    // On the first tutorial floor a turn ends by playing, unless no card can be played.
    if (game.IsTutorialDungeon() && game.FloorIndex == 0 && PossibleMovesExist())
        return;
    // Giving up the moves one by one raises an event for each, and the last one closes the input,
    // which lets ProcessFightingTurn go on.
    while (Moves > 0)
        LoseMove();
}

void Player::StartAcceptingInput() {
    isAcceptingInput_ = true;
    StartedAcceptingInput.Raise();
}

void Player::StopAcceptingInput() {
    isAcceptingInput_ = false;
    StoppedAcceptingInput.Raise();
}

// --- Deck and hand -----------------------------------------------------------------------

void Player::ResetDeck() {
    for (Card* card : Discarded)
        card->InvokeReshuffled();
    // Rebuilt from the owning list, so the deck is in deck-list order and not shuffled. `Hand` is
    // left alone and should be empty, or its cards would be in two lists.
    Deck.clear();
    for (const auto& card : Decklist)
        Deck.push_back(card.get());
    Discarded.clear();
    // Promotions never outlive a floor.
    for (Card* card : Deck)
        card->TryDemote();
}

void Player::ShuffleDeck() {
    goodies::RandomExtensions::Shuffle(Deck, game.GameplayRandom());
}

void Player::DrawFromDeck() {
    // The refill happens in the middle of a hand when needed: with 2 cards in the deck and 5 to
    // draw, the third draw shuffles the discard pile back in. Cards still in the hand stay out of
    // it.
    if (Deck.empty()) {
        for (Card* card : Discarded)
            card->InvokeReshuffled();
        Deck.insert(Deck.end(), Discarded.begin(), Discarded.end());
        ShuffleDeck();
        Discarded.clear();
    }
    // A deck list at least one hand long keeps the piles from running dry together.
    if (Deck.empty())
        return;
    Card* card = Deck.front();
    Deck.erase(Deck.begin());
    Draw(*card);
}

void Player::Draw(Card& card) {
    Hand.push_back(&card);
    DrewSomeCard.Raise(card);
    card.InvokeDrawn();
}

void Player::Discard(Card& card, bool addToDiscard) {
    // The card leaves the hand and joins the pile before the events, so listeners see the lists in
    // their final state.
    std::erase(Hand, &card);
    if (addToDiscard)
        Discarded.push_back(&card);
    card.InvokeDiscarded();
    DiscardedSomeCard.Raise(card);
}

void Player::DiscardRandom() {
    if (Hand.empty())
        return;
    Card* card = goodies::RandomExtensions::RandomElement(Hand, game.GameplayRandom());
    Discard(*card, true);
}

goodies::Sequence Player::ClearHand(bool addToDiscard) {
    // From the last card to the first; the hand is copied since discarding shrinks it. A
    // hand of up to a dozen cards is copied into the sequence's own frame.
    std::array<Card*, 12> few{};
    std::vector<Card*> many;
    std::span<Card*> cards;
    if (Hand.size() <= few.size()) {
        std::copy(Hand.rbegin(), Hand.rend(), few.begin());
        cards = std::span<Card*>(few.data(), Hand.size());
    } else {
        many.assign(Hand.rbegin(), Hand.rend());
        cards = many;
    }
    for (Card* card : cards) {
        Discard(*card, addToDiscard);
        co_await CachedWaits::WaitForSeconds(0.1f);
    }
}

void Player::ClearUpgrades() {
    for (Card* card : Deck)
        card->LoseAllUpgrades();
}

// Walks the lazy move sequence of each card in the hand and stops at the first unlocked target, so
// a playable hand is usually settled after few squares. An empty hand has no play.
bool Player::PossibleMovesExist() const {
    const Tile* tile = GetTile();
    if (tile == nullptr)
        return false;
    const Board& board = game.GetBoard();
    // A square the tutorial has locked cannot be chosen, so a move onto it is no play.
    return std::any_of(Hand.begin(), Hand.end(), [&](const Card* card) {
        for (const goodies::Vector2Int target :
             card->GetPiece().PossibleMoves(board, tile->Position()))
            if (!board[target].IsTutorialLocked)
                return true;
        return false;
    });
}

namespace {

// The squares the piece reaches from `from`, each once, in its move order; with `playable`, not
// those the tutorial locked.
void TargetsFrom(Board& board, const Card& card, goodies::Vector2Int from, bool playable,
                 std::vector<Tile*>& targets) {
    // Cleared here because callers may pass in a list that still holds an earlier result; its
    // capacity is reused.
    targets.clear();
    // One allocation, whatever the piece: a card can reach every other square at most.
    targets.reserve(static_cast<std::size_t>(board.Width() * board.Height() - 1));
    // A square two moves reach counts once: on a board of up to 64 squares a bit per square
    // says which are listed.
    const bool small = board.Width() * board.Height() <= 64;
    std::uint64_t listed = 0;
    // Nothing here changes the board, so the walk is taken whole.
    WalkPieceMoves(
        board, card.GetPiece().moves, from, [&](goodies::Vector2Int position, Tile& tile) {
            Tile* target = &tile;
            if (playable && target->IsTutorialLocked)
                return;
            if (small) {
                // Column times height plus row gives each square its own bit: on an 8 by 8 board
                // (2,3) is bit 19 and (7,7) is bit 63, the highest there is. Larger boards search
                // the list instead, as a shift by 64 or more is undefined.
                const std::uint64_t bit = std::uint64_t{1}
                                          << (position.x * board.Height() + position.y);
                if ((listed & bit) != 0)
                    return;
                listed |= bit;
                targets.push_back(target);
            } else if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
                targets.push_back(target);
            }
        });
}

std::vector<Tile*> TargetsFrom(Board& board, const Card& card, goodies::Vector2Int from,
                               bool playable) {
    std::vector<Tile*> targets;
    TargetsFrom(board, card, from, playable, targets);
    return targets;
}

}  // namespace

std::vector<Tile*> Player::CardTargets(const Card& card) const {
    const Tile* tile = GetTile();
    if (tile == nullptr)
        return {};
    // False keeps the locked squares in, so this can list squares that PlayableSquares leaves out.
    return TargetsFrom(game.GetBoard(), card, tile->Position(), false);
}

std::vector<Tile*> Player::PlayableSquares(const Card& card) const {
    const Tile* tile = GetTile();
    if (tile == nullptr)
        return {};
    return TargetsFrom(game.GetBoard(), card, tile->Position(), true);
}

std::vector<Tile*> Player::PlayableSquaresFrom(const Card& card, goodies::Vector2Int from) const {
    return TargetsFrom(game.GetBoard(), card, from, true);
}

void Player::PlayableSquaresFrom(const Card& card, goodies::Vector2Int from,
                                 std::vector<Tile*>& squares) const {
    TargetsFrom(game.GetBoard(), card, from, true, squares);
}

bool Player::CanPlayOn(const Card& card, const Tile& tile) const {
    const auto squares = PlayableSquares(card);
    // Compares tile addresses, so `tile` must be the board's own tile and not a copy.
    return std::find(squares.begin(), squares.end(), &tile) != squares.end();
}

void Player::CheckForPossibleMoves() {
    if (PossibleMovesExist()) {
        GotUnstuck.Raise();
    } else {
        GotStuck.Raise();
    }
}

// --- Resources ---------------------------------------------------------------------------

void Player::GainLife() {
    if (Lives >= MaxLives)
        return;
    ++Lives;
    GainedLife.Raise();
}

// Raises exactly one of the two events. In the tutorial the last life is put back before
// AvoidedDeath, so listeners find 1 life and not 0.
void Player::LoseLife() {
    --Lives;
    // The tutorial cannot be lost.
    if (Lives <= 0 && game.IsTutorialDungeon()) {
        Lives = 1;
        AvoidedDeath.Raise();
    } else {
        LostLife.Raise();
    }
}

void Player::GainMaxLife() {
    // Adds a filled life, turning 2 of 3 into 3 of 4, where GainEmptyMaxLife would give 2 of 4.
    ++Lives;
    ++MaxLives;
    GainedMaxLife.Raise();
}

void Player::GainEmptyMaxLife() {
    ++MaxLives;
    GainedEmptyMaxLife.Raise();
}

void Player::HealAllLives(float delay) {
    // Worked out before `Lives` is raised, as the difference is gone afterwards. From 1 of 4
    // lives, the sequence raises GainedLife three times.
    const int missing = MaxLives - Lives;
    if (missing <= 0)
        return;
    Lives = MaxLives;
    game.StartSequence(RaiseHealedLives(delay, missing));
}

goodies::Sequence Player::RaiseHealedLives(float delay, int missing) {
    co_await CachedWaits::WaitForSeconds(delay);
    for (int i = 0; i < missing; ++i) {
        GainedLife.Raise();
        co_await CachedWaits::WaitForSeconds(0.1f);
    }
}

void Player::GainShield(bool withSound) {
    ++Shields;
    GainedShield.Raise(withSound);
}

void Player::LoseShield() {
    --Shields;
    LostShield.Raise();
}

void Player::ClearShields() {
    // One event for each shield, so a display that removes one per event ends up empty.
    while (Shields > 0) {
        --Shields;
        LostShield.Raise();
    }
}

void Player::GainMove() {
    ++Moves;
    GainedMove.Raise();
}

void Player::LoseMove() {
    --Moves;
    LostMove.Raise();
    // Reaching exactly 0 is the signal that ends the hero's turn, so code that spends a move
    // should go through here and not lower `Moves` directly.
    if (Moves == 0)
        StopAcceptingInput();
}

void Player::ClearMoves() {
    while (Moves > 0)
        LoseMove();
}

void Player::GainGold(int amount) {
    Gold += amount;
    GainedGold.Raise();
}

void Player::LoseGold(int amount) {
    // No lower bound is applied here; callers check the price against `Gold` first if it must not
    // go negative.
    Gold -= amount;
    LostGold.Raise();
}

}  // namespace marchbrute::core
