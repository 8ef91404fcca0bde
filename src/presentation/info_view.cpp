#include "presentation/info_view.h"

#include "core/strings.h"
#include "engine/ui/canvas.h"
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
    : Node("InfoView"), id(std::move(phraseId)), descriptionId(id + "Description") {
    SetRaycastTarget(true);
    SetHandlesPointerEvents(true);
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

void InfoView::OnPointerEnter(const engine::ui::PointerEvent& e) {
    Node::OnPointerEnter(e);
    if (TooltipDisplay* tooltip = Tooltip())
        tooltip->Show(BuildText());
}

void InfoView::OnPointerExit(const engine::ui::PointerEvent& e) {
    Node::OnPointerExit(e);
    if (TooltipDisplay* tooltip = Tooltip())
        tooltip->Hide();
}

}  // namespace marchbrute::presentation
