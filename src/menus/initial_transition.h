#pragma once

#include "engine/ui/image.h"

namespace marchbrute::menus {

// The cover over everything when a scene comes up, lifting in half a second so the first
// screen fades in rather than appearing at once. It never takes the pointer.
class InitialTransition : public engine::ui::Image {
  public:
    static constexpr float fadeTime = 0.5f;

    InitialTransition();
    ~InitialTransition() override;

    // Once the scene has loaded.
    void Start();
};

}  // namespace marchbrute::menus
