#include "expert_policy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/board.h"
#include "core/card.h"
#include "core/dungeon.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/movement_rule.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/shop_item.h"
#include "core/shop_manager.h"
#include "core/target_pattern.h"
#include "core/tile.h"
#include "core/traits/brawler.h"
#include "core/traits/call_blightsack.h"
#include "core/traits/call_tentacle.h"
#include "core/traits/champion.h"
#include "core/traits/grasp.h"
#include "core/traits/nimble.h"
#include "core/traits/on_cantrip_attack.h"
#include "core/traits/on_cantrip_immune.h"
#include "core/traits/on_cantrip_move.h"
#include "core/traits/on_cantrip_spawn.h"
#include "core/traits/vigilant.h"
#include "core/traits/weak_nimble.h"
#include "core/traits/webweaver.h"
#include "game/game.h"

namespace marchbrute::sim {

namespace {

using core::Board;
using core::Card;
using core::Enemy;
using core::Player;
using core::PlayerRule;
using core::Tile;
using core::Upgrade;
using goodies::Vector2Int;

// The board is at most this many squares; squares are indexed x * height + y.
constexpr int MaxSquares = 64;
// Lines kept at each depth of the turn's search beyond the first play.
constexpr std::size_t Beam = 6;
// Plays in one planned line: the moves and free plays of one turn never come near it.
constexpr int MaxDepth = 6;
constexpr double Lethal = 1000.0;
// Decisions in one turn before the expert ends it.
constexpr int MaxPlaysPerTurn = 40;
constexpr double Won = 2000.0;

int Sign(int v) {
    return (v > 0) - (v < 0);
}

Vector2Int SignStep(Vector2Int v) {
    return {Sign(v.x), Sign(v.y)};
}

bool Adjacent(Vector2Int a, Vector2Int b) {
    const Vector2Int d = a - b;
    return std::max(std::abs(d.x), std::abs(d.y)) == 1;
}

bool OrthogonallyAdjacent(Vector2Int a, Vector2Int b) {
    const Vector2Int d = a - b;
    return std::abs(d.x) + std::abs(d.y) == 1;
}

template <typename T, typename List>
bool HasTraitOf(const List& traits) {
    return std::any_of(traits.begin(), traits.end(),
                       [](const auto* trait) { return dynamic_cast<const T*>(trait) != nullptr; });
}

// How an enemy answers a hit.
enum class Defence { None, Nimble, WeakNimble, Webweaver, Endures };

// An enemy as the planner sees it at the start of a decision.
struct Foe {
    const Enemy* enemy = nullptr;
    Vector2Int at;
    bool obstacle = false;
    bool ward = false;
    bool splashResistant = false;
    // Immune for a reason the hero's plays this turn cannot change (besides a champion's
    // escort falling, which the planner follows).
    bool fixedImmune = false;
    bool champion = false;
    bool brawler = false;
    bool vigilant = false;
    bool cantripImmune = false;
    bool grasp = false;
    bool cantripAttack = false;
    bool cantripSpawn = false;
    bool cantripMove = false;
    Defence defence = Defence::None;
    double killValue = 10.0;
    // What the enemy it calls up on a free play costs the hero: the kill it will take and its
    // strikes until then.
    double spawnCost = 0.0;
};

// One line of the turn as it stands after some plays.
struct Line {
    Vector2Int at;
    int moves = 0;
    int shields = 0;
    int charges = 0;
    int plays = 0;
    int knights = 0;
    bool cantripPlayed = false;
    bool movedThisTurn = false;
    // Enemies called up by free plays in this line; they stand somewhere beside their callers,
    // and while they do a champion stays immune.
    int spawned = 0;
    // Hand cards still to play, by index into the hand.
    std::uint32_t hand = 0;
    // Which foes are dead and where the living stand (a dodge moves one).
    std::uint64_t dead = 0;
    std::uint64_t dodged = 0;
    std::array<std::int8_t, MaxSquares> occupant{};
    std::array<std::int8_t, MaxSquares> blight{};
    // A card's cantrip as the line changed it: +1 gained, -1 lost, 0 as in the hand.
    std::array<std::int8_t, 8> cantripChange{};
    // Hits that land during the turn (blocked pulls, cantrip strikes).
    int hitsNow = 0;
    double value = 0.0;
    bool won = false;
    // What the line does first, which is what the bot plays now.
    BotChoice first{};
    double score = 0.0;
};

constexpr std::int8_t Empty = -1;
constexpr std::int8_t Hero = -2;
constexpr std::int8_t NewWard = -3;

class Planner {
  public:
    explicit Planner(Game& game, int floorTurns)
        : game_(game),
          board_(game.GetBoard()),
          hero_(*game.GetPlayer()),
          width_(board_.Width()),
          height_(board_.Height()) {
        const double floorDrag = std::max(0, floorTurns - 20) / 15.0;
        hitCost_ = 9.0 / (1.0 + floorDrag);
        // The longer a floor lasts, the more closing in on the enemies is worth than the blight
        // the walk leaves: a floor is never waited out.
        approach_ = std::min(3.0, 0.3 + 0.06 * floorTurns);
        // A floor that has dragged on for ever is broken through at any price.
        lethal_ = floorTurns > 45 ? 0.0 : Lethal;
        chain_ = game.ChainLevel;
        floorTurns_ = floorTurns;
        ReadFoes();
        ReadCards();
        BuildTables();
    }

