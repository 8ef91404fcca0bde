/*
 * Builds the table of past runs once, as a fixed grid of labels, and refills those same labels
 * whenever the screen opens or the page turns. The column table gives the headings, widths and
 * positions, while Refresh writes the cells by index, so the two must keep the same order. The
 * runs are read from the game's history on each refresh rather than held here; the page number is
 * the state that moves. Refresh also updates the arrows and the page count, so a change of page
 * has to end with it.
 */
#include "menus/history_screen.h"

#include <algorithm>
#include <string>

#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "game/run_seed.h"
#include "goodies/localization.h"
#include "menus/run_text.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

using engine::ui::Label;
namespace Theme = engine::ui::Theme;

namespace {

// The heading is a phrase key that the constructor looks up, not the text shown. The width
// includes the gap of 16 units that the constructor leaves before the next column.
struct Column {
    const char* heading;
    float width;
};

// Across the table's 1720 units: text columns first, numbers last but the seed.
constexpr std::array<Column, HistoryScreen::Columns> columns{{
    {"Menu/HistoryDate", 230},
    {"Menu/HistoryHero", 250},
    {"Menu/HistoryDungeon", 210},
    {"Menu/HistoryChain", 140},
    {"Menu/HistoryResult", 330},
    {"Menu/HistoryTurns", 100},
    {"Menu/HistoryKills", 100},
    {"Menu/HistoryDamage", 100},
    {"Menu/HistorySeed", 260},
}};
// Row r sits (r + 1) * rowHeight below the headings, so the rows run from 768 down to 228.
constexpr float tableLeft = 100;
constexpr float tableTop = 828;
constexpr float rowHeight = 60;

}  // namespace

HistoryScreen::HistoryScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("HistoryScreen", boundGame, spriteLibrary) {
    AddBackground();
    AddTitle(goodies::GetPhrase("Menu/HistoryTitle"));
    Theme::Panel(*this, sprites, {70, 170, 1780, 720}, "HistoryPanel");

    float x = tableLeft;
    // Here x is the running left edge: 100 for the date, 330 for the hero, 580 for the dungeon,
    // and so on to 1560 for the seed.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        auto* heading = Theme::Text(*this, goodies::GetPhrase(columns[c].heading), 24, Theme::Mid,
                                    engine::text::TextAlign::Left, "Heading");
        heading->Place({0, 0}, {x, tableTop}, {columns[c].width - 16, 40});
        heading->SetPivot({0, 0});
        heading->SetWordWrap(false);
        heading->SetAutoSizeMinimum(14);
        // The seed, last, needs no gap after it, and a seed of 24 wide letters still fits when
        // it shrinks further than the other texts.
        const bool isSeed = c + 1 == columns.size();
        for (int r = 0; r < RowsPerPage; ++r) {
            auto* cell =
                Theme::Text(*this, "", 24, Theme::Light, engine::text::TextAlign::Left, "Cell");
            cell->Place({0, 0}, {x, tableTop - rowHeight * static_cast<float>(r + 1)},
                        {columns[c].width - (isSeed ? 0 : 16), 44});
            cell->SetPivot({0, 0});
            cell->SetWordWrap(false);
            cell->SetAutoSizeMinimum(isSeed ? 11 : 14);
            // A text shrunk to fit keeps the row's line.
            cell->SetVerticalAlignment(Label::VerticalAlign::Middle);
            cells_[static_cast<std::size_t>(r)][c] = cell;
        }
        x += columns[c].width;
    }
    emptyInfo_ = Theme::Text(*this, goodies::GetPhrase("Menu/HistoryEmpty"), 30, Theme::Mid,
                             engine::text::TextAlign::Center, "EmptyInfo");
    emptyInfo_->Place({0.5f, 0.5f}, {0, 20}, {1400, 60});
    emptyInfo_->SetWordWrap(false);
    emptyInfo_->SetAutoSizeMinimum(18);

    // The page arrows and the page number stand centred on the back control's line, under
    // the panel.
    constexpr float footerLine = 96;
    auto arrow = [&](bool forward) {
        const float x = forward ? 170.0f : -170.0f;
        auto* button =
            AddArrow(*this, forward, {x, 0}, 84, 60, forward ? "NextPage" : "PreviousPage");
        // AddArrow anchors to the middle of the parent, so the button is placed again from the
        // bottom edge. 42 is half of its 84 units, and the back control has its middle on the same
        // line, at 60 + 72 / 2 = 96.
        button->Place({0.5f, 0}, {x, footerLine - 42}, {84, 84});
        // The handler outlives this constructor, so it takes its own copy of the direction.
        Keep(button->Clicked.Subscribe([this, forward] { TurnPage(forward); }));
        return button;
    };
    previousButton_ = arrow(false);
    nextButton_ = arrow(true);
    pageInfo_ = Theme::Text(*this, "", 28, Theme::Light, engine::text::TextAlign::Center, "Page");
    pageInfo_->Place({0.5f, 0}, {0, footerLine - 25}, {220, 50});
    pageInfo_->SetWordWrap(false);
    pageInfo_->SetVerticalAlignment(Label::VerticalAlign::Middle);
    backButton_ = AddBackButton();
    defaultSelection = backButton_;
}

