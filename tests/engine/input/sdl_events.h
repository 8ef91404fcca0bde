/*
 * Builds SDL_Event values by hand so that tests can feed the input system without a window or a
 * device. Each builder zeroes the event, sets its type and fills in the fields that describe the
 * input; nothing is pushed to SDL's queue and no state is kept between calls. Where a control goes
 * up or down, one flag sets both the event type and the state field, so the two cannot disagree.
 */
#pragma once

#include <SDL.h>

#include <cstdint>

// Synthetic SDL events, as the frame loop would hand them to the input system.
namespace marchbrute::engine::sdl_events {

// The key a US layout puts at a place; SDL's own table needs its video running.
inline SDL_Keycode UsKey(SDL_Scancode scancode) {
    // SDL's own answer wins when it has one; the steps below fill in for SDLK_UNKNOWN.
    if (const SDL_Keycode key = SDL_GetKeyFromScancode(scancode); key != SDLK_UNKNOWN)
        return key;
    // Letters run in the same order in both enums, so the offset carries over: SDL_SCANCODE_E is 4
    // past A and gives SDLK_a + 4, which is SDLK_e.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return SDLK_a + (scancode - SDL_SCANCODE_A);
    // Zero is left out because its scancode follows 9 while its keycode comes before 1, so one
    // offset cannot serve both.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return SDLK_1 + (scancode - SDL_SCANCODE_1);
    switch (scancode) {
        case SDL_SCANCODE_0:
            return SDLK_0;
        case SDL_SCANCODE_SPACE:
            return SDLK_SPACE;
        case SDL_SCANCODE_RETURN:
            return SDLK_RETURN;
        case SDL_SCANCODE_ESCAPE:
            return SDLK_ESCAPE;
        case SDL_SCANCODE_GRAVE:
            return SDLK_BACKQUOTE;
        default:
            // Keys without a character, such as the arrows, have keycodes made from the scancode
            // with a marker bit added.
            return SDL_SCANCODE_TO_KEYCODE(scancode);
    }
}

inline SDL_Event Key(SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = UsKey(scancode);
    return event;
}

inline SDL_Event MouseMotion(int x, int y, int dx, int dy, bool touch = false) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    // SDL gives this id to mouse events it makes from touches, which lets a receiver tell them
    // from a real mouse.
    event.motion.which = touch ? SDL_TOUCH_MOUSEID : 0;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    return event;
}

inline SDL_Event MouseButton(std::uint8_t button, bool down, int x = 0, int y = 0,
                             bool touch = false) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.which = touch ? SDL_TOUCH_MOUSEID : 0;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

inline SDL_Event Wheel(float dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // The whole-number field drops the fraction: a dy of 0.5 gives y 0 and keeps 0.5 in preciseY
    // alone.
    event.wheel.y = static_cast<Sint32>(dy);
    event.wheel.preciseY = dy;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

inline SDL_Event PadButton(int pad, SDL_GameControllerButton button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    // For button, axis and removal events this is the joystick's instance id, not its device
    // index.
    event.cbutton.which = pad;
    event.cbutton.button = static_cast<std::uint8_t>(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

inline SDL_Event PadAxis(int pad, SDL_GameControllerAxis axis, float value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = static_cast<std::uint8_t>(axis);
    // Scales -1..1 to SDL's 16-bit range and cuts towards zero: 1.0 gives 32767 and -0.9 gives
    // -29490. Values beyond 1 either way would not fit.
    event.caxis.value = static_cast<Sint16>(value * 32767.0f);
    return event;
}

// A finger on the touch screen, at a share of the window's width and height.
inline SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger = 0, Uint32 window = 0) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.windowID = window;
    // Lifting the finger is the one case with no pressure; touching down and moving both report
    // full pressure.
    event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    return event;
}

inline SDL_Event PadRemoved(int pad) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = pad;
    return event;
}

inline SDL_Event FocusLost() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // Window events share one type, and this second field says which kind it is.
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return event;
}

}  // namespace marchbrute::engine::sdl_events
