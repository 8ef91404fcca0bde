/*
 * Sets up a small fight for hero tests and turns what happens in it into lines of text. The
 * constructors fill in the pieces, the character and the game. Start then creates the hero, places
 * the units of a five-row picture and subscribes to their events, Deal opens a turn, and Play runs
 * a card until nothing is left to do. The event handlers all append to one shared log, which
 * TakeLog hands over and empties. Start has to come before Hero, Deal or Play, which work on the
 * hero it creates.
 */
#include "hero_world.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/board.h"
#include "core/card.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/player.h"
#include "core/tile.h"

namespace marchbrute::fakes {

using goodies::Vector2Int;

// Log lines use this for directions as well as squares, so negative parts occur: {0, -1} gives
// "0,-1".
std::string Square(Vector2Int position) {
    return std::to_string(position.x) + "," + std::to_string(position.y);
}

HeroPieces::HeroPieces() {
    for (const auto direction : core::Board::Neighbors()) {
        king.moves.push_back({.isAttack = true, .isMove = true, .direction = direction});
        queen.moves.push_back(
            {.isAttack = true, .isMove = true, .isRepeatable = true, .direction = direction});
    }
    for (const Vector2Int jump :
         {Vector2Int{1, 2}, Vector2Int{2, 1}, Vector2Int{2, -1}, Vector2Int{1, -2},
          Vector2Int{-1, -2}, Vector2Int{-2, -1}, Vector2Int{-2, 1}, Vector2Int{-1, 2}})
        knight.moves.push_back({.isAttack = true, .isMove = true, .direction = jump});
    pawn.moves.push_back({.isAttack = true, .isMove = true, .direction = {0, 1}});
    // A copy of the king's moves, so it has to come after the loop that fills them in.
    promotedPawn.moves = king.moves;
    // The two pawns point at each other inside this object. A copied HeroPieces would still point
    // into the old one, which is why copying is deleted.
    pawn.promotesTo = &promotedPawn;
    promotedPawn.demotesTo = &pawn;
}

// The member order in the class matters here: the game keeps a reference to the character and is
// given the clock, and the driver takes the game's sequences, so the game has to be built after
// the first two and before the driver.
HeroWorld::HeroWorld() : game(clock, character), driver(game.Sequences(), clock) {
    character.Lives = 3;
    character.HandSize = 3;
    character.Moves = 1;
    character.ShoppingHand.emplace_back(pieces.king);
    rock.isObstacle = true;
    // The ward counts for nothing when the floor is judged: it is the hero's.
    ward.isObstacle = true;
    tutorial.isTutorial = true;
    game.ward = &ward;
    game.BuildBoardAndManagers();
}

HeroWorld::~HeroWorld() = default;

core::Player& HeroWorld::Start(const std::vector<std::string_view>& rows) {
    // HeroGame finds a player type only by this character's id, so the game has to carry the same
    // one.
    game.PlayerTypeId = character.Id();
    game.State = core::GameState::Fighting;
    core::Player& hero = game.CreatePlayer(character, nullptr);
    EXPECT_EQ(rows.size(), 5u) << "a board picture has five rows";
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The first row is the top of the board: row 0 becomes y = 4 and row 4 becomes y = 0. An H
        // as the third symbol of the fourth row puts the hero on 2,1.
        const int y = 4 - static_cast<int>(row);
        int x = 0;
        for (const char symbol : rows[row]) {
            // Skipped before x advances, so ". . H . ." and "..H.." both put the hero at x = 2.
            if (symbol == ' ')
                continue;
            switch (symbol) {
                case 'H':
                    hero.Place(At(x, y));
                    break;
                case 'E':
                    Spawn(goblin, x, y);
                    break;
                case 'W':
                    Spawn(ward, x, y);
                    break;
                case 'R':
                    Spawn(rock, x, y);
                    break;
                default:
                    // A dot lands here too and leaves its square empty. Any other symbol fails the
                    // test but still takes up one square, so the rest of the row keeps its place.
                    EXPECT_EQ(symbol, '.') << "unknown symbol in a board picture";
            }
            ++x;
        }
        EXPECT_EQ(x, 5) << "row " << row << " of the picture is not five squares wide";
    }

