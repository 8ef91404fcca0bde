/*
 * Builds a showcase screen of controls, a 5 by 5 board with a hand of cards, and text samples, all
 * on one canvas owned by the scene. The constructor lays out the nodes, then lends the canvas and
 * a coroutine scheduler to the application; the destructor takes them back before freeing them.
 * Click handlers report through one status label. The build methods keep pointers to the few nodes
 * that move, and StartAnimations uses these, so it has to run after them.
 */
#include "engine/gallery/gallery_scene.h"

#include <algorithm>
#include <array>

#include "engine/application.h"
#include "engine/resources.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_node.h"
#include "engine/ui/theme.h"
#include "goodies/cached_waits.h"

namespace marchbrute::engine::gallery {

using namespace ui;
namespace T = ui::Theme;

namespace {

// Y grows upwards, so each column is 880 - 50 = 830 high. Across the 1920 width the columns start
// at 50, 610 and 1350 and are 520, 700 and 520 wide, which leaves gaps of 40 between them and 50
// at both sides.
constexpr float kTop = 880;    // top of the three columns
constexpr float kBottom = 50;  // their bottom
// Takes 30 from both sides of a 520 wide panel, which gives the 460 used as the width of buttons,
// rows and text in the side columns.
constexpr float kPadding = 30;

// The text is placed inside markup, so tags in it take effect. The label is returned because
// BuildBoard places its heading by hand, while the other two columns let the layout do it.
Label* Heading(Node& parent, const std::string& text) {
    auto* label = T::Text(parent, "<style=\"H2\">" + text + "</style>", 30, T::Light);
    label->SetSizeDelta({400, 50});
    return label;
}

// The node takes the sprite's name, without the "icons/" prefix. It ignores the pointer, so a
// click on an icon reaches the button or square beneath it.
Image* Icon(Node& parent, SpriteLibrary& sprites, const std::string& name, float size,
            Color tint = Color::White()) {
    auto* image = parent.AddChild<Image>(name, sprites.Find("icons/" + name));
    image->SetSizeDelta({size, size});
    image->SetPreserveAspect(true);
    image->SetColor(tint);
    image->SetRaycastTarget(false);
    return image;
}

// Shared by the two side columns. The second flag of each pair stays off, so children keep the
// heights they set themselves; BuildText changes this for its own column.
VerticalLayoutGroup* Column(Node& panel) {
    auto* column = panel.AddChild<VerticalLayoutGroup>("Content");
    column->Stretch();
    column->SetPadding({kPadding, kPadding, kPadding, kPadding});
    column->SetSpacing(14);
    column->SetControlChildSize(true, false);
    column->SetChildForceExpand(true, false);
    return column;
}

}  // namespace

// The canvas and scheduler use the application's resources and clock, so the application must
// outlive the scene.
GalleryScene::GalleryScene(Application& app, Options options)
    : app_(app),
      options_(options),
      sprites_(app.GetResources().Sprites()),
      canvas_(std::make_unique<ui::Canvas>(&app.GetResources())),
      scheduler_(std::make_unique<goodies::Scheduler>(app.Clock())) {
    canvas_->SetBackgroundColor(T::Night);
    BuildBackground();
    // Everything else is laid out for 1920 by 1080 and scaled to fit a portrait window.
    content_ = canvas_->Root().AddChild<Node>("Content");
    content_->Place({0.5f, 0.5f}, {0, 0}, {1920, 1080});
    // Takes the smaller of the two ratios so the whole area fits: a 1080 by 1920 window gives
    // min(0.5625, 1.78) = 0.5625, leaving empty space above and below.
    auto fit = [this] {
        const Vec2 size = canvas_->Size();
        content_->SetScale(std::min(size.x / 1920.0f, size.y / 1080.0f));
    };
    // Called once by hand, since the subscription below only reacts to later changes of size.
    fit();
    subscriptions_ += canvas_->Resized.Subscribe(fit);
    BuildTitle();
    BuildControls();
    BuildBoard();
    BuildText();
    // The application gets plain pointers while the scene keeps ownership, which is why the
    // destructor has to withdraw them.
    app_.SetCanvas(canvas_.get());
    app_.SetScheduler(scheduler_.get());
    // Without this option the scene stands still, and the turn label keeps its first text.
    if (options_.animate)
        StartAnimations();
}

// The canvas is withdrawn only while it is still this scene's, so one set by another scene stays
// in place. The scheduler goes before the canvas because the CycleTurns coroutine it runs uses a
// label that the canvas owns.
GalleryScene::~GalleryScene() {
    if (app_.GetCanvas() == canvas_.get())
        app_.SetCanvas(nullptr);
    app_.SetScheduler(nullptr);
    scheduler_.reset();
    canvas_.reset();
}

// Sits on the root and not on content_, so it fills the whole window, including the space that the
// fitted content leaves free. It is built before the other nodes, which lie over it.
void GalleryScene::BuildBackground() {
    Node& root = canvas_->Root();
    auto* background = root.AddChild<Image>("Background", sprites_.Find("ui/background"));
    background->Stretch();
    background->SetRaycastTarget(false);
}

// The pieces hang from the top centre of the content area, and the negative offsets move them
// down.
void GalleryScene::BuildTitle() {
    Node& root = *content_;
    auto* glow = root.AddChild<Image>("TitleGlow", sprites_.Find("ui/glow"));
    glow->Place({0.5f, 1}, {0, -10}, {1000, 190});
    glow->SetColor(T::Gold.WithAlpha(0.35f));
    glow->SetRaycastTarget(false);
    // Kept for StartAnimations, which fades it from the 0.35 set above.
    glow_ = glow;
    auto* title = T::Text(root, "<style=\"H1-outline\"><style=\"Gold\">Marchbrute</style></style>",
                          56, T::White, text::TextAlign::Center, "Title");
    title->Place({0.5f, 1}, {0, -12}, {1200, 104});
    // Keeps the title on one line, whatever its width.
    title->SetWordWrap(false);
    auto* subtitle = T::Text(root, "<style=\"Credits\">Gallery of the platform layer</style>", 30,
                             T::White, text::TextAlign::Center, "Subtitle");
    subtitle->Place({0.5f, 1}, {0, -112}, {1200, 40});
    auto* divider = root.AddChild<Image>("Divider", sprites_.Find("ui/divider"));
    divider->Place({0.5f, 1}, {0, -152}, {640, 24});
    divider->SetRaycastTarget(false);
}

// Does nothing until BuildControls has made the label.
void GalleryScene::ShowStatus(const std::string& text) {
    if (status_)
        status_->SetText(text);
}

void GalleryScene::BuildControls() {
    auto* panel =
        T::Panel(canvas_->Root(), sprites_, {50, kBottom, 520, kTop - kBottom}, "ControlsPanel");
    auto* column = Column(*panel);
    Heading(*column, "Controls");

    auto* start = T::TextButton(*column, sprites_, "Start a run", {460, 80}, true, "StartButton");
    auto* cont = T::TextButton(*column, sprites_, "Continue", {460, 64}, false, "ContinueButton");
    auto* locked = T::TextButton(*column, sprites_, "Locked", {460, 64}, false, "LockedButton");
    // The locked button shows the disabled look. It gets no selection frame and no click handler
    // below.
    locked->SetInteractable(false);
    auto* toggle = T::TextButton(*column, sprites_, "Square notation: <style=\"Gold\">Yes</style>",
                                 {460, 64}, false, "ToggleButton");
    for (Button* b : {start, cont, toggle})
        T::SelectionFrame(*b, sprites_);
    // Gives keyboard navigation a starting point.
    canvas_->Events().SetFirstSelected(start);

    auto* icons = column->AddChild<HorizontalLayoutGroup>("IconButtons");
    icons->SetSizeDelta({460, 76});
    icons->SetSpacing(20);
    icons->SetChildAlignment(ChildAlignment::MiddleCenter);
    std::array<Button*, 4> iconButtons{};
    // The order matters: index 2 is used below as the sound button, and 0, 1 and 3 report as Menu,
    // Settings and Back. Four buttons of 76 with gaps of 20 take 364 of the 460 available.
    const std::array<const char*, 4> names{"button-menu", "button-settings", "button-sound",
                                           "button-back"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        iconButtons[i] = T::IconButton(*icons, sprites_, names[i], 76, names[i]);
        T::SelectionFrame(*iconButtons[i], sprites_);
    }

    status_ = T::Text(*column, "Click, tap, or use the arrows and Enter.", 24, T::Mid,
                      text::TextAlign::Left, "Status");
    status_->SetSizeDelta({460, 40});

    // The handlers below each hold a copy, but all copies raise the same clicks_ of the scene. If
    // the third click is on Continue, the label reads "Continued" followed by 3. Squares and cards
    // call ShowStatus directly and don't count.
    auto count = [this](const std::string& what) {
        ++clicks_;
        ShowStatus(what + "<style=\"Gold\"> \u2022 " + std::to_string(clicks_) + "</style>");
    };
    ParticleSettings sparks;
    // With no looping and a rate of zero, nothing appears by itself; the sparks come from the Emit
    // call in the click handler.
    sparks.looping = false;
    sparks.rateOverTime = 0;
    sparks.lifetime = {0.5f, 0.9f};
    sparks.speed = {220, 520};
    sparks.size = {6, 13};
    sparks.drag = 1.6f;
    sparks.gravity = {0, -700};
    sparks.shape.kind = ParticleShapeKind::Circle;
    sparks.shape.radius = 30;
    sparks.startColor = T::Gold;
    sparks.startColorAlt = Color::FromRgba8(255, 236, 180);
    sparks.colorOverLifetime = ParticleGradient::FadeOut();
    sparks.sizeOverLifetime = ParticleCurve::Linear(1, 0.3f);
    sparks.additive = true;
    // A child of the button with no size of its own, so the sparks start from the button's centre
    // and follow it when the layout moves it.
    auto* burst = start->AddChild<ParticleNode>("Sparks", sparks);
    burst->Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    subscriptions_ += start->Clicked.Subscribe([count, burst] {
        burst->Emit(40);
        count("Started a run");
    });
    subscriptions_ += cont->Clicked.Subscribe([count] { count("Continued"); });
    subscriptions_ += toggle->Clicked.Subscribe([this, toggle, count] {
        // The button is built with the caption "Yes", so notation_ has to start as true for the
        // first click to show "No".
        notation_ = !notation_;
        // Relies on the button having a child named "Caption" that is a Label; neither the lookup
        // nor the cast is checked.
        static_cast<Label*>(toggle->Find("Caption"))
            ->SetText(std::string("Square notation: <style=\"Gold\">") +
                      (notation_ ? "Yes" : "No") + "</style>");
        count("Toggled the notation");
    });
    Button* sound = iconButtons[2];
    subscriptions_ += sound->Clicked.Subscribe([this, sound, count] {
        // The icon is the only record of whether sound is on, so no flag can disagree with it. The
        // comparison needs Find to return the same sprite for the same name each time.
        auto* icon = static_cast<Image*>(sound->Find("Icon"));
        // This is the state before the click, so true leads to the "off" icon and the message
        // "Sound off".
        const bool on = icon->GetSprite() == sprites_.Find("icons/button-sound");
        icon->SetSprite(sprites_.Find(on ? "icons/button-sound-off" : "icons/button-sound"));
        count(on ? "Sound off" : "Sound on");
    });
    // The index is captured by value, so each handler keeps its own.
    for (std::size_t i : {0u, 1u, 3u})
        subscriptions_ += iconButtons[i]->Clicked.Subscribe([count, i] {
            count(i == 0 ? "Menu" : i == 1 ? "Settings" : "Back");
        });

    // Icons of the game, in rows.
    Heading(*column, "Icons");
    // Each name must exist as a sprite under "icons/". A row of seven takes 7 * 48 + 6 * 10 = 396
    // of the 460 available.
    const std::array<std::array<const char*, 7>, 3> rows{{
        {"enemy-imp", "enemy-rat", "enemy-slime", "enemy-ghost", "enemy-bat", "enemy-wolf",
         "enemy-golem"},
        {"enemy-goblin", "enemy-orc", "enemy-spider", "enemy-skeleton", "enemy-cultist",
         "enemy-minotaur", "enemy-king"},
        {"gold", "crystal", "heart", "shield", "stairs", "portal", "blight"},
    }};
    for (const auto& names7 : rows) {
        auto* row = column->AddChild<HorizontalLayoutGroup>("IconRow");
        row->SetSizeDelta({460, 48});
        row->SetSpacing(10);
        row->SetChildAlignment(ChildAlignment::MiddleCenter);
        for (const char* name : names7)
            Icon(*row, sprites_, name, 48);
    }
}

// The squares have to be made before the units, marks and moves, which find them by their position
// among the board's children.
void GalleryScene::BuildBoard() {
    auto* panel =
        T::Panel(canvas_->Root(), sprites_, {610, kBottom, 700, kTop - kBottom}, "BoardPanel");
    auto* heading = Heading(*panel, "Board");
    heading->Place({0, 1}, {kPadding, -kPadding}, {400, 50});
    heading->SetPivot({0, 1});
    turn_ = T::Text(*panel, "Your turn", 24, T::Gold, text::TextAlign::Right, "Turn");
    turn_->Place({1, 1}, {-kPadding, -kPadding - 8}, {300, 40});
    turn_->SetPivot({1, 1});

    // The 5 by 5 board: squares are buttons, so pointer and navigation both reach them.
    constexpr float tile = 84, gap = 10;
    // 5 * 84 + 4 * 10 = 460, with gaps only between the squares.
    constexpr float boardSize = tile * 5 + gap * 4;
    // Frame and board share a centre 100 + 230 = 330 below the panel's top. The frame is 36
    // larger, which leaves a rim of 18 on each side.
    auto* frame = panel->AddChild<Image>("BoardFrame", sprites_.Find("ui/panel"));
    frame->SetType(Image::Type::Sliced);
    frame->Place({0.5f, 1}, {0, -100 - boardSize / 2}, {boardSize + 36, boardSize + 36});
    frame->SetPivot({0.5f, 0.5f});
    frame->SetColor(T::Light);
    auto* board = panel->AddChild<Node>("Board");
    board->Place({0.5f, 1}, {0, -100 - boardSize / 2}, {boardSize, boardSize});
    board->SetPivot({0.5f, 0.5f});
    const char* files = "abcde";
    // Rows on the outside, columns on the inside: square (x, y) becomes child y * 5 + x, which the
    // code below depends on. Nothing else may be added to the board node before or between the
    // squares.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            auto* square =
                board->AddChild<Button>(std::string("Tile ") + files[x] + std::to_string(y + 1));
            // Counted from the lower left corner in steps of 94, so c1 (x = 2, y = 0) starts at
            // 188, 0.
            square->Place({0, 0}, {x * (tile + gap), y * (tile + gap)}, {tile, tile});
            auto* face = square->AddChild<Image>("Face");
            face->Stretch();
            // An even sum is dark, which makes a1 dark as on a chess board.
            face->SetColor((x + y) % 2 == 0 ? T::TileDark : T::TileLight);
            face->SetRaycastTarget(false);
            // A faint overlay, hidden at first, that serves both pointer hover and keyboard
            // selection.
            auto* focus = square->AddChild<Image>("Focus");
            focus->Stretch();
            focus->SetColor(T::Light.WithAlpha(0.18f));
            focus->SetActive(false);
            focus->SetRaycastTarget(false);
            square->SetTargetGraphic(face);
            auto show = [focus](bool on) { focus->SetActive(on); };
            // These four handlers touch nothing but the square's own overlay, so the square keeps
            // them. The click handler below uses the scene and goes into subscriptions_ instead.
            square->Keep(
                square->PointerEntered.Subscribe([show](const PointerEvent&) { show(true); }));
            square->Keep(
                square->PointerExited.Subscribe([show](const PointerEvent&) { show(false); }));
            square->Keep(square->Selected.Subscribe([show](SelectionCause) { show(true); }));
            square->Keep(square->Deselected.Subscribe([show](SelectionCause) { show(false); }));
            // Drops the five characters of "Tile ", so "Tile c3" is reported as "c3".
            const std::string name = square->Name().substr(5);
            subscriptions_ += square->Clicked.Subscribe(
                [this, name] { ShowStatus("Square <b>" + name + "</b>"); });
            // Labels run along the left column and the bottom row: x = 0, y = 2 shows "3", x = 3,
            // y = 0 shows "d", and the corner shows both as "a1".
            if (x == 0 || y == 0) {
                auto* notation = T::Text(*square,
                                         x == 0 && y == 0 ? "a1"
                                         : x == 0         ? std::to_string(y + 1)
                                                          : std::string(1, files[x]),
                                         16, T::Mid, text::TextAlign::Left, "Notation");
                notation->Place({0, 0}, {5, 2}, {40, 22});
                notation->SetPivot({0, 0});
            }
        }
    }
    // Coordinates count from zero, so (1, 3) is child 16, the square b4. The image is returned so
    // the caller can tint it or keep it for animation.
    auto unitAt = [&](int x, int y, const std::string& icon, float scale = 0.78f) {
        auto* square = board->Child(static_cast<std::size_t>(y * 5 + x));
        auto* image = Icon(*square, sprites_, icon, tile * scale);
        image->Place({0.5f, 0.5f}, {0, 3}, {tile * scale, tile * scale});
        return image;
    };
    // Kept for StartAnimations; the other units stay still. The hero stands on c1.
    hero_ = unitAt(2, 0, "hero");
    unitAt(1, 3, "enemy-goblin");
    unitAt(3, 2, "enemy-slime");
    unitAt(4, 4, "stairs", 0.6f);
    unitAt(0, 4, "enemy-king");
    // A shogi piece: our own tile with the glyph set in the CJK face.
    auto* shogiSquare = board->Child(1 * 5 + 4);
    auto* shogi = shogiSquare->AddChild<Image>("Shogi", sprites_.Find("pieces/shogi-tile"));
    shogi->Place({0.5f, 0.5f}, {0, 0}, {58, 66});
    shogi->SetRaycastTarget(false);
    auto* glyph = T::Text(*shogi, "<b>飛</b>", 30, T::Ink, text::TextAlign::Center, "Glyph");
    glyph->Stretch(0, 0, 4, 10);
    glyph->SetVerticalAlignment(Label::VerticalAlign::Middle);
    // Attack telegraphs and blight.
    auto mark = [&](int x, int y, Color color) {
        auto* square = board->Child(static_cast<std::size_t>(y * 5 + x));
        auto* dot = square->AddChild<Image>("Telegraph", sprites_.Find("icons/attack"));
        dot->Place({1, 1}, {-6, -6}, {28, 28});
        dot->SetPivot({1, 1});
        dot->SetColor(color);
        dot->SetRaycastTarget(false);
        return dot;
    };
    // Of the three marks, on c3, b3 and c2, this one alone is kept and pulses.
    telegraph_ = mark(2, 2, Color::White());
    mark(1, 2, Color::White());
    mark(2, 1, Color::White());
    auto* blight = unitAt(0, 1, "blight", 0.55f);
    blight->SetColor(Color::White().WithAlpha(0.85f));
    // At 12 particles a second, each living 1.2 to 2.2 seconds, the mist settles at roughly 14 to
    // 26 particles.
    ParticleSettings mist;
    mist.lifetime = {1.2f, 2.2f};
    mist.speed = {14, 34};
    mist.size = {7, 15};
    mist.rateOverTime = 12;
    mist.shape.kind = ParticleShapeKind::Box;
    mist.shape.size = {70, 20};
    mist.shape.spread = 20;
    mist.startColor = Color::FromRgba8(199, 139, 255, 200);
    // Starts and ends fully transparent and is at full strength after a fifth of the lifetime, so
    // particles neither pop in nor vanish abruptly.
    mist.colorOverLifetime = {{0.0f, Color::White().WithAlpha(0)},
                              {0.2f, Color::White()},
                              {1.0f, Color::White().WithAlpha(0)}};
    // Child 5 is a2, the same square that holds the blight icon above.
    auto* blightSquare = board->Child(1 * 5 + 0);
    blightMist_ = blightSquare->AddChild<ParticleNode>("BlightMist", mist);
    blightMist_->Place({0.5f, 0}, {0, 12}, {0, 0});
    // Moves of the selected card, as the board shows them.
    for (auto [x, y] : std::array<std::pair<int, int>, 3>{{{1, 1}, {3, 1}, {2, 1}}}) {
        auto* square = board->Child(static_cast<std::size_t>(y * 5 + x));
        auto* markImage = square->AddChild<Image>("Move");
        markImage->Place({0.5f, 0.5f}, {0, 0}, {18, 18});
        markImage->SetColor(T::Gold);
        markImage->SetRaycastTarget(false);
        markImage->SetRotation(45);
    }

    // The status row: hearts, shields, moves and gold.
    auto* stats = panel->AddChild<HorizontalLayoutGroup>("Stats");
    stats->Place({0.5f, 1}, {0, -100 - boardSize - 50}, {boardSize + 36, 50});
    stats->SetPivot({0.5f, 0.5f});
    stats->SetSpacing(6);
    stats->SetChildAlignment(ChildAlignment::MiddleLeft);
    for (int i = 0; i < 4; ++i)
        Icon(*stats, sprites_, i < 3 ? "heart" : "heart-empty", 42);
    // An empty node as a spacer, which sets the hearts apart from the shields more than the row's
    // spacing of 6 would.
    stats->AddChild<Node>("Gap")->SetSizeDelta({20, 10});
    for (int i = 0; i < 2; ++i)
        Icon(*stats, sprites_, "shield", 40);
    stats->AddChild<Node>("Gap")->SetSizeDelta({20, 10});
    for (int i = 0; i < 3; ++i)
        Icon(*stats, sprites_, "move", 38);
    auto* gold = T::Text(*stats, "<sprite=\"loot\" name=\"gold\"> <b>125</b>", 30, T::Gold,
                         text::TextAlign::Right, "Gold");
    gold->SetSizeDelta({150, 44});
    gold->SetWordWrap(false);
    gold->SetVerticalAlignment(Label::VerticalAlign::Middle);

    // A hand of cards: a row whose layout follows the cards' scale, so a card drawn or
    // discarded makes or gives up its room smoothly.
    auto* hand = panel->AddChild<HorizontalLayoutGroup>("Hand");
    hand->Place({0.5f, 0}, {0, kPadding}, {boardSize + 36, 170});
    hand->SetPivot({0.5f, 0});
    hand->SetSpacing(18);
    hand->SetChildAlignment(ChildAlignment::MiddleCenter);
    hand->SetUseChildScale(true, false);
    // The piece names a sprite under "icons/", while upgrades holds ready markup that goes into
    // the label unchanged.
    struct CardInfo {
        const char* piece;
        const char* name;
        const char* upgrades;
    };
    const std::array<CardInfo, 4> cards{
        {{"chess-knight", "Knight", "<sprite=\"upgrades\" name=\"shield\">"},
         {"chess-bishop", "Bishop", "<sprite=\"upgrades\" name=\"splash-diagonal\">"},
         {"chess-rook", "Rook",
          "<sprite=\"upgrades\" name=\"cantrip\"><sprite=\"upgrades\" name=\"purify\">"},
         {"chess-queen", "Queen", ""}}};
    for (const auto& info : cards) {
        auto* card = hand->AddChild<Button>(std::string("Card ") + info.name);
        card->SetSizeDelta({124, 166});
        // A centred pivot makes the card shrink towards its middle and not towards one edge.
        card->SetPivot({0.5f, 0.5f});
        auto* face = card->AddChild<Image>("Face", sprites_.Find("ui/panel"));
        face->SetType(Image::Type::Sliced);
        face->Stretch();
        face->SetColor(T::Light);
        face->SetRaycastTarget(false);
        card->SetTargetGraphic(face);
        auto* piece = Icon(*card, sprites_, info.piece, 84);
        piece->Place({0.5f, 1}, {0, -14}, {84, 84});
        piece->SetPivot({0.5f, 1});
        auto* label = T::Text(*card, std::string("<b>") + info.name + "</b>", 20, T::Light,
                              text::TextAlign::Center, "Name");
        label->Place({0.5f, 0}, {0, 36}, {120, 28});
        auto* ups =
            T::Text(*card, info.upgrades, 22, T::White, text::TextAlign::Center, "Upgrades");
        ups->Place({0.5f, 0}, {0, 8}, {120, 30});
        T::SelectionFrame(*card, sprites_);
        // The name is copied into a string of the handler's own, which is still there when a click
        // comes long after this method has returned.
        subscriptions_ += card->Clicked.Subscribe([this, name = std::string(info.name)] {
            ShowStatus("Selected the <b>" + name + "</b>");
        });
        // The second card has neighbours on both sides, so the row can be seen closing up and
        // opening again as it shrinks and grows.
        if (std::string(info.name) == "Bishop")
            shrinkingCard_ = card;
    }
}

