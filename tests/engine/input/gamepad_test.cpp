// Gamepads as SDL reports them: virtual controllers attached, used and unplugged while the
// input system runs, with SDL's game-controller support started as the application starts it.
#include "engine/input/input_system.h"

#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/virtual_pad.h"
#include "goodies/log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace marchbrute::engine {
namespace {

// Gives each test its own input system with the game's action asset enabled, plus a record of what
// was logged. SDL's game-controller support is started in SetUp, so a test body can attach a
// VirtualPad straight away. The system learns of the pad when EnableGamepads has run and Frame
// then hands it SDL's events.
class GamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        goodies::Log::SetQuiet(true);
        // The listener captures this and writes to log_, so it must not outlast the fixture. The
        // former listener is kept for TearDown to put back.
        previous_ = goodies::Log::SetListener(
            [this](goodies::LogLevel, std::string_view line) { log_.emplace_back(line); });
        // A failed ASSERT leaves SetUp early. GoogleTest then skips the test body, so asset_ is
        // not used while null, but it still runs TearDown.
        ASSERT_TRUE(system_.EnableGamepads());
        asset_ = InputActionAsset::LoadFile(MARCHBRUTE_SOURCE_ASSETS "/input/actions.json");
        system_.AddAsset(*asset_);
        asset_->Enable();
    }
    void TearDown() override {
        goodies::Log::SetListener(std::move(previous_));
        goodies::Log::SetQuiet(false);
    }
    // What the frame loop does: every pending SDL event to the system, then its update.
    void Frame() {
        // Update comes only after the queue is empty, so everything SDL had pending counts as one
        // frame.
        SDL_Event event;
        while (SDL_PollEvent(&event))
            system_.HandleEvent(event);
        system_.Update();
    }
    bool Logged(const std::string& part) const {
        for (const auto& line : log_)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    // Members are destroyed in reverse order, so the asset goes while the system it was added to
    // still exists.
    InputSystem system_;
    std::unique_ptr<InputActionAsset> asset_;
    std::vector<std::string> log_;
    goodies::Log::Listener previous_;
};

TEST_F(GamepadTest, PadsPluggedInLaterAreSeenUsedAndLetGo) {
    std::vector<int> added, removed;
    auto a =
        system_.GamepadAdded.Subscribe([&](int id, const std::string&) { added.push_back(id); });
    auto r = system_.GamepadRemoved.Subscribe([&](int id) { removed.push_back(id); });
    InputAction& submit = *asset_->FindAction("Submit", true);
    InputAction& move = *asset_->FindAction("Move", true);

    // Both pads are attached before the first Frame, so a single frame has to report two arrivals,
    // in the order of plugging in.
    VirtualPad first(VirtualPad::Xbox);
    VirtualPad second(VirtualPad::PlayStation);
    ASSERT_TRUE(first.IsPlugged() && second.IsPlugged()) << SDL_GetError();
    Frame();
    EXPECT_EQ(added, (std::vector<int>{first.Id(), second.Id()}));
    EXPECT_EQ(system_.GamepadName(first.Id()), "Virtual Xbox 360 pad");
    // The second pad being active here matters for the next step: pressing a button on the first
    // one then shows a real switch.
    EXPECT_EQ(system_.ActiveGamepad(), second.Id()) << "the pad plugged in last";

    // Either pad drives the actions, and the one used becomes the active one.
    first.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    EXPECT_TRUE(submit.IsPressed());
    EXPECT_EQ(system_.ActiveGamepad(), first.Id());
    EXPECT_EQ(system_.ActiveGamepadKind(), GamepadKind::Xbox);
    // SDL's y axis grows downwards, so -1 on the stick is up and reads as +1 in Move. The first
    // pad still holds A meanwhile, which the unplugging below relies on.
    second.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);
    Frame();
    EXPECT_EQ(move.ReadVector2(), (goodies::Vector2{0, 1})) << "the stick pushed up";
    EXPECT_EQ(system_.ActiveGamepadKind(), GamepadKind::PlayStation);

    // Unplugging a pad releases what it held, and the other pad becomes the active one.
    first.Unplug();
    Frame();
    EXPECT_FALSE(submit.IsPressed());
    EXPECT_EQ(removed, (std::vector<int>{first.Id()}));
    // The stick was left at -1, so Move can only return to zero because the pad is gone. With no
    // pad left the active id is -1.
    second.Unplug();
    Frame();
    EXPECT_EQ(move.ReadVector2(), (goodies::Vector2{0, 0}));
    EXPECT_TRUE(system_.GamepadIds().empty());
    EXPECT_EQ(system_.ActiveGamepad(), -1);
}