    auto& h = hero;
    // Subscribing starts only after the picture is laid out, so events raised while placing the
    // units leave no lines in the log.
    subscriptions_ += h.GainedShield.Subscribe([this](bool) { Record("GainedShield"); });
    subscriptions_ += h.LostShield.Subscribe([this] { Record("LostShield"); });
    subscriptions_ += h.LostMove.Subscribe([this] { Record("LostMove"); });
    subscriptions_ += h.LostLife.Subscribe([this] { Record("LostLife"); });
    subscriptions_ +=
        h.Moved.Subscribe([this](core::Tile& t) { Record("Moved " + Square(t.Position())); });
    subscriptions_ += h.ShotArrow.Subscribe([this](core::Tile& from, core::Tile& to) {
        Record("ShotArrow " + Square(from.Position()) + " " + Square(to.Position()));
    });
    subscriptions_ += h.SplashAttacked.Subscribe(
        [this](core::Tile& center, const std::vector<Vector2Int>& directions) {
            // Only the number of directions is logged, not which ones they are.
            Record("SplashAttacked " + Square(center.Position()) + " " +
                   std::to_string(directions.size()));
        });
    subscriptions_ += h.DrewSomeCard.Subscribe(
        [this](core::Card& card) { Record("Drew " + std::string(card.GetPiece().AssetName())); });
    subscriptions_ += h.DiscardedSomeCard.Subscribe([this](core::Card& card) {
        Record("Discarded " + std::string(card.GetPiece().AssetName()));
    });
    subscriptions_ += h.TriggeredCantrip.Subscribe([this] { Record("TriggeredCantrip"); });
    subscriptions_ += h.PromotedCard.Subscribe([this] { Record("PromotedCard"); });
    subscriptions_ += h.Grasped.Subscribe(
        [this](core::Unit&, Vector2Int direction) { Record("Grasped " + Square(direction)); });
    subscriptions_ += h.GraspedMoved.Subscribe([this] { Record("GraspedMoved"); });
    subscriptions_ += h.GraspedDamaged.Subscribe([this] { Record("GraspedDamaged"); });
    subscriptions_ += h.GotDamaged.Subscribe(
        [this](core::Unit&, Vector2Int direction) { Record("HeroDamaged " + Square(direction)); });
    // Reads the charges when the event fires, so the line shows the value at that moment.
    subscriptions_ += h.ChangedCharges.Subscribe(
        [this, &h] { Record("ChangedCharges " + std::to_string(h.Charges)); });
    subscriptions_ += h.StartedAcceptingInput.Subscribe([this] { Record("StartedInput"); });
    subscriptions_ += h.StoppedAcceptingInput.Subscribe([this] { Record("StoppedInput"); });
    subscriptions_ += h.PurifiedTile.Subscribe([this] { Record("PurifiedTile"); });
    subscriptions_ += game.WonFloor.Subscribe([this] { Record("WonFloor"); });
    core::EnemyManager& enemies = game.GetEnemyManager();
    subscriptions_ += enemies.SpawnedWard.Subscribe([this] { Record("SpawnedWard"); });
    // Writes no line of its own; it makes sure that enemies arriving after the start have their
    // hits logged too.
    subscriptions_ += enemies.SpawnedEnemy.Subscribe([this](core::Enemy& e) { WatchEnemy(e); });
    subscriptions_ += enemies.RemovedEnemy.Subscribe([this](core::Enemy& enemy) {
        // Drops the ten characters of "EnemyType/", so "EnemyType/Ward" is logged as "Ward". The
        // enemy must still have its tile when this event is raised, because the square is read
        // from it.
        Record("Removed " + std::string(enemy.Type().Id()).substr(10) + " " +
               Square(enemy.GetTile()->Position()));
    });
    for (const auto& tile : game.GetBoard().Tiles()) {
        core::Tile* t = tile.get();
        subscriptions_ += t->BlightAdded.Subscribe(
            [this, t](bool) { Record("Blight " + Square(t->Position())); });
    }
    // The picture's enemies were spawned before the SpawnedEnemy subscription above, so they are
    // picked up here.
    for (core::Enemy* enemy : enemies.Enemies())
        WatchEnemy(*enemy);
    return hero;
}

