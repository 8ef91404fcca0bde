#include "engine/application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <thread>

#include "engine/file_system.h"
#include "engine/input/input_system.h"
#include "engine/partial_presenter.h"
#include "engine/resources.h"
#include "engine/sprite.h"
#include "engine/sprite_library.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/version.h"
#include "goodies/log.h"
#include "goodies/sequence.h"

namespace marchbrute::engine {

namespace {
// The renderer's GL_RENDERER string, read through its current context; empty without one.
std::string GlRendererName() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int glRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(glRenderer) : nullptr;
    return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

// Mesa's and others' rasterisers that shade every pixel on the CPU.
bool IsCpuRasteriser(std::string_view name) {
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"})
        if (name.find(cpu) != std::string_view::npos)
            return true;
    return false;
}

Application* current = nullptr;

int DisplayOf(SDL_Window* window) {
    const int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    return index < 0 ? 0 : index;
}
}  // namespace

const char* ScreenModeName(ScreenMode mode) {
    switch (mode) {
        case ScreenMode::ExclusiveFullScreen:
            return "ExclusiveFullScreen";
        case ScreenMode::FullScreenWindow:
            return "FullScreenWindow";
        case ScreenMode::Windowed:
            return "Windowed";
    }
    return "Windowed";
}

std::filesystem::path Application::FindAssets(const std::filesystem::path& executableFolder) {
    // Beside the executable in a build tree; in share/marchbrute of an installed tree, found
    // from the executable's own folder so that a moved installation still finds its data.
    const std::filesystem::path candidates[] = {
        executableFolder / "assets", executableFolder / ".." / "share" / "marchbrute" / "assets"};
    for (const auto& candidate : candidates) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate / "data", ec))
            return candidate.lexically_normal();
    }
    return candidates[0];
}

Application* Application::Current() {
    return current;
}

const char* Application::Version() {
    return ApplicationVersion();
}

Application::Application(ApplicationOptions options) {
    counterStart_ = SDL_GetPerformanceCounter();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Touch is handled as touch; synthetic mouse events would click twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        goodies::Log::Error("[Application] SDL video could not start: {}", SDL_GetError());
        return;
    }
    // Without a display SDL falls back to drivers that draw nowhere; a player would see a game
    // running with no window. Only an explicit request (tests, benchmarks) may use them.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver != nullptr) {
        const std::string_view name = driver;
        const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if ((name == "offscreen" || name == "dummy") && (requested == nullptr || *requested == 0)) {
            const char* display = SDL_getenv("DISPLAY");
            const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
            goodies::Log::Error(
                "[Application] There is no display to open the window on (DISPLAY={}, "
                "WAYLAND_DISPLAY={}); start the game from a desktop session",
                display != nullptr && *display != 0 ? display : "unset",
                wayland != nullptr && *wayland != 0 ? wayland : "unset");
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
            return;
        }
    }
    if (options.assets.empty()) {
        char* base = SDL_GetBasePath();
        assets_ = FindAssets(std::filesystem::path(base ? base : "./"));
        SDL_free(base);
    } else {
        assets_ = options.assets;
    }

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (window_ == nullptr) {
        goodies::Log::Error("[Application] The window could not be created: {}", SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window_, 480, 320);
    CreateRenderer(options.forceSoftware);
    if (renderer_ == nullptr)
        return;
    resources_ = std::make_unique<Resources>(renderer_, assets_);
    presenter_ = std::make_unique<PartialPresenter>(window_, renderer_);
    input_ = std::make_unique<InputSystem>();
    // Extra pad mappings: a database shipped with the game, and one the player drops into the
    // game's data folder for a pad SDL does not know.
    if (options.gamepads)
        input_->EnableGamepads({assets_ / "input" / "gamecontrollerdb.txt",
                                DataFolderPath() / "gamecontrollerdb.txt"});
    if (const Sprite* icon = resources_->Sprites().Find("icons/hero"); icon && icon->isSvg) {
        SDL_RWops* rw =
            SDL_RWFromConstMem(icon->svgText.data(), static_cast<int>(icon->svgText.size()));
        if (SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, 64, 64)) {
            SDL_SetWindowIcon(window_, surface);
            SDL_FreeSurface(surface);
        }
        SDL_RWclose(rw);
    }
    pacer_.Configure(1, 0, RefreshRate());
    ApplySync();
    if (options.screenMode != ScreenMode::Windowed)
        SetScreenMode(options.screenMode);
    current = this;
    goodies::Log::Info("[Application] Marchbrute {} on {} ({}), {}x{} pixels", Version(),
                       rendererName_, accelerated_ ? "accelerated" : "software", PixelSize().x,
                       PixelSize().y);
}

