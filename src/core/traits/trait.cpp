/*
 * Looks up a trait's texts by its id at each call.
 */
#include "core/traits/trait.h"

#include "goodies/localization.h"

namespace marchbrute::core {

std::string Trait::DisplayName() const {
    return goodies::Localization::Instance().Get(id_);
}

std::string Trait::Description() const {
    // An asset named Foo uses the key Trait/FooDescription, with no separator before the suffix.
    return goodies::Localization::Instance().Get(id_ + "Description");
}

}  // namespace marchbrute::core
