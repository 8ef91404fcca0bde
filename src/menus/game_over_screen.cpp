/*
 * Lays out the verdict of a lost run once, with its lines transparent, and fills it in when the
 * game reports the loss. AfterLoad makes that connection, and OnLostGame then shows the screen,
 * reads hero, dungeon, floor and seed from the game, and starts the staggered fades. The labels
 * list ties the two halves together: the order in which the constructor creates the lines is the
 * order in which they appear. Game input is switched off by Show and on again by Hide, so the two
 * must stay paired.
 */
#include "menus/game_over_screen.h"

#include "core/dungeon.h"
#include "core/player.h"
#include "core/player_type.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "menus/run_text.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_view.h"
#include "presentation/hero_statistics.h"

namespace marchbrute::menus {

using engine::Tweens;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;
using presentation::BouncyButton;
namespace Theme = engine::ui::Theme;

GameOverScreen::GameOverScreen(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("GameOverScreen", boundGame, spriteLibrary) {
    // The board stays visible, darkened, behind the verdict.
    auto* shade = AddChild<Image>("Shade");
    shade->Stretch();
    shade->SetColor(Theme::Night.WithAlpha(0.82f));
    // Catches the pointer over the whole screen, so that the board behind it is not hit.
    shade->SetRaycastTarget(true);

    helmet = AddChild<Image>("Helmet");
    helmet->Place({0.5f, 0.5f}, {0, 250}, {220, 220});
    helmet->SetPreserveAspect(true);
    eyes = helmet->AddChild<Image>("Eyes");
    eyes->Stretch();
    eyes->SetPreserveAspect(true);

    // Creates one centred line and adds it to the labels list. The box is 1.6 times the font size
    // high, so the 80 point title gets 128. Moving a call below also changes when its line fades
    // in.
    auto line = [&](const char* name, float y, float size, engine::Color color) {
        auto* label = Theme::Text(*this, "", size, color, engine::text::TextAlign::Center, name);
        label->Place({0.5f, 0.5f}, {0, y}, {1400, size * 1.6f});
        label->SetWordWrap(false);
        label->SetVerticalAlignment(Label::VerticalAlign::Middle);
        labels.push_back(label);
        return label;
    };
    title = line("Title", 90, 80, Theme::Red);
    character = line("Character", -10, 38, Theme::White);
    dungeon = line("Dungeon", -62, 30, Theme::Light);
    floor = line("Floor", -106, 30, Theme::Light);
    chain = line("Chain", -150, 30, Theme::Mid);
    statistics = line("Statistics", -215, 26, Theme::Mid);
    // The statistics hold two rows of text, too tall for the 41.6 that the helper gives a 26 point
    // line, so wrapping and height are set again.
    statistics->SetWordWrap(true);
    statistics->SetSizeDelta({1400, 80});
    seedInfo_ = line("Seed", -292, 26, Theme::Gold);
    // Moved left and aligned right so that the seed ends next to its copy button: the label's
    // right edge is at -170 + 280 = 110 and the button's left edge at 240 - 120 = 120.
    seedInfo_->SetAlignment(engine::text::TextAlign::Right);
    seedInfo_->Place({0.5f, 0.5f}, {-170, -292}, {560, 44});
    seedInfo_->SetAutoSizeMinimum(14);

    buttons = AddChild<engine::ui::Node>("Buttons");
    buttons->Place({0.5f, 0}, {0, 80}, {1200, 90});
    auto button = [&](const char* key, float x, bool primary, const char* name) {
        auto* b = BouncyButton::Create(*buttons, sprites, goodies::GetPhrase(key), {360, 80},
                                       primary, "", name);
        b->Place({0.5f, 0.5f}, {x, 0}, {360, 80});
        return b;
    };
    // Far enough apart that a button grown under the pointer or the selection keeps clear of
    // its neighbours.
    boardBackButton = button("Menu/TryAgain", -400, true, "TryAgainButton");
    auto* newHero = button("Menu/NewHero", 0, false, "NewHeroButton");
    auto* mainMenu = button("Menu/MainMenu", 400, false, "MainMenuButton");
    Keep(boardBackButton->Clicked.Subscribe([this] { game.FadeAndRestartDungeon(0); }));
    Keep(newHero->Clicked.Subscribe([this] { game.FadeAndRestartToCharacterSelect(0); }));
    Keep(mainMenu->Clicked.Subscribe([this] { game.FadeAndRestartToMenu(0); }));
    // Beside the seed: a seed worth sharing is one press away.
    seedRow_ = AddChild<engine::ui::CanvasGroup>("SeedRow");
    // Fills the screen so that the button inside can be placed in the same coordinates as the
    // seed's label. The group has an alpha of its own, which fades the button and its caption as
    // one.
    seedRow_->Stretch();
    copySeedButton_ = BouncyButton::Create(*seedRow_, sprites, goodies::GetPhrase("Menu/CopySeed"),
                                           {240, 60}, false, "", "CopySeedButton");
    copySeedButton_->Place({0.5f, 0.5f}, {240, -292}, {240, 60});
    copySeedButton_->Caption()->SetAutoSizeMinimum(14);
    copySeedButton_->keepSelection = true;
    Keep(copySeedButton_->Clicked.Subscribe([this] { CopySeed(*copySeedButton_, game); }));
    defaultSelection = boardBackButton;

    // The lines stay transparent until OnLostGame fades them in.
    for (Label* label : labels)
        label->SetAlpha(0);
}

// Each call adds a subscription, so a second one would run the whole loss sequence twice.
void GameOverScreen::AfterLoad() {
    Keep(game.LostGame.Subscribe([this] { OnLostGame(); }));
}

void GameOverScreen::Show(bool isInstant) {
    MenuScreen::Show(isInstant);
    DisableGameInput();
}

void GameOverScreen::Hide(bool isInstant) {
    // Undoes what Show did, in reverse order: input comes back before the base class hides the
    // screen.
    EnableGameInput();
    MenuScreen::Hide(isInstant);
}

// Fills and plays the screen for the run just lost. It can run again for a later loss, so it
// resets the scales, alphas and tweens it animates instead of relying on their initial state.
void GameOverScreen::OnLostGame() {
    auto& tweens = GetTweens();
    // Set to zero before Show, so the buttons are not seen at full size first. OutBack carries
    // them slightly past 1 before they settle.
    buttons->SetScale(0);
    tweens.Scale(buttons, NodeTweens::Scale(buttons), 1.0f, 1.0f).SetEase(engine::Ease::OutBack);
    Show(false);

    auto& text = goodies::Localization::Instance();
    const core::Player* hero = game.GetPlayer();
    // The hero on the board decides the type; without one the chosen type stands in. If that is
    // missing too, the name stays blank and the skull replaces the helmet.
    const core::PlayerType* type = hero ? &hero->Type() : game.GetPlayerType();
    character->SetText(type ? "<b>" + text.Get(type->Id()) + "</b>" : "");
    helmet->SetSprite(
        presentation::SpriteOr(sprites, type ? type->deadSprite : std::string(), "icons/skull"));
    eyes->SetSprite(type ? presentation::SpriteOr(sprites, type->deadEyesSprite, "") : nullptr);
    // An image without a sprite is switched off so that it draws no empty box over the helmet.
    eyes->SetActive(eyes->GetSprite() != nullptr);
    // An earlier loss may have left the eyes at zero. They stay lit for 3 s and then fade for 3 s,
    // so they are gone 6 s after the loss.
    eyes->SetAlpha(1);
    tweens.Fade(eyes, NodeTweens::Alpha(eyes), 0.0f, 3.0f).SetDelay(3.0f);

    chain->SetText(text.Get("Chain/" + std::to_string(game.ChainLevel)));
    const int floorIndex = game.FloorIndex;
    const int floorCount = game.FloorCount();
    // The floor index counts from zero, and reaching the floor count means the gauntlet. With 5
    // floors, index 2 reads as floor 3 of 5, while index 5 is floor 1 of the gauntlet.
    if (floorIndex < floorCount) {
        title->SetText("<style=\"H1-outline\">" + text.Get("Main/GameOver") + "</style>");
        title->SetColor(Theme::Red);
        floor->SetText(text.Get("Main/FloorMessage", {{"FLOOR", std::to_string(floorIndex + 1)},
                                                      {"FLOORS", std::to_string(floorCount)}}));
    } else {
        title->SetText("<style=\"H1-outline\">" + text.Get("Main/GameOverGauntlet") + "</style>");
        title->SetColor(Theme::Gold);
        floor->SetText(text.Get("Main/FloorGauntletMessage",
                                {{"FLOOR", std::to_string(floorIndex - floorCount + 1)}}));
    }
    const core::Dungeon* current = game.GetDungeon();
    dungeon->SetText(current ? text.Get(current->Id()) : "");

    if (hero) {
        const auto tokens = presentation::HeroStatisticTokens(*hero);
        statistics->SetText(text.Get("Main/TotalTurns", tokens) + "   " +
                            text.Get("Main/TotalKills", tokens) + "\n" +
                            text.Get("Main/TotalDamage", tokens));
    }

    ShowSeed(*seedInfo_, *copySeedButton_, game.CurrentRunSeed());

    for (std::size_t i = 0; i < labels.size(); ++i) {
        Label* label = labels[i];
        // A fade left from an earlier loss would work against the new one, so it is stopped before
        // the alpha is reset.
        tweens.KillTweensOf(label);
        label->SetAlpha(0);
        // Each line starts half a second after the one above: the title at 0.5 s, the character at
        // 1 s and the seed, seventh in the list, at 3.5 s, fully visible at 4.5 s.
        tweens.Fade(label, NodeTweens::Alpha(label), 1.0f, 1.0f)
            .SetDelay(baseDelay + 0.5f * static_cast<float>(i));
        // The copy button is not in the labels list, so its group is given the seed line's delay
        // here and both appear together.
        if (label == seedInfo_) {
            tweens.KillTweensOf(seedRow_);
            seedRow_->SetGroupAlpha(0);
            tweens.Fade(seedRow_, NodeTweens::GroupAlpha(seedRow_), 1.0f, 1.0f)
                .SetDelay(baseDelay + 0.5f * static_cast<float>(i));
        }
    }
}

}  // namespace marchbrute::menus