Application::~Application() {
    RaiseQuitting();
    if (current == this)
        current = nullptr;
    input_.reset();
    presenter_.reset();
    resources_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

void Application::CreateRenderer(bool forceSoftware) {
    if (!forceSoftware) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ == nullptr)
            goodies::Log::Warning(
                "[Application.CreateRenderer] No accelerated renderer ({}); drawing in software",
                SDL_GetError());
    }
    if (renderer_ == nullptr) {
        // The software renderer draws into the window's surface; shown through the system's
        // own framebuffer it costs a copy, where SDL's default would upload the whole window
        // to a texture of an accelerated renderer every frame (a full-screen textured draw,
        // which on a CPU rasteriser costs more than the frame itself).
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_ == nullptr) {
        goodies::Log::Error("[Application.CreateRenderer] No renderer at all: {}", SDL_GetError());
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    rendererName_ = info.name ? info.name : "unknown";
    accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // What drawings of ambient changes alone may fill a second, so that an animated screen left
    // alone costs a few percent of a core, from what a filled pixel was measured to cost on a
    // machine without a graphics card: about 4 ns of one core for the software renderer, about
    // 14 ns for OpenGL on a CPU rasteriser (its threads together).
    const std::string rasteriser = accelerated_ ? GlRendererName() : std::string("software");
    double fillRate = 0;
    if (!accelerated_)
        fillRate = 5e6;
    else if (IsCpuRasteriser(rasteriser))
        fillRate = 2e6;
    redraws_.SetAmbientFillRate(fillRate);
    if (accelerated_)
        goodies::Log::Info("[Application.CreateRenderer] OpenGL on {}{}", rasteriser,
                           fillRate > 0 ? " (a CPU rasteriser: large ambient loops paced)" : "");
}

double Application::Seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - counterStart_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

goodies::Vector2Int Application::WindowSize() const {
    int w = 0, h = 0;
    if (window_)
        SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

goodies::Vector2Int Application::PixelSize() const {
    int w = 0, h = 0;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

float Application::PixelRatio() const {
    const auto window = WindowSize();
    const auto pixels = PixelSize();
    return window.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(window.x) : 1.0f;
}

std::vector<DisplayResolution> Application::Resolutions() const {
    std::vector<DisplayResolution> modes;
    const int display = DisplayOf(window_);
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0)
            modes.push_back({mode.w, mode.h, mode.refresh_rate});
    }
    // SDL lists the largest and fastest first; the settings expect the opposite.
    std::reverse(modes.begin(), modes.end());
    if (modes.empty())
        modes.push_back(CurrentResolution());
    return modes;
}

DisplayResolution Application::CurrentResolution() const {
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(DisplayOf(window_), &mode) != 0)
        return {WindowSize().x, WindowSize().y, 60};
    return {mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60};
}

int Application::RefreshRate() const {
    return CurrentResolution().refreshRate;
}

ScreenMode Application::GetScreenMode() const {
    const Uint32 flags = window_ ? SDL_GetWindowFlags(window_) : 0;
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
        return ScreenMode::FullScreenWindow;
    if (flags & SDL_WINDOW_FULLSCREEN)
        return ScreenMode::ExclusiveFullScreen;
    return ScreenMode::Windowed;
}

