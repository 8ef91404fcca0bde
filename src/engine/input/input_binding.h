#pragma once

#include "engine/input/input_control.h"
#include "engine/input/input_processor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marchbrute::engine {

// One binding of an action to a control path, as authored in the action asset, plus the
// override the player may have laid over its path. The authored fields never change after
// loading; the override and the resolved control follow each other (an override that does not
// parse is refused before it gets here, so a binding always resolves when its path is set).
class InputBinding {
  public:
    const std::string& Id() const { return id_; }
    const std::string& Path() const { return path_; }
    // Empty when there is no override.
    const std::string& OverridePath() const { return overridePath_; }
    bool HasOverride() const { return !overridePath_.empty(); }
    const std::string& EffectivePath() const { return HasOverride() ? overridePath_ : path_; }
    const std::string& Processors() const { return processors_; }
    // Binding groups, separated by ';' ("ControlScheme"), or empty.
    const std::string& Groups() const { return groups_; }
    const std::string& ActionName() const { return actionName_; }
    bool InGroup(std::string_view group) const;

    // The parsed effective path.
    const ControlPath& Control() const { return control_; }
    const std::vector<InputProcessor>& ProcessorList() const { return processorList_; }

  private:
    friend class InputActionAsset;
    friend class InputAction;

    std::string id_;
    std::string path_;
    std::string overridePath_;
    std::string processors_;
    std::string groups_;
    std::string actionName_;
    ControlPath control_;
    std::vector<InputProcessor> processorList_;
};

}  // namespace marchbrute::engine
