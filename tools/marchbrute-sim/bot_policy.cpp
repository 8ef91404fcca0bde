#include "bot_policy.h"
#include "expert_policy.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>
#include <typeinfo>

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/shop_item.h"
#include "core/shop_manager.h"
#include "core/target_pattern.h"
#include "core/tile.h"
#include "core/traits/call_blightsack.h"
#include "core/traits/call_tentacle.h"
#include "core/traits/grasp.h"
#include "core/traits/nimble.h"
#include "core/traits/on_cantrip_attack.h"
#include "core/traits/on_cantrip_spawn.h"
#include "core/traits/webweaver.h"
#include "game/game.h"
#include "goodies/random_extensions.h"

namespace marchbrute::sim {

namespace {

using core::Board;
using core::Card;
using core::Enemy;
using core::Player;
using core::Tile;
using core::Upgrade;
using goodies::Vector2Int;
using goodies::VectorExtensions::ChebyshevDistanceTo;

// Random shop steps before the random bot heads for the stairs.
constexpr int RandomShopSteps = 6;

// What one hit would do to an enemy, as far as the hero can tell from the board.
enum class HitOutcome { Dies, Dodges, Ignored, Survives };

int Sign(int v) {
    return (v > 0) - (v < 0);
}

Vector2Int SignStep(Vector2Int v) {
    return {Sign(v.x), Sign(v.y)};
}

// A dynamic cast to a final class: an object is one exactly when its dynamic type is that
// class, which comparing the types tells without the cast's walk of the class hierarchy (the
// bots ask it of every square and trait they look at). The bots and the rules are linked into
// one program, which holds one type_info per class: comparing their addresses spares the
// comparison of the names that a type_info comparison makes for two different classes.
template <typename Final, typename Base>
Final* As(Base* object) {
    static_assert(std::is_final_v<std::remove_const_t<Final>>);
    return object != nullptr && &typeid(*object) == &typeid(Final) ? static_cast<Final*>(object)
                                                                   : nullptr;
}

Enemy* EnemyOn(const Tile& tile) {
    return As<Enemy>(tile.GetUnit());
}

bool IsWard(const Enemy& enemy) {
    return enemy.IsWard();
}

// Which traits are nimble, each found once: the cast walks the trait's class hierarchy, and a
// run asks it of the same few traits thousands of times. Traits are the game's data, which
// outlives every run.
class NimbleTraits {
  public:
    bool Holds(const core::Trait* trait) {
        for (const auto& [known, nimble] : known_) {
            if (known == trait)
                return nimble;
        }
        const bool nimble = dynamic_cast<const core::Nimble*>(trait) != nullptr;
        known_.emplace_back(trait, nimble);
        return nimble;
    }

