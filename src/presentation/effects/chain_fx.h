#pragma once

#include <functional>
#include <string_view>

#include "engine/color.h"
#include "engine/tween.h"
#include "engine/ui/node.h"

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class Image;
}
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

// One chain ornament of the run set-up screens: a link of chain per chain level, shown with a
// spring and a clink when a level is added and shrunk away when it is taken off, grey for the
// levels chosen and gold for those conquered. It owns its picture; `LineColor` is the picture's
// colour. Invariant: `IsVisible()` says whether it was last shown or hidden.
class ChainFx final : public engine::ui::Node {
  public:
    static constexpr std::string_view sfxAdded = "{5f8c4f25-2d7f-48e1-8abf-c17413bdb1d1}";
    static constexpr std::string_view sfxRemoved = "{8f7e76ac-d5fd-4f02-ac42-95f5c0384918}";

    // `playCue` plays a cue by id (the views' own player by default).
    explicit ChainFx(engine::SpriteLibrary& sprites,
                     std::function<void(std::string_view)> playCue = {});
    ~ChainFx() override;

    void Show(bool isInstant, bool playSound);
    void Hide(bool isInstant, bool playSound);
    void ColorBase();
    void ColorGold();
    // Mirrors the chain, so a row of ornaments can hang from both sides.
    void ReverseChain();

    engine::Color LineColor() const;
    bool IsVisible() const { return isVisible; }
    engine::ui::Image* Line() const { return line_; }

  private:
    void ColorTo(engine::Color color);

    engine::ui::Image* line_ = nullptr;
    std::function<void(std::string_view)> playCue_;
    bool isVisible = false;
    engine::Tween colorTween;
};

}  // namespace marchbrute::presentation
