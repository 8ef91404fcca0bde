// The sound director over a headless game: the music and the game-state parameter follow the
// run, restarts rewind the theme, a loss fades it, the volumes come from the settings. The audio
// system runs without a device; the tests render its output themselves.
#include "presentation/game_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/player.h"
#include "game/game.h"
#include "game/presentation_hooks.h"
#include "support/headless_game.h"
#include "support/raise_as_owner.h"

namespace marchbrute::presentation {
namespace {

using State = GameSound::State;

constexpr const char* kCavesTheme = "{580febe6-db6b-40ee-9f1c-c99ab9fe8c8b}";
constexpr const char* kTutorialTheme = "{44907ab7-4a71-468d-9c8a-94d612fd83b9}";

// The app's hooks as far as the sound goes; the rest stays headless.
class SoundHooks final : public PresentationHooks {
  public:
    explicit SoundHooks(GameSound& sound) : sound_(sound) {}
    void BindSound(Game& game) override { sound_.Bind(game); }
    void BindSound(core::Player& player) override { sound_.Bind(player); }

  private:
    GameSound& sound_;
};

class GameSoundTest : public ::testing::Test {
  protected:
    GameSoundTest() {
        // The runs play the same themes, rendered whole: once for every test.
        engine::AudioSystem::SetSharedRenders(true);
        audio.Initialize(MARCHBRUTE_BUILD_ASSETS "/audio/project.json", false, false);
        world.content.caves.sfxTheme = kCavesTheme;
        world.content.tutorial.sfxTheme = kTutorialTheme;
        world.hooks = &hooks;
    }

    Game& TheGame() { return world.CurrentGame(); }
    State CurrentState() {
        return static_cast<State>(std::lround(audio.GetParameter(GameSound::gameStateParameter)));
    }
    // Plays `seconds` of output and gives its level (RMS).
    double Listen(double seconds) {
        std::vector<float> buffer(2 * static_cast<std::size_t>(seconds * 48000));
        audio.Render(buffer.data(), static_cast<int>(buffer.size() / 2));
        double sum = 0;
        for (float v : buffer)
            sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(buffer.size()));
    }
    void StartRun() {
        world.Load();
        world.StartNewRun("Dungeon/Caves");
        ASSERT_TRUE(world.RunUntilHeroCanFight());
    }

