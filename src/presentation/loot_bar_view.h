#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry.h"
#include "engine/ui/node.h"
#include "goodies/event.h"
#include "goodies/sequence.h"
#include "presentation/template_pool.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::core {
class LootManager;
class LootPiece;
class Player;
class Tile;
}  // namespace marchbrute::core

namespace marchbrute::engine {
struct Sprite;
class SpriteLibrary;
namespace ui {
class CanvasGroup;
class HorizontalLayoutGroup;
class Image;
class Label;
class ParticleNode;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class LootBarView;
class LootViewPool;

// One piece of the floor's loot on screen (pooled). It pops in when the piece is spawned, pops
// out when the piece vanishes, and plays its own gathering animation when the piece is
// gathered; a view goes back to its pool 2 s after its last animation began its clean-up.
class LootPieceView : public engine::ui::Node {
  public:
    LootPieceView(std::string name, float size);
    ~LootPieceView() override;

    engine::ui::Image* Icon() const { return icon; }
    // Scale 1 and an opaque icon at its base scale, as a view taken from the pool starts.
    virtual void ResetView();
    void PopIn();
    // The icon shrinks away; 2 s later the view goes back to its pool.
    void PopOut();
    // The gathering animation; the sequence ends when the piece has reached its destination.
    virtual goodies::Sequence Gather(LootBarView& lootBar) = 0;
    // After 2 s: deactivate and return to the pool.
    void StartCleanUp();

    LootViewPool* Pool = nullptr;

  protected:
    engine::ui::Image* icon = nullptr;
    engine::Vec2 baseScale{1, 1};
};

// A gold piece: flies into the gold counter, sparkling.
class GoldView final : public LootPieceView {
  public:
    static constexpr std::string_view sfxGold = "{25dff6ef-01a2-4600-be78-3abbbe292eec}";

    explicit GoldView(float size);
    void OnEnable() override;
    goodies::Sequence Gather(LootBarView& lootBar) override;

  private:
    engine::ui::ParticleNode* sparkles = nullptr;
};

// A crystal: swells and fades where it stands (it becomes a life).
class CrystalView final : public LootPieceView {
  public:
    explicit CrystalView(float size);
    goodies::Sequence Gather(LootBarView& lootBar) override;
};

// A pool of loot piece views that also hands out their pictures: each view taken gets the next
// sprite of a shuffled round of `sprites`, so consecutive pieces repeat a picture only after
// every picture was used.
class LootViewPool {
  public:
    using Template = std::function<LootPieceView*(engine::ui::Node& container)>;

    LootViewPool() = default;
    LootViewPool(engine::ui::Node* container, Template make,
                 std::vector<const engine::Sprite*> sprites);

    LootPieceView* Pop();
    void Push(LootPieceView* view) { pool_.Push(view); }
    engine::ui::Node* Container() const { return pool_.Container(); }
    std::size_t IdleCount() const { return pool_.IdleCount(); }

  private:
    TemplatePool<LootPieceView> pool_;
    std::vector<const engine::Sprite*> sprites;
    std::vector<std::size_t> indices;
};

// The floor's loot and the hero's gold: a row of gold and crystal pieces that loses a piece
// every turn, a gold counter with its bag, gold that enemies drop on the board, and, in the
// shop, the line that tells where the stairs lead. It is the second place where the rules wait
// for the presentation: a gathered piece reaches the hero (`LootManager.Gain`) only when its
// view has finished flying to the counter.
//
// Invariant: every loot piece announced by the loot manager has a view in `viewByLootPiece`
// until it has vanished or been gathered.
class LootBarView : public engine::ui::Node {
  public:
    // Where a square's centre is on the canvas (the board view knows).
    using TilePosition = std::function<engine::Vec2(const core::Tile&)>;

    explicit LootBarView(engine::SpriteLibrary& sprites);
    ~LootBarView() override;

    void Bind(Game& game, TilePosition tilePosition);

    // The gold counter's centre on the canvas: where gathered gold flies to.
    engine::Vec2 CounterPosition() const;
    engine::ui::Node* BoardGoldParent() const { return boardGoldParent; }
    engine::ui::HorizontalLayoutGroup* LootLayout() const { return lootLayoutGroup; }
    engine::ui::Label* GoldCount() const { return goldCount; }
    engine::ui::Label* NextFloorInfo() const { return nextFloorInfo; }
    std::size_t ShownPieceCount() const { return viewByLootPiece.size(); }
    LootPieceView* ViewOf(const core::LootPiece& piece) const;
    // The row's spacing for a purse of `gold` pieces: beyond 9 they overlap to keep its width.
    static float SpacingFor(int gold);

  private:
    void ShowGold();
    void OnGoldAmountCalculated();
    void OnSpawnedLootGold(const core::LootPiece& gold, int index);
    void OnSpawnedBoardGold(const core::LootPiece& gold, core::Tile& tile);
    void OnSpawnedLootCrystal(const core::LootPiece& crystal);
    void OnPoppedPiece(const core::LootPiece& piece);
    void OnStartingShopping();
    void OnFinishedShopping();
    goodies::Sequence GatherPiece(const core::LootPiece* piece, std::shared_ptr<bool> alive);

    LootViewPool goldViewPool;
    LootViewPool crystalViewPool;
    engine::ui::HorizontalLayoutGroup* lootLayoutGroup = nullptr;
    engine::ui::Image* goldBag = nullptr;
    engine::ui::Label* goldCount = nullptr;
    engine::ui::Node* boardGoldParent = nullptr;
    engine::ui::Label* nextFloorInfo = nullptr;
    Game* game = nullptr;
    core::LootManager* lootManager = nullptr;
    core::Player* player = nullptr;
    TilePosition tilePosition_;
    std::map<const core::LootPiece*, LootPieceView*> viewByLootPiece;
    float periodMultiplier = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
