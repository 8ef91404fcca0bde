/*
 * Turns readings of device controls into an action's phases, events and polled values, and manages
 * the paths laid over its bindings. A control change enters through Evaluate, or through
 * EvaluateInitialState for controls already held; either builds a Reading and hands it to
 * Transition, which compares it with the stored state, stores it and raises the events. The
 * bindings belong to the map and the device filters and input system to the asset, so nearly
 * everything here needs map_ and its asset to be set. Enabling and override changes both go
 * through TakeBaseline, so that state left by earlier controls is not mistaken for new input.
 */
#include "engine/input/input_action.h"

#include "engine/input/input_action_asset.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_system.h"
#include "goodies/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace marchbrute::engine {

// Walks the semicolon-separated list and compares whole entries, case included: with
// "Keyboard;Gamepad", "Gamepad" matches on the second pass and "Game" never does. A binding
// without groups belongs to none.
bool InputBinding::InGroup(std::string_view group) const {
    std::string_view rest = groups_;
    while (!rest.empty()) {
        const auto semicolon = rest.find(';');
        const auto one = rest.substr(0, semicolon);
        if (one == group)
            return true;
        // Without a further semicolon the rest must become empty explicitly, since npos + 1 wraps
        // to 0 and would start the same text again forever.
        rest =
            semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
    }
    return false;
}

// A vector such as (3, 4) gives its length unless it is zero, so the direction is lost; other
// kinds give x with its sign, so an axis can read negative.
float InputActionContext::ReadFloat() const {
    return kind == ControlKind::Vector2 ? value.Magnitude(kind) : value.x;
}

std::string InputAction::FullName() const {
    return map_->Name() + "/" + name_;
}

// The index counts this action's bindings and bindingIndexes_ turns it into a position in the
// map's shared list. Either lookup throws std::out_of_range on a bad index.
const InputBinding& InputAction::Binding(std::size_t index) const {
    return map_->bindings_.at(bindingIndexes_.at(index));
}

InputBinding& InputAction::MutableBinding(std::size_t index) {
    return map_->bindings_.at(bindingIndexes_.at(index));
}

int InputAction::BindingIndexOf(std::string_view bindingId) const {
    for (std::size_t i = 0; i < bindingIndexes_.size(); ++i)
        if (Binding(i).Id() == bindingId)
            return static_cast<int>(i);
    return -1;
}

// May be null while the asset has no input system; callers then read controls as at rest and
// report no frame edges.
InputSystem* InputAction::System() const {
    return map_->asset_->system_;
}

float InputAction::ReadFloat() const {
    return valueKind_ == ControlKind::Vector2 ? value_.Magnitude(valueKind_) : value_.x;
}

// Compares a frame stamp with the current frame, so nothing has to be reset between frames. A
// press and a release within one frame both report true for that frame.
bool InputAction::WasPressedThisFrame() const {
    const auto* system = System();
    return system != nullptr && pressedFrame_ == system->FrameCount();
}

bool InputAction::WasReleasedThisFrame() const {
    const auto* system = System();
    return system != nullptr && releasedFrame_ == system->FrameCount();
}

bool InputAction::WasPerformedThisFrame() const {
    const auto* system = System();
    return system != nullptr && performedFrame_ == system->FrameCount();
}

// Both filters are optional, and an unset one lets the binding through. A device list that is set
// but empty shuts out every binding.
bool InputAction::IsBindingActive(const InputBinding& binding) const {
    const auto& asset = *map_->asset_;
    if (asset.bindingMask_ && !binding.InGroup(*asset.bindingMask_))
        return false;
    if (asset.devices_) {
        const auto& devices = *asset.devices_;
        if (std::find(devices.begin(), devices.end(), binding.control_.layout) == devices.end())
            return false;
    }
    return binding.control_.hasControl;
}

