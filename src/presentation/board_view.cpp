/*
 * Builds the visible board out of nodes and keeps it in step with a running game. The constructor
 * makes the whole node tree in drawing order and needs no game; Bind then pairs the tile views
 * with the board's tiles and subscribes to the game, enemy, shop and board events that drive the
 * rest. Spawn handlers take unit views from pools, or reuse the single hero view, and record them
 * in ViewsByUnit, where later handlers find them until removal handlers erase them. The remaining
 * methods light up a card's target squares in waves of growing distance and step a gamepad
 * selection from tile to tile.
 */
#include "presentation/board_view.h"

#include <algorithm>
#include <cmath>
#include <string>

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
#include "core/tile.h"
#include "engine/sprite_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "game/game.h"
#include "game/settings.h"
#include "goodies/cached_waits.h"
#include "goodies/log.h"
#include "presentation/colors.h"
#include "presentation/effects/particle_looks.h"
#include "presentation/enemy_view.h"
#include "presentation/player_view.h"
#include "presentation/shop_item_view.h"
#include "presentation/tile_view.h"
#include "presentation/tooltip_panel.h"
#include "presentation/views.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::Node;
using engine::ui::NodeTweens;
using engine::ui::ParticleNode;
using goodies::Vector2Int;

namespace {

// Odd eighths of pi: 22.5, 67.5, 112.5 and 157.5 degrees. CursorStep uses them as the borders
// between its eight directions, each sector being 45 degrees wide.
constexpr float pi18 = 0.3926991f;
constexpr float pi38 = 1.1780972f;
constexpr float pi58 = 1.9634955f;
constexpr float pi78 = 2.7488937f;
constexpr float frameTintTime = 1;
constexpr float framePadding = 26;
constexpr float unitSize = BoardView::TileSize;

// The rotation that turns a node's up axis towards the direction.
float RotationTowards(Vec2 direction) {
    // The result is in degrees, counter-clockwise positive: up (0, 1) gives 0, left (-1, 0) gives
    // 90 and right (1, 0) gives -90. Negating x is what turns the angle from the x axis into one
    // from the up axis.
    return std::atan2(-direction.x, direction.y) * 180.0f / 3.14159265f;
}

// The node has no size and sits at its parent's centre, the same origin TilePosition counts from,
// so an effect can be put on a square by setting its local position to that value.
ParticleNode* Effect(Node& parent, const char* name, engine::ParticleSettings settings) {
    auto* effect = parent.AddChild<ParticleNode>(name, std::move(settings));
    effect->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    return effect;
}

}  // namespace

