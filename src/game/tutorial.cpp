/*
 * Teaches the game by reacting to events of the hero, the floors and the shop: a handler checks
 * whether its step was already shown, sets or lifts a lock, and raises `TutorialProgressed` with
 * the text. The events set the pace, so no step waits for the one before it and `shownSteps` is
 * what keeps a lesson from repeating. Locks work on two levels: flags on single tiles limit where
 * the hero may go, and the game's own flag holds back the next phase. Two steps also listen for a
 * change of input method and show their text again until a later step drops that subscription.
 */
#include "game/tutorial.h"

#include "core/board.h"
#include "core/card.h"
#include "core/enemy_manager.h"
#include "core/piece.h"
#include "core/player.h"
#include "core/shop_item.h"
#include "core/shop_manager.h"
#include "core/tile.h"
#include "game/game.h"
#include "goodies/localization.h"

namespace marchbrute {

// The game must already have its player, enemy manager and events, since they are used at once.
// The handlers capture `this`, and `subscriptions_` holds them.
Tutorial::Tutorial(Game& game) : game(game) {
    core::Player& hero = *game.GetPlayer();
    subscriptions_ += game.StartingGame.Subscribe([this] { Step1(false); });
    subscriptions_ +=
        hero.GotDamaged.Subscribe([this](core::Unit&, goodies::Vector2Int) { Step2(false); });
    subscriptions_ += hero.PromotedCard.Subscribe([this] { OnPromotedCard(); });
    subscriptions_ += game.WonFloor.Subscribe([this] { OnWonFloor(); });
    subscriptions_ += game.StartingShopping.Subscribe([this] { Step5(false); });
    subscriptions_ += hero.BoughtUpgrade.Subscribe([this] { Step6(false); });
    subscriptions_ +=
        game.StartingFloor.Subscribe([this](const core::Dungeon&, int, bool) { Step7(false); });
    subscriptions_ += game.GetEnemyManager().RemovedAnyEnemy.Subscribe([this] { Step8(false); });
    subscriptions_ += game.WonGame.Subscribe([this] { Finish(false); });
    subscriptions_ += hero.AvoidedDeath.Subscribe([this] { OnAvoidedDeath(false); });
    subscriptions_ += hero.GotStuck.Subscribe([this] { OnGotStuck(); });
    subscriptions_ += hero.GotUnstuck.Subscribe([this] { OnGotUnstuck(); });
    subscriptions_ += hero.LostGold.Subscribe([this] { OnLostGold(); });
    // Drawing, discarding and moving each change which tiles the hand can reach, so the row lock
    // is worked out anew after each. Outside the damage lesson these calls return at once.
    subscriptions_ += hero.DrewSomeCard.Subscribe([this](core::Card&) { RefreshRowLock(); });
    subscriptions_ += hero.DiscardedSomeCard.Subscribe([this](core::Card&) { RefreshRowLock(); });
    subscriptions_ += hero.ChangedPosition.Subscribe([this] { RefreshRowLock(); });
}

// The first call for a step records it and returns true, later ones return false. A swap of input
// method passes without being recorded, which lets a text already seen appear again.
bool Tutorial::TryShow(Step step, bool isSwapping) {
    if (isSwapping)
        return true;
    return shownSteps.insert(step).second;
}

void Tutorial::Show(std::string_view key, bool showButton) {
    TutorialProgressed.Raise(goodies::GetPhrase(key), showButton);
}

// A game without an input source counts as played with a pointer.
InputMethod Tutorial::CurrentInputMethod() const {
    const InputMethodSource* source = game.InputMethods();
    return source != nullptr ? source->Method() : InputMethod::Pointer;
}

// Clears the old subscription first, so the step is never subscribed twice and nothing stays
// behind when there is no source.
void Tutorial::SubscribeToSwaps(goodies::Subscription& subscription,
                                void (Tutorial::*handler)(InputMethod)) {
    subscription.Reset();
    if (InputMethodSource* source = game.InputMethods())
        subscription = source->InputMethodSwapped.Subscribe(
            [this, handler](InputMethod method) { (this->*handler)(method); });
}

// Tries each card's moves from the hero's tile and stops at the first that ends in the top row,
// which is y = 7 on a board of height 8. A hero who stands on no tile reaches nothing.
bool Tutorial::HandReachesTopRow() const {
    const core::Player& hero = *game.GetPlayer();
    const core::Tile* at = hero.GetTile();
    if (at == nullptr)
        return false;
    const core::Board& board = game.GetBoard();
    for (const core::Card* card : hero.Hand) {
        for (const goodies::Vector2Int target :
             card->GetPiece().PossibleMoves(board, at->Position()))
            if (target.y == board.Height() - 1)
                return true;
    }
    return false;
}

void Tutorial::RefreshRowLock() {
    // `isRowLocked_` means that the lesson is running, not that tiles are locked now: the tiles
    // may be free for one hand and locked again for the next.
    if (!isRowLocked_)
        return;
    // While some card of the hand can go to the top row, nothing else may be chosen; a hand
    // that cannot get there may go anywhere, so the lesson never boxes the hero in.
    core::Board& board = game.GetBoard();
    const bool lock = HandReachesTopRow();
    for (const auto& tile : board.Tiles()) {
        if (tile->Position().y != board.Height() - 1)
            tile->IsTutorialLocked = lock;
    }
}

void Tutorial::UnlockAll() {
    for (const auto& tile : game.GetBoard().Tiles())
        tile->IsTutorialLocked = false;
    isRowLocked_ = false;
}

// The check keeps this from clearing tile locks set by another lesson when the row lesson is not
// running.
void Tutorial::LiftRowLock() {
    if (isRowLocked_)
        UnlockAll();
}

void Tutorial::OnPromotedCard() {
    // A hero promoted before the first hit learns the lesson again: the next promotion opens
    // the board, though its text is not repeated.
    LiftRowLock();
    Step3(false);
}

void Tutorial::OnWonFloor() {
    // The shop and the next floor are never played under the damage lesson's lock.
    LiftRowLock();
    Step4(false);
}

void Tutorial::OnGotStuck() {
    // The extra way to end a turn belongs to fights on the first floor. The flag allows one offer
    // at a time and pairs each start with one stop.
    if (game.FloorIndex != 0 || game.State != core::GameState::Fighting || isEndTurnOffered_)
        return;
    isEndTurnOffered_ = true;
    game.InvokeStartedAllowingExtraActions(false);
}

void Tutorial::OnGotUnstuck() {
    // Looks only at the flag, so an offer is withdrawn even if the floor or the game state has
    // changed since it was made.
    if (!isEndTurnOffered_)
        return;
    isEndTurnOffered_ = false;
    game.InvokeStoppedAllowingExtraActions(false);
}

void Tutorial::OnLostGold() {
    // Matters only between `Step5`, which shuts the exit, and `Step6`, which opens it after an
    // upgrade is bought.
    if (!WasShown(Step::Step5) || WasShown(Step::Step6) || game.State != core::GameState::Shopping)
        return;
    // If the gold left pays for no upgrade, the exit opens, or the player could never leave. With
    // 3 gold and upgrades at 4 and 5 it opens; one at 3 keeps it shut. Other wares do not count.
    const int gold = game.GetPlayer()->Gold;
    for (const core::ShopItem* item : game.GetShopManager().Items()) {
        if (dynamic_cast<const core::UpgradeItem*>(item) != nullptr && item->Cost <= gold)
            return;
    }
    SetExitLocked(false);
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
    isRowLocked_ = true;
    RefreshRowLock();
    Show(DamageKey);
    // From here a change of input method must not bring the welcome text back over this one.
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
    // The floor is tested first because `TryShow` records the step: the start of the first floor
    // would otherwise use it up before its text was due.
    if (game.FloorIndex == 0 || !TryShow(Step::Step7, isSwapping))
        return;
    Show(CurrentInputMethod() == InputMethod::Gamepad ? FinalGamepadKey : FinalKey);
    SubscribeToSwaps(swapStep7_, &Tutorial::SwapStep7);
}

void Tutorial::Step8(bool isSwapping) {
    // Enemies removed on the first floor must not use up this step, so the floor is again tested
    // before `TryShow`.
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
    // Stored before the restart is requested, so the choice is in place when the dungeon selection
    // comes up.
    game.GetSettings().SetSelectedDungeon(NextDungeonId);
    game.FadeAndRestartGame(FinishRestartDelay, core::RestartTarget::DungeonSelect);
}

// Drops both swap subscriptions, so a change of input method cannot replace this text with that of
// an earlier step.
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

// The method passed in is not needed, as `Step7` asks for the current one when it picks between
// the gamepad text and the general one.
void Tutorial::SwapStep7(InputMethod /*method*/) {
    Step7(true);
}

}  // namespace marchbrute
