#include "presentation/run_info.h"

#include "core/dungeon.h"
#include "core/strings.h"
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
    SetAlpha(0);
}

RunInfo::~RunInfo() {
    GetTweens().KillTweensOf(this);
}

void RunInfo::Bind(Game& boundGame) {
    subscriptions_.Clear();
    game = &boundGame;
    SetActive(!boundGame.IsTutorialDungeon());
    subscriptions_ +=
        boundGame.StartingFloor.Subscribe([this](const core::Dungeon&, int, bool) { Refresh(); });
    subscriptions_ += boundGame.StartingShopping.Subscribe([this] { Refresh(); });
}

void RunInfo::Refresh() {
    auto& tweens = GetTweens();
    tweens.KillTweensOf(this);
    tweens.CreateSequence(this)
        .Append(tweens.Fade(this, NodeTweens::Alpha(this), 0.0f, 1.0f))
        .AppendCallback([this] {
            std::string line = game->ToRunString();
            // The seed goes last: the line a player reads out to share the run.
            if (!game->CurrentRunSeed().empty()) {
                auto& text = goodies::Localization::Instance();
                line += std::string(core::Strings::AppropriateDash()) +
                        text.Get("Main/RunSeed", {{"SEED", game->CurrentRunSeed()}});
            }
            SetText(line);
        })
        .Append(tweens.Fade(this, NodeTweens::Alpha(this), 1.0f, 1.0f));
}

}  // namespace marchbrute::presentation
