#pragma once

#include <vector>

#include "menus/menu_screen.h"

namespace marchbrute::engine::ui {
class Image;
}

namespace marchbrute::presentation {
class BouncyButton;
}

namespace marchbrute::menus {

// The end of a lost run, over the board: the fallen hero, the title (a gauntlet death is told
// apart in gold), the character, chain, dungeon and floor of the run, its statistics (turns,
// kills, hits taken and blocked), fading in line by line, and the ways back: the same dungeon
// again, another hero, or the main menu.
class GameOverScreen : public MenuScreen {
  public:
    static constexpr float baseDelay = 0.5f;

    GameOverScreen(Game& game, engine::SpriteLibrary& sprites);

    // Subscribes to the game's loss; call once the game has loaded.
    void AfterLoad();
    void OnLostGame();
    // While the verdict is up the game takes no input but the exit control.
    void Show(bool isInstant) override;
    void Hide(bool isInstant) override;
    // The control the views hand the selection to after a loss.
    presentation::BouncyButton* BoardBackButton() const { return boardBackButton; }
    engine::ui::Label* Title() const { return title; }
    engine::ui::Label* Floor() const { return floor; }
    engine::ui::Label* Statistics() const { return statistics; }
    engine::ui::Label* SeedInfo() const { return seedInfo_; }
    presentation::BouncyButton* CopySeedButton() const { return copySeedButton_; }

  private:
    std::vector<engine::ui::Label*> labels;
    engine::ui::Label* title = nullptr;
    engine::ui::Label* character = nullptr;
    engine::ui::Label* chain = nullptr;
    engine::ui::Label* dungeon = nullptr;
    engine::ui::Label* floor = nullptr;
    engine::ui::Label* statistics = nullptr;
    engine::ui::Label* seedInfo_ = nullptr;
    presentation::BouncyButton* copySeedButton_ = nullptr;
    // The copy control's group, fading in with the seed's line.
    engine::ui::CanvasGroup* seedRow_ = nullptr;
    engine::ui::Image* helmet = nullptr;
    engine::ui::Image* eyes = nullptr;
    engine::ui::Node* buttons = nullptr;
    presentation::BouncyButton* boardBackButton = nullptr;
};

}  // namespace marchbrute::menus