BoardView::BoardView(engine::SpriteLibrary& library, int width, int height)
    : Node("BoardView"), sprites(library), width_(width), height_(height) {
    // There is one gap fewer than there are tiles in a row, so the pitch of the last tile gives
    // its gap back.
    const Vec2 size{width * TilePitch - TileGap, height * TilePitch - TileGap};
    SetSizeDelta(size);

    outerFrame = AddChild<Image>("OuterFrame", library.Find("board/frame"));
    outerFrame->SetType(Image::Type::Sliced);
    outerFrame->Stretch(-framePadding, -framePadding, -framePadding, -framePadding);
    outerFrame->SetColor(Colors::Light);
    auto* well = AddChild<Image>("Well", library.Find("ui/panel"));
    well->SetType(Image::Type::Sliced);
    well->Stretch(-12, -12, -12, -12);
    well->SetColor(engine::Color::FromRgba8(40, 30, 38));
    outerFrame->SetRaycastTarget(false);
    well->SetRaycastTarget(false);

    tilesParent = AddChild<Node>("Tiles");
    tilesParent->Stretch();
    // Column by column, as the board enumerates its tiles.
    const char* files = "abcdefghij";
    // The order matters: Bind matches views to the board's tiles by index alone. The tile at (x,
    // y) lands at x * height + y, so on a board 5 high (2, 1) is entry 11.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // The flag is true where x + y is odd, so squares sharing a side always differ: (0, 0)
            // passes false, (1, 0) and (0, 1) pass true.
            auto* view = tilesParent->AddChild<TileView>(library, TileSize, (x + y) % 2 == 1);
            view->SetAnchor({0.5f, 0.5f});
            view->SetAnchoredPosition(TilePosition({x, y}));
            tileViews.push_back(view);
            // Only the bottom row and the left column carry notation: (3, 0) reads "d", (0, 4)
            // reads "5" and the corner (0, 0) gets both, "a1". The letters start over after ten
            // columns.
            if (x == 0 || y == 0) {
                std::string text;
                if (y == 0)
                    text += files[x % 10];
                if (x == 0)
                    text += std::to_string(y + 1);
                auto* label = view->AddChild<engine::ui::Label>("Notation", text);
                label->Place({0, 0}, {7, 3}, {60, 26});
                label->SetPivot({0, 0});
                label->SetFontSize(19);
                label->SetColor(Colors::Mid.WithAlpha(0.8f));
                label->SetWordWrap(false);
                // Labels start hidden, since the setting that decides about them is known only
                // once ApplySquareNotation runs from Bind.
                label->SetActive(false);
                squareNotation.push_back(label);
            }
        }
    }

    // The victory floor's portal, on its square under the figures.
    portal = AddChild<Image>("Portal", library.Find("board/portal"));
    portal->Place({0.5f, 0.5f}, {0, 0}, {TileSize * 1.1f, TileSize * 1.1f});
    portal->SetPreserveAspect(true);
    portal->SetRaycastTarget(false);
    // Invisible as well as inactive, so that the first ShowPortal has an opacity of 0 to fade up
    // from.
    portal->SetAlpha(0);
    portal->SetActive(false);

    unitsParentTransform = AddChild<Node>("Units");
    unitsParentTransform->Stretch();
    poolParent = unitsParentTransform->AddChild<Node>("Pool");
    poolParent->Place({0.5f, 0.5f}, {0, 0}, {0, 0});

    // The threat counts and edges stay readable over the figures standing on their squares.
    threatsParent = AddChild<Node>("Threats");
    threatsParent->Stretch();
    for (TileView* view : tileViews)
        view->AttachThreatOverlay(*threatsParent);

    // Added after the units and threats, so effects are drawn over both. There is one node per
    // kind of effect, and each use moves that node to the square concerned before emitting.
    effectsParent = AddChild<Node>("Effects");
    effectsParent->Stretch();
    blood = Effect(*effectsParent, "Blood", ParticleLooks::Blood());
    sparks = Effect(*effectsParent, "Sparks", ParticleLooks::Sparks());
    splash = Effect(*effectsParent, "Splash", ParticleLooks::Splash());
    grasp = Effect(*effectsParent, "Grasp", ParticleLooks::Grasp());
    exitPortal = Effect(*effectsParent, "ExitPortal", ParticleLooks::ExitPortal());
    sparkWave = Effect(*effectsParent, "SparkWave", ParticleLooks::SparkWave());
    purify = Effect(*effectsParent, "Purify", ParticleLooks::Purify());
    arrow = effectsParent->AddChild<Image>("Arrow", library.Find("effects/arrow"));
    arrow->Place({0.5f, 0.5f}, {0, 0}, {64, 64});
    arrow->SetPreserveAspect(true);
    arrow->SetColor(Colors::Gold);
    arrow->SetActive(false);
    arrow->SetRaycastTarget(false);

    // The factories capture this board, and each view is given the address of the member pool
    // rather than of the temporary assigned here. Both tie the pools and their views to this very
    // object.
    EnemyViewPool = TemplatePool<EnemyView>(poolParent, [this](Node& container) {
        auto* view = container.AddChild<EnemyView>(sprites, unitSize);
        view->SetPool(&EnemyViewPool);
        return view;
    });
    UpgradeItemViewPool = TemplatePool<UpgradeItemView>(poolParent, [this](Node& container) {
        auto* view = container.AddChild<UpgradeItemView>(sprites, unitSize);
        view->SetPool(&UpgradeItemViewPool);
        return view;
    });
    LifeItemViewPool = TemplatePool<LifeItemView>(poolParent, [this](Node& container) {
        auto* view = container.AddChild<LifeItemView>(sprites, unitSize);
        view->SetPool(&LifeItemViewPool);
        return view;
    });
}

// The tweens started here act on these nodes, and some have completion callbacks that capture the
// board or a stairs image. They have to be stopped before the nodes go away.
BoardView::~BoardView() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(outerFrame);
    tweens.KillTweensOf(portal);
    tweens.KillTweensOf(arrow);
    for (auto* view : tileViews)
        tweens.KillTweensOf(view->Stairs());
}

