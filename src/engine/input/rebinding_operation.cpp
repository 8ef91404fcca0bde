/*
 * Waits for a control press and turns it into a new path for one binding of an action. The With...
 * and On... setters gather filters and handlers, Start registers the operation with the input
 * system, and Offer then judges control changes. A press ends in Finish or in Cancel, and both
 * clear started_ and unregister before they call a handler, so a handler may start the operation
 * again or destroy it.
 */
#include "engine/input/rebinding_operation.h"

#include "engine/input/input_action.h"
#include "engine/input/input_system.h"
#include "goodies/log.h"

#include <algorithm>
#include <stdexcept>

namespace marchbrute::engine {

namespace {
// Parses at setup, so a malformed path throws from the setter that was given it and not later
// during a press.
ControlPath ParseFilter(std::string_view path) {
    std::string error;
    auto parsed = ControlPath::Parse(path, &error);
    if (!parsed)
        throw std::invalid_argument("Rebinding filter \"" + std::string(path) + "\": " + error);
    return *parsed;
}
}  // namespace

RebindingOperation::RebindingOperation(InputSystem& system, InputAction& action)
    : system_(&system), action_(&action), expectedType_(action.ExpectedControlType()) {}

// Unregisters whatever the state, also for an operation that was not started or has already
// finished.
RebindingOperation::~RebindingOperation() {
    if (system_ != nullptr)
        system_->Unregister(*this);
}

RebindingOperation& RebindingOperation::WithTargetBinding(std::size_t bindingIndex) {
    bindingIndex_ = bindingIndex;
    return *this;
}

RebindingOperation& RebindingOperation::WithControlsHavingToMatchPath(std::string_view path) {
    includes_.push_back(ParseFilter(path));
    return *this;
}

RebindingOperation& RebindingOperation::WithControlsExcluding(std::string_view path) {
    excludes_.push_back(ParseFilter(path));
    return *this;
}

RebindingOperation& RebindingOperation::WithCancelingThrough(std::string_view path) {
    cancels_.push_back(ParseFilter(path));
    return *this;
}

RebindingOperation& RebindingOperation::WithExpectedControlType(std::string type) {
    expectedType_ = std::move(type);
    return *this;
}

RebindingOperation& RebindingOperation::OnApplyBinding(
    std::function<void(RebindingOperation&, const std::string&)> handler) {
    onApply_ = std::move(handler);
    return *this;
}

RebindingOperation& RebindingOperation::OnComplete(
    std::function<void(RebindingOperation&)> handler) {
    onComplete_ = std::move(handler);
    return *this;
}

RebindingOperation& RebindingOperation::OnCancel(std::function<void(RebindingOperation&)> handler) {
    onCancel_ = std::move(handler);
    return *this;
}

RebindingOperation& RebindingOperation::Start() {
    if (started_)
        return *this;
    if (system_ == nullptr || action_ == nullptr) {
        goodies::Log::Warning("[RebindingOperation.Start] The action or the input system is gone");
        return *this;
    }
    // Checked before any state changes, so the throw leaves the operation unregistered and its
    // last result intact.
    if (bindingIndex_ >= action_->BindingCount())
        throw std::out_of_range("Rebinding " + action_->FullName() + ": it has no binding " +
                                std::to_string(bindingIndex_));
    started_ = true;
    completed_ = false;
    cancelled_ = false;
    selectedPath_.clear();
    system_->Register(*this);
    return *this;
}

void RebindingOperation::Cancel() {
    if (!started_)
        return;
    started_ = false;
    cancelled_ = true;
    if (system_ != nullptr)
        system_->Unregister(*this);
    // A copy, since the handler may destroy this operation and the handler with it.
    if (auto handler = onCancel_)
        handler(*this);
}

// Unlike Cancel, leaves unregistering to the caller. With action_ cleared, a later Start only logs
// a warning.
void RebindingOperation::Abandon() {
    started_ = false;
    cancelled_ = true;
    action_ = nullptr;
}

// Button and Axis accept each other's controls, so a trigger can serve a button action. A type
// other than the three named here, the empty one included, accepts every kind.
bool RebindingOperation::KindAccepted(ControlKind kind) const {
    if (expectedType_ == "Button" || expectedType_ == "Axis")
        return kind == ControlKind::Button || kind == ControlKind::Axis;
    if (expectedType_ == "Vector2")
        return kind == ControlKind::Vector2;
    return true;
}

bool RebindingOperation::Offer(DeviceLayout layout, int control, ControlValue previous,
                               ControlValue current, bool candidate) {
    if (!started_)
        return false;
    // Only the crossing of the press point counts: a control already held when the operation
    // starts has to be let go and pressed again before it can be picked.
    const auto& info = ControlsOf(layout)[static_cast<std::size_t>(control)];
    const bool pressed =
        previous.Magnitude(info.kind) < PressPoint && current.Magnitude(info.kind) >= PressPoint;
    if (!pressed)
        return false;
    const auto matches = [&](const ControlPath& filter) {
        return filter.FilterMatches(layout, control);
    };
    // Tested ahead of the other filters, so an alias or a control of the wrong kind can still
    // cancel. The handler may have destroyed this object, so no member is touched after Cancel.
    if (std::any_of(cancels_.begin(), cancels_.end(), matches)) {
        Cancel();
        return true;
    }
    if (!candidate || info.noisy || !KindAccepted(info.kind))
        return false;
    // Include paths are alternatives: matching one is enough, and an empty list lets everything
    // through.
    if (!includes_.empty() && std::none_of(includes_.begin(), includes_.end(), matches))
        return false;
    if (std::any_of(excludes_.begin(), excludes_.end(), matches))
        return false;
    selectedPath_ = ControlPath::Format(layout, control);
    Finish();
    return true;
}

void RebindingOperation::Finish() {
    started_ = false;
    completed_ = true;
    if (system_ != nullptr)
        system_->Unregister(*this);
    // The apply handler may destroy this operation. The weak pointer expires along with lifetime_
    // and reveals that, while the local path keeps the handler's argument valid.
    const std::weak_ptr<int> alive = lifetime_;
    const std::string path = selectedPath_;
    if (auto apply = onApply_) {
        apply(*this, path);
    } else if (action_ != nullptr) {
        action_->ApplyBindingOverride(bindingIndex_, path);
    }
    if (alive.expired())
        return;
    if (auto complete = onComplete_)
        complete(*this);
}

}  // namespace marchbrute::engine
