#include "core/player.h"

#include <algorithm>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/game_context.h"
#include "core/piece.h"
#include "core/player_type.h"
#include "core/tile.h"
#include "goodies/cached_waits.h"
#include "goodies/exact_cast.h"
#include "goodies/log.h"

// Playing cards, the reactions a play queues (grasps, cantrips), the charge action and the
// character rules that hook into them. The rest of the hero is in player.cpp.

namespace marchbrute::core {

using goodies::CachedWaits;
using goodies::Vector2Int;

namespace {

constexpr int Sign(int value) {
    return (value > 0) - (value < 0);
}

// One square along each axis the offset runs: a knight's jump of (1, 2) hits from (1, 1).
constexpr Vector2Int SignStep(Vector2Int offset) {
    return {Sign(offset.x), Sign(offset.y)};
}

Enemy* EnemyAt(Board& board, Vector2Int square) {
    if (!board.IsInbounds(square))
        return nullptr;
    return goodies::ExactCast<Enemy>(board[square].GetUnit());
}

// Hits every enemy around `center`; squares off the board and without an enemy are skipped.
void SplashAround(Board& board, Vector2Int center, const std::vector<Vector2Int>& directions) {
    for (const Vector2Int direction : directions) {
        if (Enemy* enemy = EnemyAt(board, center + direction))
            enemy->GetAttacked(direction, false);
    }
}

}  // namespace

// --- Playing a card ----------------------------------------------------------------------

void Player::PlayCard(Card& card, Tile& targetTile) {
    switch (game.State) {
        case GameState::Shopping:
            PlayShopMove(card, targetTile);
            break;
        case GameState::Fighting:
            PlayFightingMove(card, targetTile);
            // Also when the play won the floor: the count only matters within a floor.
            ++movesMadeThisFloor_;
            break;
        default:
            break;
    }
}

void Player::PlayFightingMove(Card& card, Tile& targetTile) {
    Board& board = game.GetBoard();
    Tile& heroTile = *GetTile();
    CardBeingPlayed = &card;

    // Before the attack, so a hit the attack provokes already meets the shield.
    if (card.HasUpgrade(Upgrade::Shield))
        GainShield(true);

    bool ranged = IsRanged();
    if (auto* enemy = goodies::ExactCast<Enemy>(targetTile.GetUnit())) {
        ranged = ranged || type_->HasRule(PlayerRule::DirectAttacksAreRanged);
        enemy->GetAttacked(SignStep(targetTile.Position() - heroTile.Position()), true);
    }
    // An attacked enemy normally dies or steps away and frees its square. Should a trait
    // keep it there, the hero strikes from where it stands: two units never share a square.
    const bool moves = !ranged && targetTile.GetUnit() == nullptr;

    if (game.ChainLevel >= 2 && moves)
        heroTile.AddBlight(true);
    if (ranged) {
        ShotArrow.Raise(heroTile, targetTile);
    } else if (moves) {
        Move(targetTile);
        if (type_->HasRule(PlayerRule::SpawnsWards) && !playedMoveThisTurn_)
            SpawnWardOn(heroTile);
    }

    // Centred on the target square, also for a ranged play.
    const auto& directions = card.SplashDirections();
    if (!directions.empty()) {
        SplashAttacked.Raise(targetTile, directions);
        SplashAround(board, targetTile.Position(), directions);
    }

    game.GetEnemyManager().ProcessDeaths();
    if (game.TryTriggerWin()) {
        // The floor is over: the card stays in the hand, which the turn's end discards, and
        // no move is spent.
        GraspMoves.clear();
        isAcceptingInput_ = false;
        StoppedAcceptingInput.Raise();
        CardBeingPlayed = nullptr;
        return;
    }

    card.TryDemote();
    Discard(card, true);
    ApplyKnightRule(card);
    if (card.HasUpgrade(Upgrade::Cantrip)) {
        TriggerCantrip();
        ClearCantripIfApplicable(card);
        SpendBerserkerCharge();
    } else {
        LoseMove();
    }
    if (type_->HasRule(PlayerRule::PromoteOnPlayingFirstMove) && !playedMoveThisTurn_)
        TryPromote();
    playedMoveThisTurn_ = true;
    if (type_->HasRule(PlayerRule::PromoteOnMovingIntoTopRow) && StandsInTopRow())
        TryPromote();
    if (type_->HasRule(PlayerRule::PromoteOnThreePromotablesInHand) && PromotableCardsInHand() > 2)
        TryPromote();
    CardBeingPlayed = nullptr;

    game.QueueMidTurnTrigger(ProcessGraspMove());
    game.StartSequence(game.ProcessMidTurnTriggers(card.HasUpgrade(Upgrade::Purify)));
}

void Player::PlayShopMove(Card& /*card*/, Tile& targetTile) {
    // A shop item is bought by stepping onto it; on the victory floor the gate and the
    // pillars are hit the same way.
    if (Unit* unit = targetTile.GetUnit(); unit != nullptr && unit != this)
        unit->GetAttacked(targetTile.Position() - GetTile()->Position(), true);
    if (targetTile.GetUnit() == nullptr)
        Move(targetTile);
    game.GetEnemyManager().ProcessDeaths();
}

bool Player::IsRanged() const {
    return type_->HasRule(PlayerRule::EveryOtherAttackRanged) && movesMadeThisFloor_ % 2 == 1;
}

// --- Cantrips and promotions -------------------------------------------------------------

void Player::TriggerCantrip() {
    // The played card has left the hand already: a hand of three draws, a hand of four not.
    if (Hand.size() <= 2)
        DrawFromDeck();
    TriggeredCantripThisTurn = true;
    game.QueueMidTurnTrigger(game.GetEnemyManager().TriggerOnCantripTraits());
    TriggeredCantrip.Raise();
}

void Player::ClearCantripIfApplicable(Card& card) {
    if (!type_->UpgradePoolContains(Upgrade::Cantrip))
        card.LoseUpgrade(Upgrade::Cantrip);
}

void Player::ClearCantripsIfApplicable() {
    if (type_->UpgradePoolContains(Upgrade::Cantrip))
        return;
    for (Card* card : Hand)
        card->LoseUpgrade(Upgrade::Cantrip);
}

void Player::TryPromote() {
    const auto it = std::find_if(Hand.begin(), Hand.end(), [](const Card* card) {
        return card->GetPiece().promotesTo != nullptr;
    });
    if (it == Hand.end())
        return;
    (*it)->Promote();
    PromotedCard.Raise();
}

int Player::PromotableCardsInHand() const {
    return static_cast<int>(std::count_if(Hand.begin(), Hand.end(), [](const Card* card) {
        return card->GetPiece().promotesTo != nullptr;
    }));
}

bool Player::StandsInTopRow() const {
    const Tile* tile = GetTile();
    return tile != nullptr && tile->Position().y == game.GetBoard().Height() - 1;
}

// --- Character rules ---------------------------------------------------------------------

void Player::ApplyTurnStartRules() {
    if (type_->HasRule(PlayerRule::BerserkerCharges))
        AdjustBerserkerCantrips();
    if (type_->HasRule(PlayerRule::PromoteOnStartingInTopRow) && StandsInTopRow())
        TryPromote();
    if (type_->HasRule(PlayerRule::PromoteOnStartingTurn))
        TryPromote();
    if (type_->HasRule(PlayerRule::PromoteOnThreePromotablesInHand) && PromotableCardsInHand() > 2)
        TryPromote();
}

void Player::GainBerserkerCharge() {
    if (!type_->HasRule(PlayerRule::BerserkerCharges))
        return;
    ++Charges;
    ChangedCharges.Raise();
    AdjustBerserkerCantrips();
}

void Player::SpendBerserkerCharge() {
    if (!type_->HasRule(PlayerRule::BerserkerCharges))
        return;
    --Charges;
    if (Charges < 0) {
        // A cantrip that no charge paid for (one bought, or given by another rule). The play
        // stands; the counter stays at 0 so the next lost life still buys a free play.
        goodies::Log::Error("[Player.PlayFightingMove] Charges fell below 0!");
        Charges = 0;
    }
    ChangedCharges.Raise();
    AdjustBerserkerCantrips();
}

// While charges last every card in hand is free to play.
void Player::AdjustBerserkerCantrips() {
    for (Card* card : Hand) {
        if (Charges > 0) {
            card->GainUpgrade(Upgrade::Cantrip);
        } else {
            card->LoseUpgrade(Upgrade::Cantrip);
        }
    }
}

// The first knight of a turn lends the knights in hand a cantrip; the second, which plays for
// free with it, takes it back from the others.
void Player::ApplyKnightRule(const Card& played) {
    if (!type_->HasRule(PlayerRule::CantripAfterTwoKnights) || played.GetPiece().Id() != knightId)
        return;
    ++playedKnightsCount_;
    if (playedKnightsCount_ > 2)
        return;
    for (Card* card : Hand) {
        if (card->GetPiece().Id() != knightId)
            continue;
        if (playedKnightsCount_ == 1) {
            card->GainUpgrade(Upgrade::Cantrip);
        } else {
            card->LoseUpgrade(Upgrade::Cantrip);
        }
    }
}

void Player::SpawnWardOn(Tile& tile) {
    if (game.ward == nullptr) {
        goodies::Log::Error("[Player.PlayFightingMove] The game has no ward enemy type to spawn");
        return;
    }
    game.GetEnemyManager().SpawnWard(tile);
}

// --- Grasps ------------------------------------------------------------------------------

void Player::TriggerGraspMove(Vector2Int direction) {
    GraspMoves.push_back(direction);
}

goodies::Sequence Player::ProcessGraspMove() {
    if (GraspMoves.empty())
        co_return;
    co_await CachedWaits::WaitForSeconds(0.25f);
    const std::vector<Vector2Int> grasps = GraspMoves;
    for (const Vector2Int direction : grasps)
        Grasped.Raise(*this, direction);

    // A single grasp pulls the hero one square, through a ward if one stands there; anything
    // else holds the hero in place and every grasp hurts.
    Board& board = game.GetBoard();
    const Vector2Int target = GetTile()->Position() + grasps.front();
    if (grasps.size() == 1 && board.IsInbounds(target)) {
        Tile& targetTile = board[target];
        Unit* unit = targetTile.GetUnit();
        const bool isWard =
            unit != nullptr && goodies::ExactCast<Enemy>(unit) != nullptr && unit->IsWard();
        if (unit == nullptr || isWard) {
            if (isWard) {
                unit->GetDamaged(Vector2Int::Zero());
                game.GetEnemyManager().ProcessDeaths();
            }
            // The ward's death may have brought something onto the square; then the pull fails.
            if (targetTile.GetUnit() == nullptr) {
                Move(targetTile);
                GraspedMoved.Raise();
                if (type_->HasRule(PlayerRule::PromoteOnMovingIntoTopRow) && StandsInTopRow())
                    TryPromote();
                GraspMoves.clear();
                co_await CachedWaits::WaitForSeconds(0.25f);
                co_return;
            }
        }
    }

    for (const Vector2Int direction : grasps) {
        GetAttacked(GetTile()->Position() + direction, true);
        GraspedDamaged.Raise();
        co_await CachedWaits::WaitForSeconds(0.1f);
    }
    GraspMoves.clear();
    co_await CachedWaits::WaitForSeconds(0.25f);
}

// --- Charges -----------------------------------------------------------------------------

void Player::ConsumeCharges() {
    if (!type_->HasRule(PlayerRule::ShogunCharges) || Moves <= 0)
        return;
    // Only between plays: the action runs the mid-turn reactions itself, and two of those
    // passes must never run side by side.
    if (!isAcceptingInput_ || game.State != GameState::Fighting)
        return;
    ActivatedAction.Raise();
    IsSpendingCharges = true;
    game.StartSequence(ChargeAction());
}

goodies::Sequence Player::ChargeAction() {
    StopAcceptingInput();
    game.IsProcessingMidTurnTriggers = true;
    const int spent = Charges;
    Charges = 0;
    co_await CachedWaits::WaitForSeconds(0.1f);

    TryPromote();
    co_await CachedWaits::WaitForSeconds(0.1f);

    // One shield, and from four charges on one more per charge beyond three.
    GainShield(true);
    for (int i = 0; i < spent - 3; ++i) {
        co_await CachedWaits::WaitForSeconds(0.1f);
        GainShield(true);
    }
    if (spent >= 1)
        co_await CachedWaits::WaitForSeconds(0.1f);

    std::vector<Vector2Int> directions;
    if (spent == 1) {
        directions = Board::Diagonals();
    } else if (spent >= 2) {
        directions = Board::Neighbors();
    }
    if (!directions.empty()) {
        Tile& heroTile = *GetTile();
        SplashAttacked.Raise(heroTile, directions);
        SplashAround(game.GetBoard(), heroTile.Position(), directions);
    }
    game.GetEnemyManager().ProcessDeaths();
    // Kills of the action itself earn no charges.
    IsSpendingCharges = false;

    if (game.TryTriggerWin()) {
        GraspMoves.clear();
        game.IsProcessingMidTurnTriggers = false;
        co_return;
    }
    if (spent <= 2) {
        LoseMove();
        co_await CachedWaits::WaitForSeconds(0.1f);
    } else {
        co_await CachedWaits::WaitForSeconds(0.1f);
        TriggerCantrip();
        co_await CachedWaits::WaitForSeconds(0.1f);
    }
    game.QueueMidTurnTrigger(ProcessGraspMove());
    game.StartSequence(game.ProcessMidTurnTriggers(false));
    ChangedCharges.Raise();
}

// --- Traps and the floor's counters ------------------------------------------------------

void Player::KilledEnemy() {
    if (game.State != GameState::Fighting)
        return;
    ++TotalKills;
    if (type_->HasRule(PlayerRule::ShogunCharges) && !IsSpendingCharges) {
        ++Charges;
        ChangedCharges.Raise();
    }
}

void Player::GetTrapped() {
    if (IsTrapped)
        return;
    IsTrapped = true;
    GotTrapped.Raise();
}

void Player::GetUntrapped() {
    if (!IsTrapped)
        return;
    IsTrapped = false;
    GotUntrapped.Raise();
}

void Player::ResetCharges() {
    Charges = 0;
    ChangedCharges.Raise();
    movesMadeThisFloor_ = 0;
    ChangedMoveCount.Raise();
}

void Player::PurifyTile() {
    if (Tile* tile = GetTile()) {
        for (int i = 0; i < 3; ++i)
            tile->RemoveBlight();
    }
    PurifiedTile.Raise();
}

}  // namespace marchbrute::core
