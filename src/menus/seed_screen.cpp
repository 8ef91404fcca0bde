/*
 * Edits the seed of the next run and keeps the game's choice in step with the field. Show loads
 * the game's choice and routes the canvas's text input here; typing, erasing and the three seed
 * controls then go through SetText, which updates the text, the game and the label together. Hide
 * stops the input and stores the normalized seed, so Show and Hide must come in pairs.
 */
#include "menus/seed_screen.h"

#include <utility>

#include "engine/clipboard.h"
#include "engine/sprite_library.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "game/run_seed.h"
#include "goodies/localization.h"
#include "presentation/bouncy_button.h"

namespace marchbrute::menus {

using engine::ui::Label;
using presentation::BouncyButton;
namespace Theme = engine::ui::Theme;

namespace {

// The number of characters of UTF-8 text.
std::size_t Characters(std::string_view text) {
    // Counts the bytes that do not continue a character. UTF-8 continuation bytes have the top
    // bits 10, so "é" (C3 A9) counts once, for C3.
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U)
            ++count;
    return count;
}

}  // namespace

SeedScreen::SeedScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("SeedScreen", boundGame, spriteLibrary) {
    AddBackground();
    AddTitle(goodies::GetPhrase("Menu/RunSeed"));

    auto* panel = Theme::Panel(*this, sprites, {360, 250, 1200, 620}, "SeedPanel");
    auto* hint = Theme::Text(*panel, goodies::GetPhrase("Menu/SeedHint"), 28, Theme::Light,
                             engine::text::TextAlign::Center, "Hint");
    hint->Place({0.5f, 1}, {0, -40}, {1080, 120});
    hint->SetPivot({0.5f, 1});
    hint->SetAutoSizeMinimum(20);

    auto* box = Theme::Panel(*panel, sprites, {150, 300, 900, 110}, "FieldBox");
    box->SetColor(Theme::Night);
    field_ = Theme::Text(*box, "", 44, Theme::White, engine::text::TextAlign::Center, "Field");
    field_->Stretch(24, 24, 8, 8);
    // A long seed stays on one line and shrinks from size 44 down to 22 instead of wrapping.
    field_->SetWordWrap(false);
    field_->SetAutoSizeMinimum(22);
    field_->SetVerticalAlignment(Label::VerticalAlign::Middle);

    // The three controls share one row: 340 wide with centres 370 apart, they leave 30 between
    // neighbours.
    auto button = [&](const char* key, float x, const char* icon, const char* name) {
        auto* b = BouncyButton::Create(*panel, sprites, goodies::GetPhrase(key), {340, 76}, false,
                                       icon, name);
        b->Place({0.5f, 0}, {x, 170}, {340, 76});
        b->Caption()->SetAutoSizeMinimum(18);
        return b;
    };
    randomButton_ = button("Menu/SeedRandom", -370, "", "RandomButton");
    lastButton_ = button("Menu/SeedLast", 0, "", "LastButton");
    pasteButton_ = button("Menu/SeedPaste", 370, "", "PasteButton");
    lastInfo_ =
        Theme::Text(*panel, "", 24, Theme::Mid, engine::text::TextAlign::Center, "LastInfo");
    lastInfo_->Place({0.5f, 0}, {0, 110}, {1080, 40});
    lastInfo_->SetWordWrap(false);
    lastInfo_->SetAutoSizeMinimum(16);
    Keep(randomButton_->Clicked.Subscribe([this] { TakeRandom(); }));
    Keep(lastButton_->Clicked.Subscribe([this] { TakeLast(); }));
    Keep(pasteButton_->Clicked.Subscribe([this] { Paste(); }));

    doneButton_ = BouncyButton::Create(*this, sprites, goodies::GetPhrase("Menu/Back"), {360, 84},
                                       true, "button-back", "BackButton");
    doneButton_->Place({0.5f, 0}, {0, 100}, {360, 84});
    Keep(doneButton_->Clicked.Subscribe([this] { GoBack(); }));
    // With the gamepad the base selects this control on showing, so a press leaves without
    // touching the seed.
    defaultSelection = doneButton_;
}

