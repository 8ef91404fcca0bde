/*
 * Turns the JSON text of an input asset into a tree of maps, actions, bindings and control
 * schemes, and then answers lookups and asset-wide changes on that tree. LoadFile hands its text
 * to FromJson, which sends each object through a Reader; the first fault throws InputAssetError,
 * so a caller gets either a complete asset or none. A map's actions are built before its bindings,
 * because a binding is attached to an action that must already exist. After loading, a change of
 * binding mask or device list goes through BindingsChanged, which rebaselines every action in the
 * asset.
 */
#include "engine/input/input_action_asset.h"

#include "engine/input/input_system.h"
#include "goodies/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace marchbrute::engine {

namespace {

using nlohmann::json;

// Walks the asset's JSON while keeping the place it is at, so every error names it.
class Reader {
  public:
    // Only a view of the source name is kept, so the text behind it must outlive the Reader.
    explicit Reader(std::string_view source) : source_(source) {}

    // Joins source, place and fault with ": " and leaves the place out when it is empty, as it is
    // for the root object. Being [[noreturn]], it lets callers go straight on to use the value
    // they have just checked, with no return after the call.
    [[noreturn]] void Fail(const std::string& place, const std::string& fault) const {
        throw InputAssetError(std::string(source_) + ": " + (place.empty() ? "" : place + ": ") +
                              fault);
    }

    // FromJson calls this on an object before reading its fields. The object test matters to
    // String and Array: find() on a JSON value that is not an object just reports the key as
    // absent, so a wrong type would otherwise look like missing or empty data.
    void OnlyKeys(const json& object, const std::string& place,
                  std::initializer_list<std::string_view> keys) const {
        if (!object.is_object())
            Fail(place, "expected an object");
        for (const auto& [key, value] : object.items()) {
            (void)value;
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                Fail(place, "unknown key \"" + key + "\"");
        }
    }

    // An absent optional key gives an empty string, the same result as a key that is present but
    // empty. A required key must be present and hold at least one character. A value of another
    // type is refused in both cases.
    std::string String(const json& object, const std::string& place, const char* key,
                       bool required) const {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required)
                Fail(place, std::string("missing \"") + key + "\"");
            return {};
        }
        if (!it->is_string())
            Fail(place + "." + key, "expected a string");
        auto text = it->get<std::string>();
        if (required && text.empty())
            Fail(place + "." + key, "must not be empty");
        return text;
    }

    // A missing key counts as an empty array, so callers can loop without a special case. The
    // result is a reference, either into the given object or to the static empty array; the parsed
    // root therefore has to outlive every use of it.
    const json& Array(const json& object, const std::string& place, const char* key) const {
        static const json empty = json::array();
        const auto it = object.find(key);
        if (it == object.end())
            return empty;
        if (!it->is_array())
            Fail(place + "." + key, "expected an array");
        return *it;
    }

    // One set serves the whole asset, so map, action and binding ids share a single id space: a
    // binding may not reuse the id of an action or of a map either. The comparison is
    // case-sensitive.
    void UniqueId(const std::string& id, const std::string& place) {
        if (!ids_.insert(id).second)
            Fail(place + ".id", "the id " + id + " is used twice");
    }

  private:
    std::string_view source_;
    std::set<std::string> ids_;
};

