#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/ui/node.h"

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class CanvasGroup;
class Image;
class Label;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

// A message that pops over the board for a moment.
class PopMessage : public engine::ui::Node {
  public:
    using Node::Node;
    virtual void Pop() = 0;
};

// The floor-won message: after a short pause it springs up over the board, holds, and flies
// off while fading, gone 2.5 seconds after the pop. It owns its glow and text; between pops it
// rests at scale 0 at its remembered place with its text transparent.
class VictoryPopMessage final : public PopMessage {
  public:
    VictoryPopMessage(engine::SpriteLibrary& sprites, std::string text);
    ~VictoryPopMessage() override;

    // Remembers where the message rests (call once it is placed), and resets it there.
    void Start();
    void Pop() override;
    void Reset();

    engine::ui::Label* Text() const { return text; }
    engine::ui::CanvasGroup* Content() const { return content; }
    void SetText(std::string message);

  private:
    engine::ui::CanvasGroup* content = nullptr;
    engine::ui::Label* text = nullptr;
    engine::ui::Image* glow = nullptr;
    engine::Vec2 baseLocalPosition;
};

}  // namespace marchbrute::presentation
