#pragma once

#include <array>
#include <vector>

#include "menus/menu_screen.h"

namespace marchbrute::menus {

// The run history, opened from the main menu: the last runs, newest first, a page of them at a
// time as a table (when, hero, dungeon, chain, where the run ended and how, turns, kills, hits
// taken, seed), with arrows to turn the pages and a back control. Daily runs are marked.
class HistoryScreen : public MenuScreen {
  public:
    static constexpr int RowsPerPage = 10;
    static constexpr int Columns = 9;

    HistoryScreen(Game& game, engine::SpriteLibrary& sprites);

    void Show(bool isInstant) override;
    void TurnPage(bool forward);
    int Page() const { return page; }
    int PageCount() const;
    // The texts of a shown row's cells, left to right; empty cells for a row without a run.
    std::vector<std::string> RowTexts(int row) const;
    engine::ui::Label* EmptyInfo() const { return emptyInfo; }

  private:
    void Refresh();

    int page = 0;
    std::array<std::array<engine::ui::Label*, Columns>, RowsPerPage> cells{};
    engine::ui::Label* emptyInfo = nullptr;
    engine::ui::Label* pageInfo = nullptr;
    presentation::BouncyButton* previousButton = nullptr;
    presentation::BouncyButton* nextButton = nullptr;
    presentation::BouncyButton* backButton = nullptr;
};

}  // namespace marchbrute::menus
