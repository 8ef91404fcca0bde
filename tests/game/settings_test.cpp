/*
 * Tests the settings over an in-memory preference store, with fakes for the display, the
 * rebindable actions and the input layer. Settings read the store afresh and write straight to it,
 * so the tests change a value from either side: through a setter, or in the store behind the
 * settings' back to imitate an old or damaged file. Subscriptions record what the listeners are
 * told, in order. Key bindings pass through three places that must agree, the store, the action's
 * override and the change event. The last test runs a whole game to show when the input actions
 * are made, enabled and dropped.
 */
#include "game/settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "goodies/log.h"
#include "support/headless_game.h"
#include "support/in_memory_preference_store.h"

namespace marchbrute {
namespace {

// Records what the settings apply to the display, and lists the modes it is given.
class FakeDisplay final : public Display {
  public:
    double RefreshRate() const override { return refreshRate; }
    void SetVSyncCount(int count) override { vSyncCount = count; }
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate = framesPerSecond; }
    std::vector<Resolution> Resolutions() const override { return resolutions; }

    // The tests set refreshRate and resolutions as input and read the other two as output. Those
    // start at 0, a value no pacing case expects, so a setting that was never applied shows.
    double refreshRate = 60.0;
    int vSyncCount = 0;
    int targetFrameRate = 0;
    std::vector<Resolution> resolutions;
};

// A rebindable action with one binding. Like the input facility, it refuses paths that are not
// control paths.
class FakeAction final : public RebindableAction {
  public:
    FakeAction(std::string name, std::string path)
        : name_(std::move(name)), defaultPath_(std::move(path)) {}

    std::string Name() const override { return name_; }
    std::string DefaultBindingPath() const override { return defaultPath_; }
    std::string OverrideBindingPath() const override { return overridePath; }
    // A refused path leaves the override as it was. The false result is what the settings can act
    // on to fall back to the default.
    bool ApplyBindingOverride(std::string_view path) override {
        if (!path.starts_with("<"))
            return false;
        overridePath = path;
        return true;
    }
    // An empty text stands for no override, so the action answers to its default path again.
    void RemoveAllBindingOverrides() override { overridePath.clear(); }
    // What the action answers to now.
    std::string EffectivePath() const { return overridePath.empty() ? defaultPath_ : overridePath; }

    std::string overridePath;

