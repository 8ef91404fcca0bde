#pragma once

#include <string>
#include <string_view>

namespace marchbrute {
class Game;
struct RunRecord;
}  // namespace marchbrute

namespace marchbrute::engine::ui {
class Label;
}

namespace marchbrute::presentation {
class BouncyButton;
}

namespace marchbrute::menus {

// Short texts about runs that several screens show, in the current language.
// "Seed <seed>", for the run line, the menus and the game-over screen.
std::string SeedLine(std::string_view seed);
// The result's word: won, lost or abandoned.
std::string ResultName(std::string_view result);
// Where a finished run ended: "Floor 2 of 5", the victory floor or a gauntlet level.
std::string EndedOnLine(const RunRecord& run);
// The result and where the run ended, as one line.
std::string ResultLine(const RunRecord& run);

// A seed row: the seed's line and its copy control, both hidden for a run without a seed; the
// control's caption is reset to its own.
void ShowSeed(engine::ui::Label& line, presentation::BouncyButton& copy, std::string_view seed);
// Copies the game's run seed to the clipboard; the control says so when it worked.
void CopySeed(presentation::BouncyButton& copy, Game& game);

}  // namespace marchbrute::menus