    BotChoice Choose() {
        Line start = StartLine();
        best_ = start;
        best_.score = Score(start);
        best_.first = {BotChoice::Kind::EndTurn};
        const bool mayEnd = CanEndTurn(game_) && !MustMove();
        if (!mayEnd)
            best_.score = -std::numeric_limits<double>::infinity();
        std::vector<Line> frontier{start};
        for (int depth = 0; depth < MaxDepth && !frontier.empty(); ++depth) {
            std::vector<Line> next;
            for (const Line& line : frontier)
                Expand(line, depth == 0, next);
            if (next.empty())
                break;
            std::stable_sort(next.begin(), next.end(),
                             [](const Line& a, const Line& b) { return a.score > b.score; });
            std::vector<Line> kept;
            for (Line& line : next) {
                if (line.won || line.moves <= 0)
                    continue;
                kept.push_back(std::move(line));
                if (kept.size() >= Beam)
                    break;
            }
            frontier = std::move(kept);
        }
        return best_.first;
    }

  private:
    int Index(Vector2Int p) const { return p.x * height_ + p.y; }
    bool Inbounds(Vector2Int p) const {
        return p.x >= 0 && p.y >= 0 && p.x < width_ && p.y < height_;
    }

    // On the tutorial's first floor the end of the turn waits for the hand to run dry, and under
    // its row lock the lesson asks the hero to go on.
    bool MustMove() const {
        if (!game_.IsTutorialDungeon() || game_.State != core::GameState::Fighting)
            return false;
        return board_.At(0, 0).IsTutorialLocked ||
               board_.At(board_.Width() - 1, 0).IsTutorialLocked;
    }

    static double KillValue(const Enemy& enemy) {
        if (enemy.IsWard())
            return 0.0;
        if (enemy.Type().isObstacle)
            return 0.5;
        const auto& traits = enemy.AllTraits();
        const bool summons = HasTraitOf<core::CallTentacle>(traits) ||
                             HasTraitOf<core::CallBlightsack>(traits) ||
                             HasTraitOf<core::OnCantripSpawn>(traits);
        double value = summons ? 15.0 : 10.0;
        if (enemy.Type().AttackPattern != nullptr)
            value += 0.3 * static_cast<double>(enemy.Type().AttackPattern->Targets().size());
        return value;
    }

    // An enemy called up on a free play: the kill it will take (worth what killing it would
    // earn), and the strikes it threatens until then, a couple of turns of them. Types a caller
    // picks between count on average.
    double CalledEnemyCost(const core::EnemyType& type) const {
        const double targets =
            type.AttackPattern != nullptr
                ? std::min(8.0, static_cast<double>(type.AttackPattern->Targets().size()))
                : 0.0;
        double kill = 10.0 + 0.3 * targets;
        if (type.isObstacle)
            kill = 0.5;
        return kill + 0.12 * hitCost_ * targets;
    }

    double SpawnCost(const std::vector<const core::TriggerTrait*>& traits) const {
        double cost = 0.0;
        for (const auto* trait : traits) {
            if (const auto* spawn = dynamic_cast<const core::OnCantripSpawn*>(trait)) {
                double sum = 0.0;
                for (const core::EnemyType* type : spawn->spawnTypes)
                    sum += CalledEnemyCost(*type);
                if (!spawn->spawnTypes.empty())
                    cost += sum / static_cast<double>(spawn->spawnTypes.size());
            } else if (dynamic_cast<const core::CallTentacle*>(trait) != nullptr ||
                       dynamic_cast<const core::CallBlightsack*>(trait) != nullptr) {
                cost += 10.0;
            }
        }
        return cost;
    }

