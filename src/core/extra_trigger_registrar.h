#pragma once

#include <utility>
#include <vector>

#include "goodies/event.h"

namespace marchbrute::core {

class Trait;

// Where an enemy keeps the event handlers its traits subscribed for it: one bag of owned
// subscriptions per trait. Traits are shared assets, so a trait cannot keep per-enemy handlers
// itself; it registers them here and unregisters them by trait. Dropping an entry drops its
// subscriptions, so nothing a dead enemy's traits subscribed can fire after its Die.
class ExtraTriggerRegistrar {
  public:
    // Replaces what the trait had registered before, if anything.
    void Register(const Trait& trait, goodies::Subscriptions handler);
    // Unsubscribes the trait's handler; false when it had none.
    bool Unregister(const Trait& trait);
    bool Contains(const Trait& trait) const;
    std::size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

  private:
    std::vector<std::pair<const Trait*, goodies::Subscriptions>> entries_;
};

}  // namespace marchbrute::core
