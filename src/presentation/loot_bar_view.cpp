/*
 * Shows the hero's gold and the floor's loot, and carries gathered pieces to the hero. A spawn
 * event from the loot manager takes a view from a pool and records it in viewByLootPiece under the
 * piece's address. A popped or gathered piece leaves that map first and is animated afterwards;
 * its view returns to the pool after a delay. For a gathered piece the loot manager's Gain is
 * called only once the animation has ended, so the rules wait on the picture. Bind must come
 * before any of these events can arrive.
 */
#include "presentation/loot_bar_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/dungeon.h"
#include "core/loot_manager.h"
#include "core/player.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "goodies/random_extensions.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"
#include "presentation/info_view.h"

namespace marchbrute::presentation {

using engine::Ease;
using engine::Tweens;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;

namespace {

// SpacingFor writes the same width as a literal 50, so the two must change together.
constexpr float pieceSize = 50;

// A sparse twinkle: 3 particles a second living about 0.7 seconds keep roughly two alive. Each
// fades in over the first 30% of its life and out over the rest, so none appears or vanishes
// abruptly.
engine::ParticleSettings GoldSparkles() {
    engine::ParticleSettings settings;
    settings.rateOverTime = 3;
    settings.lifetime = {0.5f, 0.9f};
    settings.speed = {8, 30};
    settings.size = {5, 10};
    settings.shape.kind = engine::ParticleShapeKind::Circle;
    settings.shape.radius = 18;
    settings.startColor = Colors::Gold;
    settings.startColorAlt = Colors::White;
    settings.colorOverLifetime = {{0.0f, engine::Color::White().WithAlpha(0)},
                                  {0.3f, engine::Color::White()},
                                  {1.0f, engine::Color::White().WithAlpha(0)}};
    settings.additive = true;
    return settings;
}

}  // namespace

// --- LootPieceView -----------------------------------------------------------------------

LootPieceView::LootPieceView(std::string name, float size) : Node(std::move(name)) {
    SetSizeDelta({size, size});
    // With the pivot at the bottom centre, a piece is turned and scaled about its foot, and extra
    // height raises it.
    SetPivot({0.5f, 0});
    // The icon hangs from the top of the view, so a taller view holds its piece higher.
    icon = AddChild<Image>("Icon");
    icon->Place({0.5f, 1}, {0, 0}, {size, size});
    icon->SetPivot({0.5f, 0.5f});
    // The icon's centre sits half its size below the top. For size 50 in a view 110 high, that is
    // 85 above the foot.
    icon->SetAnchoredPosition({0, -size / 2});
    icon->SetPreserveAspect(true);
    baseScale = icon->Scale();
}

// The view and its icon are separate tween targets, so both have to be cleared. The delayed
// clean-up is registered on the view, so it is cancelled too.
LootPieceView::~LootPieceView() {
    GetTweens().KillTweensOf(this);
    GetTweens().KillTweensOf(icon);
}

// Undoes what the animations leave behind: Gather shrinks or enlarges the view, PopOut shrinks the
// icon and the crystal's Gather fades it. The size is not reset, which is why the spawn handlers
// set it each time.
void LootPieceView::ResetView() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.KillTweensOf(icon);
    SetScale(1);
    SetRotation(0);
    icon->SetScale(baseScale);
    icon->SetAlpha(1);
}

// Scales the icon rather than the view, so the view's own scale is untouched while the piece
// appears. OutBack overshoots slightly before settling at baseScale.
void LootPieceView::PopIn() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(icon);
    icon->SetScale(0);
    tweens.Scale(icon, NodeTweens::Scale(icon), goodies::Vector2(baseScale), 0.5f)
        .SetEase(Ease::OutBack);
}

// Killing the icon's tweens first lets a piece be popped while it is still popping in; it shrinks
// from the scale it has reached.
void LootPieceView::PopOut() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(icon);
    tweens.Scale(icon, NodeTweens::Scale(icon), 0.0f, 0.5f).SetEase(Ease::InBack);
    StartCleanUp();
}