  private:
    std::vector<std::pair<const core::Trait*, bool>> known_;
};

HitOutcome OutcomeOfHit(Board& board, const Enemy& enemy, Vector2Int direction, bool isDirectHit,
                        NimbleTraits& nimbleTraits) {
    if (!enemy.IsVulnerable || (!isDirectHit && enemy.Type().isSplashResistant))
        return HitOutcome::Ignored;
    for (const auto* trait : enemy.OnAttackedTraits()) {
        if (!enemy.IsTraitActive(*trait))
            continue;
        if (nimbleTraits.Holds(trait)) {
            const Vector2Int to = enemy.GetTile()->Position() + SignStep(direction);
            return board.IsInbounds(to) && board[to].GetUnit() == nullptr ? HitOutcome::Dodges
                                                                          : HitOutcome::Dies;
        }
        if (As<const core::Webweaver>(trait) != nullptr)
            return HitOutcome::Dies;
        return HitOutcome::Survives;
    }
    return HitOutcome::Dies;
}

bool HasGrasp(const Enemy& enemy) {
    return std::any_of(
        enemy.OnKilledTraits().begin(), enemy.OnKilledTraits().end(), [&](const auto* trait) {
            return As<const core::Grasp>(trait) != nullptr && enemy.IsTraitActive(*trait);
        });
}

bool Contains(const std::vector<const Enemy*>& list, const Enemy* enemy) {
    return std::find(list.begin(), list.end(), enemy) != list.end();
}

// The hits waiting on a square at the end of the turn: its telegraphs (but not those of enemies
// the play kills) and its blight, which the board's turn turns into a hit.
int DangerAt(const Tile& tile, const std::vector<const Enemy*>& killed, bool purifies) {
    int hits = 0;
    for (const auto& [enemy, count] : tile.AttackSources()) {
        if (!Contains(killed, enemy))
            hits += count;
    }
    if (!purifies)
        hits += tile.Blights();
    return hits;
}

// Hits that land at once when a cantrip is played: the enemies that strike on cantrips.
int CantripDangerAt(const Tile& tile, const std::vector<const Enemy*>& killed) {
    int hits = 0;
    for (const auto& [enemy, count] : tile.AttackSources()) {
        if (Contains(killed, enemy))
            continue;
        for (const auto* trait : enemy->OnCantripTraits()) {
            if (As<const core::OnCantripAttack>(trait) != nullptr)
                hits += count;
        }
    }
    return hits;
}

// A dodging enemy telegraphs anew from the square it steps to; its old telegraph goes.
int DodgerHitsAt(Game& game, const Enemy& enemy, Vector2Int direction, Vector2Int at) {
    const core::TargetPattern* pattern = enemy.Type().AttackPattern;
    if (pattern == nullptr)
        return 0;
    const Vector2Int to = enemy.GetTile()->Position() + SignStep(direction);
    int hits = -game.GetBoard()[at].AttackCount(enemy);
    const int perSquare = game.ChainLevel > 9 && enemy.Type().isBoss ? 2 : 1;
    std::vector<Vector2Int> computed;
    for (const Vector2Int offset : pattern->TargetsInto(computed)) {
        if (to + offset == at)
            hits += perSquare;
    }
    return hits;
}

// Callers and summoners first: while they live the floor keeps filling up.
double KillValue(const Enemy& enemy) {
    if (IsWard(enemy))
        return 3.0;
    if (enemy.Type().isObstacle)
        return 0.5;
    const auto summons = [](const core::Trait* trait) {
        return As<const core::CallTentacle>(trait) != nullptr ||
               As<const core::CallBlightsack>(trait) != nullptr ||
               As<const core::OnCantripSpawn>(trait) != nullptr;
    };
    const auto& traits = enemy.AllTraits();
    return std::any_of(traits.begin(), traits.end(), summons) ? 16.0 : 10.0;
}

// For every offset between two squares of the board, how many cards of the deck could strike
// that far on an empty board. It changes only with the deck's pieces, so a bot keeps it from
// decision to decision and counts again when a card is added, removed or promoted.
class DeckReach {
  public:
    // The counts for the hero's deck on a board whose offsets run from -span to span.
    const std::vector<int>& For(const Player& hero, int span) {
        pieces_.clear();
        for (const auto& card : hero.Decklist)
            pieces_.push_back(&card->GetPiece());
        if (span == span_ && pieces_ == countedPieces_)
            return cardsReaching_;
        if (span != span_)
            reachByPiece_.clear();
        span_ = span;
        countedPieces_ = pieces_;
        const int side = 2 * span + 1;
        cardsReaching_.assign(static_cast<std::size_t>(side * side), 0);
        for (const core::Piece* piece : countedPieces_) {
            for (const std::size_t index : ReachOf(*piece))
                ++cardsReaching_[index];
        }
        return cardsReaching_;
    }

  private:
    // Every square a piece's attacks reach on an empty board (a repeatable move up to four
    // steps), each once however many of its moves reach it: a card counts once per square.
    // Cards are promoted and demoted all through a floor, so each piece's squares are kept.
    const std::vector<std::size_t>& ReachOf(const core::Piece& piece) {
        for (const auto& [known, reach] : reachByPiece_) {
            if (known == &piece)
                return reach;
        }
        const int side = 2 * span_ + 1;
        std::vector<bool> reached(static_cast<std::size_t>(side * side), false);
        std::vector<std::size_t> reach;
        for (const core::PieceMove& move : piece.moves) {
            if (!move.isAttack)
                continue;
            for (int k = 1; k <= (move.isRepeatable ? 4 : 1); ++k) {
                const Vector2Int offset = move.direction * k;
                if (std::abs(offset.x) > span_ || std::abs(offset.y) > span_)
                    continue;
                const auto index =
                    static_cast<std::size_t>((offset.x + span_) * side + offset.y + span_);
                if (!reached[index]) {
                    reached[index] = true;
                    reach.push_back(index);
                }
            }
        }
        reachByPiece_.emplace_back(&piece, std::move(reach));
        return reachByPiece_.back().second;
    }

