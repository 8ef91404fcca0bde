/*
 * Builds the dungeon choice and keeps it in step with the game object, which holds the chosen
 * dungeon, the seed choice and the chain level. Show and NextDungeon both settle the choice in the
 * game first and then call UpdateChosenDungeon, which reads it back and redraws the picture,
 * light, texts and crown. The screen itself only stores the list of available dungeons, refreshed
 * at each Show, and the nodes it draws with. Starting the run hides the screen and hands over to
 * the game.
 */
#include "menus/dungeon_select.h"
#include "menus/cross_fade.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "core/dungeon.h"
#include "core/player_type.h"
#include "core/strings.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "menus/dungeon_light_sequence.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_view.h"

namespace marchbrute::menus {

using core::Strings;
using engine::Tweens;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;
using presentation::BouncyButton;
namespace Theme = engine::ui::Theme;

namespace {

// The mood of each dungeon's light, by its picture: torchlight in the tutorial's stairwell and
// the caves, a storm over the fortress, the abyss's breathing blight.
enum class LightKind { None, Fire, Blight, Thunder };

// Matches on the picture's name, not on the dungeon's id. A picture that is not listed gives None,
// for which UpdateChosenDungeon hides the light and plays no sequence.
LightKind LightOf(const core::Dungeon& dungeon) {
    static constexpr std::array<std::pair<std::string_view, LightKind>, 4> lights{{
        {"dungeons/tutorial", LightKind::Fire},
        {"dungeons/caves", LightKind::Fire},
        {"dungeons/fortress", LightKind::Thunder},
        {"dungeons/abyss", LightKind::Blight},
    }};
    for (const auto& [picture, kind] : lights)
        if (dungeon.viewTemplate == picture)
            return kind;
    return LightKind::None;
}

// The icon that stands for a dungeon while it has no picture of its own.
std::string Emblem(const core::Dungeon& dungeon) {
    // Keyed by the dungeon's id, unlike the light table above, which is keyed by picture. An id
    // that is not listed gets the stairs, the same icon as the tutorial.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> emblems{{
        {"Dungeon/Tutorial", "icons/stairs"},
        {"Dungeon/Caves", "icons/enemy-bat"},
        {"Dungeon/Fortress", "icons/enemy-gate"},
        {"Dungeon/Abyss", "icons/portal"},
    }};
    for (const auto& [id, icon] : emblems)
        if (dungeon.Id() == id)
            return std::string(icon);
    return "icons/stairs";
}

}  // namespace