// Picks the processed value with the greatest magnitude among the active bindings. As the best
// starts at magnitude 0 and must be exceeded, controls at rest leave the default Reading: zero
// value, kind Button, no path.
InputAction::Reading InputAction::ReadStrongest() const {
    Reading best;
    const auto* system = System();
    if (system == nullptr)
        return best;
    DeviceLayout bestLayout = DeviceLayout::Keyboard;
    int bestControl = -1;
    for (std::size_t i = 0; i < bindingIndexes_.size(); ++i) {
        const auto& binding = Binding(i);
        if (!IsBindingActive(binding))
            continue;
        const auto layout = binding.control_.layout;
        const auto controls = ControlsOf(layout);
        const auto consider = [&](int control) {
            const auto kind = controls[static_cast<std::size_t>(control)].kind;
            // Processors run before the comparison, so a control that they bring to zero cannot
            // win over one that is really actuated.
            const auto value =
                ApplyProcessors(binding.processorList_, system->ReadControl(layout, control), kind);
            const float magnitude = value.Magnitude(kind);
            // Ties keep the earlier binding, so asset order decides between equal controls.
            if (magnitude > best.magnitude) {
                best.value = value;
                best.kind = kind;
                best.magnitude = magnitude;
                bestLayout = layout;
                bestControl = control;
            }
        };
        // A binding to any control has no single index to look up, so each control of the device
        // competes on its own.
        if (binding.control_.control == ControlPath::AnyControl) {
            for (std::size_t c = 0; c < controls.size(); ++c)
                consider(static_cast<int>(c));
        } else {
            consider(binding.control_.control);
        }
    }
    if (bestControl >= 0)
        best.controlPath = ControlPath::Format(bestLayout, bestControl);
    return best;
}

void InputAction::Raise(goodies::Event<const InputActionContext&>& event, InputActionPhase phase,
                        const std::string& controlPath, ControlValue value, ControlKind kind) {
    InputActionContext context{this, phase, controlPath, value, kind};
    event.Raise(context);
}

void InputAction::Evaluate(const InputBinding* triggerBinding, DeviceLayout layout, int control,
                           ControlValue rawValue) {
    // Button and Value actions ignore which control changed and read all bindings again. With two
    // bound keys held, letting go of one therefore leaves the action pressed by the other. Only
    // the pass-through path below uses the arguments, so only there must triggerBinding be
    // non-null and control a valid index.
    if (type_ != InputActionType::PassThrough) {
        Transition(ReadStrongest());
        return;
    }
    const auto kind = ControlsOf(layout)[static_cast<std::size_t>(control)].kind;
    Reading reading;
    reading.value = ApplyProcessors(triggerBinding->processorList_, rawValue, kind);
    reading.kind = kind;
    reading.magnitude = reading.value.Magnitude(kind);
    reading.controlPath = ControlPath::Format(layout, control);
    // A change that stays at rest after processing (stick noise inside a deadzone) is no
    // activity worth passing on.
    if (reading.magnitude == 0.0f && actuation_ == 0.0f)
        return;
    Transition(std::move(reading));
}

// Runs the check that TakeBaseline left pending. Because the baseline then stayed at rest, a
// button already held shows up here as a press edge and raises Started and Performed.
void InputAction::EvaluateInitialState() {
    pendingInitialCheck_ = false;
    if (!enabled_)
        return;
    auto reading = ReadStrongest();
    // A pass-through action reports a control that is already actuated; at rest there is no
    // change to pass on.
    if (type_ == InputActionType::PassThrough && reading.magnitude == 0.0f)
        return;
    Transition(std::move(reading));
}