// The 2 second wait outlasts the animations of at most 0.5 seconds, so the view is not recycled in
// the middle of one. Passing `this` as the target lets KillTweensOf cancel the call. A view
// without a pool is only deactivated.
void LootPieceView::StartCleanUp() {
    GetTweens().DelayedCall(
        2.0f,
        [this] {
            SetActive(false);
            if (Pool)
                Pool->Push(this);
        },
        this);
}

// --- GoldView, CrystalView ---------------------------------------------------------------

GoldView::GoldView(float size) : LootPieceView("Gold", size) {
    // As a child of the icon, the sparkles shrink and grow with it.
    sparkles = icon->AddChild<engine::ui::ParticleNode>("Sparkles", GoldSparkles());
    sparkles->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
}

// Gather stops the sparkles, so a recycled coin has to start them again when it is enabled.
void GoldView::OnEnable() {
    sparkles->Play();
}

// Shrinks the coin while it flies to the counter, both over 0.4 seconds. The target is read once
// at the start. The sound and the clean-up wait for the arrival, and so does the caller, through
// the final await.
goodies::Sequence GoldView::Gather(LootBarView& lootBar) {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.Scale(this, NodeTweens::Scale(this), 0.0f, 0.4f).SetEase(Ease::InBack);
    auto move = tweens.Move(this, NodeTweens::Position(this),
                            goodies::Vector2(lootBar.CounterPosition()), 0.4f);
    move.SetEase(Ease::InBack).OnComplete([this] {
        PlayCue(sfxGold);
        StartCleanUp();
    });
    // A last burst of two particles before the steady emission ends.
    sparkles->Emit(2);
    sparkles->Stop();
    co_await move.WaitForCompletion();
}

CrystalView::CrystalView(float size) : LootPieceView("Crystal", size) {}

// A crystal has no counter to fly to: it doubles in size where it is while its icon fades. Both
// take 0.5 seconds, so waiting for the growth covers the fade as well.
goodies::Sequence CrystalView::Gather(LootBarView& /*lootBar*/) {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.KillTweensOf(icon);
    tweens.Fade(icon, NodeTweens::Alpha(icon), 0.0f, 0.5f);
    auto grow = tweens.Scale(this, NodeTweens::Scale(this), 2.0f, 0.5f);
    grow.OnComplete([this] { StartCleanUp(); });
    co_await grow.WaitForCompletion();
}

// --- LootViewPool ------------------------------------------------------------------------

LootViewPool::LootViewPool(engine::ui::Node* container, Template make,
                           std::vector<const engine::Sprite*> sprites_)
    : pool_(container, std::move(make)), sprites(std::move(sprites_)) {}

// Hands out a view that is active, back in the row and cleared of its last use, with a sprite
// chosen for it.
LootPieceView* LootViewPool::Pop() {
    LootPieceView* view = pool_.Pop();
    // The view keeps this pool's address for its return, so a pool must not be moved once it has
    // handed out views. The constructor of LootBarView assigns its pools before any are popped.
    view->Pool = this;
    if (!sprites.empty()) {
        // Sprites are dealt from a shuffled list that is refilled only when empty, which keeps
        // them evenly mixed. With two sprites, every two pops use both; the same one can come
        // twice in a row only across a refill.
        if (indices.empty()) {
            indices.resize(sprites.size());
            std::iota(indices.begin(), indices.end(), std::size_t{0});
            goodies::RandomExtensions::Shuffle(indices);
        }
        view->Icon()->SetSprite(sprites[indices.back()]);
        indices.pop_back();
    }
    if (view->Parent() != pool_.Container())
        view->SetParent(pool_.Container(), false).release();
    // A piece that flew to the counter, or lay on a square, left the row's layout: back in
    // the row it lines up again rather than stay where it was gathered.
    view->SetIgnoreLayout(false);
    view->SetActive(true);
    // Comes last so that tweens left from the previous use cannot disturb the state set here.
    view->ResetView();
    return view;
}

// --- LootBarView -------------------------------------------------------------------------

