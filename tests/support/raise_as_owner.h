#pragma once

#include <utility>

#include "goodies/event.h"

namespace goodies {

struct OwnedEventTestAccess {
    template <typename Owner, typename... Args, typename... Values>
    static void Raise(OwnedEvent<Owner, Args...>& event, Values&&... values) {
        event.Raise(std::forward<Values>(values)...);
    }
};

}  // namespace goodies

namespace marchbrute::fakes {

// Raises an owner's event as if the owner had, for tests that drive one view or one rule alone
// without playing out what would make the owner raise it.
template <typename Owner, typename... Args, typename... Values>
void RaiseAsOwner(goodies::OwnedEvent<Owner, Args...>& event, Values&&... values) {
    goodies::OwnedEventTestAccess::Raise(event, std::forward<Values>(values)...);
}

}  // namespace marchbrute::fakes
