/*
 * Builds styled widgets as children of a given node and returns them as plain pointers for further
 * changes. The buttons are layered: TextButton makes the button, its face and its caption, and
 * IconButton adds a picture to that. Decorative images have raycasts turned off, so the pointer
 * reaches the button and not its parts.
 */
#include "engine/ui/theme.h"

#include "engine/sprite_library.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace marchbrute::engine::ui::Theme {

Image* Panel(Node& parent, SpriteLibrary& sprites, RectF rect, std::string name) {
    auto* panel = parent.AddChild<Image>(std::move(name), sprites.Find("ui/panel"));
    panel->SetType(Image::Type::Sliced);
    panel->Place({0, 0}, rect.Min(), rect.Size());
    return panel;
}

Label* Text(Node& parent, std::string text, float size, Color color, text::TextAlign align,
            std::string name) {
    auto* label = parent.AddChild<Label>(std::move(name), std::move(text));
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(align);
    return label;
}

Image* SelectionFrame(Selectable& button, SpriteLibrary& sprites) {
    auto* frame = button.AddChild<Image>("SelectionFrame", sprites.Find("ui/frame"));
    frame->SetType(Image::Type::Sliced);
    // Negative insets let the frame reach 7 units beyond the button on each side.
    frame->Stretch(-7, -7, -7, -7);
    frame->SetRaycastTarget(false);
    frame->SetActive(false);
    // Selection by pointer leaves the frame hidden. The handlers hold the bare frame pointer, so
    // the subscriptions are handed to the button, which is also the frame's parent.
    button.Keep(button.Selected.Subscribe(
        [frame](SelectionCause cause) { frame->SetActive(cause != SelectionCause::Pointer); }));
    button.Keep(button.Deselected.Subscribe([frame](SelectionCause) { frame->SetActive(false); }));
    return frame;
}

Button* TextButton(Node& parent, SpriteLibrary& sprites, std::string caption, Vec2 size,
                   bool primary, std::string name) {
    auto* button = parent.AddChild<Button>(std::move(name));
    button->SetSizeDelta(size);
    auto* face =
        button->AddChild<Image>("Face", sprites.Find(primary ? "ui/button-gold" : "ui/button"));
    face->SetType(Image::Type::Sliced);
    face->Stretch();
    face->SetRaycastTarget(false);
    // The caption scales with the button: a height of 50 gives a font size of 21.
    auto* label = Text(*button, std::move(caption), size.y * 0.42f, primary ? Ink : Light,
                       text::TextAlign::Center, "Caption");
    label->Stretch(16, 16, 6, 0);
    label->SetWordWrap(false);
    label->SetBold(true);
    label->SetVerticalAlignment(Label::VerticalAlign::Middle);
    // State tints go to the face from here on. The target is set before the tints, so SetTints
    // applies the first one straight to the face.
    button->SetTargetGraphic(face);
    Selectable::Tints tints;
    tints.highlighted = Color::FromRgba8(255, 240, 225);
    tints.pressed = Color::FromRgba8(200, 185, 175);
    tints.disabled = Color::FromRgba8(150, 140, 150, 150);
    button->SetTints(tints);
    return button;
}

Button* IconButton(Node& parent, SpriteLibrary& sprites, const std::string& icon, float size,
                   std::string name) {
    // The empty caption stays as a child named "Caption". The icon takes 56% of the size, 28 units
    // on a button of 50.
    auto* button = TextButton(parent, sprites, "", {size, size}, false, std::move(name));
    auto* image = button->AddChild<Image>("Icon", sprites.Find("icons/" + icon));
    image->Place({0.5f, 0.5f}, {0, 2}, {size * 0.56f, size * 0.56f});
    image->SetPreserveAspect(true);
    image->SetRaycastTarget(false);
    return button;
}

}  // namespace marchbrute::engine::ui::Theme
