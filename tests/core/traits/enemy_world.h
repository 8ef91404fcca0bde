#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "core/dungeon.h"
#include "core/enemy.h"
#include "core/enemy_manager.h"
#include "core/enemy_type.h"
#include "core/game_context.h"
#include "core/headless_attack_handler.h"
#include "core/movement_rules.h"
#include "core/player.h"
#include "core/player_type.h"
#include "core/target_patterns.h"
#include "core/tile.h"
#include "goodies/clock.h"
#include "goodies/event.h"
#include "goodies/sequence.h"

namespace marchbrute::fakes {

// A game context in the middle of a three-floor dungeon (floors 0 and 1 are normal floors).
class EnemyWorldContext final : public core::GameContext {
  public:
    explicit EnemyWorldContext(const goodies::Clock& clock) : GameContext(clock) {
        dungeon.dungeonFloorSeeds.resize(3);
        DungeonId = dungeon.Id();
    }
    const core::Dungeon* FindDungeon(std::string_view id) const override {
        return id == dungeon.Id() ? &dungeon : nullptr;
    }
    core::Dungeon dungeon{"Caves"};
};

// A fight for the enemy tests: a board drawn as a picture, a hero with three lives and no
// cards, enemy types authored in the test (`NewType`), the shared patterns, and the headless
// attack handler, on a manual clock. The state is `Fighting`.
//
// Pictures are five rows, top row (y = 4) first; spaces are ignored. '.' is empty, 'H' the hero;
// any other symbol is an enemy of the type given for it in `symbols`.
class EnemyWorld {
  public:
    EnemyWorld() : game(clock), driver(game.Sequences(), clock) {
        character.Lives = 3;
        game.BuildBoardAndManagers();
        game.State = core::GameState::Fighting;
        game.CreatePlayer(character, nullptr);
        attacks.Bind(game);
    }

    core::EnemyType& NewType(std::string_view name) {
        types_.push_back(std::make_unique<core::EnemyType>(name));
        return *types_.back();
    }

    // Puts the picture on the board: the hero on 'H', enemies spawned column by column.
    void Start(const std::vector<std::string_view>& rows,
               const std::map<char, const core::EnemyType*>& symbols) {
        EXPECT_EQ(rows.size(), 5u) << "a board picture has five rows";
        std::vector<std::pair<goodies::Vector2Int, const core::EnemyType*>> spawns;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const int y = 4 - static_cast<int>(row);
            int x = 0;
            for (const char symbol : rows[row]) {
                if (symbol == ' ')
                    continue;
                if (symbol == 'H') {
                    Hero().Place(At(x, y));
                } else if (symbol != '.') {
                    const auto it = symbols.find(symbol);
                    if (it == symbols.end()) {
                        ADD_FAILURE() << "no enemy type for '" << symbol << "'";
                    } else {
                        spawns.push_back({{x, y}, it->second});
                    }
                }
                ++x;
            }
            EXPECT_EQ(x, 5) << "row " << row << " of the picture is not five squares wide";
        }
        std::sort(spawns.begin(), spawns.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [square, type] : spawns)
            Spawn(*type, square.x, square.y);
    }

    core::Player& Hero() { return *game.GetPlayer(); }
    core::EnemyManager& Enemies() { return game.GetEnemyManager(); }
    core::Tile& At(int x, int y) { return game.GetBoard().At(x, y); }
    core::Enemy* EnemyAt(int x, int y) { return dynamic_cast<core::Enemy*>(At(x, y).GetUnit()); }
    core::Enemy& Spawn(const core::EnemyType& type, int x, int y) {
        return Enemies().SpawnEnemy(type, At(x, y), nullptr, nullptr);
    }
    goodies::Vector2Int HeroSquare() { return Hero().GetTile()->Position(); }
    void MoveHero(int x, int y) { Hero().Move(At(x, y)); }
    void RunUntilIdle() { driver.RunUntilIdle(); }

    // The board with the squares that some enemy telegraphs shown by their damage ('1', '2'),
    // units as 'H' and 'E', for comparing with an expected picture.
    std::vector<std::string> Telegraphs() {
        std::vector<std::string> rows;
        for (int y = 4; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < 5; ++x) {
                const core::Tile& tile = At(x, y);
                int attacks = 0;
                for (const auto& [enemy, count] : tile.AttackSources())
                    attacks += count;
                if (tile.GetUnit() == game.GetPlayer() && tile.GetUnit() != nullptr) {
                    row += 'H';
                } else if (tile.GetUnit() != nullptr) {
                    row += 'E';
                } else {
                    row += attacks == 0 ? '.' : static_cast<char>('0' + attacks);
                }
            }
            rows.push_back(row);
        }
        return rows;
    }

    // The board's units: 'H', 'E' for enemies, '.' for empty.
    std::vector<std::string> Units() {
        std::vector<std::string> rows;
        for (int y = 4; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < 5; ++x) {
                const core::Unit* unit = At(x, y).GetUnit();
                row += unit == nullptr ? '.' : (unit == game.GetPlayer() ? 'H' : 'E');
            }
            rows.push_back(row);
        }
        return rows;
    }

    goodies::ManualClock clock;
    EnemyWorldContext game;
    goodies::ManualDriver driver;
    core::PlayerType character{"Tiny"};
    core::HeadlessAttackHandler attacks;

    core::AllNeighbors allNeighbors{"AllNeighbors"};
    core::OrthogonalNeighbors orthogonalNeighbors{"OrthogonalNeighbors"};
    core::Rook rook{"Rook"};
    core::OneTileAway oneTileAway{"OneTileAway"};

  private:
    std::deque<std::unique_ptr<core::EnemyType>> types_;
};

// Board rows as the world draws them, for EXPECT_EQ against a picture.
inline std::vector<std::string> Rows(const std::vector<std::string_view>& rows) {
    std::vector<std::string> result;
    for (const auto row : rows) {
        std::string compact;
        for (const char c : row) {
            if (c != ' ')
                compact += c;
        }
        result.push_back(compact);
    }
    return result;
}

}  // namespace marchbrute::fakes