void InputAction::Transition(Reading reading) {
    const auto* system = System();
    const std::uint64_t frame = system != nullptr ? system->FrameCount() : 0;
    bool pressEdge = false;
    bool releaseEdge = false;
    // Pressing and releasing have separate thresholds, and a reading that passes neither test
    // leaves pressed_ as it was, so a trigger hovering around one point does not flicker.
    if (!pressed_ && reading.magnitude >= PressPoint) {
        pressed_ = true;
        pressEdge = true;
        pressedFrame_ = frame;
    } else if (pressed_ && reading.magnitude < ReleasePoint) {
        pressed_ = false;
        releaseEdge = true;
        releasedFrame_ = frame;
    }
    // The old value is kept for the change test of Value actions below. The new state is stored
    // before any event is raised, so a handler that polls the action sees the same value as its
    // context.
    const ControlValue previous = value_;
    value_ = reading.value;
    valueKind_ = reading.kind;
    actuation_ = reading.magnitude;
    activeControl_ = reading.magnitude > 0.0f ? reading.controlPath : std::string();

    // For a Value action, readings of 0.5, 0.8, 0.8 and 0 from rest give StartAndPerform, Perform,
    // None and Cancel. A Button follows the edges instead of the value, so pressure changes while
    // it is held raise nothing.
    enum class Step { None, StartAndPerform, Perform, Cancel } step = Step::None;
    switch (type_) {
        case InputActionType::Button:
            if (phase_ == InputActionPhase::Waiting && pressEdge)
                step = Step::StartAndPerform;
            else if (InProgress() && releaseEdge)
                step = Step::Cancel;
            break;
        case InputActionType::Value:
            if (phase_ == InputActionPhase::Waiting && reading.magnitude > 0.0f)
                step = Step::StartAndPerform;
            else if (InProgress() && reading.magnitude == 0.0f)
                step = Step::Cancel;
            else if (InProgress() && value_ != previous)
                step = Step::Perform;
            break;
        case InputActionType::PassThrough:
            // Even a return to zero is performed, and the phase then stays Performed, so the
            // action counts as in progress until it is disabled or rebaselined.
            step = Step::Perform;
            break;
    }

    // Handlers may disable the action or destroy the whole asset; check after each raise.
    const std::weak_ptr<int> alive = map_->asset_->lifetime_;
    // Refers to the local reading and not to activeControl_, which a handler can clear or destroy
    // while the event is still being raised.
    const auto& path = reading.controlPath;
    switch (step) {
        case Step::None:
            return;
        case Step::StartAndPerform:
            phase_ = InputActionPhase::Started;
            Raise(Started, InputActionPhase::Started, path, reading.value, reading.kind);
            // The lifetime test must come first, since phase_ is gone once the asset is. A phase
            // other than Started means that a handler disabled or rebaselined the action, and
            // Performed must not follow.
            if (alive.expired() || phase_ != InputActionPhase::Started)
                return;
            [[fallthrough]];
        case Step::Perform:
            phase_ = InputActionPhase::Performed;
            // Stamped before the raise because members may no longer exist after it; nothing below
            // touches them.
            performedFrame_ = frame;
            Raise(Performed, InputActionPhase::Performed, path, reading.value, reading.kind);
            return;
        case Step::Cancel:
            phase_ = InputActionPhase::Cancelled;
            Raise(Cancelled, InputActionPhase::Cancelled, path, reading.value, reading.kind);
            // Cancelled lasts only while its handlers run. If one of them disabled the action, its
            // phase is left alone instead of being turned back to Waiting.
            if (!alive.expired() && phase_ == InputActionPhase::Cancelled)
                phase_ = InputActionPhase::Waiting;
            return;
    }
}

// Leaves the phase and the frame stamps alone, so clearing a held action does not count as a
// release this frame.
void InputAction::ClearValue() {
    value_ = {};
    actuation_ = 0.0f;
    pressed_ = false;
    activeControl_.clear();
}

void InputAction::TakeBaseline() {
    ClearValue();
    pendingInitialCheck_ = false;
    if (initialStateCheck_) {
        // State stays at rest until EvaluateInitialState runs, which lets a held control act as a
        // new one.
        pendingInitialCheck_ = true;
        return;
    }
    // Controls already held count as pressed, so a Button acts only on a fresh press.
    const auto reading = ReadStrongest();
    // Only actuation and press state are taken over; value_ stays zero. For a held key, the
    // release then clears pressed_ without an event, as the phase is Waiting, and the next press
    // is an edge. A Value action starts at its next evaluation if the control is still actuated.
    actuation_ = reading.magnitude;
    pressed_ = reading.magnitude >= PressPoint;
}

void InputAction::Enable() {
    if (enabled_)
        return;
    enabled_ = true;
    phase_ = InputActionPhase::Waiting;
    TakeBaseline();
}

void InputAction::Disable() {
    if (!enabled_)
        return;
    // Taken before phase_ changes, since InProgress() is derived from it. The event comes last, so
    // its handlers find the action already disabled and reading zero, and may enable it again.
    const bool wasInProgress = InProgress();
    const auto kind = valueKind_;
    enabled_ = false;
    phase_ = InputActionPhase::Disabled;
    pendingInitialCheck_ = false;
    ClearValue();
    if (wasInProgress)
        Raise(Cancelled, InputActionPhase::Cancelled, {}, {}, kind);
}

// Used when the bindings change under an enabled action. With cancelInProgress false, an action in
// progress goes back to Waiting without telling its handlers.
void InputAction::Rebaseline(bool cancelInProgress) {
    if (!enabled_)
        return;
    const bool wasInProgress = InProgress();
    const auto kind = valueKind_;
    phase_ = InputActionPhase::Waiting;
    TakeBaseline();
    if (wasInProgress && cancelInProgress)
        Raise(Cancelled, InputActionPhase::Cancelled, {}, {}, kind);
}

