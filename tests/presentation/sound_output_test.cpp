// What the game sends to the speakers, heard through SDL's disk audio driver, which writes the
// output stream to a file instead of a device: the real scene in a real window, with its sound
// director, on a fresh profile. The title screen's music plays almost all the time, the volumes
// silence what they control, a restart starts the theme over and a loss fades it out.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "core/player.h"
#include "engine/application.h"
#include "engine/audio/audio_system.h"
#include "engine/preference_store.h"
#include "game/game.h"
#include "game/scene_host.h"
#include "menus/main_menu.h"
#include "menus/run_menus.h"
#include "platform/preference_store.h"
#include "presentation/bouncy_button.h"
#include "presentation/card_view.h"
#include "presentation/game_sound.h"
#include "presentation/views.h"
#include "support/display_lock.h"

namespace marchbrute {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kRate = engine::AudioSystem::kSampleRate;

class MenuScreens final : public SceneScreens {
  public:
    explicit MenuScreens(SceneParts& parts)
        : menus(parts.game, parts.layer, parts.sprites, parts.actions) {}
    void AfterLoad() override { menus.AfterLoad(); }
    menus::RunMenus menus;
};

struct Volumes {
    float master = 0.75f;
    float music = 0.75f;
    float effects = 0.75f;
};

class SoundOutputTest : public ::testing::Test {
  protected:
    void TearDown() override { Close(); }

    // A fresh profile with these volumes, the disk driver writing to a file of its own, and the
    // game scene on its title screen. Every sound is rendered before the first frame, so that
    // what is heard does not depend on how fast the background render is.
    void Launch(Volumes volumes) {
        Close();
        char pattern[] = "/tmp/marchbrute-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        std::filesystem::create_directories(home / "data");
        std::filesystem::create_directories(home / "config");
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        output = home / "output.raw";
        // The volumes are the player's preferences, which the sound takes when it is bound.
        {
            auto preferences = engine::OpenPreferenceStore();
            preferences->SetFloat("MasterVolume", volumes.master);
            preferences->SetFloat("MusicVolume", volumes.music);
            preferences->SetFloat("EffectsVolume", volumes.effects);
        }
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        // The driver takes the next block after this many milliseconds: a few times faster
        // than the music plays, so the test need not wait for it.
        setenv("SDL_DISKAUDIODELAY", "2", 1);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);

        engine::ApplicationOptions options;
        options.width = 1280;
        options.height = 720;
        options.assets = MARCHBRUTE_BUILD_ASSETS;
        if (std::getenv("DISPLAY") == nullptr || kSanitized) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            options.forceSoftware = true;
        }
        app = std::make_unique<engine::Application>(options);
        // Tests share one display, so this window often lacks the focus; it must still run at
        // full pace rather than sleep as a window in the background does.
        app->SetBackgroundThrottle(false);
        ASSERT_TRUE(app->IsOpen()) << SDL_GetError();
        // What is heard is read from the output, not from the picture: one drawing in thirty is
        // rasterised.
        app->SetRasteriseEvery(30);
        app->Clock().SetTimeScale(8);
        scene = std::make_unique<GameScene>(*app);
        ASSERT_TRUE(scene->IsReady()) << scene->LoadError();
        ASSERT_TRUE(Audio().HasDevice()) << "the disk audio driver did not open";
        // Every launch renders the same sounds: once is enough.
        engine::AudioSystem::SetSharedRenders(true);
        Audio().Preload();
        scene->AddScreens([](SceneParts& parts) { return std::make_unique<MenuScreens>(parts); });
        scene->Start();
    }
    void Close() {
        scene.reset();
        app.reset();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!home.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
            home.clear();
        }
    }

    engine::AudioSystem& Audio() { return scene->Audio(); }
    presentation::GameSound& Sound() { return scene->Sound(); }
    Game& TheGame() { return *scene->CurrentGame(); }
    std::int64_t Now() { return Audio().FramesPlayed(); }

    bool RunUntil(const std::function<bool()>& condition, double seconds = 30) {
        const std::uint64_t start = SDL_GetTicks64();
        while (SDL_GetTicks64() - start < static_cast<std::uint64_t>(seconds * 1000)) {
            if (condition())
                return true;
            app->RunFrame();
        }
        return condition();
    }
    // Runs frames until the device has taken `seconds` more of output.
    void Play(double seconds) {
        const std::int64_t until = Now() + static_cast<std::int64_t>(seconds * kRate);
        ASSERT_TRUE(RunUntil([&] { return Now() >= until; }));
    }

    // The level (RMS) of each 100 ms of the output from frame `from` for `seconds`.
    std::vector<double> Levels(std::int64_t from, double seconds) {
        const std::int64_t frames = static_cast<std::int64_t>(seconds * kRate);
        // The driver writes through a buffer: wait for the file to catch up.
        Play(0.2);
        std::ifstream file(output, std::ios::binary);
        std::vector<float> samples(2 * static_cast<std::size_t>(frames));
        file.seekg(from * 2 * static_cast<std::int64_t>(sizeof(float)));
        file.read(reinterpret_cast<char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * sizeof(float)));
        EXPECT_EQ(file.gcount(), static_cast<std::streamsize>(samples.size() * sizeof(float)));
        std::vector<double> levels;
        const std::size_t window = 2 * kRate / 10;
        for (std::size_t at = 0; at + window <= samples.size(); at += window) {
            double sum = 0;
            for (std::size_t i = at; i < at + window; ++i)
                sum += static_cast<double>(samples[i]) * samples[i];
            levels.push_back(std::sqrt(sum / window));
        }
        return levels;
    }
    static double Loudest(const std::vector<double>& levels) {
        double loudest = 0;
        for (double level : levels)
            loudest = std::max(loudest, level);
        return loudest;
    }

    std::filesystem::path home;
    std::filesystem::path output;
    // First made and last gone: the window below lives only while this test holds the display.
    fakes::DisplayLock displayLock;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<GameScene> scene;
};

