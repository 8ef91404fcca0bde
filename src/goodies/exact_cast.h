#pragma once

#include <type_traits>
#include <typeinfo>

namespace goodies {

// A cast to a final class, for the paths that ask many objects whether they are one: an object
// is one exactly when its dynamic type is that class, which comparing the type information
// tells without the walk of the class hierarchy that a dynamic cast makes. Null for null.
template <typename Final, typename Base>
Final* ExactCast(Base* object) {
    static_assert(std::is_final_v<std::remove_const_t<Final>>,
                  "only a final class has no other class whose objects are also one");
    return object != nullptr && typeid(*object) == typeid(Final) ? static_cast<Final*>(object)
                                                                 : nullptr;
}

}  // namespace goodies