void HeroWorld::WatchEnemy(core::Enemy& enemy) {
    // Pooled enemies come back for new lives; one subscription serves them all.
    if (std::find(watched_.begin(), watched_.end(), &enemy) != watched_.end())
        return;
    watched_.push_back(&enemy);
    // The square is looked up at the time of the hit, not when watching began, so an enemy that
    // has moved is logged where it stands now. A line reads like "Hit Goblin 2,3 from 0,1".
    subscriptions_ += enemy.GotDamaged.Subscribe([this, &enemy](core::Unit&, Vector2Int d) {
        Record("Hit " + std::string(enemy.Type().Id()).substr(10) + " " +
               Square(enemy.GetTile()->Position()) + " from " + Square(d));
    });
}

core::Player& HeroWorld::Hero() {
    return *game.GetPlayer();
}

void HeroWorld::Deal(int cards, int moves) {
    core::Player& hero = Hero();
    for (int i = 0; i < moves; ++i)
        hero.GainMove();
    for (int i = 0; i < cards; ++i)
        hero.DrawFromDeck();
    hero.StartAcceptingInput();
    // Cleared last, so the lines recorded by gaining moves, drawing and opening the input are
    // dropped along with anything older. A test's log then begins with its own first play.
    log.clear();
}

core::Card& HeroWorld::InHand(std::string_view pieceName) {
    for (core::Card* card : Hero().Hand) {
        if (card->GetPiece().AssetName() == pieceName)
            return *card;
    }
    // This fails the test without stopping it, so a card still has to be returned: the first one
    // in the hand stands in for the one that was asked for.
    ADD_FAILURE() << "no " << pieceName << " in the hand";
    return *Hero().Hand.at(0);
}

core::Tile& HeroWorld::At(int x, int y) {
    return game.GetBoard().At(x, y);
}

core::Enemy* HeroWorld::EnemyAt(int x, int y) {
    // Null for an empty square and also for one held by a unit that is not an enemy, such as the
    // hero.
    return dynamic_cast<core::Enemy*>(At(x, y).GetUnit());
}

core::Enemy& HeroWorld::Spawn(const core::EnemyType& type, int x, int y) {
    return game.GetEnemyManager().SpawnEnemy(type, At(x, y), nullptr, nullptr);
}

void HeroWorld::Play(core::Card& card, int x, int y) {
    Hero().PlayCard(card, At(x, y));
    driver.RunUntilIdle();
}

std::string HeroWorld::Picture() const {
    std::string picture;
    const core::Board& board = game.GetBoard();
    // Counts y down so that the top row comes out first, matching the pictures Start reads.
    for (int y = board.Height() - 1; y >= 0; --y) {
        for (int x = 0; x < board.Width(); ++x) {
            const core::Unit* unit = board.At(x, y).GetUnit();
            char symbol = '.';
            if (unit == game.GetPlayer()) {
                symbol = 'H';
            } else if (unit != nullptr) {
                // Only wards and rocks are told apart by id; every other unit that is not the hero
                // shows as E.
                symbol = unit->Id() == "EnemyType/Ward"   ? 'W'
                         : unit->Id() == "EnemyType/Rock" ? 'R'
                                                          : 'E';
            }
            picture += symbol;
        }
        picture += '\n';
    }
    return picture;
}

std::vector<std::string> HeroWorld::TakeLog() {
    // Leaves the log empty, so a second call with nothing recorded in between returns no lines.
    return std::exchange(log, {});
}

}  // namespace marchbrute::fakes