    std::vector<const core::Piece*> pieces_;
    std::vector<const core::Piece*> countedPieces_;
    int span_ = -1;
    std::vector<int> cardsReaching_;
    std::vector<std::pair<const core::Piece*, std::vector<std::size_t>>> reachByPiece_;
};

// What the placement of every play of one decision is scored against, gathered once: the
// enemies that can be struck, how many must die for the floor to be won, and how far the deck's
// cards strike. Scoring a play only reads the game, so all of it holds for the whole decision.
class StrikeMap {
  public:
    // Gathers afresh for a new decision, keeping the lists' room.
    void Gather(Game& game, DeckReach& reach) {
        const Board& board = game.GetBoard();
        span_ = std::max(board.Width(), board.Height()) - 1;
        const Player& hero = *game.GetPlayer();
        deckSize_ = hero.Decklist.size();
        foesLeft_ = game.GetEnemyManager().EnemiesCount();
        foes_.clear();
        killValues_.clear();
        cardsReaching_ = nullptr;
        const int side = 2 * span_ + 1;
        for (const auto& living : game.GetEnemyManager().LivingEnemies()) {
            const Enemy* enemy = living.get();
            if (!enemy->Type().isObstacle && enemy->GetTile() != nullptr) {
                const Vector2Int at = enemy->GetTile()->Position();
                foes_.push_back({enemy, at, at.x * side + at.y});
            }
        }
        if (deckSize_ == 0 || foes_.empty())
            return;
        cardsReaching_ = &reach.For(hero, span_);
    }

    // The enemies that must die for the floor to be won.
    int FoesLeft() const { return foesLeft_; }
    // Kept from decision to decision, as the traits do not change.
    NimbleTraits& Nimble() const { return nimble_; }
    // KillValue, worked out once per enemy for the decision.
    double KillValueOf(const Enemy& enemy) const {
        for (const auto& [known, value] : killValues_) {
            if (known == &enemy)
                return value;
        }
        const double value = KillValue(enemy);
        killValues_.push_back({&enemy, value});
        return value;
    }

    // How well placed `from` is for the next turn: three times the share of the deck that could
    // strike the best-placed enemy from there (forward-moving pieces want their enemies above
    // them), less 0.3 per step to the nearest enemy: never more than `MostPlacement`, a share
    // being at most the whole deck.
    static constexpr double MostPlacement = 3.0;

    double Placement(Vector2Int from, const std::vector<const Enemy*>& killed) const {
        // The foes the play kills are left out; a play kills few, so they are marked first.
        std::uint64_t dead = 0;
        for (const Enemy* enemy : killed) {
            for (std::size_t i = 0; i < foes_.size() && i < 64; ++i) {
                if (foes_[i].enemy == enemy)
                    dead |= std::uint64_t{1} << i;
            }
        }
        int best = 0;
        int nearest = 8;
        const int side = 2 * span_ + 1;
        // The reach of a foe's offset from `from`, found from the foe's own place in the table.
        const int shift = span_ * side + span_ - (from.x * side + from.y);
        const int* reach =
            deckSize_ != 0 && cardsReaching_ != nullptr ? cardsReaching_->data() : nullptr;
        for (std::size_t i = 0; i < foes_.size(); ++i) {
            const Foe& foe = foes_[i];
            if (i < 64 ? (dead >> i & 1) != 0 : !killed.empty() && Contains(killed, foe.enemy))
                continue;
            if (reach != nullptr)
                best = std::max(best, reach[foe.cell + shift]);
            nearest = std::min(nearest, ChebyshevDistanceTo(from, foe.at));
        }
        const double chance =
            deckSize_ == 0 ? 0.0 : static_cast<double>(best) / static_cast<double>(deckSize_);
        return 3.0 * chance - 0.3 * nearest;
    }