bool InputAction::ApplyBindingOverride(std::size_t bindingIndex, std::string_view path) {
    if (bindingIndex >= BindingCount()) {
        goodies::Log::Warning("[InputAction.ApplyBindingOverride] {} has no binding {}", FullName(),
                              bindingIndex);
        return false;
    }
    if (path.empty()) {
        RemoveBindingOverride(bindingIndex);
        return true;
    }
    std::string error;
    auto parsed = ControlPath::Parse(path, &error);
    // A bare device parses without an error text, so one is supplied here for the shared warning
    // below.
    if (parsed && !parsed->hasControl)
        error = "a binding needs a control, not a whole device";
    if (!parsed || !parsed->hasControl) {
        goodies::Log::Warning("[InputAction.ApplyBindingOverride] Refused \"{}\" for {}: {}", path,
                              FullName(), error);
        return false;
    }
    auto& binding = MutableBinding(bindingIndex);
    // The path is what gets saved and control_ is what gets read, so both must change together,
    // and only after the new path has been accepted.
    binding.overridePath_ = std::string(path);
    binding.control_ = *parsed;
    Rebaseline(true);
    return true;
}

void InputAction::RemoveBindingOverride(std::size_t bindingIndex) {
    if (bindingIndex >= BindingCount())
        return;
    auto& binding = MutableBinding(bindingIndex);
    // Leaving early also avoids the rebaseline, which would cancel an action in progress for no
    // change.
    if (!binding.HasOverride())
        return;
    binding.overridePath_.clear();
    binding.control_ = *ControlPath::Parse(binding.path_);  // authored paths were checked
    Rebaseline(true);
}

void InputAction::RemoveAllBindingOverrides() {
    bool changed = false;
    for (std::size_t i = 0; i < BindingCount(); ++i) {
        auto& binding = MutableBinding(i);
        if (!binding.HasOverride())
            continue;
        binding.overridePath_.clear();
        binding.control_ = *ControlPath::Parse(binding.path_);
        changed = true;
    }
    // Rebaselines once after the loop, so removing three overrides raises at most one Cancelled,
    // and its handlers see all authored paths restored.
    if (changed)
        Rebaseline(true);
}

// Writes only overridden bindings and names them by id instead of index, so reordering the
// bindings does not misdirect a saved entry.
std::string InputAction::SaveBindingOverridesAsJson() const {
    auto entries = nlohmann::json::array();
    for (std::size_t i = 0; i < BindingCount(); ++i) {
        const auto& binding = Binding(i);
        if (binding.HasOverride())
            entries.push_back(
                {{"action", FullName()}, {"id", binding.Id()}, {"path", binding.OverridePath()}});
    }
    return nlohmann::json{{"bindings", std::move(entries)}}.dump();
}

bool InputAction::LoadBindingOverridesFromJson(std::string_view json, bool removeExisting) {
    std::vector<OverrideEntry> entries;
    // The whole text is parsed before any override is removed, so malformed input leaves the
    // current ones in place.
    if (!ParseOverrides(json, "InputAction.LoadBindingOverridesFromJson", entries))
        return false;
    if (removeExisting)
        RemoveAllBindingOverrides();
    const auto fullName = FullName();
    for (const auto& entry : entries) {
        const int index = BindingIndexOf(entry.id);
        // The id alone decides a match. An unknown id is worth a warning only if the entry names
        // this action; entries of other actions are skipped silently. A path refused by
        // ApplyBindingOverride does not change the result, so true means that the text was well
        // formed.
        if (index >= 0) {
            ApplyBindingOverride(static_cast<std::size_t>(index), entry.path);
        } else if (entry.action == fullName) {
            goodies::Log::Warning(
                "[InputAction.LoadBindingOverridesFromJson] {} has no binding with id {}", fullName,
                entry.id);
        }
    }
    return true;
}

bool InputAction::ParseOverrides(std::string_view json, std::string_view logTag,
                                 std::vector<OverrideEntry>& entries) {
    try {
        const auto parsed = nlohmann::json::parse(json);
        const auto list = parsed.find("bindings");
        // find() on json that is not an object yields end(), so calling it before the type check
        // does no harm.
        if (!parsed.is_object() || list == parsed.end() || !list->is_array())
            throw std::invalid_argument("expected an object with a \"bindings\" array");
        for (const auto& item : *list) {
            OverrideEntry entry;
            // at() and get() throw when "id" or "path" is missing or not a string, which rejects
            // the whole text; "action" may be absent and then stays empty.
            entry.id = item.at("id").get<std::string>();
            entry.path = item.at("path").get<std::string>();
            if (const auto action = item.find("action"); action != item.end())
                entry.action = action->get<std::string>();
            entries.push_back(std::move(entry));
        }
    } catch (const std::exception& e) {
        goodies::Log::Error("[{}] Can't parse json; likely corrupted. {}", logTag, e.what());
        // Drops entries read before the failure, so a bad second entry does not leave the first
        // one to be applied.
        entries.clear();
        return false;
    }
    return true;
}

}  // namespace marchbrute::engine
