#pragma once

#include "engine/ui/node.h"

namespace marchbrute::engine::ui {

// A container that keeps its children inside the canvas's safe area (clear of notches and
// rounded corners). It must be a direct child of the canvas's root; it fills the safe area
// and follows it when the window changes.
class SafeArea : public Node {
  public:
    explicit SafeArea(std::string name = "SafeArea") : Node(std::move(name)) {}
    void ArrangeChildren() override;
};

}  // namespace marchbrute::engine::ui
