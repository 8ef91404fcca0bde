/*
 * Keeps one entry per trait, matched by the trait's address, so two traits with equal contents
 * still count as different ones.
 */
#include "core/extra_trigger_registrar.h"

#include <algorithm>

namespace marchbrute::core {

void ExtraTriggerRegistrar::Register(const Trait& trait, goodies::Subscriptions handler) {
    for (auto& [registered, subscriptions] : entries_) {
        if (registered == &trait) {
            subscriptions = std::move(handler);
            return;
        }
    }
    entries_.emplace_back(&trait, std::move(handler));
}

bool ExtraTriggerRegistrar::Unregister(const Trait& trait) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const auto& entry) { return entry.first == &trait; });
    if (it == entries_.end())
        return false;
    // Moved out first: dropping subscriptions may run code that looks at the registrar.
    goodies::Subscriptions handler = std::move(it->second);
    // With the entry gone before the subscriptions are cleared, code run by `Clear` finds
    // `Contains` false for this trait, and `it`, which a change to the vector could invalidate, is
    // no longer needed.
    entries_.erase(it);
    handler.Clear();
    return true;
}

bool ExtraTriggerRegistrar::Contains(const Trait& trait) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& entry) { return entry.first == &trait; });
}

}  // namespace marchbrute::core
