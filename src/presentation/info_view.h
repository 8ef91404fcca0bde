#pragma once

#include <string>

#include "engine/ui/selectable.h"

namespace marchbrute::presentation {

class TooltipDisplay;

// A fixed, titled explanation of a part of the game screen (the hearts, the gold, a card
// pile...): an invisible layer over that part which, while the pointer rests on it, puts the
// phrase of `id` as a heading and the phrase of `id` + "Description" under it into the
// game screen's tooltip panel. The text is built afresh every time, so a new language shows.
//
// It finds the tooltip panel on its canvas the first time it is needed, or is given one.
// Placed only over parts that take no clicks of their own: it takes the pointer. It is a
// selectable too, so the keyboard and the pad reach it by navigation: selected, it shows the
// same text, and its frame marks it.
class InfoView : public engine::ui::Selectable {
  public:
    // Adds an info view covering `target`.
    static InfoView* Attach(engine::ui::Node& target, std::string id);

    explicit InfoView(std::string id);

    const std::string& Id() const { return id; }
    // The heading and the description, in the current language.
    std::string BuildText() const;

    void OnPointerEnter(const engine::ui::PointerEvent& e) override;
    void OnPointerExit(const engine::ui::PointerEvent& e) override;
    void OnSelect(engine::ui::SelectionCause cause) override;
    void OnDeselect(engine::ui::SelectionCause cause) override;

  private:
    TooltipDisplay* Tooltip();
    void ShowText();
    void HideText();

    std::string id;
    std::string descriptionId;
    TooltipDisplay* tooltipView = nullptr;
    bool hasFrame = false;
    // Selected by the keyboard or the pad (not by a press).
    bool isNavigated_ = false;
};

}  // namespace marchbrute::presentation
