/*
 * Wraps one parsed input asset and gives typed access to its Main map. The constructor parses the
 * text, resolves each name in MainActionNames and RebindableActionNames and the control scheme
 * once, and later calls work through the cached pointers and index. Those pointers refer into the
 * asset, so asset_ decides whether the object is live: once Dispose has reset it, calls on the
 * wrapper return neutral values or do nothing, while the references handed out by MainActions can
 * only be refused with an exception. Callback subscriptions are held together, so one Clear
 * removes a whole handler object.
 */
#include "input/marchbrute_input_actions.h"

#include <stdexcept>

#include "engine/input/input_action.h"
#include "engine/input/input_action_map.h"
#include "engine/input/input_system.h"
#include "goodies/log.h"

namespace marchbrute::input {

namespace {
using Handler = void (IMainActions::*)(const IMainActions::Context&);

// The handler of each action of "Main", in the map's order.
constexpr std::array<Handler, MainActionNames.size()> mainHandlers{
    &IMainActions::OnMove,
    &IMainActions::OnSubmit,
    &IMainActions::OnExitScreen,
    &IMainActions::OnDeselectCard,
    &IMainActions::OnSelectCard1,
    &IMainActions::OnSelectCard2,
    &IMainActions::OnSelectCard3,
    &IMainActions::OnEndTurn,
    &IMainActions::OnHeroAction,
    &IMainActions::OnPoint,
    &IMainActions::OnClick,
    &IMainActions::OnDeselectEverything,
    &IMainActions::OnSelectEndTurn,
    &IMainActions::OnSelectHeroAction,
    &IMainActions::OnOpenMenu,
    &IMainActions::OnSelectNextCard,
    &IMainActions::OnSelectPreviousCard,
    &IMainActions::OnSelectNextOrPreviousCard,
};

// The getters return references, so a disposed wrapper still needs an object to refer to. The
// function-local static lives until program exit and is shared by all wrappers; the three helpers
// below follow the same pattern.
const std::optional<std::string>& NoBindingMask() {
    static const std::optional<std::string> none;
    return none;
}
const std::optional<std::vector<engine::DeviceLayout>>& NoDevices() {
    static const std::optional<std::vector<engine::DeviceLayout>> none;
    return none;
}
const std::vector<engine::InputControlScheme>& NoSchemes() {
    static const std::vector<engine::InputControlScheme> none;
    return none;
}
const engine::InputControlScheme& NoScheme() {
    static const engine::InputControlScheme none;
    return none;
}
}  // namespace

// Each lookup either succeeds or throws, so a constructed wrapper has no null entry in main_ and a
// valid scheme index. Other methods rely on this and test only for disposal.
MarchbruteInputActions::MarchbruteInputActions(std::string_view assetText,
                                               engine::InputSystem* system,
                                               std::string_view sourceName)
    : asset_(engine::InputActionAsset::FromJson(assetText, sourceName)) {
    mainMap_ = asset_->FindActionMap("Main");
    if (mainMap_ == nullptr)
        throw std::out_of_range(std::string(sourceName) + ": the input actions have no map Main");
    // The slot number is the MainAction value, because the enum and MainActionNames share one
    // order. EndTurn is 7 in both, so main_[7] holds "Main/EndTurn". Reordering one list alone
    // would make Get return the wrong action without a compile error.
    for (std::size_t i = 0; i < MainActionNames.size(); ++i)
        main_[i] = asset_->FindAction("Main/" + std::string(MainActionNames[i]), true);
    for (const auto name : RebindableActionNames)
        rebindable_.push_back(std::make_unique<RebindableInputAction>(
            *asset_->FindAction("Main/" + std::string(name), true)));
    // A negative index means the scheme was not found. Rejecting it here lets ControlSchemeScheme
    // use the index without a check.
    controlSchemeIndex_ = asset_->FindControlSchemeIndex(ControlSchemeName);
    if (controlSchemeIndex_ < 0)
        throw std::out_of_range(std::string(sourceName) +
                                ": the input actions have no control scheme ControlScheme");
    // Registration comes last, so an exception from a check above cannot leave the input system
    // referring to an asset that is destroyed during unwinding.
    if (system != nullptr)
        system->AddAsset(*asset_);
}

MarchbruteInputActions::~MarchbruteInputActions() {
    Dispose();
}

MarchbruteInputActions* MarchbruteInputActions::From(InputActions* actions) {
    // The cast yields null both for a null argument and for another implementation of
    // InputActions.
    return dynamic_cast<MarchbruteInputActions*>(actions);
}

// --- Main ------------------------------------------------------------------------------------

engine::InputAction& MarchbruteInputActions::MainActions::Get(MainAction action) const {
    // Reads the wrapper's slot at every call instead of keeping a pointer in the view, so a copy
    // of MainActions made before Dispose sees the cleared slot and throws rather than returning a
    // dangling reference. The wrapper itself must still exist.
    engine::InputAction* found = wrapper_->main_[static_cast<std::size_t>(action)];
    if (found == nullptr)
        throw std::logic_error("The input actions were disposed");
    return *found;
}

engine::InputActionMap& MarchbruteInputActions::MainActions::Map() const {
    if (wrapper_->mainMap_ == nullptr)
        throw std::logic_error("The input actions were disposed");
    return *wrapper_->mainMap_;
}

// Unlike Get and Map, the switches tolerate a disposed wrapper, since they have no reference to
// return.
void MarchbruteInputActions::MainActions::Enable() const {
    if (wrapper_->mainMap_ != nullptr)
        wrapper_->mainMap_->Enable();
}

void MarchbruteInputActions::MainActions::Disable() const {
    if (wrapper_->mainMap_ != nullptr)
        wrapper_->mainMap_->Disable();
}

bool MarchbruteInputActions::MainActions::Enabled() const {
    return wrapper_->mainMap_ != nullptr && wrapper_->mainMap_->IsEnabled();
}

void MarchbruteInputActions::MainActions::SetCallbacks(IMainActions* callbacks) const {
    // Clearing comes before the early return, so passing null still detaches the old object, and
    // setting the same object twice does not call its handlers twice.
    wrapper_->callbackSubscriptions_.Clear();
    if (callbacks == nullptr || wrapper_->IsDisposed())
        return;
    for (std::size_t i = 0; i < MainActionNames.size(); ++i) {
        // main_ and mainHandlers are matched purely by index: slot 7 pairs EndTurn with OnEndTurn.
        // A new action must therefore go in the same position in the enum, the names and the
        // handler table.
        engine::InputAction& action = *wrapper_->main_[i];
        const Handler handler = mainHandlers[i];
        // The lambda holds the raw callbacks pointer and a copy of the member pointer, so it does
        // not depend on the loop's locals. One handler serves three phases and has to tell them
        // apart from the context.
        const auto call = [callbacks, handler](const engine::InputActionContext& context) {
            (callbacks->*handler)(context);
        };
        wrapper_->callbackSubscriptions_ += action.Started.Subscribe(call);
        wrapper_->callbackSubscriptions_ += action.Performed.Subscribe(call);
        wrapper_->callbackSubscriptions_ += action.Cancelled.Subscribe(call);
    }
}

// --- The asset's operations ------------------------------------------------------------------

const std::optional<std::string>& MarchbruteInputActions::BindingMask() const {
    return asset_ ? asset_->BindingMaskGroup() : NoBindingMask();
}

void MarchbruteInputActions::SetBindingMask(std::optional<std::string> group) {
    if (asset_)
        asset_->SetBindingMask(std::move(group));
}

const std::optional<std::vector<engine::DeviceLayout>>& MarchbruteInputActions::Devices() const {
    return asset_ ? asset_->Devices() : NoDevices();
}

void MarchbruteInputActions::SetDevices(std::optional<std::vector<engine::DeviceLayout>> devices) {
    if (asset_)
        asset_->SetDevices(std::move(devices));
}

const std::vector<engine::InputControlScheme>& MarchbruteInputActions::ControlSchemes() const {
    return asset_ ? asset_->ControlSchemes() : NoSchemes();
}

bool MarchbruteInputActions::Contains(const engine::InputAction& action) const {
    return asset_ && asset_->Contains(action);
}

std::vector<engine::InputAction*> MarchbruteInputActions::Actions() const {
    return asset_ ? asset_->Actions() : std::vector<engine::InputAction*>{};
}

std::vector<const engine::InputBinding*> MarchbruteInputActions::Bindings() const {
    return asset_ ? asset_->Bindings() : std::vector<const engine::InputBinding*>{};
}

// After disposal the caller's choice still counts: a throwing lookup throws std::out_of_range and
// the other kind returns null.
engine::InputAction* MarchbruteInputActions::FindAction(std::string_view nameOrId,
                                                        bool throwIfNotFound) const {
    if (asset_)
        return asset_->FindAction(nameOrId, throwIfNotFound);
    if (throwIfNotFound)
        throw std::out_of_range("Input action " + std::string(nameOrId) +
                                ": the input actions were disposed");
    return nullptr;
}

int MarchbruteInputActions::FindBinding(const engine::InputActionAsset::BindingMask& mask,
                                        engine::InputAction** action) const {
    if (asset_)
        return asset_->FindBinding(mask, action);
    // The output is cleared as well, so a caller that ignores the -1 does not go on with an old
    // pointer.
    if (action != nullptr)
        *action = nullptr;
    return -1;
}

void MarchbruteInputActions::Enable() {
    if (asset_)
        asset_->Enable();
}

void MarchbruteInputActions::Disable() {
    if (asset_)
        asset_->Disable();
}

bool MarchbruteInputActions::IsEnabled() const {
    return asset_ && asset_->IsEnabled();
}

void MarchbruteInputActions::Dispose() {
    // Makes a second call harmless, which matters because the destructor calls Dispose again after
    // an explicit one.
    if (!asset_)
        return;
    // Everything that refers into the asset is let go before the asset is destroyed. The
    // rebindable objects are only released, not deleted, so pointers to them held elsewhere last
    // as long as the wrapper.
    callbackSubscriptions_.Clear();
    for (auto& action : rebindable_)
        action->Release();
    main_.fill(nullptr);
    mainMap_ = nullptr;
    asset_.reset();
}

const engine::InputControlScheme& MarchbruteInputActions::ControlSchemeScheme() const {
    // The index refers to the live asset's list, so it may be used only while the asset exists.
    if (!asset_)
        return NoScheme();
    return asset_->ControlSchemes()[static_cast<std::size_t>(controlSchemeIndex_)];
}

// --- InputActions ----------------------------------------------------------------------------

RebindableAction* MarchbruteInputActions::FindRebindableAction(std::string_view name) {
    // The objects stay in the list after disposal, but a matching name then gives null, the same
    // answer as an unknown name.
    for (auto& action : rebindable_)
        if (action->Name() == name)
            return asset_ ? action.get() : nullptr;
    return nullptr;
}

void MarchbruteInputActions::Enable(std::string_view actionName) {
    // Returning before the lookup keeps a disposed wrapper quiet; otherwise each name would be
    // logged as unknown.
    if (!asset_)
        return;
    if (engine::InputAction* action = FindAction(actionName)) {
        action->Enable();
        return;
    }
    goodies::Log::Warning("[MarchbruteInputActions.Enable] No input action {}", actionName);
}

}  // namespace marchbrute::input