    void ReadFoes() {
        for (Enemy* enemy : game_.GetEnemyManager().Enemies()) {
            if (enemy->GetTile() == nullptr || enemy->IsDying() || foes_.size() >= 60)
                continue;
            Foe foe;
            foe.enemy = enemy;
            foe.at = enemy->GetTile()->Position();
            foe.obstacle = enemy->Type().isObstacle;
            foe.ward = enemy->IsWard();
            foe.splashResistant = enemy->Type().isSplashResistant;
            for (const auto* trait : enemy->ImmunityTraits()) {
                const bool active = enemy->IsTraitActive(*trait);
                if (dynamic_cast<const core::Brawler*>(trait) != nullptr) {
                    foe.brawler = true;
                } else if (dynamic_cast<const core::Vigilant*>(trait) != nullptr) {
                    foe.vigilant = true;
                } else if (dynamic_cast<const core::Champion*>(trait) != nullptr) {
                    foe.champion = true;
                } else if (dynamic_cast<const core::OnCantripImmune*>(trait) != nullptr) {
                    foe.cantripImmune = true;
                    foe.fixedImmune = foe.fixedImmune || active;
                } else if (active) {
                    foe.fixedImmune = true;
                }
            }
            for (const auto* trait : enemy->OnAttackedTraits()) {
                if (!enemy->IsTraitActive(*trait))
                    continue;
                if (dynamic_cast<const core::WeakNimble*>(trait) != nullptr)
                    foe.defence = Defence::WeakNimble;
                else if (dynamic_cast<const core::Nimble*>(trait) != nullptr)
                    foe.defence = Defence::Nimble;
                else if (dynamic_cast<const core::Webweaver*>(trait) != nullptr)
                    foe.defence = Defence::Webweaver;
                else
                    foe.defence = Defence::Endures;
                break;
            }
            for (const auto* trait : enemy->OnKilledTraits()) {
                if (dynamic_cast<const core::Grasp*>(trait) != nullptr &&
                    enemy->IsTraitActive(*trait))
                    foe.grasp = true;
            }
            const auto& cantrip = enemy->OnCantripTraits();
            foe.cantripAttack = HasTraitOf<core::OnCantripAttack>(cantrip);
            foe.cantripSpawn = HasTraitOf<core::OnCantripSpawn>(cantrip) ||
                               HasTraitOf<core::CallTentacle>(cantrip) ||
                               HasTraitOf<core::CallBlightsack>(cantrip);
            foe.cantripMove = HasTraitOf<core::OnCantripMove>(cantrip);
            foe.killValue = KillValue(*enemy);
            if (foe.cantripSpawn)
                foe.spawnCost = SpawnCost(cantrip);
            foes_.push_back(foe);
        }
    }

    void ReadCards() {
        const auto& hand = hero_.Hand;
        for (std::size_t i = 0; i < hand.size() && i < 8; ++i)
            cards_.push_back(hand[i]);
    }

    // Whether `card` plays for free in `line`.
    bool IsCantrip(const Line& line, std::size_t card) const {
        // While the berserker's charges last every card is free, and only then.
        if (hero_.Type().HasRule(PlayerRule::BerserkerCharges))
            return line.charges > 0;
        const int change = line.cantripChange[card];
        if (change > 0)
            return true;
        if (change < 0)
            return false;
        return cards_[card]->HasUpgrade(Upgrade::Cantrip);
    }

    bool IsVulnerable(const Line& line, int f) const {
        const Foe& foe = foes_[static_cast<std::size_t>(f)];
        if (foe.fixedImmune)
            return false;
        // Immune now for a reason the planner does not follow.
        if (!foe.enemy->IsVulnerable && !foe.brawler && !foe.vigilant && !foe.champion)
            return false;
        if (foe.brawler && OrthogonallyAdjacent(line.at, foe.at))
            return false;
        if (foe.vigilant && !Adjacent(line.at, foe.at))
            return false;
        if (foe.cantripImmune && line.cantripPlayed)
            return false;
        return !foe.champion || !Escorted(line);
    }

    Line StartLine() const {
        Line line;
        line.at = hero_.GetTile()->Position();
        line.moves = hero_.Moves;
        line.shields = hero_.Shields;
        line.charges = hero_.Charges;
        line.hand = cards_.empty() ? 0u : (1u << cards_.size()) - 1u;
        line.occupant.fill(Empty);
        for (int x = 0; x < width_; ++x) {
            for (int y = 0; y < height_; ++y) {
                const Tile& tile = board_.At(x, y);
                line.blight[static_cast<std::size_t>(Index({x, y}))] =
                    static_cast<std::int8_t>(std::min(tile.Blights(), 100));
                if (tile.GetUnit() != nullptr)
                    line.occupant[static_cast<std::size_t>(Index({x, y}))] = NewWard;
            }
        }
        for (std::size_t f = 0; f < foes_.size(); ++f)
            line.occupant[static_cast<std::size_t>(Index(foes_[f].at))] =
                static_cast<std::int8_t>(f);
        line.occupant[static_cast<std::size_t>(Index(line.at))] = Hero;
        return line;
    }

    // The squares `card` may be played to in `line`, as the hand view offers them: the piece's
    // moves over the line's board, every unit blocking a ray except a ward.
    void Targets(const Line& line, const Card& card, std::vector<Vector2Int>& out) const {
        out.clear();
        for (const core::PieceMove& move : card.GetPiece().moves) {
            if (move.direction == Vector2Int::Zero())
                continue;
            Vector2Int next = line.at + move.direction;
            while (Inbounds(next)) {
                const std::int8_t who = line.occupant[static_cast<std::size_t>(Index(next))];
                bool offer = false;
                bool goesOn = false;
                if (who != Empty && who != Hero) {
                    const bool ward =
                        who == NewWard || (who >= 0 && foes_[static_cast<std::size_t>(who)].ward);
                    if (move.isAttack || ward) {
                        offer = who >= 0 && IsVulnerable(line, who);
                        goesOn = ward;
                    }
                } else if (who == Empty) {
                    offer = move.isMove;
                    goesOn = true;
                }
                if (offer && !board_[next].IsTutorialLocked &&
                    std::find(out.begin(), out.end(), next) == out.end())
                    out.push_back(next);
                if (!(goesOn && move.isRepeatable))
                    break;
                next += move.direction;
            }
        }
    }

