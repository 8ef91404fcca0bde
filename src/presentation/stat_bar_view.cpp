/*
 * Turns the hero's gain and loss events into icons in three rows. `StatBarView` handles an event
 * by taking an icon from a pool or moving one between its lists, and the icon animates itself.
 * Shields and moves return to their pools once their shrink has ended; hearts stay in the row and
 * change between filled and empty instead. A heart's beat runs as a coroutine on the game's
 * scheduler, so it shares a flag with the heart that tells it when to stop.
 */
#include "presentation/stat_bar_view.h"

#include "core/player.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "game/game.h"
#include "goodies/cached_waits.h"
#include "goodies/random_extensions.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"
#include "presentation/info_view.h"

namespace marchbrute::presentation {

using engine::Ease;
using engine::Tweens;
using engine::ui::HorizontalLayoutGroup;
using engine::ui::Image;
using engine::ui::NodeTweens;

namespace {

constexpr float heartSize = 46;
constexpr float shieldSize = 40;
constexpr float moveSize = 38;

// Emits nothing on its own: with a rate of 0 and no looping, sparkles come only from `Emit`.
engine::ParticleSettings GatherSparkles() {
    engine::ParticleSettings settings;
    settings.looping = false;
    settings.rateOverTime = 0;
    settings.lifetime = {0.35f, 0.7f};
    settings.speed = {60, 160};
    settings.size = {5, 11};
    settings.drag = 2.5f;
    settings.shape.kind = engine::ParticleShapeKind::Circle;
    settings.shape.radius = 14;
    settings.startColor = Colors::Red;
    settings.startColorAlt = Colors::White;
    settings.colorOverLifetime = engine::ParticleGradient::FadeOut();
    settings.additive = true;
    return settings;
}

// `followScale` makes the row measure icons at their current scale, so neighbours slide as one
// grows or shrinks. The width fits the content, so 10 is only a starting value.
HorizontalLayoutGroup* Row(engine::ui::Node& parent, const char* name, bool followScale) {
    auto* row = parent.AddChild<HorizontalLayoutGroup>(name);
    row->SetSizeDelta({10, 56});
    row->SetSpacing(4);
    row->SetChildAlignment(engine::ui::ChildAlignment::MiddleLeft);
    row->SetFitToContent(true, false);
    row->SetUseChildScale(followScale, false);
    return row;
}

}  // namespace

// --- StatView ----------------------------------------------------------------------------

StatView::StatView(std::string name, const engine::Sprite* sprite, float size)
    : Node(std::move(name)) {
    SetSizeDelta({size, size});
    icon = AddChild<Image>("Icon", sprite);
    icon->Stretch();
    icon->SetPreserveAspect(true);
    baseScale = Scale();
}

// Tweens hold raw pointers to the view and its icon, and the shrink's completion uses the view, so
// none may outlive them.
StatView::~StatView() {
    Tweens::Global().KillTweensOf(this);
    Tweens::Global().KillTweensOf(icon);
}

void StatView::PopIn() {
    SetActive(true);
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(this);
    SetScale(0);
    tweens.Scale(this, NodeTweens::Scale(this), goodies::Vector2(baseScale), 0.5f)
        .SetEase(Ease::OutBack);
}

void StatView::PopOut() {
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(this);
    tweens.Scale(this, NodeTweens::Scale(this), 0.0f, 0.5f)
        .SetEase(Ease::InBack)
        .OnComplete([this] {
            SetActive(false);
            // The bar sets `Pool` for shields and moves only; a view without one is just
            // deactivated.
            if (Pool)
                Pool->Push(this);
        });
}

// --- LifeView ----------------------------------------------------------------------------

LifeView::LifeView(const engine::Sprite* sprite, float size) : StatView("Heart", sprite, size) {
    gatherEffect = AddChild<engine::ui::ParticleNode>("Gather", GatherSparkles());
    gatherEffect->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
}

// The scheduler may still hold the heartbeat; the flag outlives the heart because the coroutine
// has its own reference.
LifeView::~LifeView() {
    *alive_ = false;
}

void LifeView::StartBeating(Game& game, core::Player& hero) {
    player = &hero;
    game.StartSequence(Heartbeat(alive_));
}

// Pick 3 with three lives waits 1.3 + 3 - 1 = 3.3 s. A pick past the table wraps, 23 reading entry
// 3, and no player counts as one life.
float LifeView::BeatDelay(std::size_t pick) const {
    return beatDelays[pick % beatDelays.size()] + static_cast<float>(player ? player->Lives : 1) -
           1.0f;
}

goodies::Sequence LifeView::Heartbeat(std::shared_ptr<bool> alive) {
    while (*alive) {
        const auto pick = static_cast<std::size_t>(
            goodies::RandomExtensions::GeneralRange(0, static_cast<int>(beatDelays.size())));
        co_await goodies::CachedWaits::WaitForSeconds(std::max(0.0f, BeatDelay(pick)));
        if (!*alive)
            co_return;
        // An empty heart keeps looping without beating, so filling it again needs no restart.
        if (isFilled) {
            ++beats_;
            auto& tweens = Tweens::Global();
            // The heart beats for as long as it is shown: ambient animation.
            tweens
                .Punch(icon, NodeTweens::Scale(icon), goodies::Vector2{-0.05f, 0.05f}, 1.0f, 3,
                       1.0f)
                .SetAmbient();
        }
    }
}

void LifeView::SetFilled(bool filled, bool animate) {
    isFilled = filled;
    const engine::Color color = filled ? Colors::Red : Colors::Dark;
    auto& tweens = Tweens::Global();
    if (animate)
        tweens.Tint(icon, NodeTweens::Tint(icon), color, 0.2f);
    else
        icon->SetColor(color);
}

void LifeView::EmitGather(int count) {
    gatherEffect->Emit(count);
}

// --- StatBarView -------------------------------------------------------------------------

StatBarView::StatBarView(engine::SpriteLibrary& sprites) : Node("StatBarView") {
    SetSizeDelta({700, 56});
    auto* rows = AddChild<HorizontalLayoutGroup>("Rows");
    rows->Stretch();
    rows->SetSpacing(30);
    rows->SetChildAlignment(engine::ui::ChildAlignment::MiddleLeft);
    livesRow_ = Row(*rows, "Lives", false);
    shieldsRow_ = Row(*rows, "Shields", true);
    movesRow_ = Row(*rows, "Moves", true);
    InfoView::Attach(*livesRow_, "Info/Lives");
    InfoView::Attach(*shieldsRow_, "Info/Shields");
    InfoView::Attach(*movesRow_, "Info/Moves");

    const engine::Sprite* heart = sprites.Find("icons/heart-ivory");
    const engine::Sprite* shield = sprites.Find("icons/shield");
    const engine::Sprite* move = sprites.Find("icons/move");
    // The pools are made once the rows exist, since each needs its row as container. The lambdas
    // keep the sprite pointer, so the sprites must outlive the pools.
    lifeViewPool = TemplatePool<LifeView>(livesRow_, [heart](engine::ui::Node& row) {
        return row.AddChild<LifeView>(heart, heartSize);
    });
    shieldViewPool = TemplatePool<StatView>(shieldsRow_, [shield](engine::ui::Node& row) {
        return row.AddChild<StatView>("Shield", shield, shieldSize);
    });
    moveViewPool = TemplatePool<StatView>(movesRow_, [move](engine::ui::Node& row) {
        return row.AddChild<StatView>("Move", move, moveSize);
    });
}

StatBarView::~StatBarView() = default;

// Icons come from events alone: lives, shields or moves gained before this call are not drawn.
// Clearing first keeps a second call from handling each event twice.
void StatBarView::Bind(Game& boundGame) {
    subscriptions_.Clear();
    game = &boundGame;
    player = boundGame.GetPlayer();
    if (!player)
        return;
    subscriptions_ += player->GainedEmptyMaxLife.Subscribe([this] { OnGainedEmptyMaxLife(); });
    subscriptions_ += player->GainedMaxLife.Subscribe([this] { OnGainedMaxLife(); });
    subscriptions_ += player->GainedLife.Subscribe([this] { OnGainedLife(); });
    subscriptions_ += player->LostLife.Subscribe([this] { OnLostLife(); });
    subscriptions_ += player->GainedShield.Subscribe([this](bool sound) { OnGainedShield(sound); });
    subscriptions_ += player->LostShield.Subscribe([this] { OnLostShield(); });
    subscriptions_ += player->GainedMove.Subscribe([this] { OnGainedMove(); });
    subscriptions_ += player->LostMove.Subscribe([this] { OnLostMove(); });
}

LifeView* StatBarView::TakeHeart() {
    // A rise in the count tells a new heart from a reused one. Only a new one starts a heartbeat,
    // as a reused heart still runs its own and would beat double.
    const std::size_t made = lifeViewPool.CreatedCount();
    LifeView* heart = lifeViewPool.Pop();
    // A new heart is always placed after all existing ones.
    heart->SetSiblingIndex(static_cast<int>(fullLifeIcons.size() + emptyLifeIcons.size()));
    if (lifeViewPool.CreatedCount() != made)
        heart->StartBeating(*game, *player);
    return heart;
}

void StatBarView::OnGainedEmptyMaxLife() {
    LifeView* heart = TakeHeart();
    heart->SetFilled(false, false);
    emptyLifeIcons.push_back(heart);
    heart->PopIn();
}

void StatBarView::OnGainedMaxLife() {
    LifeView* heart = TakeHeart();
    // The new heart joins the end as empty, then the first empty one is filled, which may be
    // another heart: full, full, empty becomes full, full, full, empty. Filling the new heart
    // itself would break the order.
    if (player->Lives < player->MaxLives) {
        heart->SetFilled(false, false);
        emptyLifeIcons.push_back(heart);
        OnGainedLife();
    } else {
        heart->SetFilled(true, false);
        heart->EmitGather(20);
        fullLifeIcons.push_back(heart);
    }
    heart->PopIn();
}

void StatBarView::OnGainedLife() {
    if (emptyLifeIcons.empty())
        return;
    LifeView* heart = emptyLifeIcons.front();
    emptyLifeIcons.pop_front();
    heart->SetFilled(true, true);
    heart->EmitGather(20);
    fullLifeIcons.push_back(heart);
    PlayCue(sfxHeal);
}

void StatBarView::OnLostLife() {
    if (fullLifeIcons.empty())
        return;
    // The last filled heart becomes the first empty one, so no node has to move in the row, and it
    // is the next to be refilled.
    LifeView* heart = fullLifeIcons.back();
    fullLifeIcons.pop_back();
    heart->SetFilled(false, true);
    emptyLifeIcons.push_front(heart);
}

void StatBarView::OnGainedShield(bool withSound) {
    StatView* icon = shieldViewPool.Pop();
    icon->Pool = &shieldViewPool;
    // A pooled icon keeps its old place in the row, so it is moved to the end to match the end of
    // the list.
    icon->SetAsLastSibling();
    activeShieldIcons.push_back(icon);
    icon->PopIn();
    if (withSound)
        PlayCue(sfxShield);
}

void StatBarView::OnLostShield() {
    if (activeShieldIcons.empty())
        return;
    StatView* icon = activeShieldIcons.back();
    // Leaves the list before its shrink ends, so a second loss at once takes the next icon, and a
    // gain meanwhile draws a different one from the pool.
    activeShieldIcons.pop_back();
    icon->PopOut();
}

void StatBarView::OnGainedMove() {
    StatView* icon = moveViewPool.Pop();
    icon->Pool = &moveViewPool;
    icon->SetAsLastSibling();
    activeMoveIcons.push_back(icon);
    icon->PopIn();
}

void StatBarView::OnLostMove() {
    if (activeMoveIcons.empty())
        return;
    StatView* icon = activeMoveIcons.back();
    // As with shields, the newest icon goes first.
    activeMoveIcons.pop_back();
    icon->PopOut();
}

}  // namespace marchbrute::presentation
