#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame_pacer.h"
#include "engine/game_clock.h"
#include "engine/redraw_schedule.h"
#include "goodies/event.h"
#include "goodies/vector2.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;
struct SDL_Surface;
union SDL_Event;

namespace goodies {
class Scheduler;
}

namespace marchbrute::engine {

class Resources;
class InputSystem;
class PartialPresenter;
namespace ui {
class Canvas;
}

// The three ways the game can occupy the display, in the order the display settings cycle.
enum class ScreenMode { ExclusiveFullScreen = 0, FullScreenWindow = 1, Windowed = 2 };
const char* ScreenModeName(ScreenMode mode);

// One display mode: a size in pixels and a refresh rate in hertz.
struct DisplayResolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    constexpr bool operator==(const DisplayResolution&) const = default;
};

struct ApplicationOptions {
    std::string title = "Marchbrute";
    int width = 1600;
    int height = 900;
    ScreenMode screenMode = ScreenMode::Windowed;
    bool hidden = false;           // an invisible window (tests, capture tools)
    bool forceSoftware = false;    // skip the accelerated renderer
    std::filesystem::path assets;  // the assets folder; empty = next to the executable
    // Start SDL's game-controller support, so pads connected now or later are seen.
    bool gamepads = true;
};

// The window, its renderer and the frame loop. It owns the SDL video subsystem, the window,
// the renderer (accelerated when it can be created, otherwise software), the game clock, the
// frame pacer and the shared Resources (textures, sprites, fonts, styles). The scene plugs in:
// the canvas it draws and routes pointer and navigation input to, the scheduler of its timed
// sequences, and hooks for whatever else runs per frame (tweens, particles, input actions).
//
// A frame: poll events (Alt+Enter toggles full screen here and is not passed on; the rest go to
// the input system, the canvas and EventReceived) -> update the input actions -> advance the
// game clock -> Scheduler::Update -> the canvas's tweens -> Updating -> the canvas (layout,
// ticks) -> draw and present, only when something changed or animates ->
// Scheduler::EndOfFrame -> wait as the pacer says. With nothing to redraw the loop
// sleeps in the event queue until the next frame is due, so a still screen costs next to
// nothing; a screen whose only motion is ambient animation (RedrawSchedule) draws and shows
// just the rectangles it changes, where the renderer can show part of the window
// (PartialPresenter), so it costs little more.
class Application {
  public:
    explicit Application(ApplicationOptions options = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, if one exists (the display settings and the capture tool reach it).
    static Application* Current();
    static const char* Version();
    // The assets folder for an executable in this folder: "assets" beside it (a build tree) or
    // "../share/marchbrute/assets" (an installed tree, wherever it was moved).
    static std::filesystem::path FindAssets(const std::filesystem::path& executableFolder);

    bool IsOpen() const { return renderer_ != nullptr; }
    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    bool IsAccelerated() const { return accelerated_; }
    const std::string& RendererName() const { return rendererName_; }
    Resources& GetResources() { return *resources_; }
    // The input actions' system: it sees every SDL event and updates before the scene.
    InputSystem& Input() { return *input_; }
    const std::filesystem::path& AssetsPath() const { return assets_; }

    // Window and display.
    goodies::Vector2Int WindowSize() const;  // in window coordinates
    goodies::Vector2Int PixelSize() const;   // in drawable pixels (larger on high-DPI screens)
    float PixelRatio() const;
    // The display's modes, smallest first and, within a size, the highest refresh rate last.
    std::vector<DisplayResolution> Resolutions() const;
    // The display's current mode (the desktop's when windowed).
    DisplayResolution CurrentResolution() const;
    int RefreshRate() const;
    ScreenMode GetScreenMode() const;
    void SetScreenMode(ScreenMode mode);
    // Switches to the size and mode; in exclusive full screen the size is a display mode.
    void SetResolution(int width, int height, ScreenMode mode);
    void ToggleFullScreen();
    // The part of the window that is safe from notches and rounded corners, in pixels. On the
    // desktop it is the whole window.
    goodies::Vector2Int SafeAreaMin() const { return {0, 0}; }
    goodies::Vector2Int SafeAreaMax() const { return PixelSize(); }

    // Frame pacing: present every `count` refreshes (0 = no vertical sync), and the frame rate
    // the loop aims for (<= 0: the refresh rate divided by the count).
    void SetVSyncCount(int count);
    void SetTargetFrameRate(int fps);
    int VSyncCount() const { return pacer_.VSyncCount(); }
    int TargetFrameRate() const { return pacer_.TargetFps(); }
    const FramePacer& Pacer() const { return pacer_; }
    // Whether frames slow down to a few a second while the window does not have the focus
    // (on by default).
    void SetBackgroundThrottle(bool on) { backgroundThrottle_ = on; }
    static constexpr double kBackgroundPeriod = 1.0 / 12;
    // With a step above zero every frame stands for exactly that many seconds, however long it
    // took: the game clock advances by the step (times its time scale), the redraw schedule
    // sees frames the step apart, and the loop never sleeps, neither for the pacer nor for an
    // idle screen nor in the background. Frames then run as fast as the machine draws them,
    // and what they show depends on the frames run alone (tests and tools driving the real
    // loop). Zero, the default, follows real time.
    void SetFrameStep(double seconds);
    double FrameStep() const { return frameStep_; }
    // For tests that watch the node tree and the rules rather than the pixels: of the frames
    // that draw, only every `count`th is rasterised and shown. The others do all of a drawing
    // but the rasterising (Canvas::ListWithoutDrawing: every node lists what it draws, its
    // textures are made, the drawing counts in FramesDrawn), so a fault in drawing still shows
    // and the game sees the same frames whatever the count. The first drawing, the one after
    // RasteriseNextDrawing and every capture are rasterised; a frame after one that was not is
    // drawn whole. 1, the default, rasterises every drawing.
    void SetRasteriseEvery(int count) { rasteriseEvery_ = std::max(1, count); }
    int RasteriseEvery() const { return rasteriseEvery_; }
    void RasteriseNextDrawing() { rasteriseNext_ = true; }
    // Frames of FramesDrawn that were rasterised and shown.
    std::uint64_t FramesRasterised() const { return framesDrawn_ - framesListedOnly_; }

    // The scene.
    GameClock& Clock() { return clock_; }
    void SetScheduler(goodies::Scheduler* scheduler) { scheduler_ = scheduler; }
    void SetCanvas(ui::Canvas* canvas);
    ui::Canvas* GetCanvas() const { return canvas_; }

    // Raised for every SDL event the loop does not keep for itself (input actions, tools).
    goodies::Event<const SDL_Event&> EventReceived;
    // Raised each frame after the scheduler's update, with the game-time delta.
    goodies::Event<double> Updating;
    // Raised when a frame is drawn, after the canvas, to draw overlays.
    goodies::Event<SDL_Renderer*> Drawing;
    // Raised once when the application is about to quit.
    goodies::Event<> Quitting;

    // Something outside the canvas changed the picture: draw the next frame.
    void RequestRedraw() { redrawRequested_ = true; }
    // Something animates this frame (tweens, particles): keep drawing at the paced rate.
    void KeepAwake() { redrawRequested_ = true; }
    // Which frames draw: every change at once, ambient animation at its own slower pace.
    RedrawSchedule& Redraws() { return redraws_; }
    // Whether a frame drawn for ambient animation alone redraws and shows only the rectangles
    // that changed, over the last frame, where the renderer can show part of the window (on by
    // default; off, every drawn frame is drawn whole).
    void SetPartialRedraw(bool on) { partialRedraw_ = on; }
    bool PartialRedraw() const { return partialRedraw_; }
    // Frames of FramesDrawn that drew and showed only what changed.
    std::uint64_t PartialFramesDrawn() const { return partialFramesDrawn_; }

    // Runs frames until Quit; returns the exit code.
    int Run();
    // Runs one frame (tools and tests).
    void RunFrame();
    // Ends Run after the current frame (or at once, if it has not started).
    void Quit() { quitRequested_ = true; }
    bool IsQuitting() const { return quitRequested_; }
    std::uint64_t FramesDrawn() const { return framesDrawn_; }

    // Opens a web address in the system's browser; false (and a log line) when it cannot.
    static bool OpenUrl(const std::string& url);
    // Shows or hides the mouse cursor over the window. Without video (tests, tools) there is no
    // cursor, and this does nothing.
    static void ShowCursor(bool show);

    // Draws the current frame and returns it as an RGBA surface (freed with SDL_FreeSurface).
    SDL_Surface* CaptureScreen();
    // Draws the current frame and saves it as a PNG file; false (and a log line) on failure.
    bool CaptureScreenToFile(const std::filesystem::path& path);

  private:
    void CreateRenderer(bool forceSoftware);
    void FitCanvas();
    void ApplySync();
    void HandleEvent(const SDL_Event& event);
    void Draw();
    // Draws and shows only what changed since the last frame; false when it could not and
    // nothing was drawn.
    bool DrawChanges();
    void PresentWhole();
    // Whether the drawing of this frame is rasterised (SetRasteriseEvery).
    bool RasterisesThisDrawing();
    void ListWithoutDrawing();
    void RaiseQuitting();
    double Seconds() const;

    std::filesystem::path assets_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool accelerated_ = false;
    std::string rendererName_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<PartialPresenter> presenter_;
    // The changed rectangles of the frame being shown.
    std::vector<SDL_Rect> changedRects_;
    GameClock clock_;
    FramePacer pacer_;
    RedrawSchedule redraws_;
    goodies::Scheduler* scheduler_ = nullptr;
    ui::Canvas* canvas_ = nullptr;
    bool quitRequested_ = false;
    bool backgroundThrottle_ = true;
    bool quittingRaised_ = false;
    bool redrawRequested_ = true;
    double lastTick_ = 0;
    double frameStep_ = 0;
    double steppedTime_ = 0;  // the frames' own time while stepping
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t partialFramesDrawn_ = 0;
    int rasteriseEvery_ = 1;
    bool rasteriseNext_ = false;
    int listedInARow_ = 0;
    std::uint64_t framesListedOnly_ = 0;
    bool partialRedraw_ = true;
    // Whether the renderer's target still holds the last frame drawn (so changes can be drawn
    // over it).
    bool pictureKept_ = false;
    ScreenMode lastFullScreenMode_ = ScreenMode::FullScreenWindow;
    std::uint64_t counterStart_ = 0;
};

}  // namespace marchbrute::engine