    void Kill(Line& line, int f) const {
        const Foe& foe = foes_[static_cast<std::size_t>(f)];
        line.dead |= 1ull << f;
        line.occupant[static_cast<std::size_t>(Index(FoeAt(line, f)))] = Empty;
        line.value += foe.killValue;
        if (foe.ward)
            line.shields += 3;
        if (hero_.Type().HasRule(PlayerRule::ShogunCharges) && !foe.obstacle)
            ++line.charges;
    }

    Vector2Int FoeAt(const Line& line, int f) const {
        // A dodger's square is tracked in the occupancy; look it up from the start square on.
        const Foe& foe = foes_[static_cast<std::size_t>(f)];
        if ((line.dodged & (1ull << f)) == 0)
            return foe.at;
        for (int i = 0; i < width_ * height_; ++i) {
            if (line.occupant[static_cast<std::size_t>(i)] == f)
                return {i / height_, i % height_};
        }
        return foe.at;
    }

    // A hit on foe `f` from `direction`; returns whether it died.
    bool Hit(Line& line, int f, Vector2Int direction, bool direct) const {
        const Foe& foe = foes_[static_cast<std::size_t>(f)];
        if (!IsVulnerable(line, f) || (!direct && foe.splashResistant))
            return false;
        Defence defence = foe.defence;
        if (defence == Defence::WeakNimble && (line.dodged & (1ull << f)) != 0)
            defence = Defence::None;
        const Vector2Int from = FoeAt(line, f);
        switch (defence) {
            case Defence::Nimble:
            case Defence::WeakNimble: {
                const Vector2Int to = from + SignStep(direction);
                if (Inbounds(to) && line.occupant[static_cast<std::size_t>(Index(to))] == Empty) {
                    line.occupant[static_cast<std::size_t>(Index(from))] = Empty;
                    line.occupant[static_cast<std::size_t>(Index(to))] =
                        static_cast<std::int8_t>(f);
                    line.dodged |= 1ull << f;
                    line.value += 1.0;
                    return false;
                }
                Kill(line, f);
                return true;
            }
            case Defence::Webweaver:
                Kill(line, f);
                line.value -= 2.5;
                return true;
            case Defence::Endures:
                return false;
            case Defence::None:
                break;
        }
        Kill(line, f);
        return true;
    }

    // Whether a living enemy other than a champion keeps the champions immune.
    bool Escorted(const Line& line) const {
        if (line.spawned > 0)
            return true;
        for (std::size_t g = 0; g < foes_.size(); ++g) {
            const Foe& other = foes_[g];
            if (!other.champion && !other.obstacle && (line.dead & (1ull << g)) == 0)
                return true;
        }
        return false;
    }

    int LivingFoes(const Line& line) const {
        int count = line.spawned;
        for (std::size_t f = 0; f < foes_.size(); ++f) {
            if (!foes_[f].obstacle && (line.dead & (1ull << f)) == 0)
                ++count;
        }
        return count;
    }

    bool Ranged(const Line& line, bool hitsEnemy) const {
        if (hitsEnemy && hero_.Type().HasRule(PlayerRule::DirectAttacksAreRanged))
            return true;
        if (!hero_.Type().HasRule(PlayerRule::EveryOtherAttackRanged))
            return false;
        return (hero_.MovesMadeThisFloor() + line.plays) % 2 == 1;
    }

    // The strikes of the enemies that answer a free play, on the hero's square.
    void CantripStrikes(Line& line) const {
        const Tile& tile = board_[line.at];
        for (const auto& [enemy, count] : tile.AttackSources()) {
            for (std::size_t f = 0; f < foes_.size(); ++f) {
                if (foes_[f].enemy == enemy && foes_[f].cantripAttack &&
                    (line.dead & (1ull << f)) == 0 && (line.dodged & (1ull << f)) == 0)
                    line.hitsNow += count;
            }
        }
        for (std::size_t f = 0; f < foes_.size(); ++f) {
            const Foe& foe = foes_[f];
            if ((line.dead & (1ull << f)) != 0)
                continue;
            if (foe.cantripSpawn) {
                line.value -= foe.spawnCost;
                ++line.spawned;
            }
            if (foe.cantripMove)
                line.value -= 0.5;
        }
    }

