#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "engine/tween.h"
#include "engine/ui/node.h"
#include "goodies/event.h"
#include "goodies/sequence.h"
#include "goodies/vector2.h"
#include "presentation/card_view.h"
#include "presentation/template_pool.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::core {
class Board;
class Card;
class Enemy;
class LifeItem;
class Player;
class Tile;
class Unit;
class UpgradeItem;
enum class SplashType : std::int32_t;
}  // namespace marchbrute::core

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class Image;
class Label;
class ParticleNode;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class EnemyView;
class LifeItemView;
class PlayerView;
class TileView;
class UnitView;
class UpgradeItemView;
class Views;

// The board on screen. It owns the 25 tile views (in the board's tile order, column by
// column), the row containers the unit views stand in (a unit nearer the bottom is drawn over
// the one behind it), the map from units to their views, the pools of enemy and shop-item
// views, the board-wide effects (blood, sparks, splash, grasp, spark wave, purify, the exit
// portal and the hero's arrow), the floor-transition visuals (stairs, the frame's colour), the
// card previews and target marks, and the gamepad cursor over the squares.
//
// Everything on the board lives in the board's own space: its origin is the board's centre and
// the square (x, y) is at `TilePosition`, one `TilePitch` from its neighbours, so the figures,
// marks and effects stay together however the screen around them is scaled.
//
// Invariants: after `Bind`, `ViewsByTile` pairs every tile with its view and never changes;
// `ViewsByUnit` holds the hero's view, every living enemy's and every shop item's on sale;
// `UnitRows[y]` is the container of row y.
class BoardView final : public engine::ui::Node, public PlayerMoveMarks {
  public:
    static constexpr float TileSize = 128;
    static constexpr float TileGap = 8;
    static constexpr float TilePitch = TileSize + TileGap;
    // The board's unit of distance for effects that fly over it: half a square.
    static constexpr float WorldUnit = TilePitch * 0.5f;
    static constexpr float moveRepeatDelay = 0.2f;
    static constexpr float moveRepeatRate = 0.1f;
    static constexpr float previewWaveStep = 0.05f;
    static constexpr std::string_view sfxSplashAttack = "{f5ae3336-2c2c-4290-b888-d5f2b901a68f}";
    static constexpr std::string_view sfxExitPortal = "{b7bd48ab-d547-4ac9-b883-3e45b69d2bc0}";
    static constexpr std::string_view sfxPurify = "{12f5be73-594e-46f4-aabd-a453f0b50f06}";
    static constexpr std::string_view sfxArrow = "{b9649d20-c6f6-4cb4-8fe1-7b553e924007}";
    static constexpr std::string_view sfxWard = "{b8cd1d12-7054-4ef6-9c81-b86953fcd4ed}";

    BoardView(engine::SpriteLibrary& sprites, int width = 5, int height = 5);
    ~BoardView() override;

    void Bind(Game& game, Views& views);

    // The card's target squares, nearest first, in white (a preview) or gold (targets to
    // click), in a wave outward from the hero; and removing those marks again.
    TileViewGroups PreviewPlayerMoves(const core::Card& card) override;
    TileViewGroups ShowPlayerMoves(const core::Card& card) override;
    void HidePlayerMoves(const TileViewGroups& groups) override;
    TileViewGroups TargetsGroupedByDistance(const core::Card& card);

    // Squares and units by their views.
    TileView* ViewOf(const core::Tile& tile) const;
    UnitView* ViewOf(const core::Unit& unit) const;
    const std::vector<TileView*>& TileViews() const { return tileViews; }
    PlayerView* HeroView() const { return playerView; }
    // The square's centre in the board's space, and on the canvas.
    engine::Vec2 TilePosition(const core::Tile& tile) const;
    engine::Vec2 TilePosition(goodies::Vector2Int position) const;
    engine::Vec2 TileCanvasPosition(const core::Tile& tile) const;

    // One frame of the square cursor with the stick's (or the directional pad's) value: held,
    // it steps at once, again after 0.2 s, then every 0.1 s. It moves only while the selection
    // is on a square or nowhere, so it never pulls the selection off a button.
    void UpdateCursor(goodies::Vector2 stick, float deltaTime);
    // One step of the square cursor: from the selected square, or from the hero's when no
    // square is selected. False (nothing changes) when the step would leave the board or the
    // selection is elsewhere.
    bool StepCursor(goodies::Vector2Int step);
    // Whether StepCursor would move now.
    bool CanStepCursor(goodies::Vector2Int step) const;
    // Whether the square cursor can run now: a board is bound and the selection is on a square
    // or nowhere.
    bool IsCursorFree() const;
    // The square one step from `start` in the stick's direction (eight 45 degree sectors).
    static goodies::Vector2Int CursorStep(goodies::Vector2 stick);

