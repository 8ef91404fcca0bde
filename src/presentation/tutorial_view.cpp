/*
 * Fills one text panel from one of two sources, chosen in `Bind`. In a run with a tutorial, the
 * events of `panel_` drive it: a fade out, then new text that resizes the panel, and for some
 * steps a button whose click goes back to `panel_`. In other runs the unlock events are noted as
 * they come, and the victory floor's event turns them into a summary that the next floor fades
 * away. Texts pass through `SetText`, which keeps the panel's height in step, and text fades have
 * `tooltip` as their target, so a new fade replaces the old one.
 */
#include "presentation/tutorial_view.h"

#include <string>

#include "core/dungeon.h"
#include "core/player.h"
#include "core/strings.h"
#include "engine/easing.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "presentation/bouncy_button.h"
#include "presentation/colors.h"
#include "presentation/hero_statistics.h"

namespace marchbrute::presentation {

using core::Strings;
using engine::Tweens;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;

namespace {

constexpr engine::Vec2 buttonSize{260, 84};

}  // namespace

TutorialView::TutorialView(engine::SpriteLibrary& sprites) : Node("TutorialView") {
    SetSizeDelta({Width, 560});
    background = AddChild<Image>("Panel", sprites.Find("ui/panel"));
    background->SetType(Image::Type::Sliced);
    background->Stretch();
    background->SetRaycastTarget(false);

    // The panel hangs from its top edge and grows downwards with its text.
    SetPivot({0.5f, 1});
    tooltip = AddChild<Label>("Tooltip");
    // Stretched along the panel's top edge, so the size delta is taken off the panel's width: 520
    // - 2 * 30 = 460, the width `SetText` measures with.
    tooltip->SetAnchors({0, 1}, {1, 1});
    tooltip->SetPivot({0.5f, 1});
    tooltip->SetAnchoredPosition({0, -Padding});
    tooltip->SetSizeDelta({-2 * Padding, 100});
    tooltip->SetFontSize(29);
    tooltip->SetColor(Colors::Light);
    tooltip->SetLineSpacing(1.08f);
    tooltip->SetRaycastTarget(false);

    button = BouncyButton::Create(*this, sprites, goodies::GetPhrase("Menu/Continue"), buttonSize,
                                  true, {}, "ContinueButton");
    // The button's middle stands 30 + 84 / 2 = 72 above the panel's bottom edge, which leaves the
    // padding of 30 under it.
    button->Place({0.5f, 0}, {0, Padding + buttonSize.y / 2}, buttonSize);
    button->SetPivot({0.5f, 0.5f});
    button->SetActive(false);
}

TutorialView::~TutorialView() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.KillTweensOf(tooltip);
}

// --- Binding ---------------------------------------------------------------------------------

void TutorialView::Bind(Game& boundGame) {
    // Dropped first, so a second bind neither answers events twice nor keeps listening to the
    // earlier game.
    subscriptions_.Clear();
    game = &boundGame;
    GetTweens().KillTweensOf(tooltip);
    SetText({});
    button->SetActive(false);
    newMaxChain.reset();
    unlockedCharacter = false;
    panel_.Bind(boundGame);

    if (boundGame.GetTutorial() != nullptr) {
        SetActive(true);
        HideDiscard();
        subscriptions_ += panel_.FadingOut.Subscribe([this] { OnFadingOut(); });
        subscriptions_ += panel_.ChangedText.Subscribe(
            [this](const std::string& text, bool showButton) { OnChangedText(text, showButton); });
        subscriptions_ += panel_.OfferedButton.Subscribe([this] { OnOfferedButton(); });
        subscriptions_ += panel_.Continued.Subscribe([this] { button->Hide(false); });
        // The click only reports to `panel_`; the button is hidden by the `Continued` handler
        // above, not here.
        subscriptions_ += button->Clicked.Subscribe([this] {
            if (game != nullptr)
                ProgressWithButton(*game);
        });
    } else {
        SetActive(false);
        ShowDiscard();
        oldMaxChain = boundGame.MaxChainAvailable();
        subscriptions_ +=
            boundGame.SpawnedVictoryFloor.Subscribe([this] { OnSpawnedVictoryFloor(); });
        subscriptions_ += boundGame.StartingFloor.Subscribe(
            [this](const core::Dungeon&, int floorIndex, bool isGameStart) {
                OnStartingFloor(floorIndex, isGameStart);
            });
        // Only noted here: the summary is built later, on the victory floor. `Bind` resets the new
        // chain and the character flag, so a run does not show the unlocks of the one before.
        subscriptions_ += boundGame.UnlockedChain.Subscribe(
            [this](const std::string&, int oldChain, int newChain) {
                oldMaxChain = oldChain;
                newMaxChain = newChain;
            });
        subscriptions_ +=
            boundGame.UnlockedCharacter.Subscribe([this] { unlockedCharacter = true; });
    }

    if (InputMethodSource* methods = boundGame.InputMethods())
        subscriptions_ += methods->InputMethodSwapped.Subscribe(
            [this](InputMethod method) { OnInputMethodSwapped(method); });
}

void TutorialView::ProgressWithButton(Game& /*game*/) {
    panel_.ProgressWithButton();
}

void TutorialView::HideDiscard() {
    for (Node* element : discardElements)
        element->SetActive(false);
}

void TutorialView::ShowDiscard() {
    for (Node* element : discardElements)
        element->SetActive(true);
}

// --- The tutorial's steps --------------------------------------------------------------------

