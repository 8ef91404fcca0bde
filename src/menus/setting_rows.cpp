/*
 * Builds the rows of a settings page and links them for the keyboard and gamepad. SettingsList
 * creates each row as its child and records the row's selectable controls in rows_, which
 * LinkNavigation later reads to connect neighbours, so linking comes after the last row is added.
 * A cycle row only reports a step to its callback and waits for SetValueText to change what it
 * shows, whereas a slider row keeps its own number current. Notes and gaps take up space but are
 * never recorded, so navigation passes over them.
 */
#include "menus/setting_rows.h"

#include "engine/sprite_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/theme.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_view.h"

namespace marchbrute::menus {

using engine::ui::Image;
using engine::ui::Label;
using engine::ui::MoveDirection;
namespace Theme = engine::ui::Theme;

namespace {

// The part of a row's width given to the title; values and sliders are sized from the rest. In a
// row 1000 wide the title ends at 460.
constexpr float titleShare = 0.46f;

// Called before a row's other parts are added, so that the face is drawn beneath them.
Image* RowFace(engine::ui::Node& row, engine::SpriteLibrary& sprites) {
    auto* face = row.AddChild<Image>("Face", sprites.Find("ui/button"));
    face->SetType(Image::Type::Sliced);
    face->Stretch();
    face->SetColor(engine::Color(1, 1, 1, 0.85f));
    return face;
}

Label* RowTitle(engine::ui::Node& row, std::string title, float width) {
    auto* label = Theme::Text(row, std::move(title), 32, Theme::Light,
                              engine::text::TextAlign::Left, "Title");
    // The right inset is the share left to the value, so a long title shrinks towards size 20
    // rather than running into it.
    label->Stretch(28, width * (1 - titleShare), 0, 0);
    label->SetWordWrap(false);
    label->SetAutoSizeMinimum(20);
    label->SetVerticalAlignment(Label::VerticalAlign::Middle);
    return label;
}

// The frame a row shows while the keyboard or the gamepad is on it.
Image* Frame(engine::ui::Node& row, engine::SpriteLibrary& sprites) {
    auto* frame = row.AddChild<Image>("SelectionFrame", sprites.Find("ui/frame"));
    frame->SetType(Image::Type::Sliced);
    // Negative insets push the frame 7 outside the row on every side.
    frame->Stretch(-7, -7, -7, -7);
    frame->SetActive(false);
    return frame;
}

// A pointer selection also switches off a frame that is already up. The handlers hold a plain
// pointer, so the frame must live as long as the selectable; here both belong to the same row.
void ShowFrameWhileNavigated(engine::ui::Selectable& selectable, Image* frame) {
    using engine::ui::SelectionCause;
    selectable.Keep(selectable.Selected.Subscribe(
        [frame](SelectionCause cause) { frame->SetActive(cause != SelectionCause::Pointer); }));
    selectable.Keep(
        selectable.Deselected.Subscribe([frame](SelectionCause) { frame->SetActive(false); }));
}

}  // namespace

// --- CycleSetting ----------------------------------------------------------------------------

CycleSetting::CycleSetting(engine::SpriteLibrary& sprites, std::string name, std::string title,
                           float width, std::function<void(bool)> step)
    : Button(std::move(name)), step_(std::move(step)) {
    SetSizeDelta({width, SettingsList::RowHeight});
    SetPreferredSize(width, SettingsList::RowHeight);
    SetTargetGraphic(RowFace(*this, sprites));
    title_ = RowTitle(*this, std::move(title), width);
    // For a width of 1000 this gives 540 - 40 = 500. Set 20 in from the right edge, the area runs
    // from 480 to 980, clear of the title by 20.
    const float valueWidth = width * (1 - titleShare) - 40;
    auto* valueArea = AddChild<engine::ui::Node>("ValueArea");
    valueArea->Place({1, 0.5f}, {-20, 0}, {valueWidth, SettingsList::RowHeight});
    valueArea->SetPivot({1, 0.5f});
    value_ = Theme::Text(*valueArea, "", 32, Theme::Gold, engine::text::TextAlign::Center, "Value");
    // The insets equal the width of an arrow, keeping the value text out from under both of them.
    value_->Stretch(54, 54, 0, 0);
    value_->SetWordWrap(false);
    value_->SetAutoSizeMinimum(18);
    value_->SetBold(true);
    value_->SetVerticalAlignment(Label::VerticalAlign::Middle);
    for (const bool forward : {false, true}) {
        auto* arrow = Theme::Text(*valueArea, forward ? "\u203A" : "\u2039", 56, Theme::Light,
                                  engine::text::TextAlign::Center, forward ? "Next" : "Previous");
        arrow->Place({forward ? 1.0f : 0.0f, 0.5f}, {0, 4}, {54, SettingsList::RowHeight});
        arrow->SetWordWrap(false);
        arrow->SetVerticalAlignment(Label::VerticalAlign::Middle);
        // The arrows take clicks themselves, because a click on the row can only step forward and
        // the left arrow has to step back.
        arrow->SetRaycastTarget(true);
        arrow->SetHandlesPointerEvents(true);
        Keep(arrow->PointerClicked.Subscribe([this, forward](const engine::ui::PointerEvent& e) {
            // Other mouse buttons do nothing, and an arrow obeys the row's interactable state
            // rather than its own.
            if (e.button == engine::ui::PointerEvent::Left && IsInteractable())
                Step(forward);
        }));
    }
    // A press on the row itself goes one way only; going back takes the left arrow or a move to
    // the left.
    Keep(Clicked.Subscribe([this] { Step(true); }));
    ShowFrameWhileNavigated(*this, Frame(*this, sprites));
    engine::ui::Selectable::Tints tints;
    tints.highlighted = engine::Color::FromRgba8(255, 240, 225);
    tints.pressed = engine::Color::FromRgba8(220, 205, 195);
    SetTints(tints);
}

void CycleSetting::SetValueText(std::string text) {
    value_->SetText(std::move(text));
}

void CycleSetting::Step(bool forward) {
    // Arrows, row presses and sideways moves all end up here, so this one test keeps a hidden or
    // disabled row from changing its setting.
    if (!IsActiveInHierarchy() || !IsInteractable())
        return;
    presentation::PlayCue(presentation::BouncyButton::sfxButtonClicked);
    // The callback may be empty, in which case the sound is the only effect. The row does not
    // refresh its own text: whoever handles the step must call SetValueText.
    if (step_)
        step_(forward);
}

// Left and right change the value and return this row, so the selection stays put even when Step
// refuses. Moved is raised here because this branch never reaches the base; up and down go there
// and follow the links.
engine::ui::Selectable* CycleSetting::OnMove(MoveDirection direction) {
    if (direction == MoveDirection::Left || direction == MoveDirection::Right) {
        Moved.Raise(direction);
        Step(direction == MoveDirection::Right);
        return this;
    }
    return Button::OnMove(direction);
}

// --- SliderSetting ---------------------------------------------------------------------------

SliderSetting::SliderSetting(engine::SpriteLibrary& sprites, std::string name, std::string title,
                             int minimum, int maximum, float width)
    : Node(std::move(name)) {
    SetSizeDelta({width, SettingsList::RowHeight});
    SetPreferredSize(width, SettingsList::RowHeight);
    RowFace(*this, sprites);
    title_ = RowTitle(*this, std::move(title), width);
    // For a width of 1000 the slider is 540 - 150 = 390 wide and runs from 500 to 890. The number
    // sits beyond it, from 906 to 976.
    const float sliderWidth = width * (1 - titleShare) - 150;
    slider_ = AddChild<engine::ui::Slider>(minimum, maximum, "Slider");
    slider_->Place({1, 0.5f}, {-110, 0}, {sliderWidth, 44});
    slider_->SetPivot({1, 0.5f});
    slider_->Track().SetColor(Theme::Night.WithAlpha(0.7f));
    slider_->Fill().SetColor(Theme::Gold);
    slider_->Handle().SetSprite(sprites.Find("ui/button-gold"));
    slider_->Handle().SetType(Image::Type::Sliced);
    slider_->Handle().SetBorderScale(0.5f);
    slider_->SetTargetGraphic(&slider_->Handle());
    // Read from the slider, so the number is right before any change has been reported.
    value_ = Theme::Text(*this, std::to_string(slider_->Value()), 32, Theme::Gold,
                         engine::text::TextAlign::Right, "Value");
    value_->Place({1, 0.5f}, {-24, 0}, {70, SettingsList::RowHeight});
    value_->SetPivot({1, 0.5f});
    value_->SetWordWrap(false);
    value_->SetBold(true);
    value_->SetVerticalAlignment(Label::VerticalAlign::Middle);
    Keep(slider_->ValueChanged.Subscribe(
        [this](int value) { value_->SetText(std::to_string(value)); }));
    // The slider takes the selection, not the row, but the frame is a child of the row and so
    // surrounds title and number too.
    ShowFrameWhileNavigated(*slider_, Frame(*this, sprites));
    engine::ui::Selectable::Tints tints;
    tints.highlighted = engine::Color::FromRgba8(255, 240, 225);
    tints.pressed = engine::Color::FromRgba8(230, 215, 205);
    slider_->SetTints(tints);
}

void SliderSetting::SetValueWithoutNotify(int value) {
    slider_->SetValueWithoutNotify(value);
    // No change is reported on this path, so the text is set by hand. Reading the slider back
    // shows the value it really holds, even if that differs from the argument.
    value_->SetText(std::to_string(slider_->Value()));
}

// --- SettingsList ----------------------------------------------------------------------------

SettingsList::SettingsList(engine::SpriteLibrary& sprites, float width)
    : VerticalLayoutGroup("Settings"), sprites_(sprites), width_(width) {
    SetSpacing(14);
    SetChildAlignment(engine::ui::ChildAlignment::UpperCenter);
}

CycleSetting* SettingsList::AddCycle(std::string name, std::string title,
                                     std::function<void(bool)> step) {
    auto* cycle = AddChild<CycleSetting>(sprites_, std::move(name), std::move(title), width_,
                                         std::move(step));
    // A row of one: the inner braces make a single-element list of selectables.
    rows_.push_back({cycle});
    return cycle;
}

SliderSetting* SettingsList::AddSlider(std::string name, std::string title, int minimum,
                                       int maximum) {
    auto* slider = AddChild<SliderSetting>(sprites_, std::move(name), std::move(title), minimum,
                                           maximum, width_);
    // The slider inside is recorded, since the row around it is a plain node that cannot be
    // selected.
    rows_.push_back({&slider->GetSlider()});
    return slider;
}

presentation::BouncyButton* SettingsList::AddButton(std::string name, std::string caption,
                                                    const std::string& icon, bool primary) {
    auto* button = presentation::BouncyButton::Create(
        *this, sprites_, std::move(caption), {width_, RowHeight}, primary, icon, std::move(name));
    button->SetPreferredSize(width_, RowHeight);
    rows_.push_back({button});
    return button;
}

std::vector<presentation::BouncyButton*> SettingsList::AddButtonRow(
    const std::vector<std::pair<std::string, std::string>>& buttons) {
    // Wide enough that a button grown under the pointer or the selection (a fifth, half on each
    // side of its centre) keeps clear of its neighbours.
    constexpr float spacing = 32;
    // The buttons sit in one node, so the vertical list lays them out as a single row.
    auto* row = AddChild<engine::ui::Node>("ButtonRow");
    row->SetSizeDelta({width_, RowHeight});
    row->SetPreferredSize(width_, RowHeight);
    std::vector<presentation::BouncyButton*> made;
    const float count = static_cast<float>(buttons.size());
    // Three buttons in a width of 1000 get (1000 - 64) / 3 = 312 each, with centres at 156, 500
    // and 844.
    const float buttonWidth = (width_ - spacing * (count - 1)) / count;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* button = presentation::BouncyButton::Create(*row, sprites_, buttons[i].second,
                                                          {buttonWidth, RowHeight}, false, "",
                                                          buttons[i].first);
        button->Place({0, 0.5f},
                      {(buttonWidth + spacing) * static_cast<float>(i) + buttonWidth / 2, 0},
                      {buttonWidth, RowHeight});
        // Pivoting on the centre makes a button grow evenly to both sides, which the spacing
        // relies on.
        button->SetPivot({0.5f, 0.5f});
        button->Caption()->SetAutoSizeMinimum(18);
        made.push_back(button);
    }
    // Recorded from left to right, the order LinkNavigation uses for sideways moves. The list of
    // buttons must not be empty, because linking takes the first control of each neighbouring row.
    rows_.emplace_back(made.begin(), made.end());
    return made;
}

