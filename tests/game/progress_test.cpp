/*
 * Checks how the game turns its progress record into the chains, dungeons and characters a player
 * may choose, and what a victory adds to that record. One fixture builds a Game over hand-made
 * dungeons and writes the record directly, so the rules can be tested without playing. Another
 * plays on the headless world, where a victory travels through the run flow into the record, the
 * events and progress.json. The load tests put files or preferences in place before Load and look
 * at the state it leaves. The summary tests set state, floor and chain by hand and compare the
 * resulting lines. The fixtures take over the log listener, which outlives them, and hand the
 * previous one back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dungeon.h"
#include "core/player_type.h"
#include "core/run_save_data.h"
#include "core/traits/test_traits.h"
#include "game/game.h"
#include "game/game_restarter.h"
#include "game/presentation_hooks.h"
#include "goodies/clock.h"
#include "goodies/log.h"
#include "support/headless_game.h"
#include "support/in_memory_file_system.h"
#include "support/in_memory_preference_store.h"

namespace marchbrute {
namespace {

// A loaded game over the tutorial and three real dungeons, with three characters, whose progress
// record the tests write directly. Chain events and log lines are recorded.
class ProgressTest : public ::testing::Test {
  protected:
    ProgressTest() {
        tutorial.isTutorial = true;
        // Four seeds give the caves a FloorCount of 4, which the status line test relies on to
        // tell floors from gauntlets.
        for (int i = 0; i < 4; ++i)
            caves.dungeonFloorSeeds.emplace_back();
        GameData data;
        data.playerTypes = {&hero, &nomad, &shogun};
        data.dungeons = {&tutorial, &caves, &crypt, &tower};
        game = std::make_unique<Game>(data, GameServices{.clock = clock,
                                                         .files = files,
                                                         .preferences = preferences,
                                                         .restarter = restarter,
                                                         .presentation = presentation});
        goodies::Log::SetQuiet(true);
        // SetListener returns the listener it replaces; the destructor needs it to undo this,
        // since the lambda holds a pointer to this fixture.
        previous = goodies::Log::SetListener(
            [this](goodies::LogLevel, std::string_view line) { lines.emplace_back(line); });
        game->Load();
        // Whatever loading logged is dropped, so a test can compare the lines with an exact list.
        lines.clear();
        // Subscribing after Load keeps announcements made during loading out of the events.
        subscriptions +=
            game->UnlockedChain.Subscribe([this](const std::string& id, int from, int to) {
                events.push_back("UnlockedChain " + id + " " + std::to_string(from) + "->" +
                                 std::to_string(to));
            });
        subscriptions += game->ConqueredChain.Subscribe([this](const std::string& id, int chain) {
            events.push_back("ConqueredChain " + id + " " + std::to_string(chain));
        });
        subscriptions +=
            game->UnlockedCharacter.Subscribe([this] { events.push_back("UnlockedCharacter"); });
    }
    ~ProgressTest() override {
        // The log would otherwise go on calling a lambda whose fixture is gone.
        goodies::Log::SetListener(previous);
        goodies::Log::SetQuiet(false);
    }

    // Replaces the record by the given characters' dungeon chains.
    void SetRecord(const std::vector<CharacterProgress>& characters) {
        // Assigning the field goes around BeatDungeon, so a test can set up records that play
        // would reach only after many victories, or not at all. The other fields of ProgressData
        // stay as they were.
        game->ProgressData.characters = characters;
    }
    // Hands over the events so far and leaves the list empty, so each check sees only what
    // happened since the one before.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    goodies::ManualClock clock;
    fakes::InMemoryFileSystem files;
    fakes::InMemoryPreferenceStore preferences;
    GameRestarter restarter;
    PresentationHooks presentation;
    core::Dungeon tutorial{"Tutorial"};
    core::Dungeon caves{"Caves"};
    core::Dungeon crypt{"Crypt"};
    core::Dungeon tower{"Tower"};
    core::PlayerType hero{"Marchbrute"};
    core::PlayerType nomad{"Nomad"};
    core::PlayerType shogun{"Shogun"};
    // Declared after the services, dungeons and characters it was built from, so it is destroyed
    // before them.
    std::unique_ptr<Game> game;
    // Declared after the game, so the subscriptions are dropped while the game they belong to
    // still exists.
    goodies::Subscriptions subscriptions;
    std::vector<std::string> events;
    std::vector<std::string> lines;
    goodies::Log::Listener previous;
};

TEST_F(ProgressTest, AFreshRecordOffersChainZeroAndTheTutorialToTheDefaultCharacterOnly) {
    ASSERT_TRUE(game->isFirstLaunch);
    EXPECT_EQ(game->MaxChainAvailable(), 0);
    EXPECT_TRUE(game->IsChainAvailable(0));
    EXPECT_FALSE(game->IsChainAvailable(1));
    for (const core::Dungeon* dungeon : {&tutorial, &caves, &crypt, &tower}) {
        EXPECT_FALSE(game->IsDungeonConquered(hero, 0, *dungeon)) << dungeon->Id();
        EXPECT_EQ(game->MaxChainConquered(*dungeon), -1) << dungeon->Id();
    }
    // Three cases that look alike differ here: the hero has a record that lacks the real dungeons
    // and gives -1, the nomad has no record and gives 0, and a null character gives -1.
    EXPECT_FALSE(game->IsChainConquered(hero, 0));
    EXPECT_EQ(game->MaxChainConquered(hero), -1) << "a record without every real dungeon";
    EXPECT_EQ(game->MaxChainConquered(nomad), 0) << "no record at all";
    EXPECT_EQ(game->MaxChainConquered(nullptr), -1);

    const std::vector<const core::Dungeon*> all{&tutorial, &caves, &crypt, &tower};
    const std::vector<const core::Dungeon*> real{&caves, &crypt, &tower};
    EXPECT_EQ(game->GetAvailableDungeons(), all);
    // The field is set directly because chain 1 is not available yet. Each of the two conditions
    // for the tutorial, chain 0 and the default character, is then broken on its own while the
    // other holds.
    game->ChainLevel = 1;
    EXPECT_EQ(game->GetAvailableDungeons(), real) << "not at a higher chain";
    game->ChainLevel = 0;
    game->PlayerTypeId = nomad.Id();
    EXPECT_EQ(game->GetAvailableDungeons(), real) << "not for another character";
}

// Takes each dungeon's best chain over all characters. If a real dungeon was never beaten, the
// answer is 0; otherwise it is the larger of the weakest dungeon's chain plus one and the
// strongest dungeon's chain, up to 10. So 3, 2, 2 gives max(3, 3) = 3, and 0, 5, 1 gives max(1, 5)
// = 5, while 2, never, 2 gives 0 and 10, 10, 10 stays at 10.
TEST_F(ProgressTest, TheAvailableChainFollowsTheWeakestAndStrongestDungeons) {
    struct Case {
        // The chain each real dungeon was beaten at (by a different character each); -1: never.
        int caves, crypt, tower;
        int available;
    };
    for (const Case c :
         {Case{2, 2, 2, 3}, Case{3, 2, 2, 3}, Case{3, 3, 3, 4}, Case{10, 10, 10, 10},
          Case{0, 0, 0, 1}, Case{2, -1, 2, 0}, Case{0, 5, 1, 5}, Case{9, 9, 9, 10}}) {
        // The hero gets the caves, the nomad the crypt and the shogun the tower. No character has
        // more than one dungeon, so a chain above 0 can only come from joining their records.
        std::vector<CharacterProgress> record{{hero.Id(), {}}, {nomad.Id(), {}}, {shogun.Id(), {}}};
        const int chains[] = {c.caves, c.crypt, c.tower};
        const core::Dungeon* dungeons[] = {&caves, &crypt, &tower};
        for (int i = 0; i < 3; ++i) {
            // A dungeon that was never beaten has no entry at all, rather than an entry with chain
            // -1.
            if (chains[i] >= 0)
                record[static_cast<std::size_t>(i)].dungeons.push_back(
                    {dungeons[i]->Id(), chains[i]});
        }
        SetRecord(record);
        EXPECT_EQ(game->MaxChainAvailable(), c.available)
            << "dungeons beaten at " << c.caves << ", " << c.crypt << ", " << c.tower;
    }

    // The best of all characters counts for a dungeon; a character's own chain is its weakest.
    SetRecord({{hero.Id(), {{caves.Id(), 1}, {crypt.Id(), 4}, {tower.Id(), 2}}},
               {nomad.Id(), {{caves.Id(), 6}}}});
    // The caves count the nomad's 6 over the hero's 1.
    EXPECT_EQ(game->MaxChainConquered(caves), 6);
    // The hero's chains are 1, 4 and 2, and the lowest of them is 1.
    EXPECT_EQ(game->MaxChainConquered(hero), 1);
    EXPECT_TRUE(game->IsChainConquered(hero, 1));
    EXPECT_FALSE(game->IsChainConquered(hero, 2));
    EXPECT_FALSE(game->IsChainConquered(nomad, 0)) << "the nomad lacks two dungeons";
    // The best chains are now 6, 4 and 2. The weakest would open 2 + 1 = 3, but the single victory
    // at 6 opens more.
    EXPECT_EQ(game->MaxChainAvailable(), 6);
    EXPECT_TRUE(game->IsDungeonConquered(nomad, 6, caves));
    EXPECT_FALSE(game->IsDungeonConquered(nomad, 7, caves));
}

TEST_F(ProgressTest, RecordsOfDungeonsTheGameNoLongerHasCountForNothing) {
    // The hero has three entries, as many as there are real dungeons, so merely counting entries
    // would pass. The ids have to be matched against the dungeons in the game data.
    SetRecord({{hero.Id(), {{caves.Id(), 3}, {crypt.Id(), 3}, {"Dungeon/Gone", 3}}}});
    EXPECT_FALSE(game->IsChainConquered(hero, 0)) << "the tower was never beaten";
    EXPECT_EQ(game->MaxChainConquered(hero), -1);
    EXPECT_EQ(game->MaxChainAvailable(), 0);
}

TEST_F(ProgressTest, TheMenusChoicesAreCheckedTakenAndRemembered) {
    // Every real dungeon at chain 1 opens chain 2, the upper limit for the choices below.
    SetRecord({{hero.Id(), {{caves.Id(), 1}, {crypt.Id(), 1}, {tower.Id(), 1}}}});
    ASSERT_EQ(game->MaxChainAvailable(), 2);

    // A refused choice must leave the current one as it was, which the next line checks.
    EXPECT_FALSE(game->ChooseCharacter("PlayerType/Nobody"));
    EXPECT_EQ(game->PlayerTypeId, hero.Id());
    EXPECT_TRUE(game->ChooseCharacter(nomad.Id())) << "a locked character may be looked at";
    EXPECT_EQ(game->GetSettings().SelectedCharacter(), nomad.Id());

    // One value below the range, one just above the open chain 2, and one above the highest level
    // there is.
    for (const int refused : {-1, 3, Game::MaxChainLevel + 1})
        EXPECT_FALSE(game->ChooseChain(refused)) << "chain " << refused;
    EXPECT_EQ(game->ChainLevel, 0);
    EXPECT_TRUE(game->ChooseChain(2));
    EXPECT_EQ(game->GetSettings().SelectedChain(), 2);

    // Chain 2 and the nomad are chosen by now, and either one is enough to rule the tutorial out.
    EXPECT_FALSE(game->ChooseDungeon(tutorial.Id())) << "the tutorial is for chain 0 only";
    EXPECT_FALSE(game->ChooseDungeon("Dungeon/Gone"));
    EXPECT_TRUE(game->ChooseDungeon(crypt.Id()));
    EXPECT_EQ(game->GetSettings().SelectedDungeon(), crypt.Id());

    // A record without chain 2 pulls the shown chain down but keeps the remembered one.
    SetRecord({});
    // With an empty record only chain 0 is open, so the shown chain drops from 2 to 0. The
    // preference stays at 2, so the player's choice is not lost.
    game->KeepChainAvailable();
    EXPECT_EQ(game->ChainLevel, 0);
    EXPECT_EQ(game->GetSettings().SelectedChain(), 2);
    // Set directly, since ChooseDungeon would refuse it. The chain is back at 0 here, so only the
    // choice of the nomad keeps the tutorial out.
    game->DungeonId = tutorial.Id();
    game->KeepDungeonAvailable();
    // The replacement is the caves, the first real dungeon in the game data, and not the
    // remembered crypt.
    EXPECT_EQ(game->DungeonId, caves.Id()) << "the nomad is not offered the tutorial";
    EXPECT_EQ(game->GetSettings().SelectedDungeon(), crypt.Id());
}

// BeatDungeon raises the record first and then compares: ConqueredChain tells that this character
// has now beaten every real dungeon at the chain, UnlockedChain that the highest available chain
// has grown. When both apply, ConqueredChain comes first.
TEST_F(ProgressTest, BeatingDungeonsConquersChainsAndOpensTheNextOnes) {
    game->BeatDungeon(hero, 0, caves);
    game->BeatDungeon(hero, 0, crypt);
    EXPECT_TRUE(Take().empty()) << "the tower still waits";
    game->BeatDungeon(hero, 0, tower);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ConqueredChain PlayerType/Marchbrute 0",
                                                "UnlockedChain PlayerType/Marchbrute 0->1"}));

    game->BeatDungeon(hero, 1, caves);
    game->BeatDungeon(hero, 1, crypt);
    // The best chains are 1, 1 and 0, so the weakest gives 0 + 1 = 1 and the strongest gives 1.
    // Chain 1 was open already, so there is nothing to announce.
    EXPECT_TRUE(Take().empty()) << "a higher dungeon alone stays within chain 1";
    game->BeatDungeon(hero, 1, tower);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ConqueredChain PlayerType/Marchbrute 1",
                                                "UnlockedChain PlayerType/Marchbrute 1->2"}));

    // Another character's single high victory opens that chain, and conquers nothing.
    game->UnlockCharacter(nomad.Id());
    // Discards what the unlocking itself announced. The unlock has to come first, because
    // BeatDungeon needs an existing character record.
    Take();
    game->BeatDungeon(nomad, 4, tower);
    // The best chains become 1, 1 and 4, so the available chain goes from 1 + 1 = 2 straight to 4.
    // The nomad still lacks the caves and the crypt, so no chain is conquered.
    EXPECT_EQ(Take(), (std::vector<std::string>{"UnlockedChain PlayerType/Nomad 2->4"}));
    // The second round replaced the chains in the hero's entries instead of adding new ones, and
    // the nomad's victory left them alone.
    EXPECT_EQ(game->ProgressData.characters[0].dungeons,
              (std::vector<DungeonProgress>{{caves.Id(), 1}, {crypt.Id(), 1}, {tower.Id(), 1}}))
        << "one record per dungeon, in the order of first victory";
}

TEST_F(ProgressTest, BeatingADungeonWithoutACharacterRecordIsLoggedAndChangesNothing) {
    // A copy of the whole record, so that a change anywhere in it would show, such as a newly
    // added character.
    const auto before = game->ProgressData;
    game->BeatDungeon(shogun, 2, caves);
    EXPECT_EQ(game->ProgressData, before);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Character data PlayerType/Shogun should exist in the progress save!"}));
}

// Winning runs through the whole run flow, on the tiny headless world (one real dungeon).
class VictoryTest : public ::testing::Test {
  protected:
    VictoryTest() {
        goodies::Log::SetQuiet(true);
        previous =
            goodies::Log::SetListener([this](goodies::LogLevel level, std::string_view line) {
                // Unlocks are logged as information; lines of other levels would disturb the exact
                // comparison below.
                if (level == goodies::LogLevel::Information)
                    unlockLines.emplace_back(line);
            });
        // The listener is already in place, so lines logged while loading are collected too and a
        // test has to clear them itself.
        world.Load();
        Watch();
    }
    ~VictoryTest() override {
        goodies::Log::SetListener(previous);
        goodies::Log::SetQuiet(false);
    }

    // Subscribes to the game that is current at the time of the call, so it has to be called again
    // after a reload. The old subscriptions are cleared first, which keeps an event from being
    // recorded twice.
    void Watch() {
        subscriptions.Clear();
        Game& game = world.CurrentGame();
        subscriptions +=
            game.UnlockedCharacter.Subscribe([this] { events.push_back("character"); });
        subscriptions += game.UnlockedChain.Subscribe([this](const std::string&, int from, int to) {
            events.push_back("chain " + std::to_string(from) + "->" + std::to_string(to));
        });
        subscriptions += game.ConqueredChain.Subscribe([this](const std::string&, int chain) {
            events.push_back("conquered " + std::to_string(chain));
        });
    }
    // Plays every floor of the dungeon and stops on the victory floor.
    void WinTheDungeon() {
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(world.WinFloorsToTheLastShop());
        ASSERT_TRUE(world.CurrentGame().IsVictoryFloor());
    }

    // Declared first and so destroyed last, after the subscriptions to its game.
    fakes::HeadlessGame world;
    goodies::Subscriptions subscriptions;
    std::vector<std::string> events;
    std::vector<std::string> unlockLines;
    goodies::Log::Listener previous;
};

TEST_F(VictoryTest, TheFirstWonRunUnlocksEveryoneAndRecordsTheChainOnDisk) {
    unlockLines.clear();
    world.StartNewRun("Dungeon/Caves", 0);
    WinTheDungeon();
    // With a single real dungeon, one victory conquers chain 0 and opens chain 1. The chain is
    // announced before the five characters.
    EXPECT_EQ(events,
              (std::vector<std::string>{"conquered 0", "chain 0->1", "character", "character",
                                        "character", "character", "character"}));
    EXPECT_EQ(unlockLines,
              (std::vector<std::string>{"[Game.UnlockCharacter] Unlocked PlayerType/KnightTemplar",
                                        "[Game.UnlockCharacter] Unlocked PlayerType/Shogun",
                                        "[Game.UnlockCharacter] Unlocked PlayerType/Berserker",
                                        "[Game.UnlockCharacter] Unlocked PlayerType/Cleric",
                                        "[Game.UnlockCharacter] Unlocked PlayerType/Nomad"}));
    // The hero still stands on the victory floor here, so the file must have been written on
    // arrival and not on leaving.
    const std::string progress = world.files.Files().at("progress.json");
    EXPECT_NE(
        progress.find(
            R"({"id":"PlayerType/Marchbrute","dungeons":[{"id":"Dungeon/Caves","chain":0}]})"),
        std::string::npos)
        << "the victory is saved before the hero can move: " << progress;

    // The same dungeon again at the same chain: nothing new to record or announce.
    world.CurrentGame().FadeAndRestartDungeon(0);
    // The restart happens while the world runs, not inside the call above, so this is still the
    // old count and the wait ends once it rises.
    const int loads = world.host->LoadCount();
    ASSERT_TRUE(world.RunUntil([&] { return world.host->LoadCount() > loads; }));
    Watch();
    events.clear();
    WinTheDungeon();
    EXPECT_TRUE(events.empty());
    // The hero and the five characters unlocked by the first victory; the second one added no
    // duplicates.
    EXPECT_EQ(world.CurrentGame().ProgressData.characters.size(), 6u);
}

TEST_F(VictoryTest, AVictoryAtAHigherChainRaisesTheRecord) {
    world.StartNewRun("Dungeon/Caves", 3);
    ASSERT_TRUE(world.RunUntilHeroCanFight());
    Game& game = world.CurrentGame();
    // The first victory at chain 3 makes 3 + 1 = 4 available, which is where the 4 in the event
    // below comes from.
    game.ProgressRunVictory();
    events.clear();
    // Changing the level by hand lets the same run count as a victory at another chain, without
    // playing again.
    game.ChainLevel = 5;
    game.ProgressRunVictory();
    // The only real dungeon goes from 3 to 5, so the available chain rises from 4 to 5 + 1 = 6.
    EXPECT_EQ(events, (std::vector<std::string>{"conquered 5", "chain 4->6"}));
    game.ChainLevel = 4;
    events.clear();
    game.ProgressRunVictory();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(game.MaxChainConquered(*game.GetDungeon()), 5) << "a lower chain never lowers it";
}

// The characters are not listed in the file, so the unlocks have to be worked out from the
// recorded victories on load. Beating the tutorial does not count as a victory for this.
TEST(ProgressLoadTest, OnlyARealDungeonOfTheDefaultCharacterUnlocksEveryoneOnLoad) {
    goodies::Log::SetQuiet(true);
    for (const auto& [dungeon, unlocksAll] : std::vector<std::pair<std::string, bool>>{
             {"Dungeon/Tutorial", false}, {"Dungeon/Caves", true}}) {
        fakes::HeadlessGame world;
        // The file has to be there before Load, which reads it. Its presence is also what makes
        // this no first launch.
        world.files.Files()["progress.json"] =
            R"({"characters":[{"id":"PlayerType/Marchbrute","dungeons":[{"id":")" + dungeon +
            R"(","chain":0}]}]})";
        world.Load();
        EXPECT_EQ(world.CurrentGame().IsCharacterUnlocked("PlayerType/Cleric"), unlocksAll)
            << dungeon;
        EXPECT_FALSE(world.CurrentGame().isFirstLaunch);
    }
    goodies::Log::SetQuiet(false);
}

// A remembered chain that is not open (a hand-edited or stale preference) is pulled down to
// the highest open one on load, before any screen shows it or a run starts at it.
TEST(ProgressLoadTest, ARememberedChainThatIsNotOpenIsPulledDownOnLoad) {
    goodies::Log::SetQuiet(true);
    std::vector<std::string> warnings;
    const auto previous =
        goodies::Log::SetListener([&](goodies::LogLevel level, std::string_view line) {
            if (level == goodies::LogLevel::Warning)
                warnings.emplace_back(line);
        });
    // One value below the range, two above the open chain, and 0 as the valid value that must pass
    // without a warning.
    for (const int remembered : {-5, 3, 99, 0}) {
        SCOPED_TRACE(remembered);
        fakes::HeadlessGame world;
        // A character without dungeons leaves only chain 0 open, so every remembered value has to
        // end there.
        world.files.Files()["progress.json"] = R"({"characters":[{"id":"PlayerType/Marchbrute"}]})";
        world.preferences.SetInt("SelectedChain", remembered);
        warnings.clear();
        world.Load();
        Game& game = world.CurrentGame();
        ASSERT_FALSE(game.isFirstLaunch);
        EXPECT_EQ(game.ChainLevel, 0);
        EXPECT_FALSE(game.IsChainAvailable(-1));
        const bool logged = std::any_of(warnings.begin(), warnings.end(), [](const auto& line) {
            return line.find("SelectedChain") != std::string::npos;
        });
        // The warning names the preference, and it appears only when the value had to be changed.
        EXPECT_EQ(logged, remembered != 0);
    }
    goodies::Log::SetListener(previous);
    goodies::Log::SetQuiet(false);
}

// The summaries with phrases that show which key and tokens were used.
class RunSummaryTest : public ProgressTest {
  protected:
    // Each key has its own wording, so a wrong key shows up in the compared line. Only chains 0
    // and 7 have a phrase, the two that the tests use.
    RunSummaryTest()
        : phrases({{"PlayerType/Marchbrute", "Hero"},
                   {"Dungeon/Caves", "Caves"},
                   {"Main/RunInfo", "{[CHARACTER]}/{[DUNGEON]}/floor {[FLOOR]}"},
                   {"Main/RunInfoShop", "{[CHARACTER]}/{[DUNGEON]}/shop {[FLOOR]}"},
                   {"Main/RunInfoGauntlet", "{[CHARACTER]}/{[DUNGEON]}/gauntlet {[FLOOR]}"},
                   {"Main/RunInfoVictory", "{[CHARACTER]}/{[DUNGEON]}/victory"},
                   {"Menu/ContinueInfo", "go on: floor {[FLOOR]}"},
                   {"Menu/ContinueInfoShop", "go on: shop {[FLOOR]}"},
                   {"Menu/ContinueInfoGauntlet", "go on: gauntlet {[FLOOR]}"},
                   {"Menu/ContinueInfoVictory", "go on: victory"},
                   {"Chain/0", "Chain 0"},
                   {"Chain/7", "Chain 7"}}) {}

    fakes::ScopedPhrases phrases;
};

// With a floor count of 4, indices 0 to 3 are floors, shown as index + 1. From index 4 on it is a
// gauntlet, shown as index - 4 + 1, so index 5 is gauntlet 2. A shop shows the plain index, the
// number of the floor just beaten, and shopping at index 4 is the victory.
TEST_F(RunSummaryTest, TheStatusLineNamesTheFloorShopGauntletOrVictory) {
    struct Case {
        core::GameState state;
        int floorIndex;
        std::string line;
    };
    game->PlayerTypeId = hero.Id();
    game->DungeonId = caves.Id();
    game->ChainLevel = 7;
    ASSERT_EQ(game->FloorCount(), 4);
    for (const Case& c : {Case{core::GameState::Fighting, 0, "Hero/Caves/floor 1 - Chain 7"},
                          Case{core::GameState::Shopping, 1, "Hero/Caves/shop 1 - Chain 7"},
                          Case{core::GameState::Fighting, 3, "Hero/Caves/floor 4 - Chain 7"},
                          Case{core::GameState::WinningFloor, 4, "Hero/Caves/gauntlet 1 - Chain 7"},
                          Case{core::GameState::Shopping, 4, "Hero/Caves/victory - Chain 7"},
                          Case{core::GameState::Fighting, 5, "Hero/Caves/gauntlet 2 - Chain 7"}}) {
        game->State = c.state;
        game->FloorIndex = c.floorIndex;
        EXPECT_EQ(game->ToRunString(), c.line)
            << core::GameStateName(c.state) << " at floor index " << c.floorIndex;
    }
}

// The line comes from the saved record alone, including its own floor count. The numbers follow
// the same rules as the status line, and a state name that is unknown or empty reads as fighting:
// "Dancing" at floor 2 gives floor 3. The chain is never set, so it keeps its default of 0.
TEST_F(RunSummaryTest, TheContinueLineReadsTheSavedRecord) {
    core::RunSaveData saved;
    saved.playerTypeId = hero.Id();
    saved.dungeonId = caves.Id();
    saved.floorCount = 4;
    struct Case {
        std::string gameState;
        int floor;
        std::string line;
    };
    for (const Case& c : {Case{"Fighting", 2, "go on: floor 3 - Chain 0"},
                          Case{"Shopping", 2, "go on: shop 2 - Chain 0"},
                          Case{"Shopping", 4, "go on: victory - Chain 0"},
                          Case{"Fighting", 5, "go on: gauntlet 2 - Chain 0"},
                          Case{"Dancing", 2, "go on: floor 3 - Chain 0"},
                          Case{"", 4, "go on: gauntlet 1 - Chain 0"}}) {
        saved.gameState = c.gameState;
        saved.floor = c.floor;
        EXPECT_EQ(saved.ToString(), c.line)
            << "state \"" << c.gameState << "\" at floor " << c.floor;
    }
}

}  // namespace
}  // namespace marchbrute
