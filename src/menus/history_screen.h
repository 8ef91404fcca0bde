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
    int Page() const { return page_; }
    int PageCount() const;
    // The texts of a shown row's cells, left to right; empty cells for a row without a run.
    std::vector<std::string> RowTexts(int row) const;
    engine::ui::Label* EmptyInfo() const { return emptyInfo_; }

  private:
    void Refresh();

    int page_ = 0;
    std::array<std::array<engine::ui::Label*, Columns>, RowsPerPage> cells_{};
    engine::ui::Label* emptyInfo_ = nullptr;
    engine::ui::Label* pageInfo_ = nullptr;
    presentation::BouncyButton* previousButton_ = nullptr;
    presentation::BouncyButton* nextButton_ = nullptr;
    presentation::BouncyButton* backButton_ = nullptr;
};

}  // namespace marchbrute::menus
