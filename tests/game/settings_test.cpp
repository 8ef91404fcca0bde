#include "game/settings.h"

#include <gtest/gtest.h>

#include "support/in_memory_preference_store.h"

namespace marchbrute {
namespace {

// Records what the settings apply to the display.
class FakeDisplay final : public DisplayPacing {
  public:
    double RefreshRate() const override { return refreshRate; }
    void SetVSyncCount(int count) override { vSyncCount = count; }
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate = framesPerSecond; }

    double refreshRate = 60.0;
    int vSyncCount = 0;
    int targetFrameRate = 0;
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
    EXPECT_EQ(settings.FPSMode(), FPSLimitMode::VSync1);
    EXPECT_EQ(settings.SelectedCharacter(), "PlayerType/Marchbrute");
    EXPECT_EQ(settings.SelectedDungeon(), "Dungeon/Tutorial");
    EXPECT_EQ(settings.SelectedChain(), 0);
    settings.SetFPSMode();  // no display: nothing to apply, and no fault

    settings.SetSelectedChain(4);
    settings.SetShowGamepadHints(false);
    EXPECT_EQ(store.GetInt("SelectedChain"), 4) << "writes go straight to the store";
    EXPECT_EQ(store.GetInt("ShowGamepadHints", 1), 0);
    store.SetString("FPSMode", "VSync9");
    EXPECT_EQ(settings.FPSMode(), FPSLimitMode::VSync1) << "an unknown mode reads as VSync1";
}

TEST(SettingsTest, PacingDividesTheRefreshRateRoundingHalvesToEven) {
    struct Case {
        FPSLimitMode mode;
        double refreshRate;
        int vSyncCount;
        int targetFrameRate;
    };
    for (const Case c :
         {Case{FPSLimitMode::VSync1, 60.0, 1, 60}, Case{FPSLimitMode::VSync3, 60.0, 3, 20},
          Case{FPSLimitMode::VSync2, 144.0, 2, 72}, Case{FPSLimitMode::VSync2, 75.0, 2, 38},
          Case{FPSLimitMode::VSync2, 165.0, 2, 82}}) {
        fakes::InMemoryPreferenceStore store;
        FakeDisplay display;
        display.refreshRate = c.refreshRate;
        Settings settings(store, &display);
        settings.SetFPSMode(c.mode);
        settings.SetFPSMode();
        EXPECT_EQ(display.vSyncCount, c.vSyncCount) << FPSLimitModeName(c.mode);
        EXPECT_EQ(display.targetFrameRate, c.targetFrameRate)
            << FPSLimitModeName(c.mode) << " at " << c.refreshRate << " Hz";
    }
}

}  // namespace
}  // namespace marchbrute
