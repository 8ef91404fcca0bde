#include "presentation/tooltip_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "presentation/colors.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;

TooltipView::TooltipView(engine::SpriteLibrary& sprites) : CanvasGroup("TooltipView") {
    // The panel hangs from its top edge: longer texts grow it downwards.
    SetPivot({0.5f, 1});
    SetSizeDelta({Width, 200});
    SetBlocksRaycasts(false);
    SetGroupAlpha(0);

    panel_ = AddChild<Image>("Panel", sprites.Find("ui/panel"));
    panel_->SetType(Image::Type::Sliced);
    panel_->Stretch();

    tooltip_ = AddChild<Label>("Tooltip");
    tooltip_->SetAnchors({0, 1}, {1, 1});
    tooltip_->SetPivot({0.5f, 1});
    tooltip_->SetAnchoredPosition({0, -Padding});
    tooltip_->SetSizeDelta({-2 * Padding, 100});
    tooltip_->SetFontSize(28);
    tooltip_->SetColor(Colors::Light);
    tooltip_->SetLineSpacing(1.05f);
}

TooltipView::~TooltipView() {
    Tweens::Global().KillTweensOf(this);
}

const std::string& TooltipView::Text() const {
    return tooltip_->Text();
}

void TooltipView::Show(const std::string& text) {
    tooltip_->SetText(text);
    Fit();
    ChoosePlace();
    shown_ = true;
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(this);
    tweens.Fade(this, NodeTweens::GroupAlpha(this), 1.0f, FadeTime);
}

void TooltipView::Hide() {
    shown_ = false;
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(this);
    tweens.Fade(this, NodeTweens::GroupAlpha(this), 0.0f, FadeTime);
}

void TooltipView::Fit() {
    const float textWidth = Width - 2 * Padding;
    const float textHeight = std::max(tooltip_->PreferredHeight(textWidth), 30.0f);
    tooltip_->SetSizeDelta({-2 * Padding, textHeight});
    SetSizeDelta({Width, textHeight + 2 * Padding});
}

}  // namespace marchbrute::presentation

namespace marchbrute::presentation {

void TooltipView::ChoosePlace() {
    if (places_.empty())
        return;
    for (const engine::Vec2 top : places_) {
        SetAnchoredPosition(top);
        if (!CoversAKeptPanel())
            return;
    }
    SetAnchoredPosition(places_.front());
}

bool TooltipView::CoversAKeptPanel() const {
    const auto corners = [](const engine::ui::Node& node) {
        const engine::RectF rect = node.Rect();
        const engine::Vec2 a = node.TransformPoint({rect.x, rect.y});
        const engine::Vec2 b = node.TransformPoint({rect.x + rect.w, rect.y + rect.h});
        return engine::RectF{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                             std::abs(b.y - a.y)};
    };
    const engine::RectF mine = corners(*this);
    for (const engine::ui::Node* panel : keptClear_) {
        if (!panel->IsActiveInHierarchy())
            continue;
        const engine::RectF theirs = corners(*panel);
        if (mine.x < theirs.x + theirs.w && theirs.x < mine.x + mine.w &&
            mine.y < theirs.y + theirs.h && theirs.y < mine.y + mine.h)
            return true;
    }
    return false;
}

}  // namespace marchbrute::presentation