void GalleryScene::BuildText() {
    auto* panel =
        T::Panel(canvas_->Root(), sprites_, {1350, kBottom, 520, kTop - kBottom}, "TextPanel");
    auto* column = Column(*panel);
    // Replaces the 14 set by Column with a tighter spacing.
    column->SetSpacing(6);
    Heading(*column, "Text");
    // One label mixes headings, inline styles, names that must not break, sprites with break
    // points between them, and several scripts, so wrapping, markup and font fallback can be
    // judged together.
    const std::string sample =
        "<style=\"H1\">Heading</style>\n"
        "<style=\"H2\">Second heading</style>\n"
        "Body text with <b>bold</b>, <i>italics</i> and <style=\"Gold\">gold</style>, wrapping at "
        "spaces to the width of its box.<style=\"SmallSpacer\">"
        "<style=\"Credits\">Credits</style>\n"
        "<nobr>Anna Maria</nobr>, <nobr>Bo Berg</nobr>, <nobr>Cyd Dahl</nobr>, <nobr>Dee "
        "Eklund</nobr>"
        "<style=\"Spacer\">"
        "<b>Knight</b><zwsp><sprite=\"upgrades\" name=\"shield\"><zwsp><sprite=\"upgrades\" "
        "name=\"cantrip\"> "
        "Upgrades: <sprite=\"upgrades\" name=\"splash-diagonal\"><sprite=\"upgrades\" "
        "name=\"splash-orthogonal\">"
        "<sprite=\"upgrades\" name=\"purify\">"
        "<style=\"Spacer\">"
        "王手飛車取り！角が成って馬になった。歩兵は前へ一歩ずつ進む。\n"
        "骑士可以跳过其他棋子，攻击敌人。\n"
        "기사는 다른 말을 뛰어넘는다.\n"
        "Пусть победит сильнейший. Ο ιππότης πηδά.";
    auto* text = T::Text(*column, sample, 25, T::Light, text::TextAlign::Left, "Sample");
    text->SetSizeDelta({460, 600});
    // Turns on the second flag, which Column left off, for this column alone.
    column->SetControlChildSize(true, true);
    auto* outline =
        T::Text(*column, "<align=\"center\"><style=\"H1-outline\">Floor 3 of 7</style></align>", 30,
                T::White, text::TextAlign::Center, "Outline");
    outline->SetSizeDelta({460, 70});
}