LootBarView::LootBarView(engine::SpriteLibrary& sprites) : Node("LootBarView") {
    SetSizeDelta({520, 220});

    goldBag = AddChild<Image>("GoldBag", sprites.Find("icons/gold-bag"));
    goldBag->Place({0, 1}, {40, -40}, {80, 80});
    goldBag->SetPivot({0.5f, 0.5f});
    goldBag->SetPreserveAspect(true);

    goldCount = AddChild<Label>("GoldCount", "0");
    goldCount->Place({0, 1}, {92, -40}, {200, 60});
    goldCount->SetPivot({0, 0.5f});
    goldCount->SetFontSize(44);
    goldCount->SetBold(true);
    goldCount->SetColor(Colors::Gold);
    goldCount->SetWordWrap(false);
    goldCount->SetVerticalAlignment(Label::VerticalAlign::Middle);

    auto* goldArea = AddChild<engine::ui::Node>("GoldArea");
    goldArea->Place({0, 1}, {0, 0}, {300, 80});
    goldArea->SetPivot({0, 1});
    InfoView::Attach(*goldArea, "Info/Gold");

    lootLayoutGroup = AddChild<HorizontalLayoutGroup>("Loot");
    lootLayoutGroup->Place({0, 1}, {6, -96}, {508, 120});
    lootLayoutGroup->SetPivot({0, 1});
    lootLayoutGroup->SetChildAlignment(engine::ui::ChildAlignment::LowerLeft);
    lootLayoutGroup->SetSpacing(SpacingFor(0));
    InfoView::Attach(*lootLayoutGroup, "Info/Loot");

    nextFloorInfo = AddChild<Label>("NextFloorInfo");
    nextFloorInfo->Place({0, 0}, {0, 0}, {520, 40});
    nextFloorInfo->SetPivot({0, 0});
    nextFloorInfo->SetFontSize(24);
    nextFloorInfo->SetColor(Colors::Light);
    // Invisible until OnStartingShopping fades it in.
    nextFloorInfo->SetAlpha(0);

    // A plain node without a layout: it holds the coins lying on squares and the pieces being
    // gathered, which must keep the positions given to them.
    boardGoldParent = AddChild<engine::ui::Node>("BoardGold");
    boardGoldParent->Place({0, 0}, {0, 0}, {0, 0});

    std::vector<const engine::Sprite*> goldSprites;
    // A sprite that is not found is left out; if both are missing, Pop leaves the icon's sprite
    // alone.
    for (const char* name : {"icons/gold", "icons/gold-coin"})
        if (const auto* sprite = sprites.Find(name))
            goldSprites.push_back(sprite);
    goldViewPool = LootViewPool(
        lootLayoutGroup,
        [](engine::ui::Node& container) { return container.AddChild<GoldView>(pieceSize); },
        goldSprites);
    crystalViewPool = LootViewPool(
        lootLayoutGroup,
        [](engine::ui::Node& container) { return container.AddChild<CrystalView>(pieceSize); },
        {sprites.Find("icons/crystal")});
}

// GatherPiece may still be suspended when the bar is destroyed. It holds its own share of this
// flag, so it can see that the bar is gone without touching it.
LootBarView::~LootBarView() {
    *alive_ = false;
    GetTweens().KillTweensOf(goldBag);
    GetTweens().KillTweensOf(nextFloorInfo);
}

