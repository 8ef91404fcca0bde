/*
 * Finds a map's actions by name or id and passes enabling and disabling on to them. The map keeps
 * no enabled flag of its own; its state is read back from the actions.
 */
#include "engine/input/input_action_map.h"

#include <algorithm>
#include <cctype>

namespace marchbrute::engine {

namespace {
// Sizes are compared first so that std::equal can't run past the end of b. The casts are needed
// because std::tolower is undefined for negative char values.
bool NameEqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

InputAction* InputActionMap::FindAction(std::string_view nameOrId) const {
    for (const auto& action : actions_)
        if (NameEqualsIgnoringCase(action->Name(), nameOrId) || action->Id() == nameOrId)
            return action.get();
    return nullptr;
}

void InputActionMap::Enable() {
    for (const auto& action : actions_)
        action->Enable();
}

void InputActionMap::Disable() {
    for (const auto& action : actions_)
        action->Disable();
}

bool InputActionMap::IsEnabled() const {
    // A map without actions is never enabled.
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const auto& action) { return action->IsEnabled(); });
}

}  // namespace marchbrute::engine
