#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/unit.h"
#include "goodies/event.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"

namespace marchbrute::core {

class Card;
class PlayerType;
class Tile;
struct RunSaveData;

// The hero: the unit the person controls. It holds the run's resources (lives, shields, moves,
// gold, charges), the run's statistics and the four card lists, runs the hero's side of every
// fighting turn and shopping phase, plays the cards, and takes hits. The character's special
// rules are not objects of their own: the hero asks `PlayerType::HasRule` at fixed points.
//
// `Decklist` owns the hero's cards for the whole run (copies of the character's starting
// cards); `Deck`, `Hand` and `Discarded` refer to them, and during a fight every card of the
// deck list is in exactly one of the three. In a shopping phase the hand holds the hero's own
// copies of the character's shopping hand instead, which are never spent. Values change at
// once when the hero is hit; only the events may wait for an attack effect, so the rules (a
// second hit, the loss check) always see the true state.
class Player final : public Unit {
  public:
    static constexpr std::string_view knightId = "Piece/ChessKnight";

    // With run data the hero continues a saved run: resources, statistics and card upgrades
    // come from it.
    Player(GameContext& game, const PlayerType& type, const RunSaveData* runData);
    ~Player() override;

    // Unit slots. The hero's `GetAttacked` takes the square the attack comes from.
    std::string Id() const override;
    bool IsWard() const override;
    void GetAttacked(goodies::Vector2Int source, bool isDirectHit) override;
    void GetDamaged(goodies::Vector2Int direction) override;
    std::string BuildTooltip() override;

    // The same hits with their events held back until `eventDelay` (an attack effect) has
    // finished; the values change at once so the rules see them.
    void GetAttacked(goodies::Vector2Int source, goodies::SequenceHandle eventDelay);
    void GetDamaged(goodies::Vector2Int direction, goodies::SequenceHandle eventDelay);
    void GetHitInShield(goodies::Vector2Int direction);
    void GetHitInShield(goodies::Vector2Int direction, goodies::SequenceHandle eventDelay);

    const PlayerType& Type() const { return *type_; }
    // The run record the hero was built from; null for a new run.
    const RunSaveData* RunData() const { return runData_.get(); }

    // Builds the life display: empty lives, then the filled ones.
    goodies::Sequence PrepareGame(float delay);

    // Turns.
    goodies::Sequence ProcessFightingTurn();
    goodies::Sequence StartFightingTurn();
    goodies::Sequence EndFightingTurn();
    goodies::Sequence ProcessShopping();
    void SkipTurn();
    void StartAcceptingInput();
    void StopAcceptingInput();
    bool IsAcceptingInput() const { return isAcceptingInput_; }

    // Deck and hand.
    void ResetDeck();
    void DrawFromDeck();
    void Draw(Card& card);
    void Discard(Card& card, bool addToDiscard);
    void DiscardRandom();
    goodies::Sequence ClearHand(bool addToDiscard);
    void ClearUpgrades();
    // Whether some card of the hand has a square it may be played on (a square the tutorial
    // locked is none); the check raises GotStuck or GotUnstuck.
    bool PossibleMovesExist() const;
    void CheckForPossibleMoves();

    // The squares the card's piece reaches from the hero's square, each once, in the piece's
    // move order; none while the hero stands nowhere. The views mark them all.
    std::vector<Tile*> CardTargets(const Card& card) const;
    // The card's targets the player may play it on now: those the tutorial does not lock.
    std::vector<Tile*> PlayableSquares(const Card& card) const;
    // The squares the card could be played on were the hero standing on `from`, each once, in
    // the piece's move order: what a plan of the hero's path steps through.
    std::vector<Tile*> PlayableSquaresFrom(const Card& card, goodies::Vector2Int from) const;
    // The same into `squares`, replacing what it held: a search over many squares reuses one
    // list.
    void PlayableSquaresFrom(const Card& card, goodies::Vector2Int from,
                             std::vector<Tile*>& squares) const;
    bool CanPlayOn(const Card& card, const Tile& tile) const;

    // Playing a card on one of its playable squares (the hand view has checked that with
    // CanPlayOn; it is not tested here). In a fight the hero attacks or moves; in a shopping phase
    // it walks.
    void PlayCard(Card& card, Tile& targetTile);
    void PlayFightingMove(Card& card, Tile& targetTile);
    void PlayShopMove(Card& card, Tile& targetTile);
    void TriggerCantrip();
    // For characters whose shop never sells cantrips, a cantrip lasts one play (or one turn).
    void ClearCantripIfApplicable(Card& card);
    void ClearCantripsIfApplicable();
    // Promotes the first promotable card of the hand, if any.
    void TryPromote();
    // The pull of a grasping enemy, resolved by the grasp sequence after the current play.
    void TriggerGraspMove(goodies::Vector2Int direction);
    goodies::Sequence ProcessGraspMove();
    // The hero action of characters with charges: spends them all at once.
    void ConsumeCharges();
    // This play shoots from where the hero stands instead of moving (every other play of a
    // floor, for characters with that rule).
    bool IsRanged() const;