// --- Geometry --------------------------------------------------------------------------------

Vec2 BoardView::TilePosition(Vector2Int position) const {
    // Counts from the board's centre: with 5 columns, x = 0 lies 2 pitches to the left and x = 2
    // at 0; with 4 columns, x = 0 lies 1.5 pitches to the left. The casts come before the
    // subtraction so that half steps survive.
    return {(static_cast<float>(position.x) - static_cast<float>(width_ - 1) * 0.5f) * TilePitch,
            (static_cast<float>(position.y) - static_cast<float>(height_ - 1) * 0.5f) * TilePitch};
}

Vec2 BoardView::TilePosition(const core::Tile& tile) const {
    return TilePosition(tile.Position());
}

Vec2 BoardView::TileCanvasPosition(const core::Tile& tile) const {
    return TransformPoint(TilePosition(tile));
}

// Null for a tile that Bind did not pair with a view, which happens when the counts differ, so
// callers check the result.
TileView* BoardView::ViewOf(const core::Tile& tile) const {
    auto it = ViewsByTile.find(&tile);
    return it != ViewsByTile.end() ? it->second : nullptr;
}

// Looks the unit up by address. Null before its spawn handler has run and after its removal
// handler has erased it.
UnitView* BoardView::ViewOf(const core::Unit& unit) const {
    auto it = ViewsByUnit.find(&unit);
    return it != ViewsByUnit.end() ? it->second : nullptr;
}

// --- Binding ---------------------------------------------------------------------------------