// The spelling must match exactly, including case: "button" is refused. Reader::Fail does not
// return, so no value is needed at the end.
InputActionType ParseType(const Reader& reader, const std::string& place, const std::string& text) {
    if (text == "Value")
        return InputActionType::Value;
    if (text == "Button")
        return InputActionType::Button;
    if (text == "PassThrough")
        return InputActionType::PassThrough;
    reader.Fail(place + ".type", "expected Value, Button or PassThrough, not \"" + text + "\"");
}

}  // namespace

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view text,
                                                             std::string_view sourceName) {
    Reader reader(sourceName);
    json root;
    // The library's parse error is turned into an InputAssetError, so malformed text reaches the
    // caller as the same exception type as a bad field.
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        reader.Fail("", std::string("not valid JSON: ") + e.what());
    }
    reader.OnlyKeys(root, "", {"name", "maps", "controlSchemes"});

    // The constructor is private, which std::make_unique could not call, so the object is created
    // with new inside this member function.
    std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
    asset->name_ = reader.String(root, "", "name", false);

    const auto& maps = reader.Array(root, "", "maps");
    // This also catches an asset with no "maps" key at all, since Array gives an empty array for
    // it.
    if (maps.empty())
        reader.Fail("maps", "an asset needs at least one action map");
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const auto mapPlace = "maps[" + std::to_string(m) + "]";
        const auto& mapJson = maps[m];
        reader.OnlyKeys(mapJson, mapPlace, {"name", "id", "actions", "bindings"});
        std::unique_ptr<InputActionMap> map(new InputActionMap());
        // The back pointer stays valid because the asset lives on the heap: returning the
        // unique_ptr later moves the pointer, not the asset. The same holds for the map pointer
        // each action gets below.
        map->asset_ = asset.get();
        map->name_ = reader.String(mapJson, mapPlace, "name", true);
        map->id_ = reader.String(mapJson, mapPlace, "id", true);
        reader.UniqueId(map->id_, mapPlace);
        // The new map is not in the list yet, so it can't match itself. FindActionMap compares ids
        // as well, so a name equal to an earlier map's id is refused too.
        if (asset->FindActionMap(map->name_) != nullptr)
            reader.Fail(mapPlace + ".name", "a second map named " + map->name_);

        const auto& actions = reader.Array(mapJson, mapPlace, "actions");
        for (std::size_t a = 0; a < actions.size(); ++a) {
            const auto place = mapPlace + ".actions[" + std::to_string(a) + "]";
            const auto& actionJson = actions[a];
            reader.OnlyKeys(actionJson, place,
                            {"name", "id", "type", "expectedControlType", "initialStateCheck"});
            std::unique_ptr<InputAction> action(new InputAction());
            action->map_ = map.get();
            action->name_ = reader.String(actionJson, place, "name", true);
            // InputActionAsset::FindAction splits its argument at the first '/', so an action name
            // holding one could not be found by that name.
            if (action->name_.find('/') != std::string::npos)
                reader.Fail(place + ".name", "action names may not hold '/'");
            action->id_ = reader.String(actionJson, place, "id", true);
            reader.UniqueId(action->id_, place);
            // FindAction ignores case in names, so "move" after "Move" in the same map is a
            // duplicate. The check runs before the action is added, or it would find itself.
            if (map->FindAction(action->name_) != nullptr)
                reader.Fail(place + ".name", "a second action named " + action->name_);
            action->type_ =
                ParseType(reader, place, reader.String(actionJson, place, "type", true));
            action->expectedControlType_ =
                reader.String(actionJson, place, "expectedControlType", false);
            // An empty string means that the asset states no expected control type, and it is
            // accepted.
            const auto& expected = action->expectedControlType_;
            if (!expected.empty() && expected != "Button" && expected != "Axis" &&
                expected != "Vector2")
                reader.Fail(place + ".expectedControlType",
                            "expected Button, Axis or Vector2, not \"" + expected + "\"");
            // A value action reports a control already actuated unless told otherwise.
            action->initialStateCheck_ = action->type_ == InputActionType::Value;
            // Read directly and not through Reader, because an absent key must keep the default
            // set above while an explicit false must override it for a Value action.
            if (const auto it = actionJson.find("initialStateCheck"); it != actionJson.end()) {
                if (!it->is_boolean())
                    reader.Fail(place + ".initialStateCheck", "expected true or false");
                action->initialStateCheck_ = it->get<bool>();
            }
            map->actions_.push_back(std::move(action));
        }

        // Bindings are read after all the map's actions, whatever the order of the keys in the
        // text, so a binding can name any action of its map.
        const auto& bindings = reader.Array(mapJson, mapPlace, "bindings");
        for (std::size_t b = 0; b < bindings.size(); ++b) {
            const auto place = mapPlace + ".bindings[" + std::to_string(b) + "]";
            const auto& bindingJson = bindings[b];
            reader.OnlyKeys(bindingJson, place, {"id", "path", "action", "processors", "groups"});
            InputBinding binding;
            binding.id_ = reader.String(bindingJson, place, "id", true);
            reader.UniqueId(binding.id_, place);
            binding.path_ = reader.String(bindingJson, place, "path", true);
            std::string error;
            const auto control = ControlPath::Parse(binding.path_, &error);
            if (!control)
                reader.Fail(place + ".path", error);
            if (!control->hasControl)
                reader.Fail(place + ".path", "a binding needs a control, not a whole device");
            // With no override laid over it yet, the authored path is the effective one, so its
            // parsed form is what Control() has to return.
            binding.control_ = *control;
            binding.processors_ = reader.String(bindingJson, place, "processors", false);
            const auto processors = InputProcessor::ParseList(binding.processors_, &error);
            if (!processors)
                reader.Fail(place + ".processors", error);
            binding.processorList_ = *processors;
            binding.groups_ = reader.String(bindingJson, place, "groups", false);
            binding.actionName_ = reader.String(bindingJson, place, "action", true);
            // The lookup covers this map only. It takes a name in any case or an id, so "move"
            // attaches the binding to an action named "Move".
            auto* action = map->FindAction(binding.actionName_);
            if (action == nullptr)
                reader.Fail(place + ".action",
                            "no action named " + binding.actionName_ + " in " + map->name_);
            // The size before the push is the index the binding is about to get: with two bindings
            // already stored, the third is recorded as 2. Swapping these two lines would record an
            // index one too high.
            action->bindingIndexes_.push_back(map->bindings_.size());
            map->bindings_.push_back(std::move(binding));
        }
        asset->maps_.push_back(std::move(map));
    }

    const auto& schemes = reader.Array(root, "", "controlSchemes");
    for (std::size_t s = 0; s < schemes.size(); ++s) {
        const auto place = "controlSchemes[" + std::to_string(s) + "]";
        reader.OnlyKeys(schemes[s], place, {"name", "bindingGroup", "devices"});
        InputControlScheme scheme;
        scheme.name = reader.String(schemes[s], place, "name", true);
        scheme.bindingGroup = reader.String(schemes[s], place, "bindingGroup", false);
        // A scheme without its own group uses its name, so bindings can list the scheme name in
        // their groups.
        if (scheme.bindingGroup.empty())
            scheme.bindingGroup = scheme.name;
        const auto& devices = reader.Array(schemes[s], place, "devices");
        for (std::size_t d = 0; d < devices.size(); ++d) {
            const auto devicePlace = place + ".devices[" + std::to_string(d) + "]";
            if (!devices[d].is_string())
                reader.Fail(devicePlace, "expected a control path such as \"<Gamepad>\"");
            auto device = devices[d].get<std::string>();
            // Parsing is only a check here; the scheme keeps the device as text.
            if (!ControlPath::Parse(device))
                reader.Fail(devicePlace, "not a device path: " + device);
            scheme.devices.push_back(std::move(device));
        }
        // Scheme names are compared with case, and the new scheme is added only afterwards so that
        // it does not match itself.
        if (asset->FindControlSchemeIndex(scheme.name) >= 0)
            reader.Fail(place + ".name", "a second control scheme named " + scheme.name);
        asset->controlSchemes_.push_back(std::move(scheme));
    }
    return asset;
}

