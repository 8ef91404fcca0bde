/*
 * Passes text between C++ strings and SDL's clipboard, where an absent text reads as empty.
 */
#include "engine/clipboard.h"

#include <SDL.h>

#include "goodies/log.h"

namespace marchbrute::engine {

bool SetClipboardText(std::string_view text) {
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
        goodies::Log::Warning("[Clipboard.SetClipboardText] {}", SDL_GetError());
        return false;
    }
    return true;
}

std::string GetClipboardText() {
    if (SDL_HasClipboardText() != SDL_TRUE)
        return {};
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    // The buffer from SDL belongs to the caller, so it is freed after the copy.
    SDL_free(text);
    return result;
}

}  // namespace marchbrute::engine