void BoardView::Bind(Game& boundGame, Views& boundViews) {
    // Dropping the old subscriptions first keeps a second Bind from handling each event twice, or
    // from still listening to the previous game.
    subscriptions_.Clear();
    game = &boundGame;
    board = &boundGame.GetBoard();
    player = boundGame.GetPlayer();
    views = &boundViews;

    const auto& tiles = board->Tiles();
    if (tiles.size() != tileViews.size())
        goodies::Log::Error("[BoardView.Bind] Tile count mismatch");
    ViewsByTile.clear();
    // After a count mismatch only the common part is paired, which keeps both indexes in range. A
    // tile beyond it has no entry in ViewsByTile.
    for (std::size_t i = 0; i < std::min(tiles.size(), tileViews.size()); ++i) {
        TileView* view = tileViews[i];
        view->Bind(boundGame, *this, *boundViews.tooltipView, *tiles[i]);
        view->SetHandView(boundViews.handView);
        ViewsByTile[tiles[i].get()] = view;
    }

    // Rows from the top down: later containers are drawn over earlier ones, so a unit nearer
    // the bottom of the board overlaps the one behind it.
    for (Node* row : UnitRows)
        row->Destroy();
    // Sized from the board and indexed by y, although the loop below fills it from the highest y
    // down to get the drawing order. With a height of 5, entry 4 is created first and entry 0
    // last.
    UnitRows.assign(static_cast<std::size_t>(board->Height()), nullptr);
    for (int y = board->Height() - 1; y >= 0; --y) {
        auto* row = unitsParentTransform->AddChild<Node>("Row (" + std::to_string(y) + ")");
        row->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
        row->SetScale(1);
        UnitRows[static_cast<std::size_t>(y)] = row;
    }

    core::EnemyManager& enemies = boundGame.GetEnemyManager();
    core::ShopManager& shop = boundGame.GetShopManager();
    subscriptions_ +=
        boundGame.SpawnedPlayer.Subscribe([this](core::Player& hero) { OnSpawnedPlayer(hero); });
    subscriptions_ +=
        enemies.SpawnedEnemy.Subscribe([this](core::Enemy& enemy) { OnSpawnedEnemy(enemy); });
    subscriptions_ +=
        enemies.SpawnedEnemyFromSource.Subscribe([this](core::Enemy& enemy, core::Tile& source) {
            OnSpawnedEnemyFromSource(enemy, source);
        });
    subscriptions_ +=
        enemies.RemovedEnemy.Subscribe([this](core::Enemy& enemy) { OnRemovedEnemy(enemy); });
    subscriptions_ += enemies.SpawnedWard.Subscribe([] { PlayCue(sfxWard); });
    subscriptions_ +=
        shop.SpawnedLifeItem.Subscribe([this](core::LifeItem& item) { OnSpawnedLifeItem(item); });
    subscriptions_ +=
        shop.RemovedLifeItem.Subscribe([this](core::LifeItem& item) { OnRemovedItem(item); });
    subscriptions_ += shop.SpawnedUpgradeItem.Subscribe(
        [this](core::UpgradeItem& item) { OnSpawnedUpgradeItem(item); });
    subscriptions_ +=
        shop.RemovedUpgradeItem.Subscribe([this](core::UpgradeItem& item) { OnRemovedItem(item); });
    subscriptions_ += boundGame.SwappingFloor.Subscribe([this] {
        // The last arrow of a floor does not follow the hero to the next one.
        GetTweens().KillTweensOf(arrow);
        arrow->SetActive(false);
        TileView* exit = ViewOf(board->FloorExitTile());
        if (exit != nullptr) {
            GetTweens().KillTweensOf(exit->Stairs());
            exit->Stairs()->SetActive(false);
        }
        ShowStairs(board->FloorEntranceTile(), 1, 0, true);
    });
    subscriptions_ +=
        boundGame.WonFloor.Subscribe([this] { ShowStairs(board->FloorExitTile(), 0, 1, false); });
    subscriptions_ += boundGame.FinishedShopping.Subscribe([this] {
        exitPortal->Stop();
        HidePortal(1);
    });
    subscriptions_ += boundGame.SpawnedVictoryFloor.Subscribe([this] {
        ShowPortal();
        exitPortal->SetLocalPosition(TilePosition(board->RunExitTile()));
        // FinishedRun leaves the system running at five times its speed, so the normal speed is
        // set again before playing.
        exitPortal->System().SetSpeedMultiplier(1);
        exitPortal->Play();
    });
    subscriptions_ += boundGame.FinishedRun.Subscribe([this] {
        // The hero's fade below lasts 3 seconds, the same as the portal's, so the two disappear
        // together.
        exitPortal->System().SetSpeedMultiplier(5);
        exitPortal->Stop();
        exitPortal->Emit(50);
        HidePortal(3);
        if (playerView != nullptr)
            GetTweens().Fade(playerView->Image(), NodeTweens::Alpha(playerView->Image()), 0.0f,
                             3.0f);
        PlayCue(sfxExitPortal);
    });
    subscriptions_ += boundGame.StartingFloor.Subscribe(
        [this](const core::Dungeon&, int, bool) { TintFrame(Colors::Light); });
    subscriptions_ += boundGame.StartingShopping.Subscribe([this] {
        // Stairs that are already active were raised by WonFloor; starting them again would set
        // their opacity back to 0 in full view.
        TintFrame(Colors::Gold);
        // A continued shop begins without the won floor that would have raised the stairs.
        if (TileView* exit = ViewOf(board->FloorExitTile());
            exit != nullptr && !exit->Stairs()->IsActiveSelf())
            ShowStairs(board->FloorExitTile(), 0, 0, false);
    });

    // Applies the current setting once at binding; the subscription after it takes care of later
    // toggles.
    ApplySquareNotation();
    subscriptions_ += board->SquareNotationToggled.Subscribe([this] { ApplySquareNotation(); });
    subscriptions_ += board->TriggeredSparkTraits.Subscribe([this](core::Tile& tile) {
        Burst(sparkWave, tile, {0, 0}, 10);
    });
}

// Reads the setting anew each time instead of keeping a copy. Without a game the labels are
// hidden.
void BoardView::ApplySquareNotation() {
    const bool show = game != nullptr && game->GetSettings().ShowSquareNotation();
    for (Node* label : squareNotation)
        label->SetActive(show);
}

void BoardView::ShowPortal() {
    auto& tweens = GetTweens();
    // A HidePortal fade may still be running, and its completion would switch the portal off. It
    // is killed before the portal is made active, so it cannot undo this call.
    tweens.KillTweensOf(portal);
    portal->SetLocalPosition(TilePosition(board->RunExitTile()));
    portal->SetActive(true);
    portal->SetScale(0.6f);
    tweens.Fade(portal, NodeTweens::Alpha(portal), 1.0f, 1.0f);
    tweens.Scale(portal, NodeTweens::Scale(portal), 1.0f, 1.0f).SetEase(engine::Ease::OutBack);
}

