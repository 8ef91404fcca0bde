#pragma once

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/color.h"

namespace marchbrute::engine {

// A value over a particle's life (t from 0 at birth to 1 at death): keys (t, value) joined by
// straight lines, flat before the first key and after the last. No key at all means 1.
class ParticleCurve {
  public:
    ParticleCurve() = default;
    ParticleCurve(float constant) : keys_{{0.0f, constant}} {}  // NOLINT: a constant curve
    ParticleCurve(std::initializer_list<std::pair<float, float>> keys) : keys_(keys) {
        std::sort(keys_.begin(), keys_.end());
    }
    static ParticleCurve Linear(float from, float to) { return {{0.0f, from}, {1.0f, to}}; }

    float Evaluate(float t) const {
        if (keys_.empty())
            return 1;
        if (t <= keys_.front().first)
            return keys_.front().second;
        for (std::size_t i = 1; i < keys_.size(); ++i) {
            const auto [t1, v1] = keys_[i];
            if (t <= t1) {
                const auto [t0, v0] = keys_[i - 1];
                return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
            }
        }
        return keys_.back().second;
    }
    float Max() const {
        float max = keys_.empty() ? 1.0f : keys_.front().second;
        for (const auto& [t, v] : keys_)
            max = std::max(max, v);
        return max;
    }

  private:
    std::vector<std::pair<float, float>> keys_;
};

// A colour over a particle's life, keyed like ParticleCurve; no key means white. Fading out
// is a gradient whose last key has alpha 0.
class ParticleGradient {
  public:
    ParticleGradient() = default;
    ParticleGradient(Color constant) : keys_{{0.0f, constant}} {}  // NOLINT: a constant colour
    ParticleGradient(std::initializer_list<std::pair<float, Color>> keys) : keys_(keys) {
        std::sort(keys_.begin(), keys_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Opaque at birth, transparent at death.
    static ParticleGradient FadeOut(Color color = Color::White()) {
        return {{0.0f, color}, {1.0f, color.WithAlpha(0)}};
    }

    Color Evaluate(float t) const {
        if (keys_.empty())
            return Color::White();
        if (t <= keys_.front().first)
            return keys_.front().second;
        for (std::size_t i = 1; i < keys_.size(); ++i) {
            const auto& [t1, c1] = keys_[i];
            if (t <= t1) {
                const auto& [t0, c0] = keys_[i - 1];
                return t1 > t0 ? Color::Lerp(c0, c1, (t - t0) / (t1 - t0)) : c1;
            }
        }
        return keys_.back().second;
    }

  private:
    std::vector<std::pair<float, Color>> keys_;
};

}  // namespace marchbrute::engine
