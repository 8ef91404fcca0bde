/*
 * Shows a line of text about the current run and copies the run's seed when clicked. Each new
 * floor or shop fades the line out and in again with fresh text; a copy swaps in a confirmation
 * for a while. Both work through tweens owned by the label, so a refresh cancels whatever is still
 * pending.
 */
#include "presentation/run_info.h"

#include "core/dungeon.h"
#include "core/strings.h"
#include "engine/clipboard.h"
#include "engine/tween.h"
#include "engine/ui/node_tweens.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "presentation/colors.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::NodeTweens;

RunInfo::RunInfo() : Label("RunInfo") {
    SetSizeDelta({1200, 44});
    SetFontSize(26);
    SetColor(Colors::Mid);
    SetAlignment(engine::text::TextAlign::Center);
    SetVerticalAlignment(VerticalAlign::Middle);
    SetWordWrap(false);
    SetAutoSizeMinimum(16);
    // Stays invisible until the first Refresh fades it in.
    SetAlpha(0);
}

RunInfo::~RunInfo() {
    // Pending callbacks capture this label, so they must not outlive it.
    GetTweens().KillTweensOf(this);
}

void RunInfo::Bind(Game& boundGame) {
    subscriptions_.Clear();
    game = &boundGame;
    SetActive(!boundGame.IsTutorialDungeon());
    SetColor(Colors::Mid);
    const bool seeded = !boundGame.CurrentRunSeed().empty();
    // Without a seed there is nothing to copy, so the label ignores the pointer and gets no hover
    // or click handlers.
    SetRaycastTarget(seeded);
    if (seeded) {
        subscriptions_ += PointerEntered.Subscribe(
            [this](const engine::ui::PointerEvent&) { SetColor(Colors::Light); });
        subscriptions_ += PointerExited.Subscribe(
            [this](const engine::ui::PointerEvent&) { SetColor(Colors::Mid); });
        subscriptions_ +=
            PointerClicked.Subscribe([this](const engine::ui::PointerEvent&) { CopySeed(); });
    }
    subscriptions_ +=
        boundGame.StartingFloor.Subscribe([this](const core::Dungeon&, int, bool) { Refresh(); });
    subscriptions_ += boundGame.StartingShopping.Subscribe([this] { Refresh(); });
}

void RunInfo::Refresh() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    // The text changes between the two fades, while the label is fully transparent, and is
    // composed at that moment.
    tweens.CreateSequence(this)
        .Append(tweens.Fade(this, NodeTweens::Alpha(this), 0.0f, 1.0f))
        .AppendCallback([this] { SetText(Line(false)); })
        .Append(tweens.Fade(this, NodeTweens::Alpha(this), 1.0f, 1.0f));
}

std::string RunInfo::Line(bool copied) const {
    std::string line = game->ToRunString();
    // The seed goes last: the line a player reads out to share the run.
    if (!game->CurrentRunSeed().empty()) {
        auto& text = goodies::Localization::Instance();
        line += std::string(core::Strings::AppropriateDash()) +
                text.Get(copied ? "Menu/SeedCopied" : "Main/RunSeed",
                         {{"SEED", game->CurrentRunSeed()}});
    }
    return line;
}

bool RunInfo::CopySeed() {
    // The order matters: the null test guards the seed lookup, and a failed clipboard write leaves
    // the line unchanged.
    if (game == nullptr || game->CurrentRunSeed().empty() ||
        !engine::SetClipboardText(game->CurrentRunSeed()))
        return false;
    SetText(Line(true));
    // Numbers the copies: after two quick clicks the first call holds 1 while copies_ is 2, so it
    // does nothing and the confirmation lasts its full time from the second click.
    const int copy = ++copies_;
    // A floor or shop starting meanwhile fades in its own line and ends this call.
    GetTweens().DelayedCall(
        copiedTime,
        [this, copy] {
            if (copy == copies_)
                SetText(Line(false));
        },
        this);
    return true;
}

}  // namespace marchbrute::presentation
