// The yardsticks the app's start-up and memory are measured against: the least an SDL2 program
// that shows anything does (a window, an accelerated renderer, a cleared frame presented), and,
// built with MARCHBRUTE_BASELINE_LIBRARIES, the same with the image, font and sound libraries
// started and the audio device opened as the game opens it. It signals its first presented
// frame and, after 60 more, reports its peak resident set, as the app's probe does.
#include <SDL.h>
#if MARCHBRUTE_BASELINE_LIBRARIES
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#endif

#include <cstdio>
#include <cstring>

#include "support/child_process.h"

namespace {

constexpr int frames = 60;

void PresentClearedFrame(SDL_Renderer* renderer) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    SDL_SetRenderDrawColor(renderer, 18, 13, 18, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    const bool accelerated = argc < 2 || std::strcmp(argv[1], "software") != 0;
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 3;
    }
#if MARCHBRUTE_BASELINE_LIBRARIES
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudioDevice(48000, AUDIO_F32SYS, 2, 1024, nullptr, 0) != 0)
        std::fprintf(stderr, "SDL_ttf or SDL_mixer: %s\n", SDL_GetError());
#endif
    SDL_Window* window =
        SDL_CreateWindow("Baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1600, 900,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer =
        window != nullptr
            ? SDL_CreateRenderer(window, -1,
                                 accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE)
            : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "No %s renderer: %s\n", accelerated ? "accelerated" : "software",
                     SDL_GetError());
        return 3;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    PresentClearedFrame(renderer);
    marchbrute::bench::SignalParent(info.name != nullptr ? info.name : "unknown");
    for (int frame = 0; frame < frames; ++frame)
        PresentClearedFrame(renderer);
    marchbrute::bench::ReportPeakToParent();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
#if MARCHBRUTE_BASELINE_LIBRARIES
    Mix_CloseAudio();
    TTF_Quit();
    IMG_Quit();
#endif
    SDL_Quit();
    return 0;
}