    // Resources; each raises its event after changing the value.
    void GainLife();
    void LoseLife();
    void GainMaxLife();
    void GainEmptyMaxLife();
    // Lives are full at once; the display fills up afterwards.
    void HealAllLives(float delay);
    void GainShield(bool withSound);
    void LoseShield();
    void ClearShields();
    void GainMove();
    void LoseMove();
    void ClearMoves();
    void GainGold(int amount);
    void LoseGold(int amount);

    void KilledEnemy();
    void GetTrapped();
    void GetUntrapped();
    void ResetCharges();
    void PurifyTile();
    void InvokeBoughtUpgrade() { BoughtUpgrade.Raise(); }

    bool PlayedMoveThisTurn() const { return playedMoveThisTurn_; }
    bool IsFirstTurn() const { return isFirstTurn_; }
    int MovesMadeThisFloor() const { return movesMadeThisFloor_; }
    int PlayedKnightsCount() const { return playedKnightsCount_; }

    int Lives = 0;
    int MaxLives = 0;
    int Shields = 0;
    int Moves = 0;
    int Gold = 0;
    int Charges = 0;
    int TotalTurns = 0;
    int TotalKills = 0;
    int TotalDamageTaken = 0;
    int TotalDamageShielded = 0;

    std::vector<std::unique_ptr<Card>> Decklist;
    std::vector<Card*> Deck;
    std::vector<Card*> Hand;
    std::vector<Card*> Discarded;

    bool IsTrapped = false;
    bool TriggeredCantripThisTurn = false;
    bool IsSpendingCharges = false;
    std::vector<goodies::Vector2Int> GraspMoves;
    Card* CardBeingPlayed = nullptr;

    goodies::OwnedEvent<Player> GainedEmptyMaxLife;
    goodies::OwnedEvent<Player> GainedMaxLife;
    goodies::OwnedEvent<Player> GainedLife;
    goodies::OwnedEvent<Player> LostLife;
    goodies::OwnedEvent<Player> AvoidedDeath;
    goodies::OwnedEvent<Player, bool> GainedShield;
    goodies::OwnedEvent<Player> LostShield;
    goodies::OwnedEvent<Player, Unit&, goodies::Vector2Int> GotHitInShield;
    goodies::OwnedEvent<Player> GainedMove;
    goodies::OwnedEvent<Player> LostMove;
    goodies::OwnedEvent<Player> ChangedMoveCount;
    goodies::OwnedEvent<Player> StartedAcceptingInput;
    goodies::OwnedEvent<Player> StoppedAcceptingInput;
    goodies::OwnedEvent<Player> GainedGold;
    goodies::OwnedEvent<Player> LostGold;
    goodies::OwnedEvent<Player, Card&> DrewSomeCard;
    goodies::OwnedEvent<Player, Card&> DiscardedSomeCard;
    goodies::OwnedEvent<Player> GotStuck;
    goodies::OwnedEvent<Player> GotUnstuck;
    goodies::OwnedEvent<Player> StartingFightingTurn;
    goodies::OwnedEvent<Player> EndedFightingTurn;
    // The centre square and the directions splashed from it, in their fixed order (all of
    // them, also those that fall off the board).
    goodies::OwnedEvent<Player, Tile&, const std::vector<goodies::Vector2Int>&> SplashAttacked;
    goodies::OwnedEvent<Player> TriggeredCantrip;
    // From the hero's square to the target square.
    goodies::OwnedEvent<Player, Tile&, Tile&> ShotArrow;
    // The grasped hero and the direction of the pull.
    goodies::OwnedEvent<Player, Unit&, goodies::Vector2Int> Grasped;
    goodies::OwnedEvent<Player> GraspedMoved;
    goodies::OwnedEvent<Player> GraspedDamaged;
    goodies::OwnedEvent<Player> PromotedCard;
    goodies::OwnedEvent<Player> BoughtUpgrade;
    goodies::OwnedEvent<Player> ChangedCharges;
    goodies::OwnedEvent<Player> ActivatedAction;
    goodies::OwnedEvent<Player> GotTrapped;
    goodies::OwnedEvent<Player> GotUntrapped;
    goodies::OwnedEvent<Player> PurifiedTile;

  private:
    goodies::Sequence RaiseDamagedAfter(goodies::Vector2Int direction,
                                        goodies::SequenceHandle eventDelay, bool avoidedDeath);
    goodies::Sequence RaiseHitInShieldAfter(goodies::Vector2Int direction,
                                            goodies::SequenceHandle eventDelay);
    goodies::Sequence RaiseHealedLives(float delay, int missing);
    goodies::Sequence ChargeAction();
    void ShuffleDeck();

    // Character rules at their fixed points.
    void ApplyTurnStartRules();
    void GainBerserkerCharge();
    void SpendBerserkerCharge();
    void AdjustBerserkerCantrips();
    void ApplyKnightRule(const Card& played);
    int PromotableCardsInHand() const;
    bool StandsInTopRow() const;
    void SpawnWardOn(Tile& tile);

    const PlayerType* type_;
    std::unique_ptr<const RunSaveData> runData_;
    bool isAcceptingInput_ = false;
    bool isFirstTurn_ = true;
    bool playedMoveThisTurn_ = false;
    int movesMadeThisFloor_ = 0;
    int playedKnightsCount_ = 0;
    // The hero's own copies of the character's shopping hand.
    std::vector<std::unique_ptr<Card>> shoppingHand_;
};

}  // namespace marchbrute::core
