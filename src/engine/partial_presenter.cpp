/*
 * Picks, once, a way to show single rectangles of a finished frame, then uses it for each Present.
 * Detect settles kind_ from the renderer's name, the video driver and the GLX functions it can
 * find; IsAvailable runs it on first use, and Present goes through IsAvailable. The renderer must
 * have its OpenGL context current by then, since a failed detection is kept for good.
 */
#include "engine/partial_presenter.h"

#include <SDL.h>

#include <cstring>
#include <string_view>

#include "goodies/log.h"

namespace marchbrute::engine {

namespace {
// The GLX values and functions used, declared by their documented types.
constexpr int glxScreen = 0x800C;
using GetCurrentDisplay = void* (*)();
using GetCurrentDrawable = unsigned long (*)();
using GetCurrentContext = void* (*)();
using QueryContext = int (*)(void*, void*, int, int*);
using QueryExtensionsString = const char* (*)(void*, int);
using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);

// Compares whole space-separated names, so "GLX_foo" is not found in a list that holds only
// "GLX_foo_bar", as a plain substring search would claim. A null list has no extensions.
bool HasExtension(const char* list, std::string_view name) {
    if (list == nullptr)
        return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const auto end = rest.find(' ');
        if (rest.substr(0, end) == name)
            return true;
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return false;
}
}  // namespace

PartialPresenter::PartialPresenter(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer) {}

bool PartialPresenter::IsAvailable() {
    if (kind_ == Kind::Unknown)
        Detect();
    return kind_ == Kind::WindowSurface || kind_ == Kind::CopySubBuffer;
}

void PartialPresenter::Detect() {
    // Set before the checks, so each early return below leaves a settled answer and IsAvailable
    // doesn't probe again.
    kind_ = Kind::None;
    if (window_ == nullptr || renderer_ == nullptr)
        return;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const std::string_view name = info.name ? info.name : "";
    if (name == "software") {
        kind_ = Kind::WindowSurface;
        goodies::Log::Info("[PartialPresenter] Shows changed rectangles of the window's surface");
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (name != "opengl" || driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    const auto getDisplay =
        reinterpret_cast<GetCurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    const auto getDrawable =
        reinterpret_cast<GetCurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    const auto getContext =
        reinterpret_cast<GetCurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    const auto queryContext =
        reinterpret_cast<QueryContext>(SDL_GL_GetProcAddress("glXQueryContext"));
    const auto queryExtensions =
        reinterpret_cast<QueryExtensionsString>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!getDisplay || !getDrawable || !getContext || !queryContext || !queryExtensions)
        return;
    void* display = getDisplay();
    void* context = getContext();
    const unsigned long drawable = getDrawable();
    if (display == nullptr || context == nullptr || drawable == 0)
        return;
    // The extension list belongs to a screen, so the context is asked which one it is on.
    int screen = 0;
    queryContext(display, context, glxScreen, &screen);
    // glXGetProcAddress hands out an entry for any name: only the extension list tells.
    if (!HasExtension(queryExtensions(display, screen), "GLX_MESA_copy_sub_buffer"))
        return;
    const auto copy =
        reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (copy == nullptr)
        return;
    // Stored only after the last check has passed: Kind::CopySubBuffer therefore implies that
    // these pointers are set, and Present calls them without testing.
    getDisplay_ = getDisplay;
    getDrawable_ = getDrawable;
    copySubBuffer_ = copy;
    kind_ = Kind::CopySubBuffer;
    goodies::Log::Info("[PartialPresenter] Copies changed rectangles of the back buffer");
}

void PartialPresenter::Present(const std::vector<SDL_Rect>& rects) {
    if (!IsAvailable() || rects.empty())
        return;
    // SDL may still hold batched draw commands; without the flush the rectangles could be shown
    // before their new contents are drawn.
    SDL_RenderFlush(renderer_);
    if (kind_ == Kind::WindowSurface) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
        return;
    }
    void* display = getDisplay_();
    const unsigned long drawable = getDrawable_();
    if (display == nullptr || drawable == 0)
        return;
    int width = 0, height = 0;
    // The output size is in pixels, like the rectangles, while the window size may be in other
    // units. With a height of 600, a rectangle at y 10 and 20 high starts at row 570 from the
    // bottom.
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // OpenGL counts rows from the bottom.
    for (const SDL_Rect& r : rects)
        copySubBuffer_(display, drawable, r.x, height - r.y - r.h, r.w, r.h);
}

}  // namespace marchbrute::engine