void SeedScreen::Show(bool isInstant) {
    // Reloaded on every show, because Hide may have normalized the choice while text_ kept its
    // outer spaces.
    text_ = game.RunSeedChoice;
    const std::string last = game.GetSettings().LastSeed();
    // With no last seed the control is off, since TakeLast would then just empty the field.
    lastButton_->SetInteractable(!last.empty());
    if (!last.empty()) {
        lastInfo_->SetText(
            goodies::Localization::Instance().Get("Menu/SeedLastInfo", {{"SEED", last}}));
    } else {
        lastInfo_->SetText("");
    }
    SetText(text_);
    MenuScreen::Show(isInstant);
    // The sink goes in after the base has shown the screen; without a canvas the screen still
    // works through its controls. The IsActive test drops input that arrives before the end of the
    // opening frame, so the Enter that opened the screen cannot also submit it.
    if (engine::ui::Canvas* canvas = GetCanvas())
        canvas->Events().SetTextSink([this](const engine::ui::EventSystem::TextEdit& edit) {
            if (!IsActive())
                return;
            if (edit.submit)
                GoBack();
            else if (edit.erase)
                Erase();
            else
                Type(edit.text);
        });
}

void SeedScreen::Hide(bool isInstant) {
    // The sink captures this screen, so it is removed before hiding; otherwise later keystrokes
    // would still be sent here.
    if (engine::ui::Canvas* canvas = GetCanvas())
        canvas->Events().SetTextSink(nullptr);
    // What the field shows is what the run starts from, without the spaces around it.
    game.RunSeedChoice = RunSeed::Normalize(text_);
    MenuScreen::Hide(isInstant);
}

void SeedScreen::Type(std::string_view typed) {
    std::string next = text_;
    for (const char c : typed) {
        // Control characters and markup brackets never reach a seed.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '<' || c == '>')
            continue;
        next += c;
    }
    // Whole characters only, up to the seed's length.
    while (Characters(next) > RunSeed::MaxLength) {
        // Removes one whole character per pass: first its continuation bytes, then its lead byte.
        // For "é", A9 goes and then C3. Cutting at a byte count could leave half a character at
        // the end.
        while (!next.empty() && (static_cast<unsigned char>(next.back()) & 0xC0U) == 0x80U)
            next.pop_back();
        if (!next.empty())
            next.pop_back();
    }
    SetText(std::move(next));
}

void SeedScreen::Erase() {
    // Steps back over a whole character as Type does; an empty field stays empty.
    std::string next = text_;
    while (!next.empty() && (static_cast<unsigned char>(next.back()) & 0xC0U) == 0x80U)
        next.pop_back();
    if (!next.empty())
        next.pop_back();
    SetText(std::move(next));
}

void SeedScreen::TakeRandom() {
    // No seed is drawn here: empty text is itself the request for a random one.
    SetText("");
}

void SeedScreen::TakeLast() {
    SetText(game.GetSettings().LastSeed());
}

void SeedScreen::Paste() {
    // A clipboard with nothing usable leaves the current seed alone instead of clearing it.
    const std::string pasted = RunSeed::Normalize(engine::GetClipboardText());
    if (!pasted.empty())
        SetText(pasted);
}

void SeedScreen::SetText(std::string value) {
    text_ = std::move(value);
    // Copied from text_, as value has already been moved from.
    game.RunSeedChoice = text_;
    // The placeholder and the trailing underscore, which serves as a cursor, exist only in the
    // label. Neither gets into text_ or the game's choice.
    if (text_.empty())
        field_->SetText("<i>" + goodies::GetPhrase("Menu/SeedPlaceholder") + "</i>");
    else
        field_->SetText(text_ + "<color=#FFB53F>_</color>");
    field_->SetColor(text_.empty() ? Theme::Mid : Theme::White);
}

}  // namespace marchbrute::menus
