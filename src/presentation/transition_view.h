#pragma once

#include <string>

#include "engine/tween.h"
#include "engine/ui/canvas_group.h"

namespace marchbrute::core {
class Dungeon;
}

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class Image;
class Label;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

// A curtain over the whole screen: the floor title card between floors ("Caves / Floor 2 of
// 5") and the blank fade of a restart. While shown it swallows the pointer, so nothing under
// it is clicked during a transition. Each operation returns its tween, so a caller (the
// restart) can wait for the curtain to close.
//
// Invariant: the curtain blocks the pointer from `Show` until `Hide`.
class TransitionView final : public engine::ui::CanvasGroup {
  public:
    static constexpr float fadeTime = 0.5f;
    static constexpr float messageTime = 1.5f;

    TransitionView(engine::SpriteLibrary& sprites, std::string name);
    ~TransitionView() override;

    // Waits `delay` seconds, then fades in.
    engine::Tween Show(float delay);
    engine::Tween Hide();
    // Fades in with no message (a restart's fade to black).
    engine::Tween ShowBlank(float delay);
    // Shows the text for a moment and lifts; at the game's start the curtain is already closed.
    engine::Tween DisplayMessage(const std::string& text, bool isGameStart);
    // The floor's title: the dungeon's name over the floor number (or gauntlet level).
    engine::Tween ShowFloor(const core::Dungeon& dungeon, int floorIndex, bool isGameStart);

    engine::ui::Label* Message() const { return message; }

  private:
    void Block(bool blocks);

    engine::ui::Image* backdrop = nullptr;
    engine::ui::Label* message = nullptr;
};

}  // namespace marchbrute::presentation