  private:
    int span_ = 0;
    std::size_t deckSize_ = 0;
    int foesLeft_ = 0;
    // An enemy that can be struck, where it stands, and its place in the reach table's rows.
    struct Foe {
        const Enemy* enemy;
        Vector2Int at;
        int cell;
    };
    std::vector<Foe> foes_;
    const std::vector<int>* cardsReaching_ = nullptr;
    mutable std::vector<std::pair<const Enemy*, double>> killValues_;
    mutable NimbleTraits nimble_;
};

int FoesAmong(const std::vector<const Enemy*>& killed) {
    return static_cast<int>(std::count_if(killed.begin(), killed.end(), [](const Enemy* enemy) {
        return !enemy->Type().isObstacle;
    }));
}

// A blow that ends the run is out of the question, until a floor has dragged on so long that
// nothing else is left to try.
double Lethal(double harm) {
    return harm >= 2.0 ? 1000.0 : 0.0;
}

// Scores the enemies a splash around `centre` would kill, adding them to `killed`.
double SplashValue(Board& board, const StrikeMap& strikes, Vector2Int centre,
                   const std::vector<Vector2Int>& directions, std::vector<const Enemy*>& killed) {
    double value = 0.0;
    for (const Vector2Int direction : directions) {
        const Vector2Int at = centre + direction;
        if (!board.IsInbounds(at))
            continue;
        const Enemy* enemy = EnemyOn(board[at]);
        if (enemy == nullptr || Contains(killed, enemy))
            continue;
        if (OutcomeOfHit(board, *enemy, direction, false, strikes.Nimble()) != HitOutcome::Dies)
            continue;
        killed.push_back(enemy);
        value += strikes.KillValueOf(*enemy);
    }
    return value;
}

// The lists one decision's plays are scored with, kept from play to play so scoring allocates
// nothing once they have grown: the enemies a play kills, the pulls of dying graspers, and the
// splash and upgrades of the card last scored (a hand's plays come card by card).
struct PlayScratch {
    std::vector<const Enemy*> killed;
    std::vector<Vector2Int> pulls;
    const Card* splashCard = nullptr;
    const std::vector<Vector2Int>* splash = nullptr;
    bool cantrip = false;
    bool shield = false;
    bool purify = false;
};

// The greedy bot's one-play look-ahead: what the play kills, where the hero ends up and what
// waits for it there. A play that cannot score above `toBeat` scores minus infinity.
double ScorePlay(Game& game, const StrikeMap& strikes, const LegalPlay& play, double harm,
                 double toBeat, PlayScratch& scratch) {
    Player& hero = *game.GetPlayer();
    Board& board = game.GetBoard();
    const Vector2Int from = hero.GetTile()->Position();
    const Vector2Int target = play.tile->Position();
    const Card& card = *play.card;
    std::vector<const Enemy*>& killed = scratch.killed;
    killed.clear();
    double value = 0.0;

    bool heroMoves = !hero.IsRanged();
    const Enemy* dodger = nullptr;
    if (const Enemy* enemy = EnemyOn(*play.tile)) {
        heroMoves = heroMoves && !hero.Type().HasRule(core::PlayerRule::DirectAttacksAreRanged);
        switch (OutcomeOfHit(board, *enemy, target - from, true, strikes.Nimble())) {
            case HitOutcome::Dies:
                killed.push_back(enemy);
                value +=
                    strikes.KillValueOf(*enemy) + (IsWard(*enemy) && hero.Shields == 0 ? 2.0 : 0.0);
                for (const auto* trait : enemy->OnAttackedTraits()) {
                    if (As<const core::Webweaver>(trait) != nullptr)
                        value -= 2.0;
                }
                break;
            case HitOutcome::Dodges:
                value += 2.0;
                dodger = enemy;
                break;
            case HitOutcome::Ignored:
            case HitOutcome::Survives:
                heroMoves = false;
                break;
        }
    }
    Vector2Int end = heroMoves ? target : from;
    std::vector<Vector2Int>& pulls = scratch.pulls;
    pulls.clear();
    if (!killed.empty() && HasGrasp(*killed.front()))
        pulls.push_back(SignStep(target - from));
    const std::size_t directKills = killed.size();
    if (scratch.splashCard != &card) {
        scratch.splashCard = &card;
        scratch.splash = &card.SplashDirections();
        scratch.cantrip = card.HasUpgrade(Upgrade::Cantrip);
        scratch.shield = card.HasUpgrade(Upgrade::Shield);
        scratch.purify = card.HasUpgrade(Upgrade::Purify);
    }
    if (!scratch.splash->empty())
        value += SplashValue(board, strikes, target, *scratch.splash, killed);
    for (std::size_t i = directKills; i < killed.size(); ++i) {
        if (HasGrasp(*killed[i]))
            pulls.push_back(killed[i]->GetTile()->Position() - target);
    }

    if (strikes.FoesLeft() > 0 && FoesAmong(killed) >= strikes.FoesLeft())
        return 1000.0 + value;

    const bool cantrip = scratch.cantrip;
    const int movesLeft = hero.Moves - (cantrip ? 0 : 1);
    const int shields = hero.Shields + (scratch.shield ? 1 : 0);
    // A dying grasper pulls the hero on; a blocked pull, or several, hit it instead.
    int hits = 0;
    if (pulls.size() == 1) {
        const Vector2Int pulled = end + pulls.front();
        const bool free =
            board.IsInbounds(pulled) &&
            (board[pulled].GetUnit() == nullptr || Contains(killed, EnemyOn(board[pulled])) ||
             (EnemyOn(board[pulled]) != nullptr && IsWard(*EnemyOn(board[pulled]))));
        if (free)
            end = pulled;
        else
            hits += 1;
    } else {
        hits += static_cast<int>(pulls.size());
    }
    hits += DangerAt(board[end], killed, scratch.purify && heroMoves);
    if (dodger != nullptr)
        hits += DodgerHitsAt(game, *dodger, target - from, end);
    const int danger = std::max(0, hits - shields);
    // With moves left the hero can still step out of harm's way.
    const double weight = movesLeft > 0 ? 0.35 : 1.0;
    value -= harm * weight * danger;
    const int atOnce = cantrip ? CantripDangerAt(board[end], killed) : 0;
    if (cantrip)
        value += 0.5 - harm * atOnce;
    // Boldness stops short of a blow that ends the run.
    if ((movesLeft == 0 && danger >= hero.Lives) || atOnce >= hero.Lives + shields)
        value -= Lethal(harm);
    // A placement adds at most 3: a play that cannot pass the score to beat even so is not
    // placed, and never chosen.
    if (value + StrikeMap::MostPlacement <= toBeat)
        return -std::numeric_limits<double>::infinity();
    return value + strikes.Placement(end, killed);
}

double ScoreHeroAction(Game& game, const StrikeMap& strikes, double harm) {
    Player& hero = *game.GetPlayer();
    Board& board = game.GetBoard();
    const Vector2Int at = hero.GetTile()->Position();
    const int charges = hero.Charges;
    std::vector<const Enemy*> killed;
    const std::vector<Vector2Int> splash = charges == 0   ? std::vector<Vector2Int>{}
                                           : charges == 1 ? Board::Diagonals()
                                                          : Board::Neighbors();
    double value = SplashValue(board, strikes, at, splash, killed);
    if (strikes.FoesLeft() > 0 && FoesAmong(killed) >= strikes.FoesLeft())
        return 1000.0 + value;
    const bool free = charges >= 3;
    const int shields = hero.Shields + (charges >= 4 ? charges - 2 : 1);
    const int movesLeft = hero.Moves - (free ? 0 : 1);
    const int danger = std::max(0, DangerAt(board[at], killed, false) - shields);
    value -= harm * (movesLeft > 0 ? 0.35 : 1.0) * danger;
    if (movesLeft == 0 && danger >= hero.Lives)
        value -= Lethal(harm);
    value += free ? 2.0 : -1.0;
    return value + strikes.Placement(at, killed);
}

double ScoreEndTurn(Game& game, const StrikeMap& strikes, double harm) {
    Player& hero = *game.GetPlayer();
    const Tile& here = *hero.GetTile();
    const int danger = std::max(0, DangerAt(here, {}, false) - hero.Shields);
    return -harm * danger - (danger >= hero.Lives ? Lethal(harm) : 0.0) +
           strikes.Placement(here.Position(), {}) - 0.5;
}

bool IsUnderRowLock(Game& game) {
    if (!game.IsTutorialDungeon() || game.State != core::GameState::Fighting)
        return false;
    const Board& board = game.GetBoard();
    return board.At(0, 0).IsTutorialLocked || board.At(board.Width() - 1, 0).IsTutorialLocked;
}

BotChoice Play(const LegalPlay& play) {
    return {BotChoice::Kind::PlayCard, play.card, play.tile};
}

BotChoice Walk(Game& game, Tile& goal) {
    if (const auto step = StepTowards(game, goal))
        return Play(*step);
    return {};
}

// How much the greedy bot wants a shop item, or nothing for one it cannot afford.
std::optional<double> ItemValue(Game& game, const core::ShopItem& item) {
    const Player& hero = *game.GetPlayer();
    if (!item.IsAffordable())
        return std::nullopt;
    if (As<const core::LifeItem>(&item) != nullptr)
        return hero.Lives <= 2 ? 9.0 : 6.0;
    const auto* offer = As<const core::UpgradeItem>(&item);
    if (offer == nullptr)
        return std::nullopt;
    switch (offer->ItemUpgrade) {
        case Upgrade::Cantrip:
            return 6.0;
        case Upgrade::DiagonalSplash:
        case Upgrade::OrthogonalSplash:
            return 5.0;
        case Upgrade::Shield:
            return 4.0;
        case Upgrade::Purify:
            return game.ChainLevel >= 2 ? 3.0 : 1.0;
    }
    return std::nullopt;
}

class RandomPolicy final : public BotPolicy {
  public:
    explicit RandomPolicy(std::int32_t seed) : random_(seed) {}