// -50 dB: far below the quietest passage of any piece, far above rounding noise.
constexpr double kAudible = 0.003;

TEST_F(SoundOutputTest, TheTitleScreenPlaysItsMusicAlmostAllTheTime) {
    Launch({});
    ASSERT_TRUE(RunUntil([&] { return Now() > 0; }));
    const std::int64_t start = Now();
    Play(4);
    const auto levels = Levels(start, 4);
    int sounding = 0;
    for (double level : levels)
        sounding += level > kAudible;
    EXPECT_GE(sounding, static_cast<int>(levels.size() * 9 / 10))
        << sounding << " of " << levels.size() << " tenths of a second sound";
    EXPECT_LT(Loudest(levels), 0.5) << "the music leaves no headroom";
    EXPECT_FLOAT_EQ(Audio().GetParameter(presentation::GameSound::gameStateParameter),
                    static_cast<float>(presentation::GameSound::State::Menu));
}

TEST_F(SoundOutputTest, EachVolumeSilencesWhatItControls) {
    struct Case {
        const char* name;
        Volumes volumes;
        bool musicHeard;
        bool effectsHeard;
    };
    const Case cases[] = {
        {"master off", {0, 0.75f, 0.75f}, false, false},
        {"music off", {0.75f, 0, 0.75f}, false, true},
        {"effects off", {0.75f, 0.75f, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch(c.volumes);
        ASSERT_TRUE(RunUntil([&] { return Now() > 0; }));
        Play(0.5);
        std::int64_t from = Now();
        Play(1.5);
        EXPECT_EQ(Loudest(Levels(from, 1.5)) > kAudible, c.musicHeard);
        // An effect, played as every view plays its cues.
        from = Now();
        presentation::PlayCue(presentation::BouncyButton::sfxButtonClicked);
        Play(0.5);
        const double withEffect = Loudest(Levels(from, 0.5));
        if (c.effectsHeard) {
            EXPECT_GT(withEffect, kAudible);
        } else if (!c.musicHeard) {
            EXPECT_LT(withEffect, 1e-6);
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST_F(SoundOutputTest, ARestartStartsTheThemeOverAndALossFadesItOut) {
    // Without effects, what is heard is the music alone.
    Launch({0.75f, 0.75f, 0});
    Game& game = TheGame();
    game.PlayerTypeId = "PlayerType/Marchbrute";
    game.DungeonId = "Dungeon/Caves";
    game.StartGame(false);
    auto heroCanFight = [this] {
        Game* current = scene->CurrentGame();
        return current != nullptr && current->State == core::GameState::Fighting &&
               current->GetPlayer() != nullptr && current->GetPlayer()->IsAcceptingInput();
    };
    ASSERT_TRUE(RunUntil(heroCanFight));
    Play(3);
    const engine::AudioEventInstance theme = Sound().Theme();
    ASSERT_TRUE(theme.IsPlaying());
    const int before = theme.TimelinePosition();
    ASSERT_GT(before, 3000);

    const std::int64_t restart = Now();
    const int loads = scene->Host().LoadCount();
    TheGame().FadeAndRestartDungeon(0);
    ASSERT_TRUE(RunUntil([&] { return scene->Host().LoadCount() > loads && heroCanFight(); }));
    // The same instance plays again, from the start: it is younger than the restart.
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_EQ(Sound().Theme().EventId(), theme.EventId());
    const int sinceRestart = static_cast<int>((Now() - restart) * 1000 / kRate);
    EXPECT_LT(theme.TimelinePosition(), sinceRestart);
    EXPECT_EQ(Audio().PlayingCount(), 1);

    Play(1);
    const double playing = Loudest(Levels(Now() - kRate, 1));
    ASSERT_GT(playing, kAudible);
    const std::int64_t loss = Now();
    TheGame().TriggerLoss();
    Play(3.5);
    // A fade, not a cut: the first moments still sound; three seconds on, nothing does.
    EXPECT_GT(Loudest(Levels(loss, 0.3)), playing * 0.2);
    EXPECT_LT(Loudest(Levels(loss + 3 * kRate, 0.5)), 1e-4);
    EXPECT_FALSE(theme.IsPlaying());

    // Back on the main menu its music plays again.
    const int lost = scene->Host().LoadCount();
    TheGame().FadeAndRestartToMenu(0);
    ASSERT_TRUE(RunUntil([&] { return scene->Host().LoadCount() > lost; }));
    Play(1);
    EXPECT_FLOAT_EQ(Audio().GetParameter(presentation::GameSound::gameStateParameter),
                    static_cast<float>(presentation::GameSound::State::Menu));
    EXPECT_GT(Loudest(Levels(Now() - kRate / 2, 0.5)), kAudible);
}

}  // namespace
}  // namespace marchbrute