// The path doubles as the source name, so faults in the content are reported under the file they
// came from. An empty file gives empty text, which FromJson refuses as invalid JSON.
std::unique_ptr<InputActionAsset> InputActionAsset::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw InputAssetError(path + ": can't read the file");
    std::ostringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), path);
}

// Members are destroyed after this body has run, so the maps and actions still exist while the
// system lets go of the asset. An asset that is in no system has a null system_ and skips the
// call.
InputActionAsset::~InputActionAsset() {
    if (system_ != nullptr)
        system_->RemoveAsset(*this);
}

// Both comparisons are exact: unlike action names, map names are case-sensitive. The first match
// in asset order wins.
InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId) const {
    for (const auto& map : maps_)
        if (map->Name() == nameOrId || map->Id() == nameOrId)
            return map.get();
    return nullptr;
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < controlSchemes_.size(); ++i)
        if (controlSchemes_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The list is built anew on each call, but the pointers lead to actions owned by the maps, so
// callers must not delete them or keep them beyond the asset.
std::vector<InputAction*> InputActionAsset::Actions() const {
    std::vector<InputAction*> actions;
    for (const auto& map : maps_)
        for (const auto& action : map->actions_)
            actions.push_back(action.get());
    return actions;
}

std::vector<const InputBinding*> InputActionAsset::Bindings() const {
    std::vector<const InputBinding*> bindings;
    for (const auto& map : maps_)
        for (const auto& binding : map->bindings_)
            bindings.push_back(&binding);
    return bindings;
}

// No search is needed: the action's back pointers lead to its owning asset, and the addresses are
// compared. An equal action loaded into another asset is therefore not contained.
bool InputActionAsset::Contains(const InputAction& action) const {
    return &action.ActionMap().Asset() == this;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrId, bool throwIfNotFound) const {
    InputAction* found = nullptr;
    // "Main/Move" splits at index 4 into map "Main" and action "Move". The first part may also be
    // a map id. If the map is unknown, found stays null and no other map is tried.
    if (const auto slash = nameOrId.find('/'); slash != std::string_view::npos) {
        if (const auto* map = FindActionMap(nameOrId.substr(0, slash)))
            found = map->FindAction(nameOrId.substr(slash + 1));
    } else {
        for (const auto& map : maps_)
            if ((found = map->FindAction(nameOrId)) != nullptr)
                break;
    }
    if (found == nullptr && throwIfNotFound)
        throw std::out_of_range("No action " + std::string(nameOrId) + " in input asset " + name_);
    return found;
}

int InputActionAsset::FindBinding(const BindingMask& mask, InputAction** action) const {
    // Bindings are searched in asset order, whichever action they belong to.
    for (const auto& map : maps_) {
        // Counts, per action, the bindings passed so far, since the result is an index within the
        // action and not within the map.
        std::vector<std::size_t> seen(map->actions_.size(), 0);
        for (const auto& binding : map->bindings_) {
            // FromJson refused any binding whose action this same lookup could not find, so owner
            // is not null and its index lies inside seen.
            auto* owner = map->FindAction(binding.ActionName());
            const auto ownerIndex = static_cast<std::size_t>(
                std::find_if(map->actions_.begin(), map->actions_.end(),
                             [&](const auto& a) { return a.get() == owner; }) -
                map->actions_.begin());
            // The count must rise before the filter, for bindings that fail it too. With bindings
            // for Move, Fire and Move, a match on the third returns 1, because the first one
            // already took Move's index 0.
            const std::size_t index = seen[ownerIndex]++;
            // An empty mask field is not tested, so a mask with all fields empty matches the first
            // binding. The path field accepts either the effective path or the authored one, so an
            // overridden binding can still be found by its original path.
            if ((!mask.action.empty() && owner->Name() != mask.action &&
                 owner->FullName() != mask.action && owner->Id() != mask.action) ||
                (!mask.id.empty() && binding.Id() != mask.id) ||
                (!mask.path.empty() && binding.EffectivePath() != mask.path &&
                 binding.Path() != mask.path) ||
                (!mask.group.empty() && !binding.InGroup(mask.group)))
                continue;
            if (action != nullptr)
                *action = owner;
            return static_cast<int>(index);
        }
    }
    // On a miss the caller's pointer is cleared, so it can't keep an action from an earlier
    // search.
    if (action != nullptr)
        *action = nullptr;
    return -1;
}

void InputActionAsset::BindingsChanged() {
    for (auto* action : Actions())
        action->Rebaseline(true);
}

// The new group is stored before the actions are rebaselined, so they are brought up to date
// against the new mask. Passing nullopt removes the mask.
void InputActionAsset::SetBindingMask(std::optional<std::string> group) {
    bindingMask_ = std::move(group);
    BindingsChanged();
}

// Works in the same order as SetBindingMask. nullopt lifts the restriction, whereas an empty list
// is a restriction that names no device.
void InputActionAsset::SetDevices(std::optional<std::vector<DeviceLayout>> devices) {
    devices_ = std::move(devices);
    BindingsChanged();
}

void InputActionAsset::Enable() {
    for (const auto& map : maps_)
        map->Enable();
}

void InputActionAsset::Disable() {
    for (const auto& map : maps_)
        map->Disable();
}

// One enabled action in any map is enough, so true does not mean that the whole asset is enabled.
bool InputActionAsset::IsEnabled() const {
    for (const auto& map : maps_)
        if (map->IsEnabled())
            return true;
    return false;
}

// Parses each action's own JSON again and moves the entries of its "bindings" array into one
// shared array. If no action has entries, the result is {"bindings":[]}.
std::string InputActionAsset::SaveBindingOverridesAsJson() const {
    auto entries = json::array();
    for (const auto* action : Actions()) {
        auto one = json::parse(action->SaveBindingOverridesAsJson());
        for (auto& entry : one.at("bindings"))
            entries.push_back(std::move(entry));
    }
    return json{{"bindings", std::move(entries)}}.dump();
}

bool InputActionAsset::LoadBindingOverridesFromJson(std::string_view text, bool removeExisting) {
    std::vector<InputAction::OverrideEntry> entries;
    // The whole text is parsed before anything is changed, so a text that is refused leaves the
    // existing overrides in place.
    if (!InputAction::ParseOverrides(text, "InputActionAsset.LoadBindingOverridesFromJson",
                                     entries))
        return false;
    const auto actions = Actions();
    // Old overrides have to go before the new ones are applied; the other way round, this would
    // wipe what was just loaded. Without removeExisting, overrides on bindings the text does not
    // mention stay.
    if (removeExisting)
        for (auto* action : actions)
            action->RemoveAllBindingOverrides();
    for (const auto& entry : entries) {
        bool applied = false;
        // Entries are matched by binding id alone. Ids are unique in the asset, so the search can
        // stop at the first action that knows the id.
        for (auto* action : actions) {
            const int index = action->BindingIndexOf(entry.id);
            if (index >= 0) {
                action->ApplyBindingOverride(static_cast<std::size_t>(index), entry.path);
                applied = true;
                break;
            }
        }
        // An unknown id, such as that of a binding since dropped from the asset, costs only its
        // own entry: the others are still applied and the result is still true.
        if (!applied)
            goodies::Log::Warning(
                "[InputActionAsset.LoadBindingOverridesFromJson] No binding with id {} ({})",
                entry.id, entry.action);
    }
    return true;
}

}  // namespace marchbrute::engine