    BotChoice ChooseFightingPlay(Game& game) override {
        const auto plays = LegalPlays(game, game.GetPlayer()->Hand);
        const bool action = CanUseHeroAction(game);
        const auto options = static_cast<std::int32_t>(plays.size()) + (action ? 1 : 0);
        if (options == 0)
            return {};
        const auto pick = goodies::RandomExtensions::RangeExclusive(random_, 0, options);
        if (pick == static_cast<std::int32_t>(plays.size()))
            return {BotChoice::Kind::HeroAction};
        return Play(plays[static_cast<std::size_t>(pick)]);
    }

    BotChoice ChooseShoppingStep(Game& game) override {
        Board& board = game.GetBoard();
        if (game.IsVictoryFloor())
            return Walk(game, board.RunExitTile());
        if (shopFloor_ != game.FloorIndex) {
            shopFloor_ = game.FloorIndex;
            steps_ = 0;
        }
        if (steps_++ < RandomShopSteps) {
            const auto plays = LegalPlays(game, game.GetPlayer()->Hand);
            if (!plays.empty())
                return Play(goodies::RandomExtensions::RandomElement(plays, random_));
        }
        if (const auto step = StepTowardsUpgradeIfStairsLocked(game))
            return Play(*step);
        return Walk(game, board.FloorExitTile());
    }