// Does nothing when no portal is showing, so the events that call it need not know whether there
// is one. The portal stays active until the fade is over, since switching it off at once would cut
// the fade short.
void BoardView::HidePortal(float seconds) {
    if (!portal->IsActiveSelf())
        return;
    auto& tweens = GetTweens();
    tweens.KillTweensOf(portal);
    tweens.Fade(portal, NodeTweens::Alpha(portal), 0.0f, seconds).OnComplete([this] {
        portal->SetActive(false);
    });
}

void BoardView::TintFrame(engine::Color color) {
    auto& tweens = GetTweens();
    // Floors and shops may follow each other within the tint time; two tints running at once would
    // both write the frame's colour.
    tweens.KillTweensOf(outerFrame);
    tweens.Tint(outerFrame, NodeTweens::Tint(outerFrame), color, frameTintTime);
}

// `alpha` is the opacity the stairs start from. With hideAfter they hold for 2 s, fade out over 2
// s and are switched off, and `delay` is not used; otherwise they fade to full opacity over 1 s
// once `delay` has passed. WonFloor's 0, 1, false therefore starts invisible and ends opaque after
// 2 s.
void BoardView::ShowStairs(core::Tile& tile, float alpha, float delay, bool hideAfter) {
    TileView* view = ViewOf(tile);
    if (view == nullptr)
        return;
    Image* stairs = view->Stairs();
    auto& tweens = GetTweens();
    // Must come before SetActive: an earlier fade-out still pending on the same stairs would
    // otherwise hide them when it completes.
    tweens.KillTweensOf(stairs);
    stairs->SetActive(true);
    stairs->SetAlpha(alpha);
    if (hideAfter) {
        // The stairs the hero came down fade behind it.
        tweens.Fade(stairs, NodeTweens::Alpha(stairs), 0.0f, 2.0f)
            .SetDelay(2.0f)
            .OnComplete([stairs] { stairs->SetActive(false); });
    } else {
        tweens.Fade(stairs, NodeTweens::Alpha(stairs), 1.0f, 1.0f).SetDelay(delay);
    }
}

// --- Units -----------------------------------------------------------------------------------

void BoardView::OnSpawnedPlayer(core::Player& hero) {
    // There is one hero view for the life of the board. It is created and initialized at the first
    // spawn, with that hero's ViewTemplate, and merely bound again for later ones.
    player = &hero;
    if (playerView == nullptr) {
        playerView =
            unitsParentTransform->AddChild<PlayerView>(sprites, unitSize, hero.Type().ViewTemplate);
        playerView->Initialize(*this);
    }
    playerView->Bind(*views, hero);
    auto& subscriptions = splashSubscriptions_[&hero];
    // The same hero may be announced again; without clearing, each hit would then splash once per
    // announcement.
    subscriptions.Clear();
    subscriptions += hero.GotDamaged.Subscribe(
        [this](core::Unit& unit, Vector2Int direction) { SplashBlood(unit, direction); });
    subscriptions += hero.GotHitInShield.Subscribe(
        [this](core::Unit& unit, Vector2Int direction) { CastSparks(unit, direction); });
    subscriptions += hero.SplashAttacked.Subscribe(
        [this](core::Tile& source, const std::vector<Vector2Int>& directions) {
            if (game != nullptr)
                game->StartSequence(ShowSplash(&source, directions));
        });
    subscriptions += hero.Grasped.Subscribe(
        [this](core::Unit& unit, Vector2Int direction) { ShowGrasp(unit, direction); });
    subscriptions += hero.PurifiedTile.Subscribe([this] { ShowPurify(); });
    subscriptions += hero.ShotArrow.Subscribe(
        [this](core::Tile& source, core::Tile& target) { ShootArrow(source, target); });
    ViewsByUnit[&hero] = playerView;
}

template <typename View, typename SpawnedUnit>
void BoardView::ShowSpawned(TemplatePool<View>& pool, SpawnedUnit& unit, core::SplashType splash) {
    // A popped view may have shown another unit before, so it is reset and bound to this one
    // before it is drawn and popped in.
    View* view = pool.Pop();
    view->Reset();
    view->Initialize(*this);
    view->Bind(*views, unit);
    view->Represent();
    view->PopIn();
    auto& subscriptions = splashSubscriptions_[&unit];
    subscriptions.Clear();
    // The flags are tested separately, so a unit with both gets blood and sparks from the same
    // hit. Both hang on GotDamaged here, whereas the hero's sparks come from GotHitInShield.
    if (core::HasFlag(splash, core::SplashType::Blood))
        subscriptions += unit.GotDamaged.Subscribe(
            [this](core::Unit& hit, Vector2Int direction) { SplashBlood(hit, direction); });
    if (core::HasFlag(splash, core::SplashType::Sparks))
        subscriptions += unit.GotDamaged.Subscribe(
            [this](core::Unit& hit, Vector2Int direction) { CastSparks(hit, direction); });
    ViewsByUnit[&unit] = view;
}

