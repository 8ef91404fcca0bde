/*
 * Drives a button whose size answers hovering, selection, presses and showing or hiding. The
 * pointer and selection handlers set a flag and then call RefreshGrowth, which decides whether the
 * button should be grown and adds or takes back one relative step through Grow. isGrown records
 * whether that step is part of the current scale, so code that kills the tweens and sets the scale
 * afresh has to reset it too. Clicks, submits and bound keys meet in Perform, which plays the
 * sound, wobbles and then calls Press.
 */
#include "presentation/bouncy_button.h"

#include "core/player.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "presentation/card_view.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;
using engine::ui::PointerEvent;
using engine::ui::SelectionCause;
namespace Theme = engine::ui::Theme;

BouncyButton::BouncyButton(std::string name) : Button(std::move(name)) {}

BouncyButton::~BouncyButton() {
    // The tweens call back into this button, so they have to go before it does.
    GetTweens().KillTweensOf(this);
}

BouncyButton* BouncyButton::Create(engine::ui::Node& parent, engine::SpriteLibrary& sprites,
                                   std::string caption, engine::Vec2 size, bool primary,
                                   const std::string& icon, std::string name) {
    auto* button = parent.AddChild<BouncyButton>(std::move(name));
    button->SetSizeDelta(size);
    auto* face =
        button->AddChild<Image>("Face", sprites.Find(primary ? "ui/button-gold" : "ui/button"));
    face->SetType(Image::Type::Sliced);
    face->Stretch();
    float textLeft = 16;
    if (!icon.empty()) {
        // At a height of 80 the icon is 48 wide with its centre at 18 + 24 = 42; it ends at 66 and
        // the caption starts 8 further on, at 74. From a height of about 107 the icon stays at 64.
        const float iconSize = std::min(size.y * 0.6f, 64.0f);
        auto* image = button->AddChild<Image>("Icon", sprites.Find("icons/" + icon));
        const bool alone = caption.empty();
        image->Place(alone ? engine::Vec2{0.5f, 0.5f} : engine::Vec2{0, 0.5f},
                     {alone ? 0.0f : 18 + iconSize / 2, 2}, {iconSize, iconSize});
        image->SetPivot({0.5f, 0.5f});
        image->SetPreserveAspect(true);
        textLeft = 26 + iconSize;
    }
    // The label is made even for an empty caption, so that SetCaption has something to fill later.
    // The caption is moved away here, so the icon code has to test it first.
    auto* label = button->AddChild<Label>("Caption", std::move(caption));
    label->Stretch(textLeft, 16, 6, 0);
    label->SetFontSize(size.y * 0.4f);
    // Long translations shrink a little, then take two lines.
    label->SetAutoSizeMinimum(size.y * 0.4f * 0.7f);
    label->SetWrapWhenShrunk(true);
    label->SetColor(primary ? Theme::Ink : Theme::Light);
    label->SetAlignment(engine::text::TextAlign::Center);
    label->SetWordWrap(false);
    label->SetBold(true);
    label->SetVerticalAlignment(Label::VerticalAlign::Middle);
    button->caption_ = label;
    button->SetTargetGraphic(face);
    Tints tints;
    tints.highlighted = engine::Color::FromRgba8(255, 240, 225);
    tints.pressed = engine::Color::FromRgba8(200, 185, 175);
    tints.disabled = engine::Color::FromRgba8(150, 140, 150, 150);
    button->SetTints(tints);
    Theme::SelectionFrame(*button, sprites);
    return button;
}

void BouncyButton::SetCaption(std::string text) {
    if (caption_)
        caption_->SetText(std::move(text));
}

void BouncyButton::Bind(Game& game) {
    // Dropping the old listeners first keeps a button that is bound again from following two
    // heroes. Without a hero it follows none and keeps its last interactable state.
    subscriptions_.Clear();
    core::Player* player = game.GetPlayer();
    if (!player)
        return;
    // The events report only later changes, so the present state is read once here.
    SetInteractable(player->IsAcceptingInput());
    subscriptions_ += player->StartedAcceptingInput.Subscribe([this] { SetInteractable(true); });
    subscriptions_ += player->StoppedAcceptingInput.Subscribe([this] { SetInteractable(false); });
}

void BouncyButton::Show(bool isInstant) {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    // OnDisable leaves the scale at baseScale, so a pop-in from hidden has to be put at 0 here. A
    // button caught halfway through Hide is still active and grows on from the size it has.
    if (!IsActiveSelf())
        SetScale(0);
    SetActive(true);
    isGrown = false;
    if (isInstant)
        SetScale(baseScale);
    else
        tweens.Scale(this, NodeTweens::Scale(this), goodies::Vector2(baseScale), 0.2f);
    // Still selected, or under the pointer, from before it was hidden.
    RefreshGrowth(false);
}

void BouncyButton::Hide(bool isInstant) {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    isHovered = false;
    isGrown = false;
    if (isInstant) {
        SetScale(0);
        SetActive(false);
        return;
    }
    // The button stays active until the shrink is done; a Show before then kills this tween.
    tweens.Scale(this, NodeTweens::Scale(this), 0.0f, 0.2f).OnComplete([this] {
        SetActive(false);
    });
}