    Line PlayCard(const Line& from, std::size_t c, Vector2Int target) const {
        Line line = from;
        const Card& card = *cards_[c];
        const bool cantrip = IsCantrip(from, c);
        line.hand &= ~(1u << c);
        if (card.HasUpgrade(Upgrade::Shield))
            ++line.shields;
        const std::int8_t who = line.occupant[static_cast<std::size_t>(Index(target))];
        const Vector2Int direction = SignStep(target - from.at);
        std::vector<Vector2Int> pulls;
        bool ranged = Ranged(from, who >= 0);
        if (who >= 0) {
            const bool died = Hit(line, who, direction, true);
            if (died && foes_[static_cast<std::size_t>(who)].grasp)
                pulls.push_back(direction);
        }
        const bool moves =
            !ranged && line.occupant[static_cast<std::size_t>(Index(target))] == Empty;
        if (moves) {
            const auto old = static_cast<std::size_t>(Index(line.at));
            if (chain_ >= 2) {
                ++line.blight[old];
                line.value -= BlightCost();
            }
            line.occupant[old] = Empty;
            // The first play of a turn leaves a ward behind.
            if (hero_.Type().HasRule(PlayerRule::SpawnsWards) && from.plays == 0 &&
                !hero_.TriggeredCantripThisTurn && hero_.Moves == hero_.Type().Moves)
                line.occupant[old] = NewWard;
            line.at = target;
            line.occupant[static_cast<std::size_t>(Index(target))] = Hero;
            line.movedThisTurn = true;
        }
        const bool diagonal = card.HasUpgrade(Upgrade::DiagonalSplash);
        const bool orthogonal = card.HasUpgrade(Upgrade::OrthogonalSplash);
        if (diagonal || orthogonal) {
            const auto directions = diagonal && orthogonal ? Board::Neighbors()
                                    : diagonal             ? Board::Diagonals()
                                                           : Board::Orthogonals();
            for (const Vector2Int d : directions) {
                const Vector2Int at = target + d;
                if (!Inbounds(at))
                    continue;
                const std::int8_t hit = line.occupant[static_cast<std::size_t>(Index(at))];
                if (hit >= 0 && Hit(line, hit, d, false) &&
                    foes_[static_cast<std::size_t>(hit)].grasp)
                    pulls.push_back(at - target);
            }
        }
        ++line.plays;
        if (LivingFoes(line) == 0 && LivingFoes(from) > 0) {
            line.won = true;
            return line;
        }
        if (hero_.Type().HasRule(PlayerRule::CantripAfterTwoKnights) &&
            card.GetPiece().Id() == Player::knightId) {
            ++line.knights;
            for (std::size_t k = 0; k < cards_.size(); ++k) {
                if (cards_[k]->GetPiece().Id() != Player::knightId || (line.hand & (1u << k)) == 0)
                    continue;
                if (!cantrip)
                    line.cantripChange[k] = 1;
                else
                    line.cantripChange[k] = -1;
            }
        }
        if (cantrip) {
            line.cantripPlayed = true;
            if (line.charges > 0 && hero_.Type().HasRule(PlayerRule::BerserkerCharges))
                --line.charges;
            // A small hand draws a card: more to play with.
            line.value += hero_.Hand.size() <= 3 ? 1.5 : 0.8;
            CantripStrikes(line);
        } else {
            --line.moves;
        }
        Pull(line, pulls);
        if (card.HasUpgrade(Upgrade::Purify)) {
            auto& here = line.blight[static_cast<std::size_t>(Index(line.at))];
            line.value += 0.5 * std::min<int>(here, 3) * (chain_ >= 2 ? 1.0 : 0.3);
            here = static_cast<std::int8_t>(std::max(0, here - 3));
        }
        return line;
    }

    // A dying grasper pulls the hero one square; a blocked pull, or several, hit instead.
    void Pull(Line& line, const std::vector<Vector2Int>& pulls) const {
        if (pulls.empty())
            return;
        if (pulls.size() == 1) {
            const Vector2Int to = line.at + pulls.front();
            if (Inbounds(to)) {
                const std::int8_t who = line.occupant[static_cast<std::size_t>(Index(to))];
                const bool ward =
                    who == NewWard || (who >= 0 && foes_[static_cast<std::size_t>(who)].ward);
                if (who == Empty || ward) {
                    if (who >= 0)
                        Kill(line, who);
                    line.occupant[static_cast<std::size_t>(Index(line.at))] = Empty;
                    line.at = to;
                    line.occupant[static_cast<std::size_t>(Index(to))] = Hero;
                    return;
                }
            }
        }
        line.hitsNow += static_cast<int>(pulls.size());
    }

    Line HeroAction(const Line& from) const {
        Line line = from;
        const int spent = line.charges;
        line.charges = 0;
        line.shields += 1 + std::max(0, spent - 3);
        if (spent >= 1) {
            const auto directions = spent == 1 ? Board::Diagonals() : Board::Neighbors();
            std::vector<Vector2Int> pulls;
            const int living = LivingFoes(line);
            for (const Vector2Int d : directions) {
                const Vector2Int at = line.at + d;
                if (!Inbounds(at))
                    continue;
                const std::int8_t hit = line.occupant[static_cast<std::size_t>(Index(at))];
                if (hit >= 0 && Hit(line, hit, d, false) &&
                    foes_[static_cast<std::size_t>(hit)].grasp)
                    pulls.push_back(d);
            }
            // Kills of the action itself earn no charges.
            line.charges = 0;
            if (living > 0 && LivingFoes(line) == 0) {
                line.won = true;
                return line;
            }
            Pull(line, pulls);
        }
        if (spent <= 2) {
            --line.moves;
        } else {
            line.cantripPlayed = true;
            CantripStrikes(line);
        }
        line.value -= 0.3;
        ++line.plays;
        return line;
    }