void BoardView::OnSpawnedEnemy(core::Enemy& enemy) {
    ShowSpawned(EnemyViewPool, enemy, enemy.Type().Splash);
}

// Only moves a view that OnSpawnedEnemy has already made, so SpawnedEnemy has to be raised first;
// otherwise the enemy has no view yet and this does nothing. The view is set on the source square
// and slides to the enemy's own within half a second, overshooting slightly.
void BoardView::OnSpawnedEnemyFromSource(core::Enemy& enemy, core::Tile& source) {
    UnitView* view = ViewOf(enemy);
    if (view == nullptr || enemy.GetTile() == nullptr)
        return;
    view->SetLocalPosition(TilePosition(source));
    GetTweens()
        .Move(view, NodeTweens::LocalPosition(view), TilePosition(*enemy.GetTile()), 0.5f)
        .SetEase(engine::Ease::OutBack);
}

void BoardView::OnRemovedEnemy(core::Enemy& enemy) {
    auto it = ViewsByUnit.find(&enemy);
    // The view is fetched before the entry is erased, because the check below still needs it.
    EnemyView* view = it != ViewsByUnit.end() ? dynamic_cast<EnemyView*>(it->second) : nullptr;
    if (it != ViewsByUnit.end())
        ViewsByUnit.erase(it);
    splashSubscriptions_.erase(&enemy);
    // An enemy taken off without a blow still leaves the board the way the dead do.
    if (view != nullptr && !view->IsDying() && view->GetEnemy() == &enemy) {
        view->Unbind();
        EnemyViewPool.Push(view);
    }
}

void BoardView::OnSpawnedLifeItem(core::LifeItem& item) {
    ShowSpawned(LifeItemViewPool, item, core::SplashType::Blood);
}

void BoardView::OnSpawnedUpgradeItem(core::UpgradeItem& item) {
    ShowSpawned(UpgradeItemViewPool, item, core::SplashType::Sparks);
}

// Only forgets the item. Unlike OnRemovedEnemy, it does not push the view back to its pool; the
// view was given a pointer to that pool when it was created.
void BoardView::OnRemovedItem(const core::Unit& item) {
    ViewsByUnit.erase(&item);
    splashSubscriptions_.erase(&item);
}

// --- Effects ---------------------------------------------------------------------------------

void BoardView::Burst(ParticleNode* effect, const core::Tile& tile, Vector2Int direction,
                      int count) {
    // A direction of (0, 0) means that the effect has none and leaves the node's rotation as it
    // was. Otherwise the node is turned before emitting, as in a burst of blood along the line of
    // the blow.
    effect->SetLocalPosition(TilePosition(tile));
    if (direction != Vector2Int{0, 0})
        effect->SetRotation(RotationTowards(goodies::VectorExtensions::ToVector2(direction)));
    effect->Emit(count);
}

void BoardView::SplashBlood(const core::Unit& unit, Vector2Int direction) {
    // A unit may be off the board, and then there is no square to splash on.
    if (const core::Tile* tile = unit.GetTile())
        Burst(blood, *tile, direction, 30);
}

void BoardView::CastSparks(const core::Unit& unit, Vector2Int direction) {
    if (const core::Tile* tile = unit.GetTile())
        Burst(sparks, *tile, direction, 30);
}

void BoardView::ShowGrasp(const core::Unit& unit, Vector2Int direction) {
    if (const core::Tile* tile = unit.GetTile())
        Burst(grasp, *tile, direction, 10);
}

void BoardView::ShowPurify() {
    if (player != nullptr && player->GetTile() != nullptr)
        Burst(purify, *player->GetTile(), {0, 0}, 1);
    // The cue is played even when the hero stands on no tile and nothing is emitted.
    PlayCue(sfxPurify);
}