void Application::SetScreenMode(ScreenMode mode) {
    const auto size =
        GetScreenMode() == ScreenMode::Windowed
            ? WindowSize()
            : goodies::Vector2Int{CurrentResolution().width, CurrentResolution().height};
    SetResolution(size.x, size.y, mode);
}

void Application::SetResolution(int width, int height, ScreenMode mode) {
    if (!window_)
        return;
    const int display = DisplayOf(window_);
    switch (mode) {
        case ScreenMode::ExclusiveFullScreen: {
            SDL_DisplayMode wanted{};
            wanted.w = width;
            wanted.h = height;
            SDL_DisplayMode closest{};
            if (SDL_GetClosestDisplayMode(display, &wanted, &closest) != nullptr)
                SDL_SetWindowDisplayMode(window_, &closest);
            if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)
                goodies::Log::Warning("[Application.SetResolution] Full screen failed: {}",
                                      SDL_GetError());
            lastFullScreenMode_ = mode;
            break;
        }
        case ScreenMode::FullScreenWindow:
            if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                goodies::Log::Warning("[Application.SetResolution] Full screen failed: {}",
                                      SDL_GetError());
            lastFullScreenMode_ = mode;
            break;
        case ScreenMode::Windowed: {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_Rect usable{};
            if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
                width = std::min(width, usable.w);
                height = std::min(height, usable.h);
            }
            SDL_SetWindowSize(window_, width, height);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                  SDL_WINDOWPOS_CENTERED_DISPLAY(display));
            break;
        }
    }
    pacer_.Configure(pacer_.VSyncCount(), pacer_.TargetFps(), RefreshRate());
    ApplySync();
    RequestRedraw();
}

void Application::ToggleFullScreen() {
    SetScreenMode(GetScreenMode() == ScreenMode::Windowed ? lastFullScreenMode_
                                                          : ScreenMode::Windowed);
}

void Application::SetFrameStep(double seconds) {
    frameStep_ = std::max(0.0, seconds);
    clock_.SetFixedStep(frameStep_);
}

void Application::SetVSyncCount(int count) {
    pacer_.Configure(count, pacer_.TargetFps(), RefreshRate());
    ApplySync();
}

void Application::SetTargetFrameRate(int fps) {
    pacer_.Configure(pacer_.VSyncCount(), fps, RefreshRate());
    ApplySync();
}

void Application::ApplySync() {
    if (!renderer_)
        return;
    const int count = pacer_.VSyncCount();
    bool accepted = SDL_RenderSetVSync(renderer_, count > 0 ? 1 : 0) == 0 && count > 0;
    if (accepted && count > 1) {
        // Intervals above one need the GL swap interval of the renderer's own context, which
        // is current once the renderer has flushed.
        accepted = rendererName_.rfind("opengl", 0) == 0 && SDL_RenderFlush(renderer_) == 0 &&
                   SDL_GL_SetSwapInterval(count) == 0;
    }
    pacer_.SetDriverSync(accepted);
}

void Application::SetCanvas(ui::Canvas* canvas) {
    canvas_ = canvas;
    FitCanvas();
    RequestRedraw();
}

void Application::FitCanvas() {
    if (!canvas_)
        return;
    const auto px = PixelSize();
    canvas_->SetPixelSize(px.x, px.y);
    const auto min = SafeAreaMin();
    const auto max = SafeAreaMax();
    canvas_->SetSafeAreaPixels({static_cast<float>(min.x), static_cast<float>(min.y)},
                               {static_cast<float>(max.x), static_cast<float>(max.y)});
}

