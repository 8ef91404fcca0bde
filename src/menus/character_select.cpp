/*
 * Builds the screen where a hero and a chain level are chosen, and keeps it in step with the game.
 * The selection lives in Game, not here: an arrow click changes it there, and the Update methods
 * then read it back and redraw. UpdateChosenPlayer refreshes the hero's text, picture and unlock
 * state and calls UpdateChosenChain, which redraws crowns and chains and ends in
 * ShowChainDescription. AfterLoad must supply the neighbouring screens before the forward button
 * can lead anywhere. hintCount_ keeps a delayed text change from overwriting newer text.
 */
#include "menus/character_select.h"

#include <algorithm>

#include "core/card.h"
#include "core/dungeon.h"
#include "core/player_type.h"
#include "core/strings.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/theme.h"
#include "game/game.h"
#include "goodies/localization.h"
#include "menus/cross_fade.h"
#include "menus/dungeon_select.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_view.h"
#include "presentation/effects/chain_fx.h"

namespace marchbrute::menus {

using core::Strings;
using engine::Tweens;
using engine::ui::Image;
using engine::ui::Label;
using engine::ui::NodeTweens;
namespace Theme = engine::ui::Theme;

namespace {

// Both hero pictures use this side length and the same centre, so the outgoing and incoming
// sprites overlap exactly.
constexpr float pictureSize = 330;

}  // namespace

CharacterSelect::CharacterSelect(Game& boundGame, engine::SpriteLibrary& spriteLibrary)
    : MenuScreen("CharacterSelect", boundGame, spriteLibrary) {
    AddBackground();
    AddTitle(goodies::GetPhrase("Menu/ChooseCharacter"));

    // The hero, between its arrows, on the left.
    auto* stage = AddChild<engine::ui::Node>("Stage");
    stage->Place({0.5f, 0.5f}, {-440, 90}, {700, 460});
    auto* glow = stage->AddChild<Image>("Glow", sprites.Find("ui/glow"));
    glow->Place({0.5f, 0.5f}, {0, 0}, {620, 460});
    glow->SetColor(Theme::Gold.WithAlpha(0.22f));
    previousPicture = stage->AddChild<Image>("PreviousPicture");
    previousPicture->Place({0.5f, 0.5f}, {0, 0}, {pictureSize, pictureSize});
    previousPicture->SetPreserveAspect(true);
    // Stays inactive until there is an outgoing hero to show; UpdateChosenPlayer passes it to
    // CrossFade.
    previousPicture->SetActive(false);
    picture = stage->AddChild<Image>("Picture");
    picture->Place({0.5f, 0.5f}, {0, 0}, {pictureSize, pictureSize});
    picture->SetPreserveAspect(true);
    auto* previous = AddArrow(*stage, false, {-300, 0}, 84, 84 * 0.7f);
    auto* next = AddArrow(*stage, true, {300, 0}, 84, 84 * 0.7f);
    Keep(previous->Clicked.Subscribe([this] { NextCharacter(false); }));
    Keep(next->Clicked.Subscribe([this] { NextCharacter(true); }));

    // The crowns of the real dungeons under the hero.
    auto* crownRow = stage->AddChild<engine::ui::Node>("Crowns");
    crownRow->Place({0.5f, 0}, {0, -40}, {400, 56});
    const auto& dungeons = game.Dungeons();
    // The first dungeon gets no crown. The size is converted to int before subtracting, so an
    // empty list gives max(0, -1) = 0 instead of wrapping round to a huge unsigned number.
    const int realDungeons = std::max(0, static_cast<int>(dungeons.size()) - 1);
    for (int i = 0; i < realDungeons; ++i) {
        auto* crown = crownRow->AddChild<Image>("Crown", sprites.Find("icons/crown"));
        // Centres the row whatever its length: with three crowns the offsets are -64, 0 and 64,
        // with two they are -32 and 32.
        crown->Place({0.5f, 0.5f}, {(static_cast<float>(i) - (realDungeons - 1) / 2.0f) * 64, 0},
                     {52, 52});
        crown->SetPreserveAspect(true);
        crown->SetColor(Theme::Mid.WithAlpha(0.25f));
        crowns.push_back(crown);
    }

    // The chain chooser.
    auto* chainRow = AddChild<engine::ui::Node>("Chains");
    chainRow->Place({0.5f, 0.5f}, {-440, -270}, {700, 220});
    auto* chainPrevious = AddArrow(*chainRow, false, {-230, 60}, 64, 64 * 0.7f);
    auto* chainNext = AddArrow(*chainRow, true, {230, 60}, 64, 64 * 0.7f);
    Keep(chainPrevious->Clicked.Subscribe([this] { NextChain(false); }));
    Keep(chainNext->Clicked.Subscribe([this] { NextChain(true); }));
    chainName =
        Theme::Text(*chainRow, "", 36, Theme::White, engine::text::TextAlign::Center, "ChainName");
    chainName->Place({0.5f, 0.5f}, {0, 62}, {380, 56});
    chainName->SetWordWrap(false);
    chainName->SetVerticalAlignment(Label::VerticalAlign::Middle);
    for (int k = 1; k <= Game::MaxChainLevel; ++k) {
        // Level k sits 40 units from its neighbour, with the middle between 5 and 6: k = 1 lands
        // at -180 and k = 10 at 180. The 5.5 is fixed, so a different MaxChainLevel would push the
        // row off centre.
        const engine::Vec2 at{(static_cast<float>(k) - 5.5f) * 40, 12};
        // The faint slot is always in place, and the chain effect at the same spot starts at scale
        // zero, so levels above the chosen one still show where a chain would go.
        auto* slot = chainRow->AddChild<Image>("ChainSlot", sprites.Find("icons/chain"));
        slot->Place({0.5f, 0.5f}, at, {34, 34});
        slot->SetPreserveAspect(true);
        slot->SetColor(Theme::Light.WithAlpha(0.12f));
        auto* chain = chainRow->AddChild<presentation::ChainFx>(sprites);
        chain->Place({0.5f, 0.5f}, at, {38, 38});
        chain->SetScale({0, 0});
        // The right half hangs the other way.
        if (k > Game::MaxChainLevel / 2)
            chain->ReverseChain();
        // The chain for level k is stored at index k - 1, which UpdateChosenChain relies on.
        chains.push_back(chain);
    }
    chainInfo =
        Theme::Text(*chainRow, "", 24, Theme::Light, engine::text::TextAlign::Center, "ChainInfo");
    chainInfo->Place({0.5f, 0}, {0, -30}, {640, 80});

    // The hero's texts on the right.
    auto* panel = Theme::Panel(*this, sprites, {1010, 190, 820, 700}, "DescriptionPanel");
    playerDescription =
        Theme::Text(*panel, "", 28, Theme::Light, engine::text::TextAlign::Left, "Description");
    playerDescription->Stretch(40, 40, 40, 40);

    AddBackButton();

    // The forward button is a child of this group, so the group's alpha and input flags control
    // it. Despite the field's name, the group is visible and usable when the character is
    // unlocked.
    lockedCharacterGroup = AddChild<engine::ui::CanvasGroup>("Unlocked");
    lockedCharacterGroup->Stretch();
    nextButton = AddForwardButton(*lockedCharacterGroup, "Menu/ChooseDungeon", "DungeonButton");
    Keep(nextButton->Clicked.Subscribe([this] {
        // dungeonSelect is set in AfterLoad, and a click that arrives while this screen is not
        // active is dropped, so the dungeon screen is not opened from here a second time.
        if (!dungeonSelect || !IsActive())
            return;
        Hide(false);
        // The way back is set before the dungeon screen is shown.
        dungeonSelect->previousScreen = this;
        dungeonSelect->Show(false);
    }));
    defaultSelection = nextButton;
}

// Fills in the links between screens, then draws the current hero in startup mode, which sets the
// picture directly and changes the chains without sound.
void CharacterSelect::AfterLoad(MenuScreen& mainMenu, DungeonSelect& dungeons) {
    previousScreen = &mainMenu;
    dungeonSelect = &dungeons;
    UpdateChosenPlayer(true);
}

const core::PlayerType* CharacterSelect::Current() const {
    return game.GetPlayerType();
}

bool CharacterSelect::IsStartShown() const {
    // UpdateChosenPlayer switches this flag at once while the alpha may still be fading, so it
    // tells whether the hero is unlocked even in the middle of a transition.
    return lockedCharacterGroup->BlocksRaycasts();
}

void CharacterSelect::Show(bool isInstant) {
    MenuScreen::Show(isInstant);
    // A silent chain refresh runs first. UpdateChosenPlayer then refreshes the chains again, this
    // time with sound enabled, after making sure the level is available for the hero.
    UpdateChosenChain(false);
    UpdateChosenPlayer(false);
    if (const core::PlayerType* character = Current())
        presentation::PlayCue(character->SfxIntro);
}

void CharacterSelect::Hide(bool isInstant) {
    // The chains are hidden explicitly, without sound, before the base class hides the screen; the
    // next Show brings back those up to the chosen level.
    for (presentation::ChainFx* chain : chains)
        chain->Hide(isInstant, false);
    MenuScreen::Hide(isInstant);
}

void CharacterSelect::NextCharacter(bool forward) {
    const auto& characters = game.PlayerTypes();
    if (characters.empty())
        return;
    const auto it = std::find(characters.begin(), characters.end(), Current());
    const int index = CycleIndex(static_cast<int>(it - characters.begin()),
                                 static_cast<int>(characters.size()), forward);
    const core::PlayerType* character = characters[static_cast<std::size_t>(index)];
    // The game must be told first, because UpdateChosenPlayer takes no character and reads the new
    // one back through Current.
    game.ChooseCharacter(character->Id());
    UpdateChosenPlayer(false);
    presentation::PlayCue(character->SfxIntro);
}

// Joins the inline form of each card in decklist order, inside one size tag that enlarges the
// whole line to 125%.
std::string CharacterSelect::DeckLine(const core::PlayerType& character) const {
    std::string line = "<size=125%>";
    for (const core::Card& card : character.Decklist)
        line += card.MakeInlineRepresentation(true);
    line += "</size>";
    return line;
}

void CharacterSelect::UpdateChosenPlayer(bool isStartup) {
    const core::PlayerType* character = Current();
    if (!character)
        return;
    auto& text = goodies::Localization::Instance();
    const std::string name = text.Get(character->Id());
    // The deck line comes first: it assembles inline pictures in the nested builder.
    const std::string deck = DeckLine(*character);
    // The texts are found by adding suffixes to the character's id: an id of Knight would use
    // Knight, KnightFlavor and KnightRules. All three keys must exist for a new character to read
    // properly.
    core::TextBuilder builder;
    builder.Append(Strings::StyleH1Outline)
        .Append(name)
        .Append(Strings::StyleEnd)
        .AppendLine()
        .Append("<i>")
        .Append(text.Get(character->Id() + "Flavor"))
        .Append("</i>")
        .Append(Strings::Spacer)
        .Append(deck)
        .Append(Strings::Spacer)
        .Append(text.Get(character->Id() + "Rules"));
    const bool unlocked = game.IsCharacterUnlocked(character->Id());
    auto& tweens = GetTweens();
    // A fade left over from the previous hero would go on changing the alpha after it is set
    // below, and could reveal the button for a locked hero.
    tweens.KillTweensOf(lockedCharacterGroup);
    lockedCharacterGroup->SetInteractable(unlocked);
    lockedCharacterGroup->SetBlocksRaycasts(unlocked);
    if (unlocked) {
        tweens.Fade(lockedCharacterGroup, NodeTweens::GroupAlpha(lockedCharacterGroup), 1.0f,
                    characterTransitionTime);
    } else {
        // A locked hero loses the button immediately, with no fade, and gets the unlock notice at
        // the end of the description. That is why the text is set only after this branch.
        lockedCharacterGroup->SetGroupAlpha(0);
        builder.Append(Strings::Spacer)
            .Append(Strings::StyleGold)
            .Append(text.Get("PlayerType/NeedsUnlock"))
            .Append(Strings::StyleEnd);
    }
    playerDescription->SetText(builder.ToString());
    // Runs before the chain refresh, which reads game.ChainLevel, so the row is drawn from the
    // level as it stands after this adjustment.
    game.KeepChainAvailable();
    UpdateChosenChain(!isStartup);

    const engine::Sprite* heroSprite =
        presentation::SpriteOr(sprites, character->ViewTemplate, "icons/hero");
    const engine::Color heroColor = unlocked ? Theme::White : Theme::MidDark;
    if (isStartup) {
        // At startup there is no earlier hero to fade from, so running tweens are stopped and the
        // picture's final state is written directly.
        tweens.KillTweensOf(picture);
        picture->SetSprite(heroSprite);
        picture->SetColor(heroColor);
        picture->SetScale(1);
        return;
    }
    CrossFade(*picture, *previousPicture, heroSprite, heroColor, characterTransitionScale,
              characterTransitionTime);
    FadeIn(playerDescription);
}

void CharacterSelect::FadeIn(engine::ui::Node* node) {
    // Supplies this screen's transition time to the base version, so the hero and chain texts fade
    // at the same pace.
    MenuScreen::FadeIn(node, characterTransitionTime);
}

void CharacterSelect::UpdateChosenChain(bool playSound) {
    const core::PlayerType* character = Current();
    if (!character)
        return;
    auto& tweens = GetTweens();
    const auto& dungeons = game.Dungeons();
    // Crown i belongs to dungeon i + 1, as the first dungeon has no crown. The second condition
    // keeps that shifted index inside the list.
    for (std::size_t i = 0; i < crowns.size() && i + 1 < dungeons.size(); ++i) {
        Image* crown = crowns[i];
        // A crown is gold only if this hero has conquered that dungeon at the chain level now
        // chosen, so changing the level can turn crowns on or off.
        const bool conquered =
            game.IsDungeonConquered(*character, game.ChainLevel, *dungeons[i + 1]);
        tweens.KillTweensOf(crown);
        tweens.Tint(crown, NodeTweens::Tint(crown),
                    conquered ? Theme::Gold : Theme::Mid.WithAlpha(0.25f), 0.1f);
    }
    const int conqueredChain = game.MaxChainConquered(*character);
    for (std::size_t k = 1; k <= chains.size(); ++k) {
        presentation::ChainFx* chain = chains[k - 1];
        // Visibility follows the chosen level and colour follows the conquered one, independently.
        // With level 3 chosen and 2 conquered, chains 1 to 3 show, 1 and 2 are gold, 3 has the
        // base colour and the rest are hidden. Level 0 hides them all.
        if (static_cast<int>(k) <= game.ChainLevel)
            chain->Show(false, playSound);
        else
            chain->Hide(false, playSound);
        if (static_cast<int>(k) <= conqueredChain)
            chain->ColorGold();
        else
            chain->ColorBase();
    }
    ShowChainDescription();
}

void CharacterSelect::ShowChainDescription() {
    // Raising the count cancels a pending return from the hint, since its stored number no longer
    // matches.
    ++hintCount_;
    const core::PlayerType* character = Current();
    auto& text = goodies::Localization::Instance();
    // Level 3 reads its name from "Chain/3" and its text from "Chain/3Description".
    const std::string key = "Chain/" + std::to_string(game.ChainLevel);
    const bool conquered = character && game.IsChainConquered(*character, game.ChainLevel);
    const std::string name = text.Get(key);
    chainName->SetText(conquered ? std::string(Strings::StyleGold) + "<b>" + name + "</b>" +
                                       std::string(Strings::StyleEnd)
                                 : "<b>" + name + "</b>");
    chainInfo->SetText(conquered ? std::string(Strings::StyleGold) + text.Get(key + "Description") +
                                       std::string(Strings::StyleEnd)
                                 : text.Get(key + "Description"));
    FadeIn(chainInfo);
}

void CharacterSelect::NextChain(bool forward) {
    const int next = game.ChainLevel + (forward ? 1 : -1);
    // The level stops at both ends, unlike the hero choice, which cycles.
    if (next < 0 || next > Game::MaxChainLevel)
        return;
    // A refused level leaves the row as it is; only the info text changes, to a hint on why the
    // step was not taken.
    if (game.ChooseChain(next)) {
        UpdateChosenChain(true);
        return;
    }
    chainInfo->SetText(goodies::GetPhrase("Menu/ChainHint"));
    FadeIn(chainInfo);
    // Taken as this hint's number. If the count goes from 7 to 8 and another refused click makes
    // it 9 within two seconds, the first callback finds 8 against 9 and does nothing, so the newer
    // hint keeps its full time.
    const std::uint64_t hint = ++hintCount_;
    GetTweens().DelayedCall(
        2.0f,
        [this, hint] {
            if (hint == hintCount_)
                ShowChainDescription();
        },
        chainInfo);
}

}  // namespace marchbrute::menus
