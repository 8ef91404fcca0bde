#pragma once

#include <set>
#include <string>
#include <string_view>

#include "goodies/event.h"
#include "platform/input_method.h"

namespace marchbrute {

class Game;

// The script laid over a tutorial run. It listens to the game's, the hero's and the enemy
// manager's events, and at each teaching moment publishes a text for the tutorial panel, locks
// or unlocks squares so the hero can only go where the lesson wants, and holds the shop until
// the player has read the loot text. Winning the last floor ends it: the dungeon selection
// opens with the first real dungeon selected.
//
// Each step is shown at most once (`shownSteps`); re-showing a text for a new input method
// does not count as showing it. The locks never leave the hero without a way on: the damage
// lesson's row lock binds only while some card of the hand can reach the top row, and lasts
// until the next promotion or the end of the floor, whichever comes first; on the first floor,
// where the turn ends only by playing, the end-turn control comes out while no card can be
// played; and the shop's stairs open once no upgrade is affordable. At most one input-method
// subscription exists per swappable step. Made by the game at the start of a tutorial run, after
// the hero; lives as long as that game and lets go of every subscription when destroyed.
class Tutorial {
  public:
    enum class Step {
        Step1,
        Step2,
        Step3,
        Step4,
        Step5,
        Step6,
        Step7,
        Step8,
        Finish,
        AvoidedDeath
    };

    // The lesson's phrase keys.
    static constexpr std::string_view WelcomeKey = "Mobile/Tutorial/1_Welcome";
    static constexpr std::string_view DamageKey = "Tutorial/2_Damage";
    static constexpr std::string_view PromotionKey = "Tutorial/3_Promotion";
    static constexpr std::string_view LootKey = "Tutorial/4_Loot";
    static constexpr std::string_view ShopKey = "Tutorial/5_Shop";
    static constexpr std::string_view UpgradesKey = "Tutorial/6_Upgrades";
    static constexpr std::string_view FinalKey = "Tutorial/7_Final";
    static constexpr std::string_view FinalGamepadKey = "Tutorial/7_FinalGamepad";
    static constexpr std::string_view NotchesKey = "Tutorial/8_Notches";
    static constexpr std::string_view AvoidedDeathKey = "Tutorial/AvoidedDeath";
    // Where the end of the tutorial sends the player, and after how long.
    static constexpr std::string_view NextDungeonId = "Dungeon/Caves";
    static constexpr float FinishRestartDelay = 7.5f;

    // Subscribes the steps to their events; the game must have its hero.
    explicit Tutorial(Game& game);
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // The steps, called by their events with isSwapping = false; the swap handlers call the
    // first and the seventh with true to show their text again.
    void Step1(bool isSwapping);
    void Step2(bool isSwapping);
    void Step3(bool isSwapping);
    void Step4(bool isSwapping);
    void Step5(bool isSwapping);
    void Step6(bool isSwapping);
    void Step7(bool isSwapping);
    void Step8(bool isSwapping);
    void Finish(bool isSwapping);
    // Shown once whatever isSwapping says.
    void OnAvoidedDeath(bool isSwapping);

    void SwapStep1(InputMethod method);
    void SwapStep7(InputMethod method);

    bool WasShown(Step step) const { return shownSteps.contains(step); }

    // A new text for the panel, already in the current language, and whether the panel must
    // offer its continue button.
    goodies::OwnedEvent<Tutorial, const std::string&, bool> TutorialProgressed;

  private:
    // The once-only rule: true when the step may go on.
    bool TryShow(Step step, bool isSwapping);
    void Show(std::string_view key, bool showButton = false);
    bool HandReachesTopRow() const;
    // Locks every square but the top row's while the damage lesson holds and the hand can go
    // there; unlocks them otherwise. Follows the hand and the hero's square.
    void RefreshRowLock();
    void UnlockAll();
    // Lifts the damage lesson's row lock, if it holds.
    void LiftRowLock();
    void OnPromotedCard();
    void OnWonFloor();
    // The first floor's end-turn control, offered while the hero has no card to play.
    void OnGotStuck();
    void OnGotUnstuck();
    // A purchase that leaves no upgrade affordable opens the stairs all the same.
    void OnLostGold();
    void SetExitLocked(bool locked);
    InputMethod CurrentInputMethod() const;
    // Subscribes `handler` to input-method changes in place of `subscription`'s.
    void SubscribeToSwaps(goodies::Subscription& subscription,
                          void (Tutorial::*handler)(InputMethod));

    Game& game;
    std::set<Step> shownSteps;
    bool isRowLocked_ = false;
    bool isEndTurnOffered_ = false;
    goodies::Subscriptions subscriptions_;
    goodies::Subscription swapStep1_;
    goodies::Subscription swapStep7_;
};

}  // namespace marchbrute
