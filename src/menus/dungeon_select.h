#pragma once

#include <vector>

#include "menus/menu_screen.h"

namespace marchbrute::core {
class Dungeon;
}

namespace marchbrute::engine::ui {
class Image;
}

namespace marchbrute::presentation {
class BouncyButton;
}

namespace marchbrute::menus {

class DungeonLightSequence;

// The choice of dungeon for the next run, among those the chosen hero and chain may enter
// (the tutorial only for the default hero at chain 0): the dungeon's picture between arrows,
// its name and flavour, whether this hero has conquered it at this chain, a warning when a
// saved run would be replaced, the run's seed (a control that opens its choice), and the
// control that starts the run.
class DungeonSelect : public MenuScreen {
  public:
    static constexpr float dungeonTransitionScale = 1.1f;
    static constexpr float dungeonTransitionTime = 0.3f;

    DungeonSelect(Game& game, engine::SpriteLibrary& sprites);

    void Show(bool isInstant) override;
    void NextDungeon(bool forward);
    void UpdateChosenDungeon();
    // Starts a new run (a saved run is deleted by the start).
    void StartGame();
    const std::vector<const core::Dungeon*>& AvailableDungeons() const { return availableDungeons; }
    bool IsExistingRunInfoShown() const;
    presentation::BouncyButton* StartButton() const { return startButton; }
    presentation::BouncyButton* SeedButton() const { return seedButton_; }
    // The seed choice the seed control opens; set by whoever assembles the menus.
    MenuScreen* seedScreen = nullptr;
    engine::ui::Image* Picture() const { return picture; }
    engine::ui::Image* PictureLight() const { return light; }
    // The light sequence playing now, or null for a dungeon without a light.
    DungeonLightSequence* ActiveLightSequence() const;

  private:
    void FadeIn(engine::ui::Node* node);

    engine::ui::Image* picture = nullptr;
    // Over the picture: its light, played by the sequence of the dungeon's mood.
    engine::ui::Image* light = nullptr;
    std::vector<DungeonLightSequence*> lightSequences;
    // The picture before the last change, fading out behind the new one.
    engine::ui::Image* previousPicture = nullptr;
    engine::ui::Image* crown = nullptr;
    engine::ui::Label* dungeonName = nullptr;
    engine::ui::Label* dungeonDescription = nullptr;
    engine::ui::Label* dungeonInfo = nullptr;
    engine::ui::Label* existingRunInfo = nullptr;
    presentation::BouncyButton* startButton = nullptr;
    presentation::BouncyButton* seedButton_ = nullptr;
    std::vector<const core::Dungeon*> availableDungeons;
};

}  // namespace marchbrute::menus