// Drops the former run's subscriptions before connecting the new ones. `tilePosition` may be
// empty; coins on the board are then placed relative to the origin.
void LootBarView::Bind(Game& boundGame, TilePosition tilePosition) {
    subscriptions_.Clear();
    game = &boundGame;
    lootManager = &boundGame.GetLootManager();
    player = boundGame.GetPlayer();
    tilePosition_ = std::move(tilePosition);
    core::LootManager& loot = *lootManager;
    subscriptions_ += loot.GoldAmountCalculated.Subscribe([this] { OnGoldAmountCalculated(); });
    subscriptions_ += loot.SpawnedLootGold.Subscribe(
        [this](const core::Gold& gold, int index) { OnSpawnedLootGold(gold, index); });
    subscriptions_ += loot.SpawnedBoardGold.Subscribe(
        [this](const core::Gold& gold, core::Tile& tile) { OnSpawnedBoardGold(gold, tile); });
    subscriptions_ += loot.SpawnedLootCrystal.Subscribe(
        [this](const core::Crystal& crystal) { OnSpawnedLootCrystal(crystal); });
    subscriptions_ +=
        loot.PoppedPiece.Subscribe([this](const core::LootPiece& p) { OnPoppedPiece(p); });
    // Each gathered piece runs as its own sequence, so several can be in flight together. The flag
    // is passed by value to give the sequence its own share.
    subscriptions_ += loot.GatheredPiece.Subscribe(
        [this](const core::LootPiece& piece) { game->StartSequence(GatherPiece(&piece, alive_)); });
    if (player) {
        subscriptions_ += player->GainedGold.Subscribe([this] { ShowGold(); });
        subscriptions_ += player->LostGold.Subscribe([this] { ShowGold(); });
    }
    // The gold events report only changes, so the starting amount is shown here.
    ShowGold();
    subscriptions_ += boundGame.StartingShopping.Subscribe([this] { OnStartingShopping(); });
    subscriptions_ += boundGame.FinishedShopping.Subscribe([this] { OnFinishedShopping(); });
}

// The bag is scaled about its centre, so the bounce in ShowGold does not shift this target.
engine::Vec2 LootBarView::CounterPosition() const {
    return goldBag->WorldCenter();
}

// Null for a piece that was never shown or has already been popped or gathered.
LootPieceView* LootBarView::ViewOf(const core::LootPiece& piece) const {
    const auto it = viewByLootPiece.find(&piece);
    return it == viewByLootPiece.end() ? nullptr : it->second;
}

float LootBarView::SpacingFor(int gold) {
    if (gold <= 0)
        return 3;
    // Each coin beyond the ninth takes back its 50 units of width, spread over the whole row. Nine
    // coins give 3, ten give -50 / 10 + 3 = -2, and twenty give -550 / 20 + 3 = -24.5, an overlap.
    // The cast before the division keeps the fraction, and the check above avoids dividing by
    // zero.
    return static_cast<float>(std::max(0, gold - 9) * -50) / static_cast<float>(gold) + 3;
}

void LootBarView::ShowGold() {
    goldCount->SetText(std::to_string(player ? player->Gold : 0));
    auto& tweens = GetTweens();
    tweens.KillTweensOf(goldBag);
    // The bounce is relative to the present scale, so the scale is reset first; otherwise gains in
    // quick succession would leave the bag deformed.
    goldBag->SetScale(1);
    // The two yoyo loops go from 1 to (1.2, 0.9) and back to 1.
    tweens.By(goldBag, NodeTweens::Scale(goldBag), goodies::Vector2{0.2f, -0.1f}, 0.15f)
        .SetEase(Ease::InOutQuad)
        .SetLoops(2, engine::LoopType::Yoyo);
}

// Spaces the row for the total amount at once, rather than coin by coin. The wave factor is also
// drawn once, so the coins share one curve of heights that differs from one calculation to the
// next.
void LootBarView::OnGoldAmountCalculated() {
    lootLayoutGroup->SetSpacing(SpacingFor(lootManager->Gold));
    lootLayoutGroup->Rebuild();
    periodMultiplier = goodies::RandomExtensions::GeneralRange(1.0f, 3.0f);
}

void LootBarView::OnSpawnedLootGold(const core::LootPiece& gold, int index) {
    LootPieceView* view = goldViewPool.Pop();
    // A recycled view keeps its old place among the children, so it is moved to the end of the
    // row.
    view->SetAsLastSibling();
    view->PopIn();
    // Heights follow a sine wave between 50 and 110. Index 0 is at 80 whatever the factor; with a
    // factor of 2, index 1 gives sin(2) * 30 + 80, about 107.
    const float height = std::sin(periodMultiplier * static_cast<float>(index)) * 30.0f + 80.0f;
    view->SetSizeDelta({view->SizeDelta().x, height});
    view->SetRotation(static_cast<float>(goodies::RandomExtensions::GeneralRange(-10, 10)));
    // The address is the key, so the piece must stay where it is in memory until it is popped or
    // gathered.
    viewByLootPiece[&gold] = view;
}