// A coroutine that emits once per direction, 0.05 s apart: four directions take 0.2 s.
// `directions` is taken by value so that the copy lives in the coroutine's frame; a reference to
// the event's vector could dangle after the first wait.
goodies::Sequence BoardView::ShowSplash(core::Tile* source, std::vector<Vector2Int> directions) {
    splash->SetLocalPosition(TilePosition(*source));
    PlayCue(sfxSplashAttack);
    for (const Vector2Int direction : directions) {
        splash->SetRotation(RotationTowards(goodies::VectorExtensions::ToVector2(direction)));
        splash->Emit(1);
        co_await goodies::CachedWaits::WaitForSeconds(0.05f);
    }
}

void BoardView::ShootArrow(core::Tile& source, core::Tile& target) {
    auto& tweens = GetTweens();
    arrow->SetActive(false);
    tweens.KillTweensOf(arrow);
    const Vec2 from = TilePosition(source);
    const Vec2 to = TilePosition(target);
    const Vec2 along = (to - from).Normalized();
    // The flight starts one WorldUnit behind the source square, on the side away from the target.
    // The arrow is hidden while it is moved and turned, then flies for 0.1 s. Nothing is run on
    // landing, so it stays on the target until the next shot or SwappingFloor hides it.
    arrow->SetLocalPosition(from - along * WorldUnit);
    arrow->SetRotation(RotationTowards(along));
    arrow->SetActive(true);
    tweens.Move(arrow, NodeTweens::LocalPosition(arrow), to, 0.1f);
    PlayCue(sfxArrow);
}

// --- Move previews ---------------------------------------------------------------------------

