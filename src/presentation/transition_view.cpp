/*
 * Draws a full-screen curtain that closes and opens by fading one group alpha, with the view
 * itself as the tween target. `ShowFloor` composes the title and passes it to `DisplayMessage`,
 * which closes, waits and opens again by itself; `Show` and `ShowBlank` leave the curtain closed
 * until `Hide`. Each new operation kills the fade before it, so the last call decides where the
 * alpha ends. Pointer blocking is switched apart from the alpha, and the two do not change at the
 * same moment.
 */
#include "presentation/transition_view.h"

#include "core/dungeon.h"
#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "goodies/localization.h"
#include "presentation/colors.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::NodeTweens;

TransitionView::TransitionView(engine::SpriteLibrary& sprites, std::string name)
    : CanvasGroup(std::move(name)) {
    Stretch();
    // A plate of the letter-box colour, wider than the canvas, so letter-boxed windows are
    // covered too; the picture itself fits the canvas, as the game screen's background does, so
    // both share one texture.
    auto* plate = AddChild<engine::ui::Image>("Plate");
    plate->Stretch(-400, -400, -400, -400);
    plate->SetColor(engine::Color::FromRgba8(18, 13, 18));
    plate->SetRaycastTarget(false);
    backdrop = AddChild<engine::ui::Image>("Backdrop", sprites.Find("ui/background"));
    backdrop->Stretch();
    backdrop->SetColor(engine::Color::FromRgba8(150, 140, 150));
    message = AddChild<engine::ui::Label>("Message");
    message->Place({0.5f, 0.5f}, {0, 20}, {1600, 400});
    message->SetFontSize(110);
    message->SetAlignment(engine::text::TextAlign::Center);
    message->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);
    message->SetColor(Colors::Light);
    SetGroupAlpha(0);
    Block(false);
}

TransitionView::~TransitionView() {
    // The fades and the callback hold `this`, so none may outlive the view.
    GetTweens().KillTweensOf(this);
}

void TransitionView::Block(bool blocks) {
    SetBlocksRaycasts(blocks);
    backdrop->SetRaycastTarget(blocks);
}

engine::Tween TransitionView::Show(float delay) {
    // Blocks at once, not after `delay`: clicks are swallowed while the curtain is still waiting
    // to fade in.
    Block(true);
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    return tweens.Fade(this, NodeTweens::GroupAlpha(this), 1.0f, fadeTime).SetDelay(delay);
}

engine::Tween TransitionView::Hide() {
    // The pointer is free before the half-second fade out has run.
    Block(false);
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    return tweens.Fade(this, NodeTweens::GroupAlpha(this), 0.0f, fadeTime);
}

engine::Tween TransitionView::ShowBlank(float delay) {
    message->SetActive(false);
    return Show(delay);
}

engine::Tween TransitionView::DisplayMessage(const std::string& text, bool isGameStart) {
    message->SetActive(true);
    message->SetText(text);
    // At the game's start the alpha jumps to 1, so the first fade has nothing to change. The
    // timing stays the same: 0.5 s in, 1.5 s held, pointer freed at 2.0 s, open at 2.5 s.
    if (isGameStart)
        SetGroupAlpha(1);
    Block(true);
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    return tweens.CreateSequence(this)
        .Append(tweens.Fade(this, NodeTweens::GroupAlpha(this), 1.0f, fadeTime))
        .AppendInterval(messageTime)
        .AppendCallback([this] { Block(false); })
        .Append(tweens.Fade(this, NodeTweens::GroupAlpha(this), 0.0f, fadeTime));
}

engine::Tween TransitionView::ShowFloor(const core::Dungeon& dungeon, int floorIndex,
                                        bool isGameStart) {
    auto& localization = goodies::Localization::Instance();
    std::string text = "<size=61.8%>" + localization.Get(dungeon.Id()) + "</size>\n";
    // `floorIndex` counts from 0: with 5 floors, index 1 reads as floor 2 of 5, while index 5 is
    // past the last and reads as gauntlet level 5 - 5 + 1 = 1.
    const int floorCount = dungeon.FloorCount();
    if (floorIndex < floorCount) {
        text += "<style=\"H1-outline\"><style=\"Gold\">" +
                localization.Get("Main/FloorMessage", {{"FLOOR", std::to_string(floorIndex + 1)},
                                                       {"FLOORS", std::to_string(floorCount)}}) +
                "</style></style>";
    } else {
        text += "<style=\"H1-outline\"><style=\"Gold\">" +
                localization.Get("Main/FloorGauntletMessage",
                                 {{"FLOOR", std::to_string(floorIndex - floorCount + 1)}}) +
                "</style></style>";
    }
    return DisplayMessage(text, isGameStart);
}

}  // namespace marchbrute::presentation