    void Consider(Line& line, const BotChoice& choice, bool first, std::vector<Line>& next) {
        if (first)
            line.first = choice;
        line.score = Score(line);
        if (line.score > best_.score)
            best_ = line;
        next.push_back(std::move(line));
    }

    void Expand(const Line& line, bool first, std::vector<Line>& next) {
        if (line.moves <= 0 || line.won)
            return;
        std::vector<Vector2Int> targets;
        for (std::size_t c = 0; c < cards_.size(); ++c) {
            if ((line.hand & (1u << c)) == 0)
                continue;
            // Two copies of a card in the hand play alike: try the first only.
            bool twin = false;
            for (std::size_t d = 0; d < c; ++d) {
                twin = twin || ((line.hand & (1u << d)) != 0 &&
                                cards_[d]->GetPiece().Id() == cards_[c]->GetPiece().Id() &&
                                cards_[d]->Upgrades() == cards_[c]->Upgrades() &&
                                IsCantrip(line, c) == IsCantrip(line, d));
            }
            if (twin)
                continue;
            Targets(line, *cards_[c], targets);
            for (const Vector2Int target : targets) {
                Line after = PlayCard(line, c, target);
                Consider(after, {BotChoice::Kind::PlayCard, cards_[c], &board_[target]}, first,
                         next);
            }
        }
        if (hero_.Type().HasRule(PlayerRule::ShogunCharges) &&
            (!first || CanUseHeroAction(game_)) && line.charges > 0) {
            Line after = HeroAction(line);
            Consider(after, {BotChoice::Kind::HeroAction}, first, next);
        }
    }

    double BlightCost() const { return 0.8 + 0.08 * chain_; }

    // The hits waiting on `at` at the end of the turn: the telegraphs of the living (a dodger
    // aims anew from where it stepped to) and the blight.
    int EndHits(const Line& line) const {
        int hits = line.blight[static_cast<std::size_t>(Index(line.at))];
        const Tile& tile = board_[line.at];
        for (const auto& [enemy, count] : tile.AttackSources()) {
            for (std::size_t f = 0; f < foes_.size(); ++f) {
                if (foes_[f].enemy == enemy && (line.dead & (1ull << f)) == 0 &&
                    (line.dodged & (1ull << f)) == 0)
                    hits += count;
            }
        }
        for (std::size_t f = 0; f < foes_.size(); ++f) {
            if ((line.dodged & (1ull << f)) == 0 || (line.dead & (1ull << f)) != 0)
                continue;
            const core::TargetPattern* pattern = foes_[f].enemy->Type().AttackPattern;
            if (pattern == nullptr)
                continue;
            const Vector2Int from = FoeAt(line, static_cast<int>(f));
            std::vector<Vector2Int> computed;
            for (const Vector2Int offset : pattern->TargetsInto(computed))
                hits += from + offset == line.at ? PerSquare(foes_[f]) : 0;
        }
        return hits;
    }

    int PerSquare(const Foe& foe) const { return chain_ > 9 && foe.enemy->Type().isBoss ? 2 : 1; }

    double Score(const Line& line) const {
        if (line.won)
            return Won + line.value - 5.0 * line.hitsNow + 2.0 * line.shields;
        const int hits = line.hitsNow + EndHits(line);
        const int damage = std::max(0, hits - line.shields);
        const int livesAfter = hero_.Lives - damage;
        double score = line.value;
        if (damage > 0) {
            score -= hitCost_ * (damage + 0.45 / std::max(1, livesAfter));
            if (livesAfter <= 0)
                score -= lethal_;
        }
        // Shields carried into the next turn soak its hits.
        score += 0.6 * std::max(0, line.shields - hits);
        const auto sq = static_cast<std::size_t>(Index(line.at));
        // Where the living may stand and aim next turn, and how well the cards to come strike.
        double threat = 0.0;
        double reach = 0.0;
        // Distances to every living foe: a kill takes its distance away, so closing in never
        // argues against a kill.
        double distances = 0.0;
        int chased = 0;
        const bool escorted = Escorted(line);
        for (std::size_t f = 0; f < foes_.size(); ++f) {
            if ((line.dead & (1ull << f)) != 0 || foes_[f].obstacle)
                continue;
            threat += threat_[f][sq];
            // A champion behind its escort cannot be struck: the escort is what to close in on.
            if (foes_[f].champion && escorted)
                continue;
            reach = std::max(reach, reach_[f][sq]);
            const Vector2Int d = FoeAt(line, static_cast<int>(f)) - line.at;
            distances += std::max(std::abs(d.x), std::abs(d.y));
            ++chased;
        }
        score -= 0.3 * hitCost_ * threat;
        score += (3.0 + approach_) * reach - approach_ * distances / std::max(1, chased);
        // Room to move next turn: blight on the squares around.
        int blightNear = 0;
        for (const Vector2Int d : Board::Neighbors()) {
            const Vector2Int p = line.at + d;
            if (Inbounds(p))
                blightNear += line.blight[static_cast<std::size_t>(Index(p))] > 0 ? 1 : 0;
            else
                blightNear += 1;
        }
        score -= 0.25 * blightNear;
        // A floor gone on for very long is stuck in a loop the scores keep choosing: a varying
        // nudge, the same for the same turn and square, walks it out.
        if (floorTurns_ > 60) {
            std::uint32_t h = static_cast<std::uint32_t>(hero_.TotalTurns) * 2654435761u ^
                              static_cast<std::uint32_t>(sq + 1) * 40503u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            const double nudge = std::min(20.0, 3.0 + 0.1 * (floorTurns_ - 60));
            score += nudge * static_cast<double>(h % 1000) / 1000.0;
        }
        return score;
    }

