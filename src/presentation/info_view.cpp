#include "presentation/info_view.h"

#include "core/strings.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/theme.h"
#include "goodies/localization.h"
#include "presentation/tooltip_panel.h"

namespace marchbrute::presentation {

using core::Strings;

InfoView* InfoView::Attach(engine::ui::Node& target, std::string id) {
    auto* view = target.AddChild<InfoView>(std::move(id));
    view->SetIgnoreLayout(true);
    view->Stretch();
    return view;
}

InfoView::InfoView(std::string phraseId)
    : Selectable("InfoView"), id(std::move(phraseId)), descriptionId(id + "Description") {
    SetRaycastTarget(true);
    SetHandlesPointerEvents(true);
    // The layer itself is never drawn; only the selection frame shows.
    Tints tints;
    tints.highlighted = tints.pressed = tints.selected = tints.disabled = tints.normal;
    SetTints(tints);
}

std::string InfoView::BuildText() const {
    auto& text = goodies::Localization::Instance();
    std::string built(Strings::StyleH1);
    built += text.Get(id);
    built += Strings::StyleEnd;
    built += '\n';
    built += text.Get(descriptionId);
    return built;
}

TooltipDisplay* InfoView::Tooltip() {
    if (!tooltipView)
        if (engine::ui::Canvas* canvas = GetCanvas())
            if (auto panels = canvas->Root().FindAll<TooltipView>(); !panels.empty())
                tooltipView = panels.front();
    return tooltipView;
}

void InfoView::ShowText() {
    if (TooltipDisplay* tooltip = Tooltip())
        tooltip->Show(BuildText());
}

void InfoView::HideText() {
    if (TooltipDisplay* tooltip = Tooltip())
        tooltip->Hide();
}

void InfoView::OnPointerEnter(const engine::ui::PointerEvent& e) {
    Selectable::OnPointerEnter(e);
    ShowText();
}

void InfoView::OnPointerExit(const engine::ui::PointerEvent& e) {
    Selectable::OnPointerExit(e);
    // A press selects it too, but only the keyboard's or pad's selection keeps the text up:
    // a tapped or clicked explanation goes with the finger or the pointer.
    if (!IsSelected() || !isNavigated_)
        HideText();
}

void InfoView::OnSelect(engine::ui::SelectionCause cause) {
    // The frame is made the first time the keyboard or pad comes here, from the canvas's art.
    if (!hasFrame && cause != engine::ui::SelectionCause::Pointer)
        if (engine::ui::Canvas* canvas = GetCanvas(); canvas && canvas->GetResources()) {
            hasFrame = true;
            engine::ui::Theme::SelectionFrame(*this, canvas->GetResources()->Sprites())
                ->SetActive(true);
        }
    Selectable::OnSelect(cause);
    isNavigated_ = cause != engine::ui::SelectionCause::Pointer;
    if (isNavigated_)
        ShowText();
}

void InfoView::OnDeselect(engine::ui::SelectionCause cause) {
    Selectable::OnDeselect(cause);
    isNavigated_ = false;
    if (!IsHovered())
        HideText();
}

}  // namespace marchbrute::presentation
