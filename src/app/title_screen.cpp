/*
 * Builds a title picture entirely in code on a canvas of its own and quits the application on
 * Escape. The constructor places the nodes, starts two looping fades, subscribes to resizes and
 * input events, and hands the canvas to the application last, when it is complete. The application
 * gets a plain pointer while the screen keeps ownership, so the destructor takes the canvas back
 * out before destroying it.
 */
#include "app/title_screen.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/application.h"
#include "engine/resources.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"

namespace marchbrute {

using namespace engine::ui;
namespace T = engine::ui::Theme;

TitleScreen::TitleScreen(engine::Application& app)
    : app_(app), canvas_(std::make_unique<Canvas>(&app.GetResources())) {
    auto& sprites = app.GetResources().Sprites();
    Node& root = canvas_->Root();
    canvas_->SetBackgroundColor(T::Night);

    auto* background = root.AddChild<Image>("Background", sprites.Find("ui/background"));
    background->Stretch();

    // The picture is composed for 1920 by 1080 and shrinks to fit a portrait window.
    auto* content = root.AddChild<Node>("Content");
    content->Place({0.5f, 0.5f}, {0, 0}, {1920, 1080});
    // The smaller ratio wins, so nothing is cut off: a 1280 by 720 canvas gives 0.667, and a
    // portrait one of 1080 by 1920 gives 0.5625 from its width.
    auto fit = [this, content] {
        const engine::Vec2 size = canvas_->Size();
        content->SetScale(std::min(size.x / 1920.0f, size.y / 1080.0f));
    };
    // Called once by hand, as the subscription below reacts only to later size changes.
    fit();
    subscriptions_ += canvas_->Resized.Subscribe(fit);

    auto* glow = content->AddChild<Image>("Glow", sprites.Find("ui/glow"));
    glow->Place({0.5f, 0.5f}, {0, 170}, {1500, 520});
    glow->SetColor(T::Gold.WithAlpha(0.28f));

    // The hero between two pieces, standing on the board of the background.
    auto* hero = content->AddChild<Image>("Hero", sprites.Find("icons/hero"));
    hero->Place({0.5f, 0.5f}, {0, -175}, {230, 230});
    hero->SetPreserveAspect(true);
    const std::array<std::pair<const char*, float>, 4> pieces{{{"icons/chess-knight", -330},
                                                               {"icons/chess-rook", -560},
                                                               {"icons/chess-bishop", 330},
                                                               {"icons/chess-queen", 560}}};
    for (const auto& [sprite, x] : pieces) {
        auto* piece = content->AddChild<Image>("Piece", sprites.Find(sprite));
        // The distance from the centre also picks the look. Pieces at 330 either side are 150 in
        // size, at height -190 and alpha 0.8; those at 560 are 120, at -210 and 0.55, so they seem
        // to stand further back.
        const float size = std::abs(x) > 400 ? 120.0f : 150.0f;
        piece->Place({0.5f, 0.5f}, {x, -190 - (std::abs(x) > 400 ? 20.0f : 0.0f)}, {size, size});
        piece->SetPreserveAspect(true);
        piece->SetColor(engine::Color(1, 1, 1, std::abs(x) > 400 ? 0.55f : 0.8f));
    }

    auto* title =
        T::Text(*content, "<style=\"H1-outline\"><style=\"Gold\">Marchbrute</style></style>", 110,
                T::White, engine::text::TextAlign::Center, "Title");
    title->Place({0.5f, 0.5f}, {0, 200}, {1600, 220});
    title->SetWordWrap(false);
    title->SetVerticalAlignment(Label::VerticalAlign::Middle);
    auto* divider = content->AddChild<Image>("Divider", sprites.Find("ui/divider"));
    divider->Place({0.5f, 0.5f}, {0, 70}, {760, 28});
    auto* tagline = T::Text(
        *content, "<style=\"Credits\">A tactics roguelike of chess and shogi pieces</style>", 40,
        T::White, engine::text::TextAlign::Center, "Tagline");
    tagline->Place({0.5f, 0.5f}, {0, 20}, {1400, 60});
    tagline->SetWordWrap(false);

    // The hint and the version hang from the root and not from the content node, so they keep to
    // the window's edge and are not scaled by `fit`.
    auto* hint =
        T::Text(root, "Press Esc to quit", 26, T::Mid, engine::text::TextAlign::Center, "Hint");
    hint->Place({0.5f, 0}, {0, 70}, {800, 40});
    auto* version = T::Text(root, std::string("v") + engine::Application::Version(), 22, T::MidDark,
                            engine::text::TextAlign::Right, "Version");
    version->Place({1, 0}, {-36, 28}, {300, 34});
    // The pivot matches the anchor, so the offset holds the label's own corner 36 in from the
    // right edge and 28 from the bottom, however wide the text is.
    version->SetPivot({1, 0});

    auto& tweens = canvas_->GetTweens();
    // Swings between the alpha of 0.28 set above and 0.42, back and forth without end. The hint
    // does the same between its starting alpha and 0.35, faster.
    tweens.Fade(glow, NodeTweens::Alpha(glow), 0.42f, 2.6f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    tweens.Fade(hint, NodeTweens::Alpha(hint), 0.35f, 1.4f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);

    // The handler captures `this`, so the subscription is kept in `subscriptions_` and must not
    // outlive the screen.
    subscriptions_ += app_.EventReceived.Subscribe([this](const SDL_Event& event) {
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
            app_.Quit();
    });
    app_.SetCanvas(canvas_.get());
}

TitleScreen::~TitleScreen() {
    // Another screen may have installed its own canvas by now, and that one must stay. If ours is
    // still in place it is cleared first, so the application isn't left with a pointer to a
    // destroyed canvas.
    if (app_.GetCanvas() == canvas_.get())
        app_.SetCanvas(nullptr);
    canvas_.reset();
}

}  // namespace marchbrute