    engine::ui::Node* EffectsParent() const { return effectsParent; }
    engine::ui::Image* OuterFrame() const { return outerFrame; }
    engine::ui::Image* Arrow() const { return arrow; }
    engine::ui::ParticleNode* ExitPortal() const { return exitPortal; }
    engine::ui::Image* Portal() const { return portal; }
    const std::vector<engine::ui::Node*>& SquareNotation() const { return squareNotation; }

    // The pointer or the gamepad cursor came onto, or left, a square whose shop item upgrades a
    // card of the deck (the deck list highlights that card). Raised for the board's squares.
    void InvokeHoveredItemCard(const core::Card& card) { HoveredItemCard.Raise(card); }
    void InvokeUnhoveredItemCard(const core::Card& card) { UnhoveredItemCard.Raise(card); }
    goodies::OwnedEvent<BoardView, const core::Card&> HoveredItemCard;
    goodies::OwnedEvent<BoardView, const core::Card&> UnhoveredItemCard;

    std::map<const core::Tile*, TileView*> ViewsByTile;
    std::map<const core::Unit*, UnitView*> ViewsByUnit;
    std::vector<engine::ui::Node*> UnitRows;
    TemplatePool<EnemyView> EnemyViewPool;
    TemplatePool<UpgradeItemView> UpgradeItemViewPool;
    TemplatePool<LifeItemView> LifeItemViewPool;

  private:
    // Takes a figure from its pool for a spawned unit, binds and pops it in, and lets the unit's
    // hits splash blood or sparks as `splash` says.
    template <typename View, typename SpawnedUnit>
    void ShowSpawned(TemplatePool<View>& pool, SpawnedUnit& unit, core::SplashType splash);
    void OnSpawnedPlayer(core::Player& player);
    void OnSpawnedEnemy(core::Enemy& enemy);
    void OnSpawnedEnemyFromSource(core::Enemy& enemy, core::Tile& source);
    void OnRemovedEnemy(core::Enemy& enemy);
    void OnSpawnedLifeItem(core::LifeItem& item);
    void OnSpawnedUpgradeItem(core::UpgradeItem& item);
    void OnRemovedItem(const core::Unit& item);
    void ApplySquareNotation();
    void TintFrame(engine::Color color);
    // The victory floor's portal picture on the run's exit square: springs up, and fades away
    // over the given seconds when the floor is left.
    void ShowPortal();
    void HidePortal(float seconds);
    void ShowStairs(core::Tile& tile, float alpha, float delay, bool hideAfter);

    // The effects, each moved to its square and fired.
    void SplashBlood(const core::Unit& unit, goodies::Vector2Int direction);
    void CastSparks(const core::Unit& unit, goodies::Vector2Int direction);
    void ShowGrasp(const core::Unit& unit, goodies::Vector2Int direction);
    void ShowPurify();
    void ShootArrow(core::Tile& source, core::Tile& target);
    goodies::Sequence ShowSplash(core::Tile* source, std::vector<goodies::Vector2Int> directions);
    void Burst(engine::ui::ParticleNode* effect, const core::Tile& tile,
               goodies::Vector2Int direction, int count);

    TileViewGroups MarkPlayerMoves(const core::Card& card, bool isTarget);
    TileView* CursorTarget(goodies::Vector2Int step) const;

    engine::SpriteLibrary& sprites;
    int width_;
    int height_;
    Game* game = nullptr;
    core::Board* board = nullptr;
    core::Player* player = nullptr;
    Views* views = nullptr;

    std::vector<TileView*> tileViews;
    std::vector<engine::ui::Node*> squareNotation;
    engine::ui::Image* outerFrame = nullptr;
    engine::ui::Node* tilesParent = nullptr;
    engine::ui::Node* unitsParentTransform = nullptr;
    engine::ui::Node* poolParent = nullptr;
    engine::ui::Node* threatsParent = nullptr;
    engine::ui::Image* portal = nullptr;
    engine::ui::Node* effectsParent = nullptr;
    engine::ui::ParticleNode* blood = nullptr;
    engine::ui::ParticleNode* sparks = nullptr;
    engine::ui::ParticleNode* splash = nullptr;
    engine::ui::ParticleNode* grasp = nullptr;
    engine::ui::ParticleNode* exitPortal = nullptr;
    engine::ui::ParticleNode* sparkWave = nullptr;
    engine::ui::ParticleNode* purify = nullptr;
    engine::ui::Image* arrow = nullptr;
    PlayerView* playerView = nullptr;

    bool isAfterDelay = false;
    float timer = 0;

    goodies::Subscriptions subscriptions_;
    // The damage effects subscribed for each unit, dropped when it leaves the board.
    std::map<const core::Unit*, goodies::Subscriptions> splashSubscriptions_;
};

}  // namespace marchbrute::presentation