DungeonSelect::DungeonSelect(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("DungeonSelect", boundGame, spriteLibrary) {
    AddBackground();
    AddTitle(goodies::GetPhrase("Menu/ChooseDungeon"));

    auto* stage = AddChild<engine::ui::Node>("Stage");
    stage->Place({0.5f, 0.5f}, {-440, 40}, {700, 520});
    auto* glow = stage->AddChild<Image>("Glow", sprites.Find("ui/glow"));
    glow->Place({0.5f, 0.5f}, {0, 0}, {700, 560});
    glow->SetColor(Theme::Light.WithAlpha(0.16f));
    // Created before the current picture so that it lies behind it, and inactive until a change of
    // dungeon gives it something to fade out.
    previousPicture = stage->AddChild<Image>("PreviousPicture");
    previousPicture->Place({0.5f, 0.5f}, {0, 0}, {496, 372});
    previousPicture->SetPreserveAspect(true);
    previousPicture->SetActive(false);
    picture = stage->AddChild<Image>("Picture");
    picture->Place({0.5f, 0.5f}, {0, 0}, {496, 372});
    picture->SetPreserveAspect(true);
    // A child of the picture, so it follows the picture's position and scale during a transition.
    light = picture->AddChild<Image>("Light");
    light->Stretch();
    light->SetPreserveAspect(true);
    light->SetActive(false);
    auto* frame = picture->AddChild<Image>("Frame", sprites.Find("ui/frame"));
    frame->SetType(Image::Type::Sliced);
    frame->Stretch(-14, -14, -14, -14);
    frame->SetColor(Theme::Mid);
    frame->SetRaycastTarget(false);
    // The order must match LightKind without None: UpdateChosenDungeon takes the kind's value
    // minus one as the index into this list. A new kind needs its sequence at the same place here.
    lightSequences = {picture->AddChild<FireLightSequence>(light),
                      picture->AddChild<BlightLightSequence>(light),
                      picture->AddChild<ThunderLightSequence>(light)};
    // None may play until a dungeon has been chosen and its light sprite set.
    for (DungeonLightSequence* sequence : lightSequences)
        sequence->SetActive(false);
    // False makes the left arrow at -306 and true the right one at 306. The handler copies the
    // direction, because the loop variable is gone by the time of a click.
    for (const bool forward : {false, true}) {
        auto* button = AddArrow(*stage, forward, {forward ? 306.0f : -306.0f, 0}, 84, 60);
        Keep(button->Clicked.Subscribe([this, forward] { NextDungeon(forward); }));
    }

    auto* panel = Theme::Panel(*this, sprites, {1010, 190, 820, 700}, "DescriptionPanel");
    dungeonName = Theme::Text(*panel, "", 30, Theme::White, engine::text::TextAlign::Left, "Name");
    dungeonName->Place({0, 1}, {40, -40}, {740, 90});
    dungeonName->SetPivot({0, 1});
    dungeonDescription =
        Theme::Text(*panel, "", 28, Theme::Light, engine::text::TextAlign::Left, "Flavor");
    dungeonDescription->Place({0, 1}, {40, -150}, {740, 330});
    dungeonDescription->SetPivot({0, 1});
    crown = panel->AddChild<Image>("Crown", sprites.Find("icons/crown"));
    crown->Place({0, 0}, {40, 150}, {56, 56});
    crown->SetPivot({0, 0});
    crown->SetPreserveAspect(true);
    dungeonInfo = Theme::Text(*panel, "", 28, Theme::White, engine::text::TextAlign::Left, "Info");
    dungeonInfo->Place({0, 0}, {112, 158}, {660, 40});
    dungeonInfo->SetPivot({0, 0});
    dungeonInfo->SetWordWrap(false);
    existingRunInfo = Theme::Text(*panel, goodies::GetPhrase("Menu/ExistingRun"), 24, Theme::Red,
                                  engine::text::TextAlign::Left, "ExistingRun");
    existingRunInfo->Place({0, 0}, {40, 50}, {740, 70});
    existingRunInfo->SetPivot({0, 0});

    AddBackButton();
    startButton = AddForwardButton(*this, "Menu/StartRun", "StartButton");
    Keep(startButton->Clicked.Subscribe([this] { StartGame(); }));
    seedButton_ = BouncyButton::Create(*this, sprites, "", {440, 72}, false, "", "SeedButton");
    seedButton_->Place({0.5f, 0}, {0, 60}, {440, 72});
    seedButton_->SetPivot({0.5f, 0});
    seedButton_->Caption()->SetAutoSizeMinimum(16);
    // The seed screen is read at the click, not here, because it is assigned after construction.
    // While it is null the button does nothing.
    Keep(seedButton_->Clicked.Subscribe([this] {
        if (seedScreen && IsActive())
            seedScreen->OpenFrom(*this);
    }));
    defaultSelection = startButton;
}

void DungeonSelect::Show(bool isInstant) {
    MenuScreen::Show(isInstant);
    // The list is read again at each Show, since the hero or chain may have changed.
    // KeepDungeonAvailable comes before the redraw, so the screen shows the choice as that call
    // leaves it.
    availableDungeons = game.GetAvailableDungeons();
    game.KeepDungeonAvailable();
    UpdateChosenDungeon();
    existingRunInfo->SetActive(game.RunDataExists());
    // The tutorial is the same lesson every time: it has no seed.
    seedButton_->SetActive(!game.IsTutorialDungeon());
    // An empty choice means a random seed and gets a fixed caption; otherwise the chosen seed is
    // put into the phrase.
    if (game.RunSeedChoice.empty()) {
        seedButton_->SetCaption(goodies::GetPhrase("Menu/SeedButtonRandom"));
    } else {
        seedButton_->SetCaption(goodies::Localization::Instance().Get(
            "Menu/SeedButton", {{"SEED", game.RunSeedChoice}}));
    }
    if (const core::Dungeon* dungeon = game.GetDungeon())
        presentation::PlayCue(dungeon->sfxIntro);
}

// Reads the label's own flag, so the answer does not depend on whether the screen around it is
// showing.
bool DungeonSelect::IsExistingRunInfoShown() const {
    return existingRunInfo->IsActiveSelf();
}

void DungeonSelect::NextDungeon(bool forward) {
    if (availableDungeons.empty())
        return;
    // The search compares pointers, so the game's current dungeon and the list's entries must be
    // the same objects, not copies.
    const auto it =
        std::find(availableDungeons.begin(), availableDungeons.end(), game.GetDungeon());
    const int index = CycleIndex(static_cast<int>(it - availableDungeons.begin()),
                                 static_cast<int>(availableDungeons.size()), forward);
    const core::Dungeon* dungeon = availableDungeons[static_cast<std::size_t>(index)];
    // The choice must reach the game first: the tutorial test and the redraw below both ask the
    // game for it.
    game.ChooseDungeon(dungeon->Id());
    seedButton_->SetActive(!game.IsTutorialDungeon());
    UpdateChosenDungeon();
    presentation::PlayCue(dungeon->sfxIntro);
}

// UpdateChosenDungeon leaves at most one sequence switched on, so the first one found is the only
// one.
DungeonLightSequence* DungeonSelect::ActiveLightSequence() const {
    for (DungeonLightSequence* sequence : lightSequences)
        if (sequence->IsActiveSelf())
            return sequence;
    return nullptr;
}

// Gives the texts the same 0.3 s as the picture's cross-fade, so that both finish together.
void DungeonSelect::FadeIn(engine::ui::Node* node) {
    MenuScreen::FadeIn(node, dungeonTransitionTime);
}

// Redraws everything that depends on the chosen dungeon. Without one it returns early and leaves
// the last contents in place.
void DungeonSelect::UpdateChosenDungeon() {
    const core::Dungeon* dungeon = game.GetDungeon();
    if (!dungeon)
        return;
    auto& tweens = GetTweens();
    auto& text = goodies::Localization::Instance();
    // Only the light of this dungeon's mood plays; the others stay inactive and cost nothing.
    const LightKind kind = LightOf(*dungeon);
    // The light's sprite is named after the picture: "dungeons/caves" looks up
    // "dungeons/caves-light". If the library has none, the light stays off even for a dungeon with
    // a mood.
    const engine::Sprite* lightSprite =
        kind == LightKind::None ? nullptr : sprites.Find(dungeon->viewTemplate + "-light");
    // All sequences go off before the sprite and colour change, and the chosen one comes on last.
    // Its tween therefore starts afresh from a white, opaque light, and no old tween writes over
    // the reset colour.
    for (DungeonLightSequence* sequence : lightSequences)
        sequence->SetActive(false);
    light->SetSprite(lightSprite);
    light->SetActive(lightSprite != nullptr);
    light->SetColor(engine::Color::White());
    // Fire has the value 1 and takes index 0, thunder has 3 and takes index 2. A sprite is only
    // looked up for a kind other than None, so the subtraction cannot go below zero.
    if (lightSprite != nullptr)
        lightSequences[static_cast<std::size_t>(kind) - 1]->SetActive(true);
    // The colour handed over has alpha 1 even when an unfinished fade has left the picture partly
    // transparent, as happens when the arrows are pressed quickly.
    CrossFade(*picture, *previousPicture,
              presentation::SpriteOr(sprites, dungeon->viewTemplate, Emblem(*dungeon)),
              picture->GetColor().WithAlpha(1), dungeonTransitionScale, dungeonTransitionTime);

    dungeonName->SetText(std::string(Strings::StyleH1Outline) + text.Get(dungeon->Id()) +
                         std::string(Strings::StyleEnd));
    // The flavour's key is the id with a suffix, so "Dungeon/Caves" reads "Dungeon/CavesFlavor".
    dungeonDescription->SetText("<i>" + text.Get(dungeon->Id() + "Flavor") + "</i>");
    FadeIn(dungeonName);
    FadeIn(dungeonDescription);

    // The tutorial fades the crown's alpha while other dungeons tint its whole colour. Without
    // this, a quick step between them would leave both tweens writing the alpha.
    tweens.KillTweensOf(crown);
    const core::PlayerType* character = game.GetPlayerType();
    if (dungeon->isTutorial) {
        dungeonInfo->SetText("");
        tweens.Fade(crown, NodeTweens::Alpha(crown), 0.0f, 0.1f);
    } else {
        // Conquest is counted per hero, chain level and dungeon. With no hero chosen the dungeon
        // shows as not conquered.
        const bool conquered =
            character && game.IsDungeonConquered(*character, game.ChainLevel, *dungeon);
        dungeonInfo->SetText(
            text.Get(conquered ? "Menu/DungeonConquered" : "Menu/DungeonNotConquered"));
        dungeonInfo->SetColor(conquered ? Theme::Gold : Theme::White);
        // The tint carries alpha too, so it also brings back a crown that the tutorial had faded
        // to zero.
        tweens.Tint(crown, NodeTweens::Tint(crown),
                    conquered ? Theme::Gold : Theme::Mid.WithAlpha(0.35f), 0.1f);
    }
    FadeIn(dungeonInfo);
}

void DungeonSelect::StartGame() {
    // Ignores a press that arrives when the screen is no longer active, so the run is not started
    // a second time.
    if (!IsActive())
        return;
    Hide(false);
    game.StartGame(false);
}

}  // namespace marchbrute::menus