void TutorialView::SetText(const std::string& text, bool withButton) {
    tooltip->SetText(text);
    // Measured at the width the label really has. A text 200 high gives a panel of 200 + 60 = 260,
    // or 374 with the button, whose room is its 84 plus one more padding of 30. An empty text
    // counts as 0 without being measured.
    const float textWidth = Width - 2 * Padding;
    const float textHeight = text.empty() ? 0.0f : tooltip->PreferredHeight(textWidth);
    tooltip->SetSizeDelta({-2 * Padding, textHeight});
    const float buttonRoom = withButton ? buttonSize.y + Padding : 0.0f;
    SetSizeDelta({Width, textHeight + 2 * Padding + buttonRoom});
    // An empty panel is no panel.
    background->SetActive(!text.empty());
}

void TutorialView::FadeTextTo(float alpha, float seconds) {
    auto& tweens = GetTweens();
    // One alpha fade at a time on the label: an older one left running would pull against the new
    // one.
    tweens.KillTweensOf(tooltip);
    tweens.Fade(tooltip, NodeTweens::Alpha(tooltip), alpha, seconds);
}

void TutorialView::OnFadingOut() {
    // From wherever a change cut short left the text.
    FadeTextTo(0.0f, fadeDuration);
}

void TutorialView::OnChangedText(const std::string& text, bool showButton) {
    // The new text and size apply at once, and the alpha is not reset, so the text comes in from
    // whatever the fade out had reached.
    SetText(text, showButton);
    if (showButton) {
        // Out, but too small to press until it grows in.
        GetTweens().KillTweensOf(button);
        button->SetScale(0);
        button->SetActive(true);
    } else if (button->IsActiveSelf()) {
        button->Hide(true);
    }
    FadeTextTo(1.0f, fadeDuration);
}

void TutorialView::OnOfferedButton() {
    auto& tweens = GetTweens();
    // Stops what still runs on the button, then starts again from 0: `OutBack` shoots a little
    // past full size and settles on 1.
    tweens.KillTweensOf(button);
    button->SetScale(0);
    button->SetActive(true);
    tweens.Scale(button, NodeTweens::Scale(button), goodies::Vector2{1, 1}, buttonGrowTime)
        .SetEase(engine::Ease::OutBack);
    // A player already on the gamepad swaps nothing, so no event would select the button; the
    // handler is called by hand.
    if (game != nullptr && game->InputMethods() != nullptr &&
        game->InputMethods()->Method() == InputMethod::Gamepad)
        OnInputMethodSwapped(InputMethod::Gamepad);
}

void TutorialView::OnInputMethodSwapped(InputMethod method) {
    // The gamepad's submit presses whatever is selected: the button, while it is out.
    if (method != InputMethod::Gamepad || !panel_.IsButtonShown() || !button->IsActiveSelf())
        return;
    if (engine::ui::Canvas* canvas = GetCanvas())
        canvas->Events().ClearSelection();
    button->Select(engine::ui::SelectionCause::Navigation);
}

// --- The run summary -------------------------------------------------------------------------

std::string TutorialView::BuildRunSummary() const {
    auto& localization = goodies::Localization::Instance();
    // Without a game or hero the summary is empty, and `SetText` then hides the picture behind it.
    const core::Player* player = game != nullptr ? game->GetPlayer() : nullptr;
    if (player == nullptr)
        return {};
    const auto chainName = [&localization](int chain) {
        return localization.Get("Chain/" + std::to_string(chain));
    };
    std::string text;
    text.append(Strings::AlignCenter);
    text.append(Strings::StyleH1).append(Strings::StyleGold);
    text.append(localization.Get("Menu/DungeonConquered"));
    text.append(Strings::StyleEnd).append(Strings::StyleEnd).append("\n");
    text.append(localization.Get(player->Id())).append("\n");
    text.append(localization.Get(game->DungeonId)).append("\n");
    text.append(chainName(game->ChainLevel));
    text.append(Strings::Spacer);

    const auto statistics = HeroStatisticTokens(*player);
    text.append(localization.Get("Main/TotalTurns", statistics)).append("\n");
    text.append(localization.Get("Main/TotalKills", statistics)).append("\n");
    text.append(localization.Get("Main/TotalDamage", statistics));
    text.append(Strings::Spacer);

    if (unlockedCharacter)
        text.append("<b>").append(localization.Get("Main/UnlockedCharacters")).append("</b>\n");
    // Optional rather than a number with a special value, so a chain level of 0 could still be
    // told from no unlock.
    if (newMaxChain) {
        const goodies::Localization::TokenValues chain{
            {"CHARACTER", localization.Get(player->Id())}, {"CHAIN", chainName(*newMaxChain)}};
        text.append("<b>").append(localization.Get("Main/UnlockedChain", chain)).append("</b>\n");
    }
    text.append(Strings::AlignEnd);
    return text;
}

void TutorialView::OnSpawnedVictoryFloor() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(tooltip);
    // Built once, from the notes taken so far; an unlock reported after this would not appear in
    // it.
    SetText(BuildRunSummary());
    tooltip->SetAlpha(0);
    FadeTextTo(1.0f, fadeDuration);
    SetActive(true);
    HideDiscard();
}

void TutorialView::OnStartingFloor(int floorIndex, bool isGameStart) {
    // Floors count from 0, so in a run of 5 the index 5 is the first one past the regular floors.
    // A game's start or an already hidden panel changes nothing.
    if (isGameStart || game == nullptr || floorIndex != game->FloorCount() || !IsActiveSelf())
        return;
    auto& tweens = GetTweens();
    tweens.KillTweensOf(tooltip);
    tweens.Fade(tooltip, NodeTweens::Alpha(tooltip), 0.0f, summaryHideTime).OnComplete([this] {
        SetActive(false);
    });
    // The discard list returns at once, while the summary still fades for a second in the same
    // place.
    ShowDiscard();
}

}  // namespace marchbrute::presentation
