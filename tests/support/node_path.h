#pragma once

#include <string>

#include "engine/ui/node.h"

namespace marchbrute::fakes {

// "Screen/Panel/Label": where a node stands under the canvas's root, for a failure message.
inline std::string NodePath(const engine::ui::Node& node) {
    std::string path = node.Name();
    for (const engine::ui::Node* at = node.Parent(); at != nullptr && at->Parent() != nullptr;
         at = at->Parent())
        path = at->Name() + "/" + path;
    return path;
}

}  // namespace marchbrute::fakes