// For a row the caller has built: it gains the frame and a place in the navigation, but is not
// made a child of the list here. The order of these calls among the Add calls sets its place.
void SettingsList::AddSelectableRow(engine::ui::Selectable& row) {
    ShowFrameWhileNavigated(row, Frame(row, sprites_));
    rows_.push_back({&row});
}

Label* SettingsList::AddNote(std::string name, std::string text) {
    auto* note = Theme::Text(*this, std::move(text), 24, Theme::Mid,
                             engine::text::TextAlign::Center, std::move(name));
    note->SetSizeDelta({width_, 34});
    note->SetPreferredSize(width_, 34);
    note->SetWordWrap(false);
    note->SetAutoSizeMinimum(16);
    return note;
}

// Moving up or down lands on the first control of the next row, whichever column it started from.
// With rows A, then B and C, then D, going up from C reaches A and down reaches D, while up from D
// reaches B. Rows added later stay unlinked until this runs again.
void SettingsList::LinkNavigation(engine::ui::Selectable* after) {
    using engine::ui::Navigation;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const auto& row = rows_[r];
        for (std::size_t i = 0; i < row.size(); ++i) {
            Navigation navigation;
            navigation.mode = Navigation::Mode::Explicit;
            navigation.up = r > 0 ? rows_[r - 1].front() : nullptr;
            // The last row leads down to `after`, or nowhere when that is null.
            navigation.down = r + 1 < rows_.size() ? rows_[r + 1].front() : after;
            navigation.left = i > 0 ? row[i - 1] : nullptr;
            navigation.right = i + 1 < row.size() ? row[i + 1] : nullptr;
            row[i]->SetNavigation(navigation);
        }
    }
    // The control below the list gets new navigation that replaces what it had: up returns to the
    // first control of the last row, and no other direction is set here.
    if (after && !rows_.empty()) {
        Navigation navigation;
        navigation.mode = Navigation::Mode::Explicit;
        navigation.up = rows_.back().front();
        after->SetNavigation(navigation);
    }
}

void SettingsList::AddGap(float height) {
    // An empty node that takes part in the layout like a row, so the list's spacing of 14 applies
    // on both sides of it: a gap of 20 between two rows parts them by 48.
    auto* gap = AddChild<engine::ui::Node>("Gap");
    gap->SetSizeDelta({width_, height});
    gap->SetPreferredSize(width_, height);
}

}  // namespace marchbrute::menus
