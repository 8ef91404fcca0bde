/*
 * Shows a text panel with an optional enemy diagram, sizes it to its content and moves it where it
 * covers least of the panels it should keep clear. The show methods set the content, then call Fit
 * and ChoosePlace in that order, because the overlap depends on the final size. Visibility is an
 * alpha fade plus the shown_ flag; the node itself is not deactivated.
 */
#include "presentation/tooltip_panel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "presentation/colors.h"
#include "presentation/pattern_picture.h"

namespace marchbrute::presentation {

using engine::Tweens;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;

namespace {
constexpr float patternGap = 18;
// Small diagrams get larger squares, so a 3 by 3 reads as well as a 9 by 9.
constexpr float patternSide = 216;
constexpr float patternMinCell = 24;
constexpr float patternMaxCell = 40;
}  // namespace

TooltipView::TooltipView(engine::SpriteLibrary& sprites)
    : CanvasGroup("TooltipView"), sprites_(sprites) {
    // The panel hangs from its top edge: longer texts grow it downwards.
    SetPivot({0.5f, 1});
    SetSizeDelta({Width, 200});
    // The pointer passes through, so a panel appearing under it does not take the hover from what
    // it describes.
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

    // Under an enemy's text: its move and strike diagram, with the legend beside it.
    pattern_ = AddChild<Image>("Pattern");
    pattern_->SetAnchor({0, 1});
    pattern_->SetPivot({0, 1});
    pattern_->SetPreserveAspect(true);
    pattern_->SetActive(false);
    legend_ = AddChild<Label>("PatternLegend");
    legend_->SetAnchor({0, 1});
    legend_->SetPivot({0, 1});
    legend_->SetFontSize(24);
    legend_->SetColor(Colors::Light);
    legend_->SetActive(false);
}

TooltipView::~TooltipView() {
    Tweens::Global().KillTweensOf(this);
}

const std::string& TooltipView::Text() const {
    return tooltip_->Text();
}

void TooltipView::Show(const std::string& text) {
    // Fit goes by the diagram's active flag, so one left from the previous tooltip must be
    // switched off first.
    pattern_->SetActive(false);
    legend_->SetActive(false);
    tooltip_->SetText(text);
    Fit();
    ChoosePlace();
    shown_ = true;
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(this);
    tweens.Fade(this, NodeTweens::GroupAlpha(this), 1.0f, FadeTime);
}

void TooltipView::ShowWithPattern(const std::string& text, const core::EnemyType& type) {
    Show(text);
    const engine::Sprite* picture = PatternPicture::Of(sprites_, type);
    if (picture == nullptr)
        return;
    pattern_->SetSprite(picture);
    const float cells = static_cast<float>(PatternPicture::GridSize(type));
    // Three cells: 216 / 3 = 72 is cut to 40, giving a side of 120. Nine cells get 24 each, a side
    // of 216. Ten would get 21.6, raised to 24, so the side grows to 240.
    const float side = cells * std::clamp(patternSide / cells, patternMinCell, patternMaxCell);
    pattern_->SetSizeDelta({side, side});
    pattern_->SetActive(true);
    legend_->SetText(PatternPicture::Legend(type));
    legend_->SetActive(true);
    // The diagram makes the panel taller, so the place Show chose for the text alone may no longer
    // be clear.
    Fit();
    ChoosePlace();
}

void TooltipView::Hide() {
    // Lowered before the fade, so HideIfShowing ignores a panel already on its way out.
    shown_ = false;
    auto& tweens = Tweens::Global();
    tweens.KillTweensOf(this);
    tweens.Fade(this, NodeTweens::GroupAlpha(this), 0.0f, FadeTime);
}

void TooltipView::HideIfShowing(const std::string& text) {
    if (shown_ && Text() == text)
        Hide();
}

// The width is fixed and the height follows the content. Example: a text 100 high with a diagram
// of 120 and a legend of 80 gives 100 + 18 + 120 = 238, plus Padding above and below.
void TooltipView::Fit() {
    const float textWidth = Width - 2 * Padding;
    const float textHeight = std::max(tooltip_->PreferredHeight(textWidth), 30.0f);
    tooltip_->SetSizeDelta({-2 * Padding, textHeight});
    float height = textHeight;
    if (pattern_->IsActiveSelf()) {
        const float side = pattern_->SizeDelta().y;
        const float top = -Padding - textHeight - patternGap;
        pattern_->SetAnchoredPosition({Padding, top});
        const float legendX = Padding + side + patternGap;
        const float legendWidth = Width - legendX - Padding;
        const float legendHeight = legend_->PreferredHeight(legendWidth);
        legend_->SetAnchoredPosition({legendX, top});
        legend_->SetSizeDelta({legendWidth, legendHeight});
        height += patternGap + std::max(side, legendHeight);
    }
    SetSizeDelta({Width, height + 2 * Padding});
}

}  // namespace marchbrute::presentation

namespace marchbrute::presentation {

// Stays at the first place that covers nothing, else takes the least covered one; a tie keeps the
// earlier place. With areas of 500, 300 and 300 the second wins. An empty list leaves the panel
// where it is.
void TooltipView::ChoosePlace() {
    if (places_.empty())
        return;
    engine::Vec2 best = places_.front();
    float least = std::numeric_limits<float>::infinity();
    for (const engine::Vec2 top : places_) {
        // CoveredArea measures the panel where it stands, so a candidate has to be applied before
        // it is measured.
        SetAnchoredPosition(top);
        const float covered = CoveredArea();
        if (covered <= 0)
            return;
        if (covered < least) {
            least = covered;
            best = top;
        }
    }
    SetAnchoredPosition(best);
}

float TooltipView::CoveredArea() const {
    const auto bounds = [](const engine::ui::Node& node) {
        const engine::RectF rect = node.Rect();
        const engine::Vec2 a = node.TransformPoint({rect.x, rect.y});
        const engine::Vec2 b = node.TransformPoint({rect.x + rect.w, rect.y + rect.h});
        return engine::RectF{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                             std::abs(b.y - a.y)};
    };
    const engine::RectF mine = bounds(*this);
    float covered = 0;
    for (const engine::ui::Node* panel : keptClear_) {
        if (!panel->IsActiveInHierarchy())
            continue;
        const engine::RectF theirs = bounds(*panel);
        // Both overlaps must be positive, so panels that merely touch add nothing. An overlap of
        // 10 by 20 adds 200, and an area under two panels counts twice.
        const float w = std::min(mine.x + mine.w, theirs.x + theirs.w) - std::max(mine.x, theirs.x);
        const float h = std::min(mine.y + mine.h, theirs.y + theirs.h) - std::max(mine.y, theirs.y);
        if (w > 0 && h > 0)
            covered += w * h;
    }
    return covered;
}

}  // namespace marchbrute::presentation