// Rounds up, so a part-filled page counts: 20 runs give 29 / 10 = 2 pages and 21 give 30 / 10 = 3.
// Without runs the division gives 0, raised to 1 so that the page number reads 1 / 1.
int HistoryScreen::PageCount() const {
    const auto runs = static_cast<int>(game.History().runs.size());
    return std::max(1, (runs + RowsPerPage - 1) / RowsPerPage);
}

// The texts are filled before the base class makes the screen visible, so the page left open last
// time is not seen.
void HistoryScreen::Show(bool isInstant) {
    page_ = 0;
    Refresh();
    MenuScreen::Show(isInstant);
}

// A step past either end changes nothing, whether or not the call came from an arrow.
void HistoryScreen::TurnPage(bool forward) {
    const int next = page_ + (forward ? 1 : -1);
    if (next < 0 || next >= PageCount())
        return;
    page_ = next;
    Refresh();
}

// The row counts within the shown page, from 0 to RowsPerPage - 1, not across the whole history.
std::vector<std::string> HistoryScreen::RowTexts(int row) const {
    std::vector<std::string> texts;
    for (const Label* cell : cells_[static_cast<std::size_t>(row)])
        texts.push_back(cell->Text());
    return texts;
}

void HistoryScreen::Refresh() {
    auto& text = goodies::Localization::Instance();
    const std::vector<RunRecord>& runs = game.History().runs;
    for (int r = 0; r < RowsPerPage; ++r) {
        // With page_ at 2, row 3 shows run 2 * 10 + 3 = 23.
        const std::size_t index = static_cast<std::size_t>(page_ * RowsPerPage + r);
        auto& row = cells_[static_cast<std::size_t>(r)];
        // Rows past the last run are blanked, or they would keep the texts of the page shown
        // before.
        if (index >= runs.size()) {
            for (Label* cell : row)
                cell->SetText("");
            continue;
        }
        const RunRecord& run = runs[index];
        // A hand-edited file may hold anything; what is shown is plain text.
        const auto name = [&](const std::string& id) {
            return RunSeed::Normalize(text.HasPhrase(id) ? text.Get(id) : id);
        };
        row[0]->SetText(RunSeed::Normalize(run.date));
        row[1]->SetText(name(run.playerTypeId));
        row[2]->SetText(name(run.dungeonId));
        // The clamp keeps the key within Chain/0 to Chain/10: a chain of 14 reads as 10, and -2 as
        // 0.
        row[3]->SetText(text.Get("Chain/" + std::to_string(std::clamp(run.chain, 0, 10))));
        row[4]->SetText(ResultLine(run));
        // Set for each filled row, as the label still has the colour of the run it showed before.
        row[4]->SetColor(run.result == RunHistoryData::Won    ? Theme::Gold
                         : run.result == RunHistoryData::Lost ? Theme::Red
                                                              : Theme::Light);
        row[5]->SetText(std::to_string(run.turns));
        row[6]->SetText(std::to_string(run.kills));
        row[7]->SetText(std::to_string(run.damage));
        const std::string seed = RunSeed::Normalize(run.seed);
        // The colour tag is joined on after the seed was normalized, so the markup itself does not
        // go through Normalize.
        row[8]->SetText(run.daily.empty() ? seed
                                          : "<color=#FFB53F>" + text.Get("Menu/HistoryDaily") +
                                                "</color> " + seed);
    }
    emptyInfo_->SetActive(runs.empty());
    previousButton_->SetInteractable(page_ > 0);
    nextButton_->SetInteractable(page_ + 1 < PageCount());
    pageInfo_->SetText(std::to_string(page_ + 1) + " / " + std::to_string(PageCount()));
}

}  // namespace marchbrute::menus