void Application::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Quit();
            break;
        case SDL_APP_TERMINATING:
            RaiseQuitting();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                case SDL_WINDOWEVENT_MOVED:
                    FitCanvas();
                    if (event.window.event != SDL_WINDOWEVENT_MOVED ||
                        pacer_.RefreshRate() != RefreshRate()) {
                        pacer_.Configure(pacer_.VSyncCount(), pacer_.TargetFps(), RefreshRate());
                        ApplySync();
                    }
                    RequestRedraw();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    RequestRedraw();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
                (event.key.keysym.mod & KMOD_ALT) != 0) {
                if (!event.key.repeat)
                    ToggleFullScreen();
                return;  // Alt+Enter never reaches the game as a submit
            }
            break;
        default:
            break;
    }
    if (input_)
        input_->HandleEvent(event);
    if (canvas_)
        canvas_->HandleEvent(event, PixelRatio());
    EventReceived.Raise(event);
}

void Application::Draw() {
    if (canvas_) {
        FitCanvas();
        canvas_->Draw(renderer_);
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    Drawing.Raise(renderer_);
}

void Application::PresentWhole() {
    SDL_RenderPresent(renderer_);
    ++framesDrawn_;
    listedInARow_ = 0;
    pictureKept_ = presenter_ && presenter_->KeepsPictureAfterPresent();
}

bool Application::RasterisesThisDrawing() {
    if (rasteriseEvery_ > 1 && !rasteriseNext_ && framesDrawn_ > 0 &&
        listedInARow_ + 1 < rasteriseEvery_) {
        ++listedInARow_;
        return false;
    }
    rasteriseNext_ = false;
    return true;
}

void Application::ListWithoutDrawing() {
    if (canvas_) {
        FitCanvas();
        canvas_->ListWithoutDrawing(renderer_);
    }
    ++framesDrawn_;
    ++framesListedOnly_;
    // The target no longer shows the canvas's last drawing.
    pictureKept_ = false;
}

bool Application::DrawChanges() {
    // Overlays drawn by others are not in the canvas's picture, so only it can't be redrawn.
    if (!partialRedraw_ || !canvas_ || !presenter_ || Drawing.SubscriberCount() > 0 ||
        !presenter_->IsAvailable())
        return false;
    FitCanvas();
    const bool inPart = canvas_->DrawChanges(renderer_, pictureKept_, changedRects_);
    redraws_.AmbientFilled(static_cast<double>(canvas_->FilledPixels()));
    if (!inPart) {
        // The canvas drew the whole window: it is shown whole, as a rectangle, which keeps the
        // picture for the next frame's changes.
        const auto pixels = PixelSize();
        changedRects_.assign(1, SDL_Rect{0, 0, pixels.x, pixels.y});
    }
    // With nothing changed there is nothing to show.
    if (!changedRects_.empty()) {
        presenter_->Present(changedRects_);
        pictureKept_ = true;
        if (inPart)
            ++partialFramesDrawn_;
        ++framesDrawn_;
    }
    return true;
}

void Application::RunFrame() {
    if (!renderer_) {
        quitRequested_ = true;
        return;
    }
    const double frameStart = frameStep_ > 0 ? steppedTime_ : Seconds();
    // An idle wait in the event queue (below) leaves SDL's end-of-poll marker queued, and a poll
    // that finds the marker reads the devices no further: dropping it makes every frame read
    // them afresh, so a control that changed since the wait is seen this frame, not the next.
    SDL_FlushEvent(SDL_POLLSENTINEL);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);

    input_->Update();
    const double now = Seconds();
    clock_.Tick(now - lastTick_);
    lastTick_ = now;
    if (scheduler_)
        scheduler_->Update();
    if (canvas_) {
        Tweens& tweens = canvas_->GetTweens();
        tweens.Update(clock_.DeltaTime());
        // Endless loops mark what they change as ambient; the tweens that end are drawn at full
        // rate.
        if (tweens.EndingCount() > 0)
            KeepAwake();
    }
    Updating.Raise(clock_.DeltaTime());
    if (canvas_)
        canvas_->Update(clock_.DeltaTime());

    const bool minimized = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
    if (redrawRequested_ || (canvas_ && canvas_->IsDirty()))
        redraws_.RequestNow();
    if (canvas_ && canvas_->IsAmbientDirty())
        redraws_.RequestAmbient();
    redrawRequested_ = false;
    const bool draw = !minimized && redraws_.Decide(frameStart);
    const bool rasterise = draw && RasterisesThisDrawing();
    if (draw && !rasterise)
        ListWithoutDrawing();
    // A frame of ambient animation alone changes a few small parts of the window: where it
    // can, the loop draws and shows only those, and waits as after an idle frame (presenting a
    // part never waits for the display). After a drawing that was only listed, the window
    // shows an older picture than the canvas's last: the next one is drawn whole.
    const bool drawnInPart =
        rasterise && listedInARow_ == 0 && redraws_.DrawsAmbientOnly() && DrawChanges();
    double presentStart = 0;
    if (rasterise && !drawnInPart) {
        Draw();
        presentStart = Seconds();
        PresentWhole();
    }
    if (scheduler_)
        scheduler_->EndOfFrame();

    const double presentEnd = Seconds();
    if (quitRequested_)
        return;
    if (frameStep_ > 0) {
        steppedTime_ += frameStep_;
        return;
    }
    if (rasterise && !drawnInPart) {
        double until = pacer_.EndFrame(frameStart, presentStart, presentEnd);
        // In the background (another window has the focus) animations go on at a few frames a
        // second: smooth enough to glance at, and nearly free.
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) == 0 && backgroundThrottle_)
            until = std::max(until, frameStart + kBackgroundPeriod);
        const double wait = until - Seconds();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    } else {
        // Idle: sleep in the event queue until the next frame is due; input wakes us at once.
        // The wait stays below the clock's frame clamp, so game time keeps its pace.
        const double period = minimized ? 0.05 : std::min(pacer_.Period(), 0.05);
        const double wait = frameStart + period - Seconds();
        if (wait > 0)
            SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(std::ceil(wait * 1000))));
    }
}

