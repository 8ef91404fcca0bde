#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/layout_group.h"

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class Image;
class Label;
class Slider;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {
class BouncyButton;
}

namespace marchbrute::menus {

// One setting that steps through a list of values: its title on the left, the current value
// between two arrows on the right. A click or submit steps forward, the arrows step either way,
// and so do left and right while it is selected.
class CycleSetting : public engine::ui::Button {
  public:
    CycleSetting(engine::SpriteLibrary& sprites, std::string name, std::string title, float width,
                 std::function<void(bool forward)> step);

    void SetValueText(std::string text);
    engine::ui::Label& Title() const { return *title_; }
    engine::ui::Label& ValueText() const { return *value_; }
    void Step(bool forward);

    Selectable* OnMove(engine::ui::MoveDirection direction) override;

  private:
    std::function<void(bool)> step_;
    engine::ui::Label* title_;
    engine::ui::Label* value_;
};

// One setting over whole steps: its title, a slider and the value as a number.
class SliderSetting : public engine::ui::Node {
  public:
    SliderSetting(engine::SpriteLibrary& sprites, std::string name, std::string title, int minimum,
                  int maximum, float width);

    engine::ui::Slider& GetSlider() const { return *slider_; }
    // Moves the slider and its number without telling the slider's listeners.
    void SetValueWithoutNotify(int value);
    engine::ui::Label& Title() const { return *title_; }

  private:
    engine::ui::Slider* slider_;
    engine::ui::Label* title_;
    engine::ui::Label* value_;
};

// A column of settings, one row under the other, centred on its parent: a screen adds its rows
// in order, and a new option is one more row.
class SettingsList : public engine::ui::VerticalLayoutGroup {
  public:
    static constexpr float RowHeight = 76;

    SettingsList(engine::SpriteLibrary& sprites, float width);

    CycleSetting* AddCycle(std::string name, std::string title,
                           std::function<void(bool forward)> step);
    SliderSetting* AddSlider(std::string name, std::string title, int minimum, int maximum);
    presentation::BouncyButton* AddButton(std::string name, std::string caption,
                                          const std::string& icon = {}, bool primary = false);
    // One row of equal buttons side by side, each a (name, caption) pair.
    std::vector<presentation::BouncyButton*> AddButtonRow(
        const std::vector<std::pair<std::string, std::string>>& buttons);
    // A row its screen made itself (a key binder), already a child of this list: it takes the
    // selection in list order like the others and shows the same frame while navigated.
    void AddSelectableRow(engine::ui::Selectable& row);
    // A line of explanation under the row before it.
    engine::ui::Label* AddNote(std::string name, std::string text = {});
    // Room between groups of rows.
    void AddGap(float height);
    // Up and down go from row to row in list order (and from the last row to `after`, such as
    // the screen's back control); left and right go along a row of buttons. Once the rows are
    // added.
    void LinkNavigation(engine::ui::Selectable* after = nullptr);
    float Width() const { return width_; }

  private:
    engine::SpriteLibrary& sprites_;
    float width_;
    // The controls of each row that takes the selection, in list order.
    std::vector<std::vector<engine::ui::Selectable*>> rows_;
};

}  // namespace marchbrute::menus
