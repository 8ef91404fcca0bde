#pragma once

#include <vector>

#include "menus/menu_screen.h"

namespace marchbrute::core {
class PlayerType;
}

namespace marchbrute::engine::ui {
class CanvasGroup;
class Image;
}  // namespace marchbrute::engine::ui

namespace marchbrute::presentation {
class BouncyButton;
class ChainFx;
}  // namespace marchbrute::presentation

namespace marchbrute::menus {

class DungeonSelect;

// The choice of hero and chain for the next run: the hero's picture with arrows to cycle
// through every character (locked ones included, shown with how to unlock them), the hero's
// flavour, starting deck and rules, the chain chooser with the chain's effect, and one crown
// per real dungeon, gold where this hero has conquered it at the chosen chain. The choice is
// written to the game and to the preferences as the player cycles.
class CharacterSelect : public MenuScreen {
  public:
    static constexpr float characterTransitionScale = 1.1f;
    static constexpr float characterTransitionTime = 0.3f;

    CharacterSelect(Game& game, engine::SpriteLibrary& sprites);

    void AfterLoad(MenuScreen& mainMenu, DungeonSelect& dungeonSelect);
    void Show(bool isInstant) override;
    void Hide(bool isInstant) override;
    void NextCharacter(bool forward);
    void NextChain(bool forward);
    void UpdateChosenPlayer(bool isStartup);
    void UpdateChosenChain(bool playSound);
    const core::PlayerType* Current() const;
    bool IsStartShown() const;
    engine::ui::Label* ChainInfo() const { return chainInfo; }
    engine::ui::Label* Description() const { return playerDescription; }
    const std::vector<presentation::ChainFx*>& Chains() const { return chains; }

  private:
    void ShowChainDescription();
    void FadeIn(engine::ui::Node* node);
    std::string DeckLine(const core::PlayerType& character) const;

    engine::ui::Image* picture = nullptr;
    // The hero before the last change, fading out behind the new one.
    engine::ui::Image* previousPicture = nullptr;
    engine::ui::Label* playerDescription = nullptr;
    engine::ui::Label* chainInfo = nullptr;
    engine::ui::Label* chainName = nullptr;
    // One ornament per chain level over a faint slot, so the whole range shows.
    std::vector<presentation::ChainFx*> chains;
    std::vector<engine::ui::Image*> crowns;
    engine::ui::CanvasGroup* lockedCharacterGroup = nullptr;
    presentation::BouncyButton* nextButton = nullptr;
    DungeonSelect* dungeonSelect = nullptr;
    std::uint64_t hintCount_ = 0;
};

}  // namespace marchbrute::menus
