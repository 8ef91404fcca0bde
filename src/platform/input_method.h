#pragma once

#include <cstdint>
#include <string_view>

#include "goodies/event.h"

namespace marchbrute {

// How the player is currently playing. The values cross scene reloads in the restarter.
enum class InputMethod : std::int32_t { Pointer = 0, Gamepad = 1 };

constexpr std::string_view InputMethodName(InputMethod method) {
    return method == InputMethod::Gamepad ? "Gamepad" : "Pointer";
}

// What the rules side reads of the input-method tracker: the method in use and the event raised
// after it changes. The input layer's tracker implements it and raises the event; tests fake it.
// Outlives every game.
class InputMethodSource {
  public:
    virtual ~InputMethodSource() = default;

    virtual InputMethod Method() const = 0;

    goodies::OwnedEvent<InputMethodSource, InputMethod> InputMethodSwapped;

  protected:
    // The tracker that implements this raises the event when the method changes.
    void RaiseInputMethodSwapped(InputMethod method) { InputMethodSwapped.Raise(method); }
};

}  // namespace marchbrute
