#pragma once

#include <string>
#include <string_view>

#include "engine/geometry.h"
#include "engine/ui/button.h"
#include "goodies/event.h"

namespace marchbrute {
class Game;
}

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class Image;
class Label;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

// The game's button: it grows a little while it can be used and is hovered or selected by
// keyboard or gamepad (and shrinks back as soon as either stops holding, whatever takes the
// selection away),
// wobbles and plays its click sound when pressed, and pops in and out when shown and hidden.
// Every size change is added on top of whatever scale tween runs, measured on the scale it
// was made with, so a hover during a pop-in ends where it should.
//
// In-run buttons (end turn, hero action) bind to the hero: they are interactable exactly while
// the hero accepts input.
class BouncyButton : public engine::ui::Button {
  public:
    static constexpr std::string_view sfxButtonHovered = "{ff01187f-7c10-42d6-a0f2-bf1698342e13}";
    static constexpr std::string_view sfxButtonClicked = "{1eee4463-1d0f-4157-9a72-a40d3c66b8de}";
    static constexpr float pointerDownTimeout = 0.5f;

    explicit BouncyButton(std::string name = "BouncyButton");
    ~BouncyButton() override;

    // A ready-made button: a gold (primary) or dark face, an optional icon from "icons/", and a
    // caption (rich text; may be empty).
    static BouncyButton* Create(engine::ui::Node& parent, engine::SpriteLibrary& sprites,
                                std::string caption, engine::Vec2 size, bool primary,
                                const std::string& icon = {}, std::string name = "Button");

    // Interactable while the game's hero accepts input.
    void Bind(Game& game);
    void Show(bool isInstant);
    void Hide(bool isInstant);
    void Wobble();
    // A press by a key or a gamepad button bound to this control: like a click, the cue, the
    // wobble and the press, only while the button is shown and interactable.
    void PressFromInput();

    engine::ui::Label* Caption() const { return caption_; }
    void SetCaption(std::string text);

    bool playDefaultSounds = true;
    std::string customSound;
    bool keepSelection = false;
    bool timeoutLongTap = false;

    void OnPointerEnter(const engine::ui::PointerEvent& e) override;
    void OnPointerExit(const engine::ui::PointerEvent& e) override;
    void OnPointerDown(const engine::ui::PointerEvent& e) override;
    void OnPointerUp(const engine::ui::PointerEvent& e) override;
    void OnPointerClick(const engine::ui::PointerEvent& e) override;
    void OnSelect(engine::ui::SelectionCause cause) override;
    void OnDeselect(engine::ui::SelectionCause cause) override;
    void OnSubmit() override;
    void OnDisable() override;
    void OnInteractableChanged() override;
    bool Tick(double delta) override;

  private:
    void Grow(float share, float seconds);
    // Grows or shrinks to match the hover and the selection; `withCue` plays the hover sound
    // when it grows.
    void RefreshGrowth(bool withCue);
    void Perform();

    engine::Vec2 baseScale{1, 1};
    bool isHovered = false;
    bool isNavigationSelected = false;
    bool isGrown = false;
    bool isPointerDown = false;
    float pointerDownTimer = 0;
    engine::ui::Label* caption_ = nullptr;
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
