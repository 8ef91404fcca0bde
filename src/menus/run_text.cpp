/*
 * Builds the wording for a run's seed, result and end point from localized phrases, and runs the
 * seed row's copy control. ResultLine joins the two pieces that can also be asked for separately,
 * while CopySeed changes a caption that stays changed until ShowSeed is called again.
 */
#include "menus/run_text.h"

#include "core/strings.h"
#include "engine/clipboard.h"
#include "engine/ui/label.h"
#include "game/game.h"
#include "game/run_history.h"
#include "goodies/localization.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

std::string SeedLine(std::string_view seed) {
    return goodies::Localization::Instance().Get("Main/RunSeed", {{"SEED", std::string(seed)}});
}

std::string ResultName(std::string_view result) {
    if (result == RunHistoryData::Won)
        return goodies::GetPhrase("Menu/ResultWon");
    if (result == RunHistoryData::Lost)
        return goodies::GetPhrase("Menu/ResultLost");
    // Anything but the two constants reads as abandoned, an empty string included.
    return goodies::GetPhrase("Menu/ResultAbandoned");
}

std::string EndedOnLine(const RunRecord& run) {
    auto& text = goodies::Localization::Instance();
    // A gauntlet level above zero is tested first, so it decides the text whatever the floor
    // numbers are.
    if (run.gauntlet > 0)
        return text.Get("Main/FloorGauntletMessage", {{"FLOOR", std::to_string(run.gauntlet)}});
    if (run.floor >= run.floorCount)
        return text.Get("Menu/HistoryVictoryFloor");
    // The floor is stored from zero: floor 1 with floorCount 5 gives "2" and "5", while floor 5 of
    // 5 has already returned above.
    return text.Get("Main/FloorMessage", {{"FLOOR", std::to_string(run.floor + 1)},
                                          {"FLOORS", std::to_string(run.floorCount)}});
}

std::string ResultLine(const RunRecord& run) {
    return ResultName(run.result) + std::string(core::Strings::AppropriateDash()) +
           EndedOnLine(run);
}

void ShowSeed(engine::ui::Label& line, presentation::BouncyButton& copy, std::string_view seed) {
    line.SetActive(!seed.empty());
    line.SetText(seed.empty() ? std::string() : SeedLine(seed));
    copy.SetActive(!seed.empty());
    copy.SetCaption(goodies::GetPhrase("Menu/CopySeed"));
}

void CopySeed(presentation::BouncyButton& copy, Game& game) {
    const std::string& seed = game.CurrentRunSeed();
    // An empty seed never reaches the clipboard, and the caption changes only when the copy
    // reports success.
    if (!seed.empty() && engine::SetClipboardText(seed))
        copy.SetCaption(goodies::GetPhrase("Menu/SeedCopied"));
}

}  // namespace marchbrute::menus
