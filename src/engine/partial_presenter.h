#pragma once

#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Window;

namespace marchbrute::engine {

// Shows chosen rectangles of what the renderer drew, leaving the rest of the window as it was,
// so a frame that changed a little costs a little to show. Where the renderer keeps its picture
// from frame to frame, the next frame can then be drawn over it in those rectangles alone.
//
// The software renderer draws into the window's own surface, which keeps its pixels: the
// rectangles are sent from it, and a whole present keeps it as well. OpenGL on X11 with the
// GLX_MESA_copy_sub_buffer extension copies rectangles of the back buffer to the window and
// leaves the back buffer as it was; a buffer swap may leave it undefined. Anything else
// (another platform, OpenGL through EGL) has no such present and is always drawn whole.
class PartialPresenter {
  public:
    PartialPresenter(SDL_Window* window, SDL_Renderer* renderer);

    // Whether rectangles can be shown at all. Asked once the renderer has presented a frame
    // (OpenGL's functions are found through its current context).
    bool IsAvailable();
    // Whether what the renderer drew is still its picture after a whole present.
    bool KeepsPictureAfterPresent() const { return kind_ == Kind::WindowSurface; }
    // Finishes the renderer's drawing and shows these rectangles (pixels, y down).
    void Present(const std::vector<SDL_Rect>& rects);

  private:
    enum class Kind { Unknown, None, WindowSurface, CopySubBuffer };
    void Detect();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Kind kind_ = Kind::Unknown;
    // GLX's functions, with its types as opaque values: the rest of the engine never sees the
    // window system's headers. The connection and drawable are asked for at each present, so a
    // drawable made afresh (a new window surface) is the one copied to.
    void* (*getDisplay_)() = nullptr;
    unsigned long (*getDrawable_)() = nullptr;
    void (*copySubBuffer_)(void*, unsigned long, int, int, int, int) = nullptr;
};

}  // namespace marchbrute::engine
