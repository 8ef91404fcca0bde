/*
 * Turns a pad control or a key into a drawn hint and keeps that hint in step with the player's
 * input device. PadGlyph and KeyGlyph are plain lookups that give a GlyphLook;
 * ButtonGlyph::Refresh asks the InputHints which of them applies, and Show puts the look on the
 * glyph's child images and label. Refresh runs after SetControls, after Follow and whenever the
 * hints raise Changed, and it does nothing until Follow has supplied the hints.
 * GamepadHintSwitcher works apart from this: it cross-fades two icon groups as a button gains and
 * loses the selection.
 */
#include "presentation/button_glyph.h"

#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/selectable.h"
#include "presentation/input_hints.h"

namespace marchbrute::presentation {

using engine::Color;
using engine::GamepadKind;

namespace {

// ink is for letters on light or coloured faces; paper is for letters on darkFace and for the rim.
constexpr Color ink = Color::FromRgba8(26, 16, 22);
constexpr Color paper = Color::FromRgba8(236, 232, 238);
constexpr Color darkFace = Color::FromRgba8(44, 36, 46);

// The four face buttons by their place.
enum class Face { South, East, West, North, None };

Face FaceOf(std::string_view control) {
    if (control == "buttonSouth")
        return Face::South;
    if (control == "buttonEast")
        return Face::East;
    if (control == "buttonWest")
        return Face::West;
    if (control == "buttonNorth")
        return Face::North;
    // Shoulders, triggers, the middle buttons and unknown names all end here, and PadGlyph goes on
    // to handle them by name.
    return Face::None;
}

GlyphLook Disc(std::string text, Color face, Color letter) {
    return {GlyphLook::Shape::Disc, std::move(text), {}, face, letter};
}

GlyphLook Pill(std::string text) {
    return {GlyphLook::Shape::Pill, std::move(text), {}, darkFace, paper};
}

GlyphLook FaceButton(GamepadKind kind, Face face) {
    // The tables below have four entries in the order of Face: South 0, East 1, West 2, North 3.
    // None would be index 4, past their end, so callers must rule it out first, as PadGlyph does.
    const auto index = static_cast<std::size_t>(face);
    switch (kind) {
        case GamepadKind::PlayStation: {
            static constexpr const char* symbols[] = {"ui/glyph-cross", "ui/glyph-circle",
                                                      "ui/glyph-square", "ui/glyph-triangle"};
            static constexpr Color colors[] = {
                Color::FromRgba8(128, 180, 240), Color::FromRgba8(250, 104, 112),
                Color::FromRgba8(226, 142, 206), Color::FromRgba8(80, 222, 168)};
            // The text stays empty and the symbol's colour travels as the look's ink, which Show
            // uses to tint the symbol.
            return {GlyphLook::Shape::Disc, {}, symbols[index], darkFace, colors[index]};
        }
        case GamepadKind::Nintendo: {
            // The letters sit the other way round: B at the bottom, A on the right.
            static constexpr const char* letters[] = {"B", "A", "Y", "X"};
            return Disc(letters[index], darkFace, paper);
        }
        case GamepadKind::Xbox: {
            static constexpr const char* letters[] = {"A", "B", "X", "Y"};
            static constexpr Color colors[] = {
                Color::FromRgba8(110, 190, 70), Color::FromRgba8(228, 74, 74),
                Color::FromRgba8(70, 136, 232), Color::FromRgba8(242, 198, 52)};
            return Disc(letters[index], colors[index], ink);
        }
        case GamepadKind::Generic:
            // Generic pads take the letters below in neutral colours: buttonWest is index 2, so it
            // reads X.
            break;
    }
    static constexpr const char* letters[] = {"A", "B", "X", "Y"};
    return Disc(letters[index], darkFace, paper);
}

const char* Pick(GamepadKind kind, const char* letterPad, const char* playStation,
                 const char* nintendo) {
    // Xbox and Generic pads both get the letterPad wording.
    return kind == GamepadKind::PlayStation ? playStation
           : kind == GamepadKind::Nintendo  ? nintendo
                                            : letterPad;
}

}  // namespace

GlyphLook PadGlyph(GamepadKind kind, std::string_view control) {
    // The face buttons go first because their look depends on colour and symbol as well as on
    // wording; the rest differ by pad only in their text.
    if (const Face face = FaceOf(control); face != Face::None)
        return FaceButton(kind, face);
    if (control == "leftShoulder")
        return Pill(Pick(kind, "LB", "L1", "L"));
    if (control == "rightShoulder")
        return Pill(Pick(kind, "RB", "R1", "R"));
    if (control == "leftTrigger")
        return Pill(Pick(kind, "LT", "L2", "ZL"));
    if (control == "rightTrigger")
        return Pill(Pick(kind, "RT", "R2", "ZR"));
    // Generic is handled before Pick, which would otherwise give it the Xbox word MENU.
    if (control == "start")
        return Pill(kind == GamepadKind::Generic ? "START" : Pick(kind, "MENU", "OPTIONS", "+"));
    if (control == "select")
        return Pill(kind == GamepadKind::Generic ? "BACK" : Pick(kind, "VIEW", "SHARE", "\u2212"));
    if (control == "dpad")
        return Disc("\u271a", darkFace, paper);
    // An unknown control still gets a hint, with its raw name on a pill.
    return Pill(std::string(control));
}

GlyphLook KeyGlyph(std::string_view label) {
    return {GlyphLook::Shape::Key, std::string(label), {}, Color::White(), ink};
}

// --- ButtonGlyph -----------------------------------------------------------------------------

ButtonGlyph::ButtonGlyph(engine::SpriteLibrary& sprites, float height, std::string name)
    : CanvasGroup(std::move(name)), sprites_(sprites), height_(height) {
    SetSizeDelta({height, height});
    // The glyph is only a picture: neither the group nor its children take the pointer, so it can
    // lie over a button without catching its clicks.
    SetBlocksRaycasts(false);
    // This sprite is only a start; Show chooses the face again for each look.
    face_ = AddChild<engine::ui::Image>("Face", sprites.Find("ui/glyph-disc"));
    face_->Stretch();
    face_->SetRaycastTarget(false);
    // A light rim inside the dark edge, so a dark face still reads on the dark screen.
    rim_ = AddChild<engine::ui::Image>("Rim", sprites.Find("ui/glyph-disc-rim"));
    rim_->Stretch();
    rim_->SetRaycastTarget(false);
    rim_->SetColor(paper.WithAlpha(0.8f));
    symbol_ = AddChild<engine::ui::Image>("Symbol");
    symbol_->Stretch(height * 0.1f, height * 0.1f, height * 0.1f, height * 0.1f);
    symbol_->SetPreserveAspect(true);
    symbol_->SetRaycastTarget(false);
    symbol_->SetActive(false);
    label_ = AddChild<engine::ui::Label>("Text");
    label_->Stretch(2, 2, 2, 2);
    label_->SetBold(true);
    label_->SetWordWrap(false);
    label_->SetAlignment(engine::text::TextAlign::Center);
    label_->SetVerticalAlignment(engine::ui::Label::VerticalAlign::Middle);
    label_->SetRaycastTarget(false);
    // Hidden until Show has a look to draw, so an unconfigured glyph never appears as an empty
    // disc.
    SetActive(false);
}

ButtonGlyph::~ButtonGlyph() {
    // Whoever fades it may go first.
    engine::Tweens::Global().KillTweensOf(this);
}

void ButtonGlyph::SetControls(std::string padControl, std::string keyAction, std::string fixedKey) {
    padControl_ = std::move(padControl);
    keyAction_ = std::move(keyAction);
    fixedKey_ = std::move(fixedKey);
    // Before Follow this has no effect, so SetControls and Follow may be called in either order.
    Refresh();
}

void ButtonGlyph::Follow(InputHints* hints) {
    // The hints are not owned: they must outlive the glyph, or be let go with Follow(nullptr).
    hints_ = hints;
    // Assigning replaces the earlier subscription, so the glyph listens to one source at a time.
    subscription_ = hints != nullptr ? hints->Changed.Subscribe([this] { Refresh(); })
                                     : goodies::Subscription();
    Refresh();
}

void ButtonGlyph::Refresh() {
    // After Follow(nullptr) the glyph keeps its last look and stays shown or hidden as it was.
    if (hints_ == nullptr)
        return;
    // A glyph without a pad control falls through to the key check.
    if (hints_->ShowsPad() && !padControl_.empty()) {
        Show(PadGlyph(hints_->Kind(), padControl_));
        return;
    }
    if (hints_->ShowsKeys()) {
        // The fixed label is used only when no action is set. An action whose label comes back
        // empty hides the glyph; it does not fall back to fixedKey_.
        const std::string key = !keyAction_.empty() ? hints_->KeyLabel(keyAction_) : fixedKey_;
        if (!key.empty()) {
            Show(KeyGlyph(key));
            return;
        }
    }
    SetActive(false);
}

void ButtonGlyph::Show(const GlyphLook& look) {
    look_ = look;
    const char* faceSprite = look.shape == GlyphLook::Shape::Disc   ? "ui/glyph-disc"
                             : look.shape == GlyphLook::Shape::Pill ? "ui/glyph-pill"
                                                                    : "ui/glyph-key";
    face_->SetSprite(sprites_.Find(faceSprite));
    face_->SetColor(look.face);
    // A keycap has no rim; a disc and a pill each need the rim of their own outline.
    rim_->SetActive(look.shape != GlyphLook::Shape::Key);
    rim_->SetSprite(sprites_.Find(look.shape == GlyphLook::Shape::Pill ? "ui/glyph-pill-rim"
                                                                       : "ui/glyph-disc-rim"));
    // A word needs a wider face than a letter; the glyph grows to the right of its pivot.
    const auto letters = static_cast<float>(look.text.size());
    // At height 40, LB gives max(60, 47.2) = 60 and OPTIONS gives 40 * (0.5 + 0.34 * 7) = 115.2.
    // The minimum of 1.5 heights decides for two letters, the length from three on. A disc, or a
    // key with a single letter, stays 40 wide.
    float width = height_;
    if (look.shape != GlyphLook::Shape::Disc && letters > 1)
        width = std::max(height_ * 1.5f, height_ * (0.5f + 0.34f * letters));
    SetSizeDelta({width, height_});
    // One glyph is reused for different looks, so the symbol is switched off here and the text is
    // set even when empty; otherwise a cross would stay behind a later L1.
    symbol_->SetActive(!look.symbol.empty());
    if (!look.symbol.empty()) {
        symbol_->SetSprite(sprites_.Find(look.symbol));
        symbol_->SetColor(look.ink);
    }
    label_->SetText(look.text);
    label_->SetColor(look.ink);
    // At height 40 one or two letters are drawn at 22.4, longer words at 16.
    label_->SetFontSize(height_ * (letters > 2 ? 0.4f : 0.56f));
    // The keycap's face sits a little high, over its bevel.
    label_->Stretch(2, 2, look.shape == GlyphLook::Shape::Key ? height_ * 0.14f : 2, 2);
    SetActive(true);
}

// --- GamepadHintSwitcher ---------------------------------------------------------------------

GamepadHintSwitcher::GamepadHintSwitcher(engine::ui::Selectable& button,
                                         engine::ui::CanvasGroup* defaultIcon,
                                         engine::ui::CanvasGroup* selectedIcon, float fadeTime)
    : defaultIcon(defaultIcon), selectedIcon(selectedIcon), fadeTime(fadeTime) {
    // The first state is set at once from the current selection, without a fade, because the
    // events below tell only of later changes. Either icon may be null.
    if (defaultIcon != nullptr)
        defaultIcon->SetGroupAlpha(button.IsSelected() ? 0 : 1);
    if (selectedIcon != nullptr)
        selectedIcon->SetGroupAlpha(button.IsSelected() ? 1 : 0);
    // The handlers capture this, so the switcher has to stay at one address while it is
    // subscribed.
    subscriptions_ +=
        button.Selected.Subscribe([this](engine::ui::SelectionCause) { OnSelected(); });
    subscriptions_ +=
        button.Deselected.Subscribe([this](engine::ui::SelectionCause) { OnDeselected(); });
}

GamepadHintSwitcher::~GamepadHintSwitcher() {
    // The icons belong to others and may live on, so their fades are stopped here. This ends every
    // tween of an icon, whoever started it.
    for (engine::ui::CanvasGroup* icon : {defaultIcon, selectedIcon})
        if (icon != nullptr)
            engine::Tweens::Global().KillTweensOf(icon);
}

void GamepadHintSwitcher::OnSelected() {
    Fade(0, 1);
}

void GamepadHintSwitcher::OnDeselected() {
    Fade(1, 0);
}

void GamepadHintSwitcher::Fade(float defaultAlpha, float selectedAlpha) {
    auto& tweens = engine::Tweens::Global();
    for (auto [icon, alpha] :
         {std::pair{defaultIcon, defaultAlpha}, {selectedIcon, selectedAlpha}}) {
        if (icon == nullptr)
            continue;
        // Selecting and deselecting within fadeTime would otherwise leave two fades pulling one
        // alpha towards 0 and 1. The new fade sets out from the alpha the old one had reached.
        tweens.KillTweensOf(icon);
        tweens.Fade(icon, engine::ui::NodeTweens::GroupAlpha(icon), alpha, fadeTime);
    }
}

}  // namespace marchbrute::presentation
