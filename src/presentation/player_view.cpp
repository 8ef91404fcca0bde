/*
 * Shows the hero's figure and turns the player's events into motion and sound. The constructor
 * picks a look by view template and hangs two inactive particle trails on the picture; being
 * placed on a tile switches them on. Bind subscribes to the player's own events and then hands
 * over to the base class for the common ones. Walking tweens the whole node while recoils tween
 * the image inside it, so a punch and a step can run together without fighting over one position.
 */
#include "presentation/player_view.h"

#include <algorithm>
#include <array>

#include "core/player.h"
#include "core/player_type.h"
#include "core/tile.h"
#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "presentation/board_view.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"
#include "presentation/effects/particle_looks.h"

namespace marchbrute::presentation {

using engine::Color;
using engine::Tweens;
using engine::Vec2;
using engine::ui::NodeTweens;
using engine::ui::ParticleNode;

namespace {

// How each character's figure looks: its own picture, named by its view template (composed at
// build time, see tools/icons/pictures.json), the colour of its eyes, and where they sit in the
// picture (the middle between them and half their distance, in fractions of the figure's size, y
// up).
struct HeroLook {
    std::string_view viewTemplate;
    Color eyes;
    Vec2 eyesCentre;
    float eyesHalfDistance;
};

// The first entry is also the fallback of LookOf, so moving it changes the default figure.
constexpr std::array<HeroLook, 6> heroLooks{{
    {"heroes/marchbrute", Colors::Gold, {0.000f, 0.039f}, 0.117f},
    {"heroes/knight-templar", Color::FromRgba8(150, 225, 255), {-0.004f, 0.074f}, 0.098f},
    {"heroes/shogun", Color::FromRgba8(255, 96, 80), {0.000f, -0.086f}, 0.098f},
    {"heroes/berserker", Color::FromRgba8(255, 150, 60), {0.000f, -0.086f}, 0.109f},
    {"heroes/cleric", Colors::Gold, {0.000f, -0.117f}, 0.096f},
    {"heroes/nomad", Color::FromRgba8(190, 255, 220), {0.000f, -0.160f}, 0.086f},
}};

// The reference points into a constant table of static storage, so it stays valid after the call.
const HeroLook& LookOf(const std::string& viewTemplate) {
    for (const auto& look : heroLooks)
        if (look.viewTemplate == viewTemplate)
            return look;
    return heroLooks.front();
}

}  // namespace

PlayerView::PlayerView(engine::SpriteLibrary& library, float size, const std::string& viewTemplate)
    : UnitView("PlayerView", library, size) {
    const HeroLook& look = LookOf(viewTemplate);
    // Looked up by the chosen look's name, not the argument, so an unknown template gets the
    // default picture together with matching eyes.
    const engine::Sprite* sprite = library.Find(std::string(look.viewTemplate));
    image->SetSprite(sprite != nullptr ? sprite : library.Find("icons/hero"));
    // Two eyes in the helm's visor; their trails are born in canvas space, so they stream
    // behind the hero as it walks.
    for (float side : {-1.0f, 1.0f}) {
        auto settings = ParticleLooks::EyeTrail();
        settings.startColor = look.eyes.WithAlpha(0.9f);
        auto* trail = image->AddChild<ParticleNode>("EyeTrail", settings);
        // For the knight-templar the eyes land at x = -0.004 - 0.098 = -0.102 and 0.094, both at y
        // = 0.074.
        const Vec2 at{look.eyesCentre.x + side * look.eyesHalfDistance, look.eyesCentre.y};
        // The width scales both axes, so the fractions in the table count in picture widths,
        // vertically too.
        const float picture = image->SizeDelta().x;
        trail->Place({0.5f, 0.5f}, {at.x * picture, at.y * picture}, {0, 0});
        trail->SetActive(false);
        eyeTrails.push_back(trail);
    }
    MakeClickThrough();
}

PlayerView::~PlayerView() {
    KillTweens();
}

void PlayerView::Bind(Views& boundViews, core::Player& boundPlayer) {
    player = &boundPlayer;
    // Dropping the earlier subscriptions keeps a second Bind from playing every cue and recoil
    // twice.
    playerSubscriptions_.Clear();
    playerSubscriptions_ +=
        player->GotDamaged.Subscribe([this](core::Unit&, goodies::Vector2Int direction) {
            PlayCue(sfxDamaged);
            Punch(direction);
        });
    playerSubscriptions_ +=
        player->GotHitInShield.Subscribe([this](core::Unit&, goodies::Vector2Int direction) {
            PlayCue(sfxDamageShield);
            Punch(direction);
        });
    playerSubscriptions_ += player->ShotArrow.Subscribe([this](core::Tile& from, core::Tile& to) {
        // A shot from (2, 2) to (5, 3) differs by (3, 1) and is clamped to (1, 1), so the jerk
        // follows one of eight directions.
        const goodies::Vector2Int d = to.Position() - from.Position();
        Punch({std::clamp(d.x, -1, 1), std::clamp(d.y, -1, 1)});
    });
    playerSubscriptions_ += player->TriggeredCantrip.Subscribe([] { PlayCue(sfxCantrip); });
    playerSubscriptions_ += player->GraspedDamaged.Subscribe([] { PlayCue(sfxGraspedDamaged); });
    playerSubscriptions_ += player->GraspedMoved.Subscribe([] { PlayCue(sfxGraspedMoved); });
    // The damage handler above reads this member when it runs, so setting it after subscribing is
    // enough.
    sfxDamaged = player->Type().SfxDamage;
    // The common binding follows Moved with the same handler, so each move is walked once.
    UnitView::Bind(boundViews, boundPlayer);
}

void PlayerView::SetEyesActive(bool active) {
    for (auto* trail : eyeTrails) {
        trail->SetActive(active);
        if (active)
            trail->Play();
    }
}

void PlayerView::Punch(goodies::Vector2Int direction) {
    // Normalizing makes a diagonal recoil as long as a straight one: (1, 1) becomes about (42, 42)
    // at a punchDistance of 60.
    const Vec2 d = Vec2(goodies::VectorExtensions::ToVector2(direction)).Normalized();
    auto& tweens = GetTweens();
    tweens.KillTweensOf(image);
    // A punch cut short leaves the image off centre; without this reset the next one would start
    // from there and the offsets could add up.
    image->SetLocalPosition({0, 0});
    tweens.CreateSequence(image)
        .Append(tweens.Punch(image, NodeTweens::LocalPosition(image),
                             goodies::Vector2(d * punchDistance), 0.2f, 10, 1))
        .Append(tweens.Move(image, NodeTweens::LocalPosition(image), goodies::Vector2{0, 0}, 0.1f));
}

void PlayerView::OnPlaced(core::Tile& tile) {
    UnitView::OnPlaced(tile);
    SetEyesActive(true);
}

void PlayerView::OnMoved(core::Tile& tile) {
    EnterRowOf(tile);
    // Ends a step still under way, so that two tweens do not pull the node towards different
    // squares.
    moveTween.KillActive();
    moveTween = GetTweens().Move(this, NodeTweens::LocalPosition(this), PositionOf(tile), moveTime);
    // Follows EnterRowOf, so that the hero comes last among the units of the row it has just
    // entered.
    SetAsLastSibling();
    PlayCue(sfxLandMove);
}

}  // namespace marchbrute::presentation