  private:
    goodies::Random random_;
    int shopFloor_ = -1;
    int steps_ = 0;
};

class GreedyPolicy final : public BotPolicy {
  public:
    BotChoice ChooseFightingPlay(Game& game) override {
        const Player& hero = *game.GetPlayer();
        if (floor_ != game.FloorIndex) {
            floor_ = game.FloorIndex;
            floorStartTurn_ = hero.TotalTurns;
        }
        // What a hit costs in kills. A floor that drags on makes the bot bolder, as it makes a
        // player: a wall of telegraphs is broken through rather than waited out.
        const double harm = 8.0 / (1.0 + (hero.TotalTurns - floorStartTurn_) / 12.0);
        BotChoice best{};
        strikes_.Gather(game, reach_);
        const StrikeMap& strikes = strikes_;
        // Under the tutorial's row lock the bot does what the lesson asks, making for the top
        // row rather than waiting for an enemy to walk into it.
        const bool mayWait = CanEndTurn(game) && !IsUnderRowLock(game);
        double bestScore =
            mayWait ? ScoreEndTurn(game, strikes, harm) : -std::numeric_limits<double>::infinity();
        scratch_.splashCard = nullptr;
        const std::vector<Card*>& hand = game.GetPlayer()->Hand;
        const Card* card = nullptr;
        bool repeat = false;
        LegalPlaysInto(game, hand, plays_);
        for (const LegalPlay& play : plays_) {
            if (play.card != card) {
                card = play.card;
                repeat = IsRepeatInHand(hand, *card);
            }
            // A card of the same piece and upgrades as an earlier one scores its plays as that
            // one did, and only a better score replaces the best: they can never win.
            if (repeat)
                continue;
            const double score = ScorePlay(game, strikes, play, harm, bestScore, scratch_);
            if (score > bestScore) {
                bestScore = score;
                best = Play(play);
            }
        }
        if (CanUseHeroAction(game) && ScoreHeroAction(game, strikes, harm) > bestScore)
            best = {BotChoice::Kind::HeroAction};
        return best;
    }

