// The pointer-or-gamepad tracker: swaps on activity, the raise at the end of the frame, the
// cursor and the selection, and the method kept across scene reloads. Input comes as synthetic
// SDL events; the cursor and selection checks run the real frame loop on an offscreen window.
#include "input/input_method_swapper.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_events.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "game/game_restarter.h"
#include "goodies/log.h"
#include "goodies/sequence.h"

namespace marchbrute::input {
namespace {

using namespace engine::sdl_events;

// Records the raises of a tracker and the information lines of the log.
struct SwapRecord {
    explicit SwapRecord(InputMethodSource& source) {
        subscription = source.InputMethodSwapped.Subscribe(
            [this](InputMethod method) { raised.push_back(method); });
        goodies::Log::SetQuiet(true);
        previous = goodies::Log::SetListener(
            [this](goodies::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~SwapRecord() {
        goodies::Log::SetListener(std::move(previous));
        goodies::Log::SetQuiet(false);
    }
    std::vector<InputMethod> raised;
    std::vector<std::string> lines;
    goodies::Subscription subscription;
    goodies::Log::Listener previous;
};

// A frame as the loop runs it: input, the scheduler's update, then its end pass.
class InputMethodSwapperTest : public ::testing::Test {
  protected:
    std::unique_ptr<InputMethodSwapper> MakeSwapper() {
        return std::make_unique<InputMethodSwapper>(system, &restarter,
                                                    [this] { return &scheduler; });
    }
    // Runs the frame up to its end pass; EndFrame finishes it.
    void Input(std::initializer_list<SDL_Event> events) {
        for (const auto& event : events)
            system.HandleEvent(event);
        system.Update();
        scheduler.Update();
    }
    void EndFrame() { scheduler.EndOfFrame(); }
    void Frame(std::initializer_list<SDL_Event> events) {
        Input(events);
        EndFrame();
    }

    engine::InputSystem system;
    goodies::ManualClock clock;
    goodies::Scheduler scheduler{clock};
    GameRestarter restarter;
};

TEST_F(InputMethodSwapperTest, MouseActivityInGamepadModeSwapsOnceAndRaisesAtTheEndOfTheFrame) {
    restarter.inputMethod = static_cast<std::int32_t>(InputMethod::Gamepad);
    auto swapper = MakeSwapper();
    EXPECT_EQ(swapper->Method(), InputMethod::Gamepad) << "the method before the reload";
    SwapRecord record(*swapper);

    Input({MouseMotion(100, 100, 4, 2)});
    EXPECT_EQ(swapper->Method(), InputMethod::Pointer) << "readable at once";
    EXPECT_TRUE(record.raised.empty()) << "raised only at the end of the frame";
    EndFrame();
    EXPECT_EQ(record.raised, std::vector{InputMethod::Pointer});
    EXPECT_EQ(record.lines, std::vector<std::string>{"Input method performed to Pointer"});
    EXPECT_EQ(restarter.inputMethod, static_cast<std::int32_t>(InputMethod::Pointer));

    Frame({MouseMotion(110, 104, 10, 4), MouseButton(SDL_BUTTON_LEFT, true, 110, 104), Wheel(1)});
    EXPECT_EQ(record.raised.size(), 1u) << "further pointer use raises nothing";
}

TEST_F(InputMethodSwapperTest, GamepadUseInPointerModeSwapsButKeysAndARestingStickDoNot) {
    auto swapper = MakeSwapper();
    EXPECT_EQ(swapper->Method(), InputMethod::Pointer) << "the pointer until told otherwise";
    SwapRecord record(*swapper);

    Frame({Key(SDL_SCANCODE_SPACE, true), Key(SDL_SCANCODE_SPACE, false),
           PadAxis(0, SDL_CONTROLLER_AXIS_LEFTX, 0.08f)});
    EXPECT_EQ(swapper->Method(), InputMethod::Pointer)
        << "keys and a drifting stick say nothing about the method";

    Input({PadButton(0, SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_EQ(swapper->Method(), InputMethod::Gamepad);
    EXPECT_TRUE(record.raised.empty());
    EndFrame();
    EXPECT_EQ(record.raised, std::vector{InputMethod::Gamepad});
    EXPECT_EQ(record.lines, std::vector<std::string>{"Input method swapped to Gamepad"});

    // Touch moves the pointer, not the mouse, and still means the pointer.
    Frame({MouseMotion(30, 40, 3, 0, true)});
    EXPECT_EQ(record.raised, (std::vector{InputMethod::Gamepad, InputMethod::Pointer}));

    // So does a finger on the screen, as SDL reports touch.
    Frame({PadButton(0, SDL_CONTROLLER_BUTTON_A, false),
           PadButton(0, SDL_CONTROLLER_BUTTON_A, true)});
    ASSERT_EQ(swapper->Method(), InputMethod::Gamepad);
    Frame({Finger(SDL_FINGERDOWN, 0.5f, 0.5f)});
    EXPECT_EQ(swapper->Method(), InputMethod::Pointer) << "a tap";
    EXPECT_EQ(system.ReadControl(engine::DeviceLayout::Pointer, engine::pointer::Press).x, 1.0f);
    Frame({Finger(SDL_FINGERDOWN, 0.2f, 0.2f, 7), Finger(SDL_FINGERUP, 0.5f, 0.5f)});
    EXPECT_EQ(system.ReadControl(engine::DeviceLayout::Pointer, engine::pointer::Press).x, 0.0f)
        << "the first finger drives the pointer; a second one leaves it alone";
}

TEST_F(InputMethodSwapperTest, UnpluggingTheLastPadFallsBackToThePointer) {
    auto swapper = MakeSwapper();
    SwapRecord record(*swapper);
    Frame(
        {PadButton(3, SDL_CONTROLLER_BUTTON_A, true), PadButton(4, SDL_CONTROLLER_BUTTON_A, true)});
    ASSERT_EQ(swapper->Method(), InputMethod::Gamepad);
    Frame({PadRemoved(3)});
    EXPECT_EQ(swapper->Method(), InputMethod::Gamepad) << "another pad is still there";
    Frame({PadRemoved(4)});
    EXPECT_EQ(swapper->Method(), InputMethod::Pointer);
    EXPECT_EQ(record.raised, (std::vector{InputMethod::Gamepad, InputMethod::Pointer}));
}

TEST_F(InputMethodSwapperTest, TheMethodCrossesAReloadAndALateRaiseDiesWithItsTracker) {
    auto swapper = MakeSwapper();
    EXPECT_EQ(InputMethodSwapper::Instance(), swapper.get());
    Input({PadButton(0, SDL_CONTROLLER_BUTTON_START, true)});
    // The reload happens before the frame's end: the old tracker goes with its raise pending.
    int lateRaises = 0;
    auto late = swapper->InputMethodSwapped.Subscribe([&](InputMethod) { ++lateRaises; });
    swapper.reset();
    EXPECT_EQ(InputMethodSwapper::Instance(), nullptr);
    EndFrame();
    EXPECT_EQ(lateRaises, 0);

    auto reloaded = MakeSwapper();
    EXPECT_EQ(reloaded->Method(), InputMethod::Gamepad);
    EXPECT_EQ(InputMethodSwapper::Instance(), reloaded.get());

    // A scene may let its restarter go first: the tracker then leaves it alone.
    reloaded.reset();
    auto early = std::make_unique<GameRestarter>();
    auto last = std::make_unique<InputMethodSwapper>(system, early.get());
    Frame({MouseMotion(5, 5, 1, 1)});
    EXPECT_EQ(early->inputMethod, static_cast<std::int32_t>(InputMethod::Pointer));
    early.reset();
    last.reset();
}

TEST_F(InputMethodSwapperTest, WithoutASchedulerTheSwapIsRaisedAtOnce) {
    InputMethodSwapper swapper(system, nullptr);
    SwapRecord record(swapper);
    system.HandleEvent(PadButton(0, SDL_CONTROLLER_BUTTON_B, true));
    system.Update();
    EXPECT_EQ(record.raised, std::vector{InputMethod::Gamepad});
}

// The real frame loop on an offscreen window: events pushed into SDL's queue, the cursor, and
// a selected button under the mouse.
TEST(InputMethodSwapperWindowTest, TheCursorAndTheSelectionFollowTheMethod) {
    engine::ApplicationOptions options;
    options.hidden = true;
    options.assets = MARCHBRUTE_BUILD_ASSETS;
    // Nothing here is looked at: SDL's offscreen window, drawn in software with no GL behind it,
    // the same on every machine (and nothing of a GL driver left for the leak check).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    options.forceSoftware = true;
    engine::Application app(options);
    ASSERT_TRUE(app.IsOpen()) << SDL_GetError();
    goodies::Scheduler scheduler(app.Clock());
    app.SetScheduler(&scheduler);
    engine::ui::Canvas canvas(&app.GetResources());
    app.SetCanvas(&canvas);
    auto* button = canvas.Root().AddChild<engine::ui::Selectable>("Button");

    GameRestarter restarter;
    std::vector<InputMethod> raised;
    {
        InputMethodSwapper swapper(app.Input(), &restarter, [&] { return &scheduler; });
        auto subscription =
            swapper.InputMethodSwapped.Subscribe([&](InputMethod m) { raised.push_back(m); });
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

        SDL_Event press = PadButton(0, SDL_CONTROLLER_BUTTON_A, true);
        SDL_PushEvent(&press);
        app.RunFrame();
        EXPECT_EQ(raised, std::vector{InputMethod::Gamepad});
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "no cursor while on the gamepad";

        button->Select();
        SDL_Event motion = MouseMotion(300, 200, 5, 5);
        SDL_PushEvent(&motion);
        app.RunFrame();
        EXPECT_EQ(raised, (std::vector{InputMethod::Gamepad, InputMethod::Pointer}));
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
        EXPECT_EQ(canvas.Events().CurrentSelected(), nullptr)
            << "no button stays highlighted under the mouse";
    }
    EXPECT_EQ(restarter.inputMethod, static_cast<std::int32_t>(InputMethod::Pointer));
    app.SetCanvas(nullptr);
    app.SetScheduler(nullptr);
}

}  // namespace
}  // namespace marchbrute::input