int Application::Run() {
    if (!renderer_)
        return 1;
    lastTick_ = Seconds();
    const double start = lastTick_;
    const auto framesBefore = framesDrawn_;
    while (!quitRequested_)
        RunFrame();
    const double seconds = Seconds() - start;
    goodies::Log::Info("[Application.Run] Drew {} frames in {:.1f} s", framesDrawn_ - framesBefore,
                       seconds);
    RaiseQuitting();
    return 0;
}

void Application::RaiseQuitting() {
    if (quittingRaised_)
        return;
    quittingRaised_ = true;
    Quitting.Raise();
}

void Application::ShowCursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool Application::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0)
        return true;
    goodies::Log::Warning("[Application.OpenUrl] Can't open {}: {}", url, SDL_GetError());
    return false;
}

SDL_Surface* Application::CaptureScreen() {
    if (!renderer_)
        return nullptr;
    Draw();
    const auto px = PixelSize();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, px.x, px.y, 32, SDL_PIXELFORMAT_ABGR8888);
    if (surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                        surface->pixels, surface->pitch) != 0) {
        goodies::Log::Error("[Application.CaptureScreen] Can't read the screen: {}",
                            SDL_GetError());
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    PresentWhole();
    return surface;
}

bool Application::CaptureScreenToFile(const std::filesystem::path& path) {
    SDL_Surface* surface = CaptureScreen();
    if (!surface)
        return false;
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    const bool saved = IMG_SavePNG(surface, path.string().c_str()) == 0;
    if (!saved)
        goodies::Log::Error("[Application.CaptureScreenToFile] Can't write {}: {}", path.string(),
                            SDL_GetError());
    SDL_FreeSurface(surface);
    return saved;
}

}  // namespace marchbrute::engine