// The step is a share of baseScale, not of the current size, so equal steps up and down cancel
// whenever they start: a pointer that leaves halfway through the growth adds -0.2 to the running
// +0.2, and the button comes back to 1.
void BouncyButton::Grow(float share, float seconds) {
    GetTweens()
        .By(this, NodeTweens::Scale(this),
            goodies::Vector2{baseScale.x * share, baseScale.y * share}, seconds)
        .OnComplete([this] {
            // Relative steps add up with rounding: back at rest with nothing else moving it,
            // the button stands at exactly its own scale, however often it grew and shrank.
            if (!isGrown && !GetTweens().IsTweening(this))
                SetScale(baseScale);
        });
}

void BouncyButton::Wobble() {
    auto& tweens = GetTweens();
    const goodies::Vector2 delta{baseScale.x * 0.1f, baseScale.y * 0.1f};
    tweens.CreateSequence(this)
        .Append(
            tweens.By(this, NodeTweens::Scale(this), goodies::Vector2{-delta.x, -delta.y}, 0.05f))
        .Append(tweens.By(this, NodeTweens::Scale(this), delta, 0.05f));
}

void BouncyButton::RefreshGrowth(bool withCue) {
    const bool grown =
        IsActiveInHierarchy() && IsInteractable() && (isHovered || isNavigationSelected);
    // Hover and selection share one step: a button grown by the pointer gets no second step or
    // sound when it is also selected, and shrinks once both are gone. Steps are relative, so
    // without this return a repeated call would push the scale on to 1.4.
    if (grown == isGrown)
        return;
    isGrown = grown;
    if (grown && withCue && playDefaultSounds)
        PlayCue(sfxButtonHovered);
    Grow(grown ? 0.2f : -0.2f, 0.2f);
}

void BouncyButton::OnPointerEnter(const PointerEvent& e) {
    Button::OnPointerEnter(e);
    isHovered = true;
    RefreshGrowth(true);
}

void BouncyButton::OnPointerExit(const PointerEvent& e) {
    Button::OnPointerExit(e);
    isHovered = false;
    RefreshGrowth(false);
}

void BouncyButton::OnInteractableChanged() {
    // The hover and selection flags outlive a spell of being disabled, so a button that becomes
    // usable under a resting pointer grows again, silently.
    RefreshGrowth(false);
}

void BouncyButton::OnPointerDown(const PointerEvent& e) {
    Button::OnPointerDown(e);
    if (e.button == PointerEvent::Left) {
        isPointerDown = true;
        pointerDownTimer = 0;
        if (timeoutLongTap && GetCanvas())
            GetCanvas()->AddTicker(this);
    }
}

void BouncyButton::OnPointerUp(const PointerEvent& e) {
    Button::OnPointerUp(e);
    // The timer is left as it is, so OnPointerClick can still read how long the press lasted.
    if (e.button == PointerEvent::Left)
        isPointerDown = false;
}

bool BouncyButton::Tick(double delta) {
    const bool tinting = Button::Tick(delta);
    // Held time counts only while the pointer is over the button.
    const bool timing = timeoutLongTap && isPointerDown && isHovered;
    if (timing)
        pointerDownTimer += static_cast<float>(delta);
    return tinting || timing;
}

void BouncyButton::OnPointerClick(const PointerEvent& e) {
    // Node's handler is called directly, so no click handling of Button's runs beside Perform.
    Node::OnPointerClick(e);
    if (e.button != PointerEvent::Left || !IsInteractable())
        return;
    // A hold of 0.6 s is dropped as a long tap; one of exactly 0.5 s still counts as a click.
    const bool longTap = timeoutLongTap && pointerDownTimer > pointerDownTimeout;
    isPointerDown = false;
    pointerDownTimer = 0;
    if (longTap)
        return;
    Perform();
}

void BouncyButton::OnSelect(SelectionCause cause) {
    Button::OnSelect(cause);
    // A pointer's press selects too; the hover already shows that.
    if (cause == SelectionCause::Navigation) {
        isNavigationSelected = true;
        RefreshGrowth(true);
    }
}

void BouncyButton::OnDeselect(SelectionCause cause) {
    Button::OnDeselect(cause);
    // Whoever takes the selection away (navigation, a click elsewhere, the game's own code).
    isNavigationSelected = false;
    RefreshGrowth(false);
}

void BouncyButton::OnSubmit() {
    if (!IsInteractable())
        return;
    Submitted.Raise();
    Perform();
}

void BouncyButton::PressFromInput() {
    // Unlike OnSubmit, this raises no Submitted event.
    if (IsActiveInHierarchy() && IsInteractable())
        Perform();
}

void BouncyButton::Perform() {
    // The selection is cleared before Press, so a press handler that selects another control keeps
    // its choice.
    if (!keepSelection && GetCanvas())
        GetCanvas()->Events().ClearSelection();
    // customSound is heard only when the default sounds are off.
    if (playDefaultSounds)
        PlayCue(sfxButtonClicked);
    else if (!customSound.empty())
        PlayCue(customSound);
    // The wobble starts before Press, so a handler that hides or disables the button also ends the
    // wobble.
    Wobble();
    Press();
}

void BouncyButton::OnDisable() {
    Button::OnDisable();
    GetTweens().KillTweensOf(this);
    isHovered = false;
    isNavigationSelected = false;
    isGrown = false;
    isPointerDown = false;
    // With the tweens killed midway the scale could be anything; resetting it with the flags lets
    // a button whose parent was hidden come back at its normal size.
    SetScale(baseScale);
}

}  // namespace marchbrute::presentation