  private:
    std::string name_;
    std::string defaultPath_;
};

TEST(SettingsTest, AFreshStoreReadsAsTheDefaults) {
    fakes::InMemoryPreferenceStore store;
    Settings settings(store, nullptr);
    EXPECT_FLOAT_EQ(settings.MasterVolume(), 0.75f);
    EXPECT_FLOAT_EQ(settings.MusicVolume(), 0.75f);
    EXPECT_FLOAT_EQ(settings.EffectsVolume(), 0.75f);
    EXPECT_EQ(settings.Language(), "English");
    EXPECT_FALSE(settings.IsLanguageSet());
    EXPECT_FALSE(settings.ShowSquareNotation());
    EXPECT_TRUE(settings.ShowGamepadHints());
    EXPECT_FALSE(settings.HighContrast());
    EXPECT_EQ(settings.FPSMode(), FPSLimitMode::VSync1);
    EXPECT_EQ(settings.SelectedCharacter(), "PlayerType/Marchbrute");
    EXPECT_EQ(settings.SelectedDungeon(), "Dungeon/Tutorial");
    EXPECT_EQ(settings.SelectedChain(), 0);
    EXPECT_TRUE(settings.AvailableResolutions().empty()) << "no display, no resolutions";
    // The overload without an argument applies the stored mode to the display, while the one with
    // an argument stores a mode. Here there is neither a display nor a stored mode.
    settings.SetFPSMode();  // no display: nothing to apply, and no fault
    EXPECT_TRUE(store.Values().empty()) << "reading defaults writes nothing";

    settings.SetSelectedChain(4);
    settings.SetLanguage("Français");
    settings.SetShowSquareNotation(true);
    EXPECT_EQ(store.GetInt("SelectedChain"), 4) << "writes go straight to the store";
    EXPECT_EQ(store.GetInt("ShowSquareNotation"), 1);
    EXPECT_TRUE(settings.IsLanguageSet());
    store.SetString("FPSMode", "VSync9");
    EXPECT_EQ(settings.FPSMode(), FPSLimitMode::VSync1) << "an unknown mode reads as VSync1";
    store.SetInt("ShowGamepadHints", 2);
    EXPECT_FALSE(settings.ShowGamepadHints()) << "only a stored 1 is on";
    settings.SetFPSMode(FPSLimitMode::VSync3);
    EXPECT_EQ(store.GetString("FPSMode"), "VSync3") << "modes are stored by name";
}

TEST(SettingsTest, PacingDividesTheRefreshRateRoundingHalvesToEven) {
    struct Case {
        FPSLimitMode mode;
        double refreshRate;
        int vSyncCount;
        int targetFrameRate;
    };
    // Halves show the rounding: 75 / 2 = 37.5 goes up to 38 and 165 / 2 = 82.5 goes down to 82,
    // the even neighbour each time. Rounding halves up would give 83 for the second and 31 for 61
    // / 2. 59.94 is no half and simply becomes 60.
    for (const Case c :
         {Case{FPSLimitMode::VSync1, 60.0, 1, 60}, Case{FPSLimitMode::VSync1, 59.94, 1, 60},
          Case{FPSLimitMode::VSync3, 60.0, 3, 20}, Case{FPSLimitMode::VSync2, 144.0, 2, 72},
          Case{FPSLimitMode::VSync2, 75.0, 2, 38}, Case{FPSLimitMode::VSync2, 165.0, 2, 82},
          Case{FPSLimitMode::VSync2, 61.0, 2, 30}, Case{FPSLimitMode::VSync3, 75.0, 3, 25},
          Case{FPSLimitMode::VSync3, 144.0, 3, 48}}) {
        fakes::InMemoryPreferenceStore store;
        FakeDisplay display;
        display.refreshRate = c.refreshRate;
        Settings settings(store, &display);
        // Two steps are needed: the first call stores the mode, the second reads it back and
        // applies it to the display.
        settings.SetFPSMode(c.mode);
        settings.SetFPSMode();
        EXPECT_EQ(display.vSyncCount, c.vSyncCount) << FPSLimitModeName(c.mode);
        EXPECT_EQ(display.targetFrameRate, c.targetFrameRate)
            << FPSLimitModeName(c.mode) << " at " << c.refreshRate << " Hz";
    }
}

TEST(SettingsTest, ResolutionsKeepLandscapeSizesOnceWithTheirLastRefreshRate) {
    fakes::InMemoryPreferenceStore store;
    FakeDisplay display;
    Settings settings(store, &display);
    display.resolutions = {{1920, 1080, 50}, {1920, 1080, 60}, {1080, 1920, 60}};
    EXPECT_EQ(settings.AvailableResolutions(), (std::vector<Resolution>{{1920, 1080, 60}}));

    // 800 by 600 keeps its first place in the list but takes the 75 Hz of its later entry. 720 by
    // 1280 is dropped because it is taller than wide.
    display.resolutions = {{800, 600, 60},   {1280, 720, 60},  {800, 600, 75},
                           {1024, 1024, 60}, {1280, 720, 144}, {720, 1280, 60}};
    EXPECT_EQ(settings.AvailableResolutions(),
              (std::vector<Resolution>{{800, 600, 75}, {1280, 720, 144}, {1024, 1024, 60}}))
        << "sizes in order of first appearance; a square display counts as landscape";

    display.resolutions.clear();
    EXPECT_TRUE(settings.AvailableResolutions().empty()) << "asked afresh on every read";
    EXPECT_EQ(Settings::ScreenModes,
              (std::array{ScreenMode::ExclusiveFullScreen, ScreenMode::FullScreenWindow,
                          ScreenMode::Windowed}));
}

TEST(SettingsTest, WritingGamepadHintsAlwaysStoresAndTellsTheListeners) {
    fakes::InMemoryPreferenceStore store;
    Settings settings(store, nullptr);
    std::vector<bool> told;
    auto subscription =
        settings.ShowGamepadHintsChanged.Subscribe([&](bool show) { told.push_back(show); });
    // The value is already true by default, yet it is stored and told, and so is the repeat after
    // it. A check for an unchanged value in the setter would drop both.
    settings.SetShowGamepadHints(true);
    EXPECT_TRUE(store.HasKey("ShowGamepadHints")) << "the default value is written too";
    settings.SetShowGamepadHints(true);
    settings.SetShowGamepadHints(false);
    EXPECT_EQ(told, (std::vector<bool>{true, true, false}));
    // The fallback given here is 1, so a 0 can only come from the store.
    EXPECT_EQ(store.GetInt("ShowGamepadHints", 1), 0);
}

TEST(SettingsTest, TheHighContrastPaletteIsStoredAndTold) {
    fakes::InMemoryPreferenceStore store;
    Settings settings(store, nullptr);
    std::vector<bool> told;
    auto subscription =
        settings.HighContrastChanged.Subscribe([&](bool on) { told.push_back(on); });
    settings.SetHighContrast(true);
    EXPECT_TRUE(settings.HighContrast());
    EXPECT_EQ(store.GetInt("HighContrast"), 1);
    // Writing to the store directly bypasses the setter, so no listener hears of it. That is why
    // only two changes are expected at the end.
    store.SetInt("HighContrast", 7);
    EXPECT_FALSE(settings.HighContrast()) << "only a stored 1 is on";
    settings.SetHighContrast(false);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST(SettingsTest, TheAnimationSpeedRoundTripsAndAnOlderOrBrokenFileReadsAsOneX) {
    goodies::Log::SetQuiet(true);
    fakes::InMemoryPreferenceStore store;
    Settings settings(store, nullptr);
    EXPECT_EQ(settings.GetAnimationSpeed(), AnimationSpeed::X1) << "a file from before the key";
    std::vector<AnimationSpeed> told;
    auto subscription =
        settings.AnimationSpeedChanged.Subscribe([&](AnimationSpeed s) { told.push_back(s); });
    const std::vector<std::pair<AnimationSpeed, std::string>> speeds{
        {AnimationSpeed::X1, "1x"},
        {AnimationSpeed::X1_5, "1.5x"},
        {AnimationSpeed::X2, "2x"},
        {AnimationSpeed::X3, "3x"},
        {AnimationSpeed::Instant, "Instant"}};
    for (const auto& [speed, name] : speeds) {
        settings.SetAnimationSpeed(speed);
        EXPECT_EQ(store.GetString("AnimationSpeed"), name);
        // A second Settings over the same store reads the same speed, so the value lives in the
        // store and not in the object that set it.
        EXPECT_EQ(Settings(store, nullptr).GetAnimationSpeed(), speed) << name;
    }
    EXPECT_EQ(told.size(), speeds.size());
    // The lower-case name is refused as well: stored names are matched with their exact case.
    for (const std::string broken : {"4x", "", "instant"}) {
        store.SetString("AnimationSpeed", broken);
        EXPECT_EQ(settings.GetAnimationSpeed(), AnimationSpeed::X1) << '"' << broken << '"';
    }
    goodies::Log::SetQuiet(false);
}

// The game's five rebindable actions with their authored keys, wired to settings over a store.
class KeyBindingTest : public ::testing::Test {
  protected:
    // The settings are built while the map is still empty and see the actions added below, because
    // they refer to the fixture's map. The member order matters too: store and rebindable are
    // declared before settings, so both exist when settings are constructed.
    KeyBindingTest() : settings(store, nullptr, rebindable) {
        for (const auto& [name, path] : std::vector<std::pair<std::string, std::string>>{
                 {"SelectCard1", "<Keyboard>/1"},
                 {"SelectCard2", "<Keyboard>/2"},
                 {"SelectCard3", "<Keyboard>/3"},
                 {"EndTurn", "<Keyboard>/space"},
                 {"HeroAction", "<Keyboard>/backquote"}}) {
            // The vector owns the actions and the map only points to them. Since each action is
            // held by a unique_ptr, its address stays the same when the vector grows.
            actions.push_back(std::make_unique<FakeAction>(name, path));
            rebindable[name] = actions.back().get();
        }
        subscription = settings.KeyBindingChanged.Subscribe(
            [this](RebindableAction& action, const std::string& path) {
                changes.push_back(action.Name() + " " + path);
            });
        goodies::Log::SetQuiet(true);
    }
    ~KeyBindingTest() override { goodies::Log::SetQuiet(false); }

    // The cast holds because the fixture puts nothing but FakeAction into the map. The name must
    // be one of the five, as the result of find is used unchecked.
    FakeAction& Action(std::string_view name) {
        return static_cast<FakeAction&>(*rebindable.find(name)->second);
    }

    fakes::InMemoryPreferenceStore store;
    std::vector<std::unique_ptr<FakeAction>> actions;
    RebindableActionMap rebindable;
    Settings settings;
    std::vector<std::string> changes;
    goodies::Subscription subscription;
};

TEST_F(KeyBindingTest, LoadingAppliesAndStoresEveryBindingInTheActionsOrder) {
    store.SetString("NEndTurn", "<Keyboard>/e");
    settings.LoadKeys();
    // The order is the one in which the actions were set up, not the alphabetical one, which would
    // put EndTurn first. EndTurn shows the stored key and the others their defaults.
    EXPECT_EQ(changes,
              (std::vector<std::string>{"SelectCard1 <Keyboard>/1", "SelectCard2 <Keyboard>/2",
                                        "SelectCard3 <Keyboard>/3", "EndTurn <Keyboard>/e",
                                        "HeroAction <Keyboard>/backquote"}));
    EXPECT_EQ(Action("EndTurn").EffectivePath(), "<Keyboard>/e");
    EXPECT_EQ(store.GetString("NSelectCard1"), "<Keyboard>/1") << "absent keys get the default";
    EXPECT_EQ(store.GetString("NEndTurn"), "<Keyboard>/e");
    // One key was stored before loading, so the other four were added by it. A key is the action's
    // name with an N in front.
    EXPECT_EQ(store.Values().size(), 5u);
}

TEST_F(KeyBindingTest, AStoredPathTheInputCannotReadFallsBackToTheDefault) {
    // The fake refuses this text because it does not begin with "<". Loading then applies the
    // default and also writes it over the stored text, so the next load finds a usable path.
    store.SetString("NHeroAction", "not a path");
    settings.LoadKeys();
    EXPECT_EQ(Action("HeroAction").EffectivePath(), "<Keyboard>/backquote");
    EXPECT_EQ(store.GetString("NHeroAction"), "<Keyboard>/backquote");
    EXPECT_EQ(changes.back(), "HeroAction <Keyboard>/backquote")
        << "the refused path is never announced";
    EXPECT_FALSE(settings.ChangeKeyBinding(Action("EndTurn"), "junk"));
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(KeyBindingTest, RebindingThenResettingRestoresTheAuthoredKeys) {
    settings.LoadKeys();
    changes.clear();
    // Storing and applying are separate calls, one for the store and one for the action. Together
    // they announce a single change.
    settings.StoreKeyBinding(Action("EndTurn"), "<Keyboard>/e");
    EXPECT_TRUE(settings.ChangeKeyBinding(Action("EndTurn"), "<Keyboard>/e"));
    EXPECT_EQ(store.GetString("NEndTurn"), "<Keyboard>/e");
    EXPECT_EQ(changes, (std::vector<std::string>{"EndTurn <Keyboard>/e"}));

    changes.clear();
    settings.ResetKeys();
    EXPECT_EQ(changes.size(), 5u) << "one change per rebindable action";
    // Resetting goes through the actions in the same order as loading, so index 3 is EndTurn.
    EXPECT_EQ(changes[3], "EndTurn <Keyboard>/space");
    // The override has to be gone, not merely set to the default path, while the store holds the
    // default written out.
    for (const auto& action : actions) {
        EXPECT_TRUE(action->overridePath.empty()) << action->Name() << " keeps an override";
        EXPECT_EQ(store.GetString("N" + action->Name()), action->DefaultBindingPath());
    }
}

// The game's action set as the input layer would make it, with a log of what was enabled.
class FakeInputActions final : public InputActions {
  public:
    // The log belongs to the factory and is held by reference, so the factory must outlive the
    // actions it makes: even the destructor writes to the log.
    explicit FakeInputActions(std::vector<std::string>& log) : log_(log) {
        for (const auto& [name, path] : std::vector<std::pair<std::string, std::string>>{
                 {"SelectCard1", "<Keyboard>/1"},
                 {"SelectCard2", "<Keyboard>/2"},
                 {"SelectCard3", "<Keyboard>/3"},
                 {"EndTurn", "<Keyboard>/space"},
                 {"HeroAction", "<Keyboard>/backquote"}})
            actions_.push_back(std::make_unique<FakeAction>(name, path));
    }
    ~FakeInputActions() override { log_.push_back("disposed"); }

    // An unknown name gives null. The pointer stays owned by this object and is valid only as long
    // as it lives.
    RebindableAction* FindRebindableAction(std::string_view name) override {
        for (const auto& action : actions_) {
            if (action->Name() == name)
                return action.get();
        }
        return nullptr;
    }
    void EnableAll() override { log_.push_back("enable all"); }
    void DisableAll() override { log_.push_back("disable all"); }
    void Enable(std::string_view actionName) override {
        log_.push_back("enable " + std::string(actionName));
    }

  private:
    std::vector<std::string>& log_;
    std::vector<std::unique_ptr<FakeAction>> actions_;
};

// One log serves every set of actions made here, so the end of an old set and the making of a new
// one can be compared in order.
class FakeInputActionsFactory final : public InputActionsFactory {
  public:
    std::unique_ptr<InputActions> CreateInputActions() override {
        log.push_back("created");
        return std::make_unique<FakeInputActions>(log);
    }
    std::vector<std::string> log;
};

TEST(SettingsInGameTest, EverySceneLoadMakesTheActionsAndAppliesTheStoredKeys) {
    goodies::Log::SetQuiet(true);
    // Declared before the world, so it is destroyed after it. The game's actions still write
    // "disposed" to this log when the world goes.
    FakeInputActionsFactory input;
    fakes::HeadlessGame world;
    // The factory and the stored key must be in place before Load, which creates the actions and
    // applies the bindings.
    world.inputActions = &input;
    world.preferences.SetString("NEndTurn", "<Keyboard>/e");
    world.Load();
    Game& game = world.CurrentGame();
    EXPECT_EQ(input.log, (std::vector<std::string>{"created", "enable ExitScreen"}))
        << "only the screens' back action works in the menus";
    ASSERT_EQ(game.rebindableInputActionByName.size(), 5u);
    // The reference points into the current game's actions. It is used only up to the restart
    // below, which destroys them.
    auto& endTurn = static_cast<FakeAction&>(*game.rebindableInputActionByName.at("EndTurn"));
    EXPECT_EQ(endTurn.EffectivePath(), "<Keyboard>/e");
    EXPECT_EQ(world.preferences.GetString("NSelectCard2"), "<Keyboard>/2");

    world.StartNewRun();
    EXPECT_EQ(input.log.back(), "enable all") << "a run enables every action";
    game.ResetKeys();
    EXPECT_EQ(endTurn.EffectivePath(), "<Keyboard>/space");
    EXPECT_EQ(world.preferences.GetString("NEndTurn"), "<Keyboard>/space");

    input.log.clear();
    game.FadeAndRestartToMenu(0);
    // The first load was world.Load(), so a count of 2 means that the menu has been loaded by the
    // restart.
    ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() == 2; }));
    // The old set is disposed before the new one is created, so two sets never exist side by side.
    // The new game again enables only the back action, although the run before it had enabled
    // every one.
    EXPECT_EQ(input.log, (std::vector<std::string>{"disposed", "created", "enable ExitScreen"}))
        << "the old game's actions go with it";
    goodies::Log::SetQuiet(false);
}

}  // namespace
}  // namespace marchbrute
