#include "goodies/random_extensions.h"

namespace goodies::RandomExtensions {

std::mt19937& General() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

std::int32_t GeneralRange(std::int32_t min, std::int32_t max) {
    if (max - min <= 1)
        return min;
    std::uniform_int_distribution<std::int32_t> pick(min, max - 1);
    return pick(General());
}

float GeneralRange(float min, float max) {
    std::uniform_real_distribution<float> pick(min, max);
    return pick(General());
}

}  // namespace goodies::RandomExtensions