    // For every foe and square: the chance that the foe aims there after its walk, and the
    // share of the cards still to be drawn that could strike it from there.
    void BuildTables() {
        const int squares = width_ * height_;
        threat_.assign(foes_.size(), std::vector<double>(static_cast<std::size_t>(squares), 0.0));
        reach_.assign(foes_.size(), std::vector<double>(static_cast<std::size_t>(squares), 0.0));
        std::vector<const Card*> coming;
        for (const Card* card : hero_.Deck)
            coming.push_back(card);
        if (static_cast<int>(coming.size()) < hero_.Type().HandSize) {
            coming.clear();
            for (const auto& card : hero_.Decklist)
                coming.push_back(card.get());
        }
        for (std::size_t f = 0; f < foes_.size(); ++f) {
            const Foe& foe = foes_[f];
            if (foe.obstacle)
                continue;
            const core::EnemyType& type = foe.enemy->Type();
            // Where it may stand next turn.
            std::vector<Vector2Int> stands;
            if (type.MovementPattern != nullptr && type.MovementSteps > 0) {
                std::vector<Tile*> candidates;
                std::vector<Vector2Int> computed;
                for (const Vector2Int offset : type.MovementPattern->TargetsInto(computed)) {
                    const Vector2Int p = foe.at + offset;
                    if (board_.IsInbounds(p) && board_[p].GetUnit() == nullptr)
                        candidates.push_back(&board_[p]);
                }
                for (const core::UnitMovementRule* rule : type.MovementRules)
                    candidates = rule->ChooseMoves(game_, *foe.enemy, candidates);
                for (const Tile* tile : candidates)
                    stands.push_back(tile->Position());
            }
            if (stands.empty())
                stands.push_back(foe.at);
            if (type.AttackPattern != nullptr) {
                const double share = 1.0 / static_cast<double>(stands.size());
                std::vector<Vector2Int> computed;
                const std::vector<Vector2Int>& offsets = type.AttackPattern->TargetsInto(computed);
                for (const Vector2Int at : stands) {
                    for (const Vector2Int offset : offsets) {
                        const Vector2Int p = at + offset;
                        if (Inbounds(p))
                            threat_[f][static_cast<std::size_t>(Index(p))] +=
                                share * PerSquare(foe);
                    }
                }
            }
            if (coming.empty())
                continue;
            // From every square: the share of the cards to come that could strike it where it
            // may stand next turn.
            const double share = 1.0 / static_cast<double>(stands.size());
            for (int s = 0; s < squares; ++s) {
                const Vector2Int from{s / height_, s % height_};
                double chance = 0.0;
                for (const Vector2Int at : stands) {
                    // Squares it cannot be struck from: beside a brawler, away from a vigilant
                    // one.
                    if ((foe.brawler && OrthogonallyAdjacent(from, at)) ||
                        (foe.vigilant && !Adjacent(from, at)) || from == at)
                        continue;
                    chance += share * StrikingShare(coming, at - from);
                }
                reach_[f][static_cast<std::size_t>(s)] = chance;
            }
        }
    }

    // The share of `cards` whose piece could strike `offset` away on an empty board.
    static double StrikingShare(const std::vector<const Card*>& cards, Vector2Int offset) {
        int striking = 0;
        for (const Card* card : cards) {
            bool reaches = false;
            for (const core::PieceMove& move : card->GetPiece().moves) {
                if (!move.isAttack)
                    continue;
                for (int k = 1; k <= (move.isRepeatable ? 4 : 1) && !reaches; ++k)
                    reaches = move.direction * k == offset;
            }
            striking += reaches ? 1 : 0;
        }
        return static_cast<double>(striking) / static_cast<double>(cards.size());
    }

