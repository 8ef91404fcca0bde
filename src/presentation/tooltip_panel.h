#pragma once

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "presentation/card_view.h"

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class Image;
class Label;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

// The one tooltip panel of the game screen: whatever the pointer (or the keyboard and gamepad
// selection) rests on writes its explanation here, as rich text. The panel hangs from one of a
// few fixed places beside the board, grows downwards with its text, fades in when shown and out
// when hidden, and never takes the pointer, so it cannot steal the hover of what it explains.
// Each text takes the first place where the panel covers none of the panels it keeps clear
// (the discard list, the turn's controls, the tutorial's text, the victory floor's summary);
// when every place covers one, the place that covers the least of them.
//
// It owns its panel picture and label. Invariant: `IsShown()` is true from `Show` until the
// next `Hide`; the text stays in the label while the panel fades out.
class TooltipView final : public engine::ui::CanvasGroup, public TooltipDisplay {
  public:
    static constexpr float Width = 470;
    static constexpr float Padding = 26;
    static constexpr float FadeTime = 0.12f;

    explicit TooltipView(engine::SpriteLibrary& sprites);
    ~TooltipView() override;

    void Show(const std::string& text) override;
    void ShowWithPattern(const std::string& text, const core::EnemyType& type) override;
    void Hide() override;
    void HideIfShowing(const std::string& text) override;

    // Where the panel's top edge may hang, in its parent's space, in order of preference.
    void SetPlaces(std::vector<engine::Vec2> tops) { places_ = std::move(tops); }
    // A panel the tooltip must not cover while that panel is active.
    void KeepClear(const engine::ui::Node& panel) { keptClear_.push_back(&panel); }

    bool IsShown() const { return shown_; }
    const std::string& Text() const;
    // The diagram of the enemy last shown with its pattern, and its legend; inactive otherwise.
    engine::ui::Image* Pattern() const { return pattern_; }
    engine::ui::Label* PatternLegend() const { return legend_; }

  private:
    void Fit();
    void ChoosePlace();
    // How much of the kept panels the panel covers where it stands, in canvas pixels squared.
    float CoveredArea() const;

    engine::SpriteLibrary& sprites_;
    engine::ui::Image* panel_ = nullptr;
    engine::ui::Label* tooltip_ = nullptr;
    engine::ui::Image* pattern_ = nullptr;
    engine::ui::Label* legend_ = nullptr;
    bool shown_ = false;
    std::vector<engine::Vec2> places_;
    std::vector<const engine::ui::Node*> keptClear_;
};

}  // namespace marchbrute::presentation