// One pad is plugged in at a time, and its kind is looked up by its id. A model that belongs to no
// known family is expected to count as Generic.
TEST_F(GamepadTest, TheFamilyOfEachPadComesFromItsType) {
    const struct {
        VirtualPad::Model model;
        GamepadKind kind;
    } cases[] = {{VirtualPad::Xbox, GamepadKind::Xbox},
                 {VirtualPad::PlayStation, GamepadKind::PlayStation},
                 {VirtualPad::Nintendo, GamepadKind::Nintendo},
                 {VirtualPad::Unknown, GamepadKind::Generic}};
    for (const auto& c : cases) {
        VirtualPad pad(c.model);
        Frame();
        EXPECT_EQ(system_.GamepadKindOf(pad.Id()), c.kind) << c.model.name;
        // The extra Frame lets the system take in the removal before the next model is attached.
        pad.Unplug();
        Frame();
    }
}

TEST_F(GamepadTest, MappingFilesTeachPadsAndBrokenOnesAreReported) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("marchbrute-pads-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "gamecontrollerdb.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the file is read. Only the mapping counts towards the result, not the # line. SDL skips
    // mappings for other platforms, so the expected 1 holds on Linux.
    std::ofstream(file) << "# one pad\n"
                           "03000000aaaa0000bbbb000000000000,Home-made pad,a:b0,b:b1,x:b2,y:b3,"
                           "leftx:a0,lefty:a1,platform:Linux,\n";
    EXPECT_EQ(system_.AddGamepadMappings(file), 1);
    // SDL allocates the returned string, and the caller releases it with SDL_free.
    char* mapping = SDL_GameControllerMappingForGUID(
        SDL_JoystickGetGUIDFromString("03000000aaaa0000bbbb000000000000"));
    EXPECT_NE(mapping, nullptr);
    SDL_free(mapping);
    // An unreadable file gives -1, which a caller can tell from a file that yields no mappings.
    EXPECT_EQ(system_.AddGamepadMappings(folder / "missing.txt"), -1);
    EXPECT_TRUE(Logged("[InputSystem.AddGamepadMappings] Can't read"));
    // Missing files among the start-up ones are skipped quietly.
    log_.clear();
    // The absent file stands first, so this also shows that skipping it does not stop the ones
    // after it from being read.
    EXPECT_TRUE(system_.EnableGamepads({folder / "absent.txt", file}));
    EXPECT_TRUE(Logged("gamepad mappings from " + file.string())) << "the file that exists is read";
    EXPECT_FALSE(Logged("absent.txt"));
    std::filesystem::remove_all(folder);
}

// A pad already plugged in when the game starts is there from the first frame on.
TEST(GamepadStartTest, APadPluggedInBeforeTheStartIsOpenedAtOnce) {
    // SDL counts starts of a subsystem. This one lets a virtual pad exist before the input system
    // does, and the SDL_QuitSubSystem at the end balances it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    {
        // The inner block destroys the system, then the pad, before the subsystem is given up.
        VirtualPad pad(VirtualPad::PlayStation);
        ASSERT_TRUE(pad.IsPlugged()) << SDL_GetError();
        InputSystem system;
        ASSERT_TRUE(system.EnableGamepads());
        // Neither HandleEvent nor Update has run, so the pad can only have been found by
        // EnableGamepads itself.
        EXPECT_EQ(system.GamepadIds(), (std::vector<int>{pad.Id()})) << "before any frame";
        EXPECT_EQ(system.ActiveGamepadKind(), GamepadKind::PlayStation);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(GamepadDatabaseTest, MappingsOfTheEnvironmentVariableAreRead) {
    const char* guid = "03000000cccc0000dddd000000000000";
    // SDL reads this variable while its game-controller support starts, so it has to be set before
    // EnableGamepads.
    setenv("SDL_GAMECONTROLLERCONFIG",
           "03000000cccc0000dddd000000000000,Pad of the environment,a:b0,b:b1,platform:Linux,", 1);
    {
        InputSystem system;
        ASSERT_TRUE(system.EnableGamepads());
        char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
        // An ASSERT is needed because the next line builds a std::string from the pointer, which
        // must not be null.
        ASSERT_NE(mapping, nullptr);
        EXPECT_NE(std::string(mapping).find("Pad of the environment"), std::string::npos);
        SDL_free(mapping);
    }
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow.
    unsetenv("SDL_GAMECONTROLLERCONFIG");
}

}  // namespace
}  // namespace marchbrute::engine
