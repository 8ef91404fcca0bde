/*
 * Wires the end-turn button and builds the two displays of the hero's charges. Each display's
 * `Bind` checks the hero's rules, and a hero without the matching rule leaves it deactivated, with
 * `Show` and `Hide` doing nothing. For a matching hero, `ChangedCharges` drives the redraw, which
 * reads the current count from the player each time. `Bind` has to come before `Show`, since it
 * sets both the player and the flag that `Show` tests.
 */
#include "presentation/extra_action_button.h"

#include "core/player.h"
#include "core/player_type.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_view.h"
#include "presentation/colors.h"

namespace marchbrute::presentation {

using engine::Ease;
using engine::Tweens;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;

namespace {

// Shared look of both counters. Placement is left to the caller, and the action button also lowers
// the font size to fit its badge.
Label* CounterLabel(engine::ui::Node& parent) {
    auto* label = parent.AddChild<Label>("Counter", "0");
    label->SetFontSize(34);
    label->SetBold(true);
    label->SetColor(Colors::Gold);
    label->SetAlignment(engine::text::TextAlign::Center);
    label->SetVerticalAlignment(Label::VerticalAlign::Middle);
    label->SetWordWrap(false);
    return label;
}

// A short bounce: the scale goes from (1, 1) to (1.2, 0.9) in 0.15 seconds and back in another
// 0.15. The tween is relative, so the running one is killed and the scale set to 1 first;
// otherwise quick changes in a row would add up and leave the node misshapen.
void Squash(engine::ui::Node* node) {
    auto& tweens = node->GetTweens();
    tweens.KillTweensOf(node);
    node->SetScale(1);
    tweens.By(node, NodeTweens::Scale(node), goodies::Vector2{0.2f, -0.1f}, 0.15f)
        .SetEase(Ease::InOutQuad)
        .SetLoops(2, engine::LoopType::Yoyo);
}

// Replaces any fade in progress and starts from the current alpha, so a change of mind halfway
// does not jump.
void FadeTo(Image* image, bool visible) {
    auto& tweens = image->GetTweens();
    tweens.KillTweensOf(image);
    tweens.Fade(image, NodeTweens::Alpha(image), visible ? 1.0f : 0.0f,
                ExtraActionButton::tweenTime);
}

}  // namespace

// The click handler keeps a reference to the game and lives in the caller's subscriptions, so
// these must be cleared before the game goes away.
void EndTurnButton::Bind(BouncyButton& button, Game& game, goodies::Subscriptions& subscriptions) {
    button.Bind(game);
    subscriptions += button.Clicked.Subscribe([&game] { game.SkipTurn(); });
}

// --- ExtraActionButton -------------------------------------------------------------------

ExtraActionButton::ExtraActionButton(engine::SpriteLibrary& sprites) : Node("ExtraActionButton") {
    SetSizeDelta({250, 96});
    button = BouncyButton::Create(*this, sprites, goodies::GetPhrase("Main/HeroActionButton"),
                                  {250, 96}, false, "hero-action", "Button");
    button->Stretch();
    button->Caption()->SetFontSize(30);
    button->Caption()->SetAutoSizeMinimum(20);
    button->Caption()->Stretch(80, 14, 26, 0);
    // What the next action adds, lit one by one as the charges grow.
    auto* row = button->AddChild<engine::ui::Node>("Effects");
    row->Place({0, 0}, {92, 8}, {90, 26});
    row->SetPivot({0, 0});
    // Icons are 24 wide and placed 30 apart, so the last one, at 60, ends at 84 inside the row of
    // 90. They start transparent and `OnChangedCharges` fades them in.
    auto icon = [&](core::Upgrade upgrade, float x) {
        auto* image = row->AddChild<Image>("Effect", UpgradeSprite(sprites, upgrade));
        image->Place({0, 0.5f}, {x, 0}, {24, 24});
        image->SetPivot({0, 0.5f});
        image->SetPreserveAspect(true);
        image->SetAlpha(0);
        return image;
    };
    diagonalSplash = icon(core::Upgrade::DiagonalSplash, 0);
    cardinalSplash = icon(core::Upgrade::OrthogonalSplash, 30);
    cantrip = icon(core::Upgrade::Cantrip, 60);
    // The charges, on a badge at the button's corner.
    auto* badge = button->AddChild<Image>("Badge", sprites.Find("ui/panel"));
    badge->SetType(Image::Type::Sliced);
    badge->SetBorderScale(0.5f);
    // Anchored at the corner with its pivot in the middle, so the badge straddles the button's
    // edge.
    badge->Place({1, 1}, {6, 6}, {48, 48});
    badge->SetPivot({0.5f, 0.5f});
    counter = CounterLabel(*badge);
    counter->Stretch(0, 0, 2, 0);
    counter->SetPivot({0.5f, 0.5f});
    counter->SetFontSize(26);
}

// `FadeTo` and `Squash` tween these four children, not this node, so each has to be named for its
// tweens to stop.
ExtraActionButton::~ExtraActionButton() {
    auto& tweens = GetTweens();
    for (engine::ui::Node* node :
         {static_cast<engine::ui::Node*>(diagonalSplash),
          static_cast<engine::ui::Node*>(cardinalSplash), static_cast<engine::ui::Node*>(cantrip),
          static_cast<engine::ui::Node*>(counter)})
        tweens.KillTweensOf(node);
}

void ExtraActionButton::Bind(Game& boundGame) {
    // The old handlers act on whatever `player` points to, so they are dropped before it changes
    // to the new hero or to null.
    subscriptions_.Clear();
    game = &boundGame;
    player = boundGame.GetPlayer();
    isUsed_ = player && player->Type().HasRule(core::PlayerRule::ShogunCharges);
    if (!isUsed_) {
        SetActive(false);
        return;
    }
    button->Bind(boundGame);
    subscriptions_ += player->ChangedCharges.Subscribe([this] { OnChangedCharges(); });
    subscriptions_ += button->Clicked.Subscribe([this] { player->ConsumeCharges(); });
    // The event only reports changes, so the charges the hero already has are drawn here.
    OnChangedCharges();
}

void ExtraActionButton::Show(bool isInstant) {
    if (!isUsed_)
        return;
    // An earlier `Bind` to another hero may have deactivated this node, and the inner button could
    // not appear under it.
    SetActive(true);
    button->Show(isInstant);
}

void ExtraActionButton::Hide(bool isInstant) {
    if (isUsed_)
        button->Hide(isInstant);
}

void ExtraActionButton::OnChangedCharges() {
    // The thresholds add up: with 2 charges both splashes are lit and the cantrip stays dark, and
    // with 0 all three fade out.
    const int c = player->Charges;
    FadeTo(diagonalSplash, c >= 1);
    FadeTo(cardinalSplash, c >= 2);
    FadeTo(cantrip, c >= 3);
    counter->SetText(std::to_string(c));
    Squash(counter);
}

// --- BerserkerCounter --------------------------------------------------------------------

BerserkerCounter::BerserkerCounter(engine::SpriteLibrary& sprites) : Node("BerserkerCounter") {
    // The icon is centred at 48 and 80 wide, so it spans 8 to 88. The count is centred at 112 and
    // 60 wide, 82 to 142, within the width of 150. Centred pivots make the icon bounce in place.
    SetSizeDelta({150, 96});
    image = AddChild<Image>("Image", UpgradeSprite(sprites, core::Upgrade::Cantrip));
    image->Place({0, 0.5f}, {48, 0}, {80, 80});
    image->SetPivot({0.5f, 0.5f});
    image->SetPreserveAspect(true);
    counter = CounterLabel(*this);
    counter->Place({0, 0.5f}, {112, 0}, {60, 60});
    counter->SetPivot({0.5f, 0.5f});
}

// `Show` and `Hide` scale this node while `Squash` scales the icon, so both targets need stopping.
// The end of a hide also calls back into this object.
BerserkerCounter::~BerserkerCounter() {
    GetTweens().KillTweensOf(this);
    GetTweens().KillTweensOf(image);
}

void BerserkerCounter::Bind(Game& game) {
    subscriptions_.Clear();
    player = game.GetPlayer();
    // The same pattern as the action button, with a different rule, so a hero may use either
    // display or neither.
    isUsed_ = player && player->Type().HasRule(core::PlayerRule::BerserkerCharges);
    if (!isUsed_) {
        SetActive(false);
        return;
    }
    subscriptions_ += player->ChangedCharges.Subscribe([this] { OnChangedCharges(); });
    OnChangedCharges();
}

void BerserkerCounter::OnChangedCharges() {
    counter->SetText(std::to_string(player->Charges));
    // Here the icon bounces, not the number.
    Squash(image);
}

void BerserkerCounter::Show(bool isInstant) {
    if (!isUsed_)
        return;
    auto& tweens = GetTweens();
    // Also stops a hide in progress, whose completion would otherwise deactivate the counter after
    // it was shown again.
    tweens.KillTweensOf(this);
    if (isInstant) {
        SetScale(1);
        SetActive(true);
        return;
    }
    SetActive(true);
    // Grows from the current scale: from 0 after a finished hide, or from wherever an interrupted
    // one stopped.
    tweens.Scale(this, NodeTweens::Scale(this), 1.0f, 0.2f);
}

void BerserkerCounter::Hide(bool isInstant) {
    if (!isUsed_)
        return;
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    if (isInstant) {
        SetScale(0);
        SetActive(false);
        return;
    }
    // The node stays active until it has shrunk to nothing, since deactivating it at once would
    // cut the animation off.
    tweens.Scale(this, NodeTweens::Scale(this), 0.0f, 0.2f).OnComplete([this] {
        SetActive(false);
    });
}

}  // namespace marchbrute::presentation
