#include "game/tutorial.h"

#include "core/board.h"
#include "core/enemy_manager.h"
#include "core/player.h"
#include "core/tile.h"
#include "game/game.h"
#include "goodies/localization.h"

namespace marchbrute {

Tutorial::Tutorial(Game& game) : game(game) {
    core::Player& hero = *game.GetPlayer();
    subscriptions_ += game.StartingGame.Subscribe([this] { Step1(false); });
    subscriptions_ +=
        hero.GotDamaged.Subscribe([this](core::Unit&, goodies::Vector2Int) { Step2(false); });
    subscriptions_ += hero.PromotedCard.Subscribe([this] { Step3(false); });
    subscriptions_ += game.WonFloor.Subscribe([this] { Step4(false); });
    subscriptions_ += game.StartingShopping.Subscribe([this] { Step5(false); });
    subscriptions_ += hero.BoughtUpgrade.Subscribe([this] { Step6(false); });
    subscriptions_ +=
        game.StartingFloor.Subscribe([this](const core::Dungeon&, int, bool) { Step7(false); });
    subscriptions_ += game.GetEnemyManager().RemovedAnyEnemy.Subscribe([this] { Step8(false); });
    subscriptions_ += game.WonGame.Subscribe([this] { Finish(false); });
    subscriptions_ += hero.AvoidedDeath.Subscribe([this] { OnAvoidedDeath(false); });
}

bool Tutorial::TryShow(Step step, bool isSwapping) {
    if (isSwapping)
        return true;
    return shownSteps.insert(step).second;
}

void Tutorial::Show(std::string_view key, bool showButton) {
    TutorialProgressed.Raise(goodies::GetPhrase(key), showButton);
}

InputMethod Tutorial::CurrentInputMethod() const {
    const InputMethodSource* source = game.InputMethods();
    return source != nullptr ? source->Method() : InputMethod::Pointer;
}

void Tutorial::SubscribeToSwaps(goodies::Subscription& subscription,
                                void (Tutorial::*handler)(InputMethod)) {
    subscription.Reset();
    if (InputMethodSource* source = game.InputMethods())
        subscription = source->InputMethodSwapped.Subscribe(
            [this, handler](InputMethod method) { (this->*handler)(method); });
}

void Tutorial::LockAllButTopRow() {
    core::Board& board = game.GetBoard();
    for (const auto& tile : board.Tiles()) {
        if (tile->Position().y != board.Height() - 1)
            tile->IsTutorialLocked = true;
    }
}

void Tutorial::UnlockAll() {
    for (const auto& tile : game.GetBoard().Tiles())
        tile->IsTutorialLocked = false;
}

void Tutorial::SetExitLocked(bool locked) {
    game.GetBoard().FloorExitTile().IsTutorialLocked = locked;
}

void Tutorial::Step1(bool isSwapping) {
    if (!TryShow(Step::Step1, isSwapping))
        return;
    Show(WelcomeKey);
    SubscribeToSwaps(swapStep1_, &Tutorial::SwapStep1);
}

void Tutorial::Step2(bool isSwapping) {
    if (!TryShow(Step::Step2, isSwapping))
        return;
    // Until a card is promoted, only the top row can be targeted.
    LockAllButTopRow();
    Show(DamageKey);
    swapStep1_.Reset();
}

void Tutorial::Step3(bool isSwapping) {
    if (!TryShow(Step::Step3, isSwapping))
        return;
    UnlockAll();
    Show(PromotionKey);
}

void Tutorial::Step4(bool isSwapping) {
    if (!TryShow(Step::Step4, isSwapping))
        return;
    // The shop waits until the panel's continue button has been pressed.
    game.IsTutorialLocked = true;
    Show(LootKey, true);
}

void Tutorial::Step5(bool isSwapping) {
    if (!TryShow(Step::Step5, isSwapping))
        return;
    // The way out stays shut until an upgrade has been bought.
    SetExitLocked(true);
    Show(ShopKey);
}

void Tutorial::Step6(bool isSwapping) {
    if (!TryShow(Step::Step6, isSwapping))
        return;
    SetExitLocked(false);
    Show(UpgradesKey);
}

void Tutorial::Step7(bool isSwapping) {
    if (game.FloorIndex == 0 || !TryShow(Step::Step7, isSwapping))
        return;
    Show(CurrentInputMethod() == InputMethod::Gamepad ? FinalGamepadKey : FinalKey);
    SubscribeToSwaps(swapStep7_, &Tutorial::SwapStep7);
}

void Tutorial::Step8(bool isSwapping) {
    if (game.FloorIndex == 0 || !TryShow(Step::Step8, isSwapping))
        return;
    Show(NotchesKey);
    swapStep7_.Reset();
}

void Tutorial::Finish(bool isSwapping) {
    if (!TryShow(Step::Finish, isSwapping))
        return;
    // Holds back the shopping phase that would follow the last floor; the scene reloads first.
    game.IsTutorialLocked = true;
    TutorialProgressed.Raise(std::string(), false);
    game.GetSettings().SetSelectedDungeon(NextDungeonId);
    game.FadeAndRestartGame(FinishRestartDelay, core::RestartTarget::DungeonSelect);
}

void Tutorial::OnAvoidedDeath(bool /*isSwapping*/) {
    if (!TryShow(Step::AvoidedDeath, false))
        return;
    Show(AvoidedDeathKey);
    swapStep1_.Reset();
    swapStep7_.Reset();
}

void Tutorial::SwapStep1(InputMethod /*method*/) {
    Step1(true);
}

void Tutorial::SwapStep7(InputMethod /*method*/) {
    Step7(true);
}

}  // namespace marchbrute