// Uses the same pool as the row, then takes the coin out of the layout, which would otherwise
// position it.
void LootBarView::OnSpawnedBoardGold(const core::LootPiece& gold, core::Tile& tile) {
    LootPieceView* view = goldViewPool.Pop();
    view->SetParent(boardGoldParent, false).release();
    view->SetIgnoreLayout(true);
    // A view last used in the row may still have a wave height, which would lift the icon off the
    // square's centre.
    view->SetSizeDelta({pieceSize, pieceSize});
    // The view's pivot is its bottom: centre the coin on the square.
    const engine::Vec2 centre = tilePosition_ ? tilePosition_(tile) : engine::Vec2{};
    // For a square centred at y = 200, the foot goes to 175.
    view->SetPosition({centre.x, centre.y - pieceSize / 2});
    viewByLootPiece[&gold] = view;
}

void LootBarView::OnSpawnedLootCrystal(const core::LootPiece& crystal) {
    LootPieceView* view = crystalViewPool.Pop();
    view->SetAsLastSibling();
    view->PopIn();
    // A fixed height instead of the wave puts the crystal's icon centre at 90 - 25 = 65 above the
    // foot.
    view->SetSizeDelta({pieceSize, 90});
    viewByLootPiece[&crystal] = view;
}

// The entry is erased before the animation, so the view can no longer be found for this piece
// while it shrinks. A piece without a view is ignored.
void LootBarView::OnPoppedPiece(const core::LootPiece& piece) {
    const auto it = viewByLootPiece.find(&piece);
    if (it == viewByLootPiece.end())
        return;
    LootPieceView* view = it->second;
    viewByLootPiece.erase(it);
    view->PopOut();
}

// A piece without a view is gained straight away; otherwise the sequence is suspended until the
// animation ends. After that wait the members may be gone, so `alive` is checked before
// lootManager is read.
goodies::Sequence LootBarView::GatherPiece(const core::LootPiece* piece,
                                           std::shared_ptr<bool> alive) {
    LootPieceView* view = ViewOf(*piece);
    if (view) {
        viewByLootPiece.erase(piece);
        // The piece leaves the row before it moves, so the layout does not pull it back during the
        // flight.
        view->SetParent(boardGoldParent, true).release();
        view->SetIgnoreLayout(true);
        co_await view->Gather(*this);
    }
    // The piece is the hero's once it has arrived; the rules wait for this.
    if (*alive)
        lootManager->Gain(piece);
}

// The event can also come on a floor that is not a shop; the text then stays hidden. FloorIndex
// counts from zero, so an index of 2 is shown as floor 3.
void LootBarView::OnStartingShopping() {
    if (!game->IsShop())
        return;
    auto& text = goodies::Localization::Instance();
    nextFloorInfo->SetText(
        text.Get(game->IsFloorNormal() ? "Main/NextFloorInfo" : "Main/NextFloorInfoFinal",
                 {{"FLOOR", std::to_string(game->FloorIndex + 1)},
                  {"FLOORS", std::to_string(game->FloorCount())}}));
    auto& tweens = GetTweens();
    // Stops a fade-out still running from the last shop, which would work against this fade-in.
    tweens.KillTweensOf(nextFloorInfo);
    tweens.Fade(nextFloorInfo, NodeTweens::Alpha(nextFloorInfo), 1.0f, 2.0f);
}

// Needs no shop check: where the text was not shown, the fade goes from 0 to 0.
void LootBarView::OnFinishedShopping() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(nextFloorInfo);
    tweens.Fade(nextFloorInfo, NodeTweens::Alpha(nextFloorInfo), 0.0f, 1.0f);
}

}  // namespace marchbrute::presentation