TileViewGroups BoardView::TargetsGroupedByDistance(const core::Card& card) {
    TileViewGroups groups;
    if (board == nullptr || player == nullptr || player->GetTile() == nullptr)
        return groups;
    const Vector2Int start = player->GetTile()->Position();
    std::vector<std::pair<int, std::vector<TileView*>>> byDistance;
    for (core::Tile* target : player->CardTargets(card)) {
        TileView* view = ViewOf(*target);
        if (view == nullptr)
            continue;
        // Chebyshev distance is the larger of the two axis differences: from (2, 2) to (4, 3) it
        // is 2, so diagonal neighbours count as 1, like straight ones.
        const int distance =
            goodies::VectorExtensions::ChebyshevDistanceTo(start, target->Position());
        // Targets arrive in any order and there are few distinct distances, so a linear search
        // does. Distances 2, 1, 2 yield two groups, sorted below into the single 1 and then both
        // 2s.
        auto it = std::find_if(byDistance.begin(), byDistance.end(),
                               [distance](const auto& group) { return group.first == distance; });
        if (it == byDistance.end())
            byDistance.push_back({distance, {view}});
        else
            it->second.push_back(view);
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // `views` here names the group's own list and hides the member of that name. The distance
    // itself is dropped: a caller sees only nearest to farthest.
    for (auto& [distance, views] : byDistance)
        groups.push_back(std::move(views));
    return groups;
}

TileViewGroups BoardView::MarkPlayerMoves(const core::Card& card, bool isTarget) {
    TileViewGroups groups = TargetsGroupedByDistance(card);
    // A target that is not playable (the tutorial has locked it) shows where the card goes but
    // takes no play.
    const std::vector<core::Tile*> playable =
        isTarget && player != nullptr ? player->PlayableSquares(card) : std::vector<core::Tile*>{};
    // The wave counts groups, not squares of distance: if the targets lie at distances 1 and 3,
    // the farther group starts one previewWaveStep after the nearer, not two. The playable list is
    // empty for a preview, so every square is then only telegraphed.
    float delay = 0;
    for (const auto& group : groups) {
        for (TileView* view : group) {
            if (std::find(playable.begin(), playable.end(), view->Tile()) != playable.end())
                view->MarkPlayerMove(delay);
            else
                view->TelegraphPlayerMove(delay);
        }
        delay += previewWaveStep;
    }
    return groups;
}

TileViewGroups BoardView::PreviewPlayerMoves(const core::Card& card) {
    return MarkPlayerMoves(card, false);
}

TileViewGroups BoardView::ShowPlayerMoves(const core::Card& card) {
    return MarkPlayerMoves(card, true);
}

// Expects the groups that PreviewPlayerMoves or ShowPlayerMoves returned, so exactly the squares
// marked then are cleared, even if the card's targets have changed since. Each gets a delay of 0;
// going backwards sets only the order of the calls.
void BoardView::HidePlayerMoves(const TileViewGroups& groups) {
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
        for (TileView* view : *group)
            view->HidePlayerMove(0);
}

// --- Gamepad cursor --------------------------------------------------------------------------

Vector2Int BoardView::CursorStep(goodies::Vector2 stick) {
    // The arguments are swapped so that the angle is 0 for up and grows to the right: (1, 1) is 45
    // degrees and gives {1, 1}, (1, 0) is 90 and gives {1, 0}. The sign holds left or right, and
    // the rest works on the absolute angle.
    const float angle = std::atan2(stick.x, stick.y);
    const int sign = angle >= 0 ? 1 : -1;
    const float a = std::abs(angle);
    // A stick resting exactly on a sector's edge counts as on the edge, whatever rounding the
    // trip through its two axes left.
    constexpr float edge = 1e-5f;
    // The tolerance makes a border angle fall to the straight step: at 22.5 degrees the result is
    // {0, 1}, at 67.5 it is {1, 0}. No angle yields {0, 0}; a centred stick would read as up, so
    // UpdateCursor filters it out beforehand.
    const int horizontal = (a > pi18 + edge && a < pi78 - edge) ? sign : 0;
    const int vertical = a < pi38 - edge ? 1 : (a > pi58 + edge ? -1 : 0);
    return {horizontal, vertical};
}

bool BoardView::IsCursorFree() const {
    if (game == nullptr || board == nullptr)
        return false;
    engine::ui::Canvas* canvas = GetCanvas();
    if (canvas == nullptr)
        return false;
    engine::ui::Selectable* selected = canvas->Events().CurrentSelected();
    // The cursor may take the selection when nothing is selected, when the selected control is
    // hidden, or when it is a tile already. An active control of another kind keeps it.
    return selected == nullptr || !selected->IsActiveInHierarchy() ||
           dynamic_cast<TileView*>(selected) != nullptr;
}

TileView* BoardView::CursorTarget(Vector2Int step) const {
    if (!IsCursorFree())
        return nullptr;
    // The canvas is used unchecked because IsCursorFree has just found it to be non-null.
    auto* selected = dynamic_cast<TileView*>(GetCanvas()->Events().CurrentSelected());
    Vector2Int start{0, 0};
    if (selected != nullptr && selected->Tile() != nullptr)
        start = selected->Tile()->Position();
    else if (player != nullptr && player->GetTile() != nullptr)
        start = player->GetTile()->Position();
    else
        return nullptr;
    // Without a selected tile the step counts from the hero's square, so the first push selects a
    // neighbour of the hero. Steps off the board give null rather than wrapping round.
    const Vector2Int target = start + step;
    return board->IsInbounds(target) ? ViewOf((*board)[target]) : nullptr;
}

bool BoardView::CanStepCursor(Vector2Int step) const {
    return CursorTarget(step) != nullptr;
}

// Uses the same lookup as CanStepCursor, so a step that one allows the other carries out. On
// failure the selection stays where it was.
bool BoardView::StepCursor(Vector2Int step) {
    TileView* view = CursorTarget(step);
    if (view == nullptr)
        return false;
    GetCanvas()->Events().SetSelected(view, engine::ui::SelectionCause::Navigation);
    return true;
}

void BoardView::UpdateCursor(goodies::Vector2 stick, float deltaTime) {
    if (game == nullptr || board == nullptr)
        return;
    // Clearing the timer on release lets the next push act in its first frame, without waiting out
    // the rest of an old delay.
    if (stick.x * stick.x + stick.y * stick.y < 1e-10f || !IsCursorFree()) {
        isAfterDelay = false;
        timer = 0;
        return;
    }
    timer -= deltaTime;
    if (timer > 0)
        return;

    // A step that fails clears the flag, so the branch below waits the full moveRepeatDelay before
    // trying again.
    if (!StepCursor(CursorStep(stick))) {
        isAfterDelay = false;
        timer = 0;
    }
    // The first step of a push is followed by moveRepeatDelay, later ones by moveRepeatRate. The
    // timer is set, not added to, so a long frame makes one step and does not catch up on missed
    // ones.
    if (isAfterDelay) {
        timer = moveRepeatRate;
    } else {
        timer = moveRepeatDelay;
        isAfterDelay = true;
    }
}

}  // namespace marchbrute::presentation