    BotChoice ChooseShoppingStep(Game& game) override { return WalkTheShop(game, ItemValue); }

  private:
    // Whether an earlier card of the hand has the same piece and upgrades.
    static bool IsRepeatInHand(const std::vector<Card*>& hand, const Card& card) {
        for (const Card* earlier : hand) {
            if (earlier == &card)
                return false;
            if (&earlier->GetPiece() == &card.GetPiece() && earlier->Upgrades() == card.Upgrades())
                return true;
        }
        return false;
    }

    int floor_ = -1;
    int floorStartTurn_ = 0;
    DeckReach reach_;
    StrikeMap strikes_;
    PlayScratch scratch_;
    std::vector<LegalPlay> plays_;
};

}  // namespace

namespace {

// The first steps of the shortest shop walks from the hero's square, breadth first over free
// squares, each square's found the first time the walk sees it. The walk goes only as far as
// the goals asked for so far need: a square's first step is the same whichever goal the walk
// was for, so one walk answers every goal of a shop step.
class ShopWalk {
  public:
    explicit ShopWalk(Game& game)
        : game_(game), hero_(*game.GetPlayer()), pieces_(Kept<Card*>()), squares_(Kept<Tile*>()) {
        pieces_.clear();
        const Vector2Int start = hero_.GetTile()->Position();
        queue_[tail_++] = start;
        seen_[Index(start)] = true;
        // Cards of one piece reach the same squares: after the first of them, another finds
        // every square already seen.
        for (Card* card : hero_.Hand) {
            const bool repeat = std::any_of(pieces_.begin(), pieces_.end(), [&](const Card* other) {
                return &other->GetPiece() == &card->GetPiece();
            });
            if (!repeat)
                pieces_.push_back(card);
        }
    }

    std::optional<LegalPlay> To(const Tile& goal) {
        const std::size_t at = Index(goal.Position());
        while (!seen_[at] && head_ < tail_)
            VisitNext();
        return steps_[at];
    }

  private:
    static std::size_t Index(Vector2Int p) { return static_cast<std::size_t>(p.x * 5 + p.y); }

    // The walk's lists keep their room from walk to walk; a walk runs no other walk meanwhile.
    template <typename T>
    static std::vector<T>& Kept() {
        thread_local std::vector<T> kept;
        return kept;
    }

    // Looks at every square the hand reaches from the next square in the queue.
    void VisitNext() {
        Board& board = game_.GetBoard();
        const bool victoryFloor = game_.IsVictoryFloor();
        const Vector2Int at = queue_[head_++];
        const std::optional<LegalPlay> first = steps_[Index(at)];
        for (Card* card : pieces_) {
            hero_.PlayableSquaresFrom(*card, at, squares_);
            for (Tile* square : squares_) {
                const std::size_t next = Index(square->Position());
                if (seen_[next])
                    continue;
                seen_[next] = true;
                steps_[next] = first ? *first : LegalPlay{card, square};
                const bool passable = square->GetUnit() == nullptr &&
                                      square != &board.FloorExitTile() &&
                                      !(victoryFloor && square == &board.RunExitTile());
                if (passable)
                    queue_[tail_++] = square->Position();
            }
        }
    }