// Runs for as long as the scheduler keeps it, as the loop has no exit.
goodies::Sequence GalleryScene::CycleTurns() {
    static constexpr std::array<const char*, 3> kTurns{"Your turn", "Enemies act\u2026",
                                                       "Shopping"};
    for (std::size_t i = 0;; ++i) {
        // Waiting comes first, so the "Your turn" set by BuildBoard stays for two seconds.
        co_await goodies::CachedWaits::WaitForSeconds(2.0f);
        if (turn_)
            turn_->SetText(kTurns[(i + 1) % kTurns.size()]);
    }
}

// Each node is checked before use. The pulses repeat endlessly (-1 loops) and run back and forth,
// so they return smoothly to the start: the glow takes 2.4 seconds each way.
void GalleryScene::StartAnimations() {
    auto& tweens = canvas_->GetTweens();
    if (glow_)
        tweens.Fade(glow_, NodeTweens::Alpha(glow_), 0.6f, 2.4f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    if (hero_)
        tweens.Scale(hero_, NodeTweens::Scale(hero_), 1.08f, 0.9f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    if (telegraph_)
        tweens.Fade(telegraph_, NodeTweens::Alpha(telegraph_), 0.35f, 0.7f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    if (shrinkingCard_) {
        Node* card = shrinkingCard_;
        // One round lasts 1.6 + 0.5 + 0.6 + 0.5 = 3.2 seconds. Only the width goes to zero, and
        // the hand's layout follows it. The last step brings the scale back to 1, 1, so the next
        // round starts without a jump.
        tweens.CreateSequence(card)
            .AppendInterval(1.6f)
            .Append(tweens.Scale(card, NodeTweens::Scale(card), goodies::Vector2{0, 1}, 0.5f)
                        .SetEase(Ease::InBack))
            .AppendInterval(0.6f)
            .Append(tweens.Scale(card, NodeTweens::Scale(card), goodies::Vector2{1, 1}, 0.5f)
                        .SetEase(Ease::OutBack))
            .SetLoops(-1);
    }
    if (blightMist_)
        blightMist_->Play();
    scheduler_->Start(CycleTurns());
}

}  // namespace marchbrute::engine::gallery