    Game& game_;
    Board& board_;
    Player& hero_;
    int width_;
    int height_;
    int chain_ = 0;
    int floorTurns_ = 0;
    double hitCost_ = 9.0;
    double lethal_ = Lethal;
    double approach_ = 0.3;
    std::vector<Foe> foes_;
    std::vector<Card*> cards_;
    std::vector<std::vector<double>> threat_;
    std::vector<std::vector<double>> reach_;
    Line best_;
};

// How many squares the piece could strike from the middle of an empty board: a card that
// reaches more is worth more upgrades.
int Reach(const core::Piece& piece) {
    int squares = 0;
    for (const core::PieceMove& move : piece.moves) {
        if (!move.isAttack)
            continue;
        squares += move.isRepeatable ? 2 : 1;
    }
    return squares;
}

// How much the dungeon's enemies make a free play cost: a boss that answers it (a new escort,
// immunity) counts most, since its floor decides the run; the other enemies that answer free
// plays count a little each.
double CantripAnswers(const Game& game) {
    const core::Dungeon* dungeon = game.GetDungeon();
    if (dungeon == nullptr)
        return 0.0;
    double answers = 0.0;
    for (const core::FloorSeed& seed : dungeon->dungeonFloorSeeds) {
        for (const core::EnemyType* type : seed.seedEnemies) {
            if (type->isBoss && !type->OnCantripTraits.empty())
                answers = std::max(answers, 2.5);
        }
    }
    int pool = 0;
    for (const core::EnemyType* type : dungeon->possibleEnemies)
        pool += type->OnCantripTraits.empty() ? 0 : 1;
    return answers + 0.4 * std::min(pool, 4);
}

// What the expert would pay for a shop item, for the deck and the lives it has.
std::optional<double> WorthToTheExpert(Game& game, const core::ShopItem& item) {
    const Player& hero = *game.GetPlayer();
    if (!item.IsAffordable())
        return std::nullopt;
    // A price in lives is paid only with lives to spare.
    const double lifePrice = item.PriceUnit == core::CostUnit::Life
                                 ? (hero.Lives > item.Cost + 1 ? 4.0 * item.Cost : 100.0)
                                 : 0.0;
    if (dynamic_cast<const core::LifeItem*>(&item) != nullptr) {
        if (hero.Lives >= hero.MaxLives)
            return std::nullopt;
        return (hero.Lives <= 1 ? 12.0 : hero.Lives == 2 ? 9.0 : 5.0) - lifePrice;
    }
    const auto* offer = dynamic_cast<const core::UpgradeItem*>(&item);
    if (offer == nullptr)
        return std::nullopt;
    const Card* card = offer->ItemCard;
    const double reach = card != nullptr ? Reach(card->GetPiece()) : 4.0;
    if (card != nullptr && card->HasUpgrade(offer->ItemUpgrade))
        return std::nullopt;
    double worth = 0.0;
    switch (offer->ItemUpgrade) {
        case Upgrade::Cantrip: {
            // A free play draws a card; each further one adds less, and the enemies that answer
            // free plays take from it.
            int cantrips = 0;
            for (const auto& owned : hero.Decklist)
                cantrips += owned->HasUpgrade(Upgrade::Cantrip) ? 1 : 0;
            worth = 5.0 + 0.25 * reach - 1.0 * cantrips - CantripAnswers(game);
            break;
        }
        case Upgrade::DiagonalSplash:
        case Upgrade::OrthogonalSplash:
            worth = 4.0 + 0.3 * reach;
            if (card != nullptr && (card->HasUpgrade(Upgrade::DiagonalSplash) ||
                                    card->HasUpgrade(Upgrade::OrthogonalSplash)))
                worth -= 1.0;
            break;
        case Upgrade::Shield:
            worth = 3.5 + (hero.Lives <= 2 ? 1.0 : 0.0);
            break;
        case Upgrade::Purify:
            worth = game.ChainLevel >= 2 ? 3.0 + 0.25 * game.ChainLevel : 0.5;
            if (hero.Type().HasRule(PlayerRule::DirectAttacksAreRanged))
                worth -= 0.5;
            break;
    }
    return worth - lifePrice;
}

class ExpertPolicy final : public BotPolicy {
  public:
    BotChoice ChooseFightingPlay(Game& game) override {
        const Player& hero = *game.GetPlayer();
        if (floor_ != game.FloorIndex) {
            floor_ = game.FloorIndex;
            floorStartTurn_ = hero.TotalTurns;
        }
        if (turn_ != hero.TotalTurns) {
            turn_ = hero.TotalTurns;
            playsThisTurn_ = 0;
        }
        // Free plays that call up new enemies can go on for ever; a player stops at some point.
        if (++playsThisTurn_ > MaxPlaysPerTurn && CanEndTurn(game))
            return {BotChoice::Kind::EndTurn};
        Planner planner(game, hero.TotalTurns - floorStartTurn_);
        return planner.Choose();
    }

    BotChoice ChooseShoppingStep(Game& game) override {
        return WalkTheShop(game, WorthToTheExpert);
    }

  private:
    int floor_ = -1;
    int floorStartTurn_ = 0;
    int turn_ = -1;
    int playsThisTurn_ = 0;
};

}  // namespace

std::unique_ptr<BotPolicy> MakeExpertPolicy() {
    return std::make_unique<ExpertPolicy>();
}

}  // namespace marchbrute::sim
