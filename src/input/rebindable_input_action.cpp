/*
 * Presents an engine action through its first binding, index 0, for reading paths and applying an
 * override. Release clears the pointer, after which the object answers with empty strings and
 * false.
 */
#include "input/rebindable_input_action.h"

#include <algorithm>
#include <cctype>

#include "engine/input/input_action.h"

namespace marchbrute::input {

RebindableInputAction::RebindableInputAction(engine::InputAction& action)
    : action_(&action), name_(action.Name()) {}

std::string RebindableInputAction::DefaultBindingPath() const {
    // An action without bindings is treated like a released one, since index 0 would not exist.
    if (action_ == nullptr || action_->BindingCount() == 0)
        return {};
    return action_->Binding(0).Path();
}

std::string RebindableInputAction::OverrideBindingPath() const {
    if (action_ == nullptr || action_->BindingCount() == 0)
        return {};
    return action_->Binding(0).OverridePath();
}

bool RebindableInputAction::ApplyBindingOverride(std::string_view path) {
    if (action_ == nullptr || action_->BindingCount() == 0)
        return false;
    // all_of is true for an empty range, so this catches "" as well as "  ". The cast is needed
    // because isspace is undefined for negative char values.
    const bool blank = std::all_of(path.begin(), path.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    });
    // The engine reads an empty override as "remove it"; here it would be a key bound to nothing.
    if (blank)
        return false;
    return action_->ApplyBindingOverride(0, path);
}

void RebindableInputAction::RemoveAllBindingOverrides() {
    if (action_ != nullptr)
        action_->RemoveAllBindingOverrides();
}

void RebindableInputAction::Release() {
    action_ = nullptr;
}

}  // namespace marchbrute::input
