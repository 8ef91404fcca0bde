#pragma once

#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas_group.h"
#include "goodies/event.h"

namespace marchbrute::engine {
class SpriteLibrary;
namespace ui {
class Image;
class Label;
class Selectable;
}  // namespace ui
}  // namespace marchbrute::engine

namespace marchbrute::presentation {

class InputHints;

// How one button or key is drawn: a face (a disc for the face buttons, a pill for shoulders and
// the small middle buttons, a keycap for keys) with a letter or word on it, or a drawn symbol.
struct GlyphLook {
    enum class Shape { Disc, Pill, Key };
    Shape shape = Shape::Disc;
    std::string text;    // the letter or word, or empty when a symbol is drawn
    std::string symbol;  // the sprite of the drawn symbol ("ui/glyph-cross"), or empty
    engine::Color face;
    engine::Color ink;
    bool operator==(const GlyphLook&) const = default;
};

// The look of a pad's control, by the name of the control in its binding path ("buttonSouth",
// "buttonNorth", "leftShoulder", "start", ...), as the pad family labels it: the bottom button
// is A on the letter pads, a cross on PlayStation pads and B on Nintendo pads.
GlyphLook PadGlyph(engine::GamepadKind kind, std::string_view control);
// The look of a keyboard key with its label ("SPACE", "1", "`").
GlyphLook KeyGlyph(std::string_view label);

// A hint of which button or key does something: it draws the glyph of a pad control while the
// player uses a pad, of a key while they use the mouse and keyboard, and hides when the
// settings turn hints off (or there is no key for it). Its own group alpha is free for fades.
class ButtonGlyph final : public engine::ui::CanvasGroup {
  public:
    ButtonGlyph(engine::SpriteLibrary& sprites, float height, std::string name = "ButtonGlyph");
    ~ButtonGlyph() override;

    // What it stands for: the pad control, and the action whose bound key it shows (or a fixed
    // key label, for keys that are no action's, such as Enter). Either may be empty.
    void SetControls(std::string padControl, std::string keyAction, std::string fixedKey = {});
    // Follows the hints from now on; null stops.
    void Follow(InputHints* hints);
    void Refresh();

    // Draws a look now, whatever the hints say (tests, screenshots).
    void Show(const GlyphLook& look);
    const GlyphLook& Look() const { return look_; }
    // The pad control it stands for ("buttonNorth"), or empty.
    const std::string& PadControl() const { return padControl_; }

  private:
    engine::SpriteLibrary& sprites_;
    float height_;
    std::string padControl_;
    std::string keyAction_;
    std::string fixedKey_;
    InputHints* hints_ = nullptr;
    engine::ui::Image* face_ = nullptr;
    engine::ui::Image* rim_ = nullptr;
    engine::ui::Image* symbol_ = nullptr;
    engine::ui::Label* label_ = nullptr;
    GlyphLook look_;
    goodies::Subscription subscription_;
};

// Swaps a button's hint while the button holds the selection: `defaultIcon` (the button that
// selects it) shows while it does not, `selectedIcon` (the button that presses it) while it
// does, each fading over `fadeTime`.
class GamepadHintSwitcher {
  public:
    GamepadHintSwitcher(engine::ui::Selectable& button, engine::ui::CanvasGroup* defaultIcon,
                        engine::ui::CanvasGroup* selectedIcon, float fadeTime = 0.1f);
    ~GamepadHintSwitcher();
    GamepadHintSwitcher(const GamepadHintSwitcher&) = delete;
    GamepadHintSwitcher& operator=(const GamepadHintSwitcher&) = delete;

    void OnSelected();
    void OnDeselected();

    engine::ui::CanvasGroup* defaultIcon;
    engine::ui::CanvasGroup* selectedIcon;
    float fadeTime;

  private:
    void Fade(float defaultAlpha, float selectedAlpha);
    goodies::Subscriptions subscriptions_;
};

}  // namespace marchbrute::presentation