    engine::AudioSystem audio;
    GameSound sound{audio};
    SoundHooks hooks{sound};
    fakes::HeadlessGame world;
};

TEST_F(GameSoundTest, TheGameStateFollowsTheKindOfFloor) {
    world.Load();
    Game& game = TheGame();
    const core::Dungeon& caves = world.content.caves;
    const core::Dungeon& tutorial = world.content.tutorial;
    const int last = caves.FloorCount() - 1;
    struct Case {
        const core::Dungeon* dungeon;
        int floor;
        bool shopping;
        State expected;
    };
    const Case cases[] = {
        {&caves, 0, false, State::Fight},
        {&caves, last, false, State::Boss},
        {&caves, last + 2, false, State::Gauntlet},
        {&caves, 1, true, State::Shop},
        {&caves, last + 1, true, State::Victory},
        {&caves, last + 4, false, State::Gauntlet},
        // The tutorial's floors are all fights, even its last.
        {&tutorial, tutorial.FloorCount() - 1, false, State::Fight},
        {&caves, last, false, State::Boss},
    };
    for (const Case& c : cases) {
        game.DungeonId = c.dungeon->Id();
        game.FloorIndex = c.floor;
        if (c.shopping)
            fakes::RaiseAsOwner(game.StartingShopping);
        else
            fakes::RaiseAsOwner(game.StartingFloor, *c.dungeon, c.floor, false);
        EXPECT_EQ(CurrentState(), c.expected)
            << c.dungeon->Id() << " floor " << c.floor << (c.shopping ? " shopping" : "");
    }
}

TEST_F(GameSoundTest, ARunPlaysTheDungeonsThemeThroughItsFightsAndShops) {
    StartRun();
    ASSERT_TRUE(sound.Theme().IsValid());
    EXPECT_EQ(sound.Theme().EventId().ToString(), kCavesTheme);
    EXPECT_TRUE(sound.Theme().IsPlaying());
    EXPECT_EQ(CurrentState(), State::Fight);
    EXPECT_GT(Listen(2), 0.01);

    world.WinFloorNow();
    ASSERT_TRUE(world.RunUntilHeroCanShop());
    EXPECT_EQ(CurrentState(), State::Shop);
    world.LeaveShopByStairs();
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_EQ(CurrentState(), State::Fight);
    EXPECT_TRUE(sound.Theme().IsPlaying());
}

TEST_F(GameSoundTest, RestartingTheDungeonRewindsTheThemeInsteadOfStartingASecondOne) {
    StartRun();
    Listen(5);
    const engine::AudioEventInstance theme = sound.Theme();
    ASSERT_GE(theme.TimelinePosition(), 4900);

    TheGame().FadeAndRestartDungeon(0);
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    Listen(1);
    EXPECT_TRUE(sound.Theme().IsPlaying());
    EXPECT_EQ(sound.Theme().EventId(), theme.EventId());
    EXPECT_LT(sound.Theme().TimelinePosition(), 1500);
    // The cached instance was started over: one piece of music plays, not two.
    EXPECT_EQ(audio.PlayingCount(), 1);
    EXPECT_EQ(CurrentState(), State::Fight);
}

TEST_F(GameSoundTest, LosingFadesTheThemeOut) {
    StartRun();
    const double playing = Listen(2);
    ASSERT_GT(playing, 0.01);

    TheGame().TriggerLoss();
    EXPECT_EQ(sound.Theme().PlaybackState(), engine::AudioPlaybackState::Stopping);
    // It fades rather than cuts: the first moments still sound, a few seconds later nothing.
    EXPECT_GT(Listen(0.25), playing * 0.3);
    Listen(2);
    EXPECT_LT(Listen(0.5), 1e-4);
    EXPECT_FALSE(sound.Theme().IsPlaying());
}

TEST_F(GameSoundTest, TheLifeParameterFollowsTheHeroBoundOnce) {
    StartRun();
    core::Player& hero = world.Hero();
    const std::size_t handlers = hero.LostLife.SubscriberCount();
    sound.Bind(hero);
    sound.Bind(hero);
    EXPECT_EQ(hero.LostLife.SubscriberCount(), handlers);
    EXPECT_EQ(audio.GetParameter(GameSound::lifeParameter), static_cast<float>(hero.Lives));

    hero.LoseLife();
    Listen(2);  // the parameter glides
    EXPECT_EQ(audio.GetParameter(GameSound::lifeParameter), static_cast<float>(hero.Lives));
}

TEST_F(GameSoundTest, TheVolumesComeFromTheSettingsAtBindTimeAndOnRequest) {
    world.preferences.SetFloat("MasterVolume", 0.5f);
    world.preferences.SetFloat("MusicVolume", 0.25f);
    world.preferences.SetFloat("EffectsVolume", 0.0f);
    world.Load();
    auto master = audio.GetBus(GameSound::masterBus);
    auto music = audio.GetVca(GameSound::musicVca);
    auto effects = audio.GetVca(GameSound::sfxVca);
    EXPECT_FLOAT_EQ(master.Volume(), 0.5f);
    EXPECT_FLOAT_EQ(music.Volume(), 0.25f);
    EXPECT_FLOAT_EQ(effects.Volume(), 0.0f);

    // Silent effects: the test cue is not heard, until the slider moves up.
    sound.PlayEffectsVolumeTest();
    EXPECT_LT(Listen(0.3), 1e-5);
    Settings& settings = TheGame().GetSettings();
    settings.SetEffectsVolume(1.0f);
    EXPECT_FLOAT_EQ(effects.Volume(), 0.0f);
    sound.UpdateEffectsVolume();
    EXPECT_FLOAT_EQ(effects.Volume(), 1.0f);
    sound.PlayEffectsVolumeTest();
    EXPECT_GT(Listen(0.3), 0.005);

    // Levels out of range (an edited preference file) are kept within silence and full.
    settings.SetMasterVolume(-2.0f);
    settings.SetMusicVolume(4.0f);
    sound.UpdateVolumes();
    EXPECT_FLOAT_EQ(master.Volume(), 0.0f);
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);

    // Between scenes there are no settings to read: nothing changes.
    sound.Unbind();
    settings.SetMusicVolume(0.1f);
    sound.UpdateMusicVolume();
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
}

TEST(GameSoundWithoutAudioTest, ARunGoesOnSilentlyWithoutAnAudioSystem) {
    engine::AudioSystem audio;  // never initialised: no project, no device
    GameSound sound(audio);
    SoundHooks hooks(sound);
    fakes::HeadlessGame world;
    world.content.caves.sfxTheme = kCavesTheme;
    world.hooks = &hooks;
    world.Load();
    sound.StartMenuMusic("{cde6816a-feee-48b0-a45b-04b55c15f9ba}");
    world.StartNewRun("Dungeon/Caves");
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    EXPECT_FALSE(sound.Theme().IsValid());
    sound.UpdateVolumes();
    sound.PlayEffectsVolumeTest();
    world.CurrentGame().TriggerLoss();
    world.CurrentGame().FadeAndRestartDungeon(0);
    EXPECT_TRUE(world.RunUntilHeroCanFight());
}

}  // namespace
}  // namespace marchbrute::presentation