    Game& game_;
    Player& hero_;
    std::vector<Card*>& pieces_;
    std::vector<Tile*>& squares_;
    std::array<bool, 25> seen_{};
    std::array<std::optional<LegalPlay>, 25> steps_{};
    // A square joins the queue at most once, so 25 places hold it.
    std::array<Vector2Int, 25> queue_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

std::optional<LegalPlay> StepTowardsUpgradeIfStairsLocked(Game& game, ShopWalk& walk) {
    Board& board = game.GetBoard();
    if (!board.FloorExitTile().IsTutorialLocked)
        return std::nullopt;
    for (const core::ShopItem* item : game.GetShopManager().Items()) {
        if (As<const core::UpgradeItem>(item) == nullptr || !item->IsAffordable() ||
            item->GetTile() == nullptr)
            continue;
        if (const auto step = walk.To(*item->GetTile()))
            return step;
    }
    return std::nullopt;
}

// The shop item on a square, if any: the two kinds of item are told by their type, and only
// another kind of unit needs the cast.
const core::ShopItem* ItemOn(const core::Unit* unit) {
    if (const auto* life = As<const core::LifeItem>(unit))
        return life;
    if (const auto* upgrade = As<const core::UpgradeItem>(unit))
        return upgrade;
    if (unit == nullptr || As<const Enemy>(unit) != nullptr || As<const Player>(unit) != nullptr)
        return nullptr;
    return dynamic_cast<const core::ShopItem*>(unit);
}

}  // namespace

std::optional<LegalPlay> StepTowards(Game& game, Tile& goal) {
    ShopWalk walk(game);
    return walk.To(goal);
}

std::vector<LegalPlay> LegalPlays(Game& game, const std::vector<Card*>& hand) {
    std::vector<LegalPlay> plays;
    // Room for a few squares per card: one allocation in all but the widest hands.
    plays.reserve(hand.size() * 8);
    LegalPlaysInto(game, hand, plays);
    return plays;
}

void LegalPlaysInto(Game& game, const std::vector<Card*>& hand, std::vector<LegalPlay>& plays) {
    plays.clear();
    const Player& hero = *game.GetPlayer();
    if (hero.GetTile() == nullptr)
        return;
    const Vector2Int from = hero.GetTile()->Position();
    // Where each card's plays begin; cards of one piece reach the same squares, so a second
    // card of a piece copies the first one's. Both lists keep their room from call to call.
    thread_local std::vector<std::size_t> firstPlay;
    thread_local std::vector<Tile*> squares;
    firstPlay.clear();
    for (std::size_t c = 0; c < hand.size(); ++c) {
        Card* card = hand[c];
        firstPlay.push_back(plays.size());
        std::size_t same = 0;
        while (same < c && &hand[same]->GetPiece() != &card->GetPiece())
            ++same;
        if (same < c) {
            for (std::size_t i = firstPlay[same]; i < firstPlay[same + 1]; ++i)
                plays.push_back({card, plays[i].tile});
            continue;
        }
        hero.PlayableSquaresFrom(*card, from, squares);
        for (Tile* tile : squares)
            plays.push_back({card, tile});
    }
}

std::optional<LegalPlay> StepTowardsUpgradeIfStairsLocked(Game& game) {
    ShopWalk walk(game);
    return StepTowardsUpgradeIfStairsLocked(game, walk);
}

BotChoice WalkTheShop(Game& game, const ItemWorth& worth) {
    Board& board = game.GetBoard();
    if (game.IsVictoryFloor())
        return Walk(game, board.RunExitTile());
    ShopWalk walk(game);
    std::optional<LegalPlay> bestStep;
    double bestValue = 0.0;
    for (int x = 0; x < board.Width(); ++x) {
        for (int y = 0; y < board.Height(); ++y) {
            const core::ShopItem* item = ItemOn(board.At(x, y).GetUnit());
            if (item == nullptr)
                continue;
            const auto value = worth(game, *item);
            if (!value || *value <= bestValue)
                continue;
            if (const auto step = walk.To(board.At(x, y))) {
                bestValue = *value;
                bestStep = step;
            }
        }
    }
    if (bestStep)
        return Play(*bestStep);
    if (const auto step = StepTowardsUpgradeIfStairsLocked(game, walk))
        return Play(*step);
    if (const auto step = walk.To(board.FloorExitTile()))
        return Play(*step);
    return {};
}

bool CanEndTurn(Game& game) {
    // On the first tutorial floor the end-turn control works only with no card to play.
    return !(game.IsTutorialDungeon() && game.FloorIndex == 0) ||
           !game.GetPlayer()->PossibleMovesExist();
}

bool CanUseHeroAction(Game& game) {
    const Player& hero = *game.GetPlayer();
    return hero.Type().HasRule(core::PlayerRule::ShogunCharges) && hero.Moves > 0 &&
           hero.IsAcceptingInput();
}

std::unique_ptr<BotPolicy> MakePolicy(std::string_view name, std::int32_t seed) {
    if (name == "random")
        return std::make_unique<RandomPolicy>(seed);
    if (name == "greedy")
        return std::make_unique<GreedyPolicy>();
    if (name == "expert")
        return MakeExpertPolicy();
    return nullptr;
}

}  // namespace marchbrute::sim
