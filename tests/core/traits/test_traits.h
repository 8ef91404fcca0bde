/*
 * Test doubles for the trait tests: a trait that logs its firing, a trait switched by hand, a
 * pattern with given offsets and phrases that last for one scope. The traits and the pattern go
 * into an enemy type's lists in place of real ones, and the test reads or sets their public state.
 * `ScopedPhrases` instead changes the one shared localisation and undoes it at the end.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <map>
#include <memory>

#include "core/enemy.h"
#include "core/target_pattern.h"
#include "core/traits/continuous_trait.h"
#include "core/traits/trigger_trait.h"
#include "goodies/localization.h"

namespace marchbrute::fakes {

inline std::string Square(goodies::Vector2Int p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// A trigger trait that only writes "<Id> <direction>" into a log when fired, and counts the
// handlers it registers for enemies.
class RecordingTrait final : public core::TriggerTrait {
  public:
    RecordingTrait(std::string_view name, std::vector<std::string>& log)
        : TriggerTrait(name), log_(log) {}

    void Trigger(core::GameContext& /*game*/, core::Enemy& /*enemy*/,
                 goodies::Vector2Int direction) const override {
        // A const method can write here because `log_` is a reference; the log belongs to the test
        // and must outlive the trait.
        log_.push_back(Id() + " " + Square(direction));
    }
    void RegisterExtraTriggers(core::GameContext& /*game*/, core::Enemy& enemy) const override {
        ++registrations;
        // Registers with no handlers: enough for the later `Unregister` to have its counterpart
        // and for the count to go up.
        enemy.ExtraTriggerRegistrar.Register(*this, {});
    }
    void UnregisterExtraTriggers(core::GameContext& /*game*/, core::Enemy& enemy) const override {
        enemy.ExtraTriggerRegistrar.Unregister(*this);
    }

    // Mutable because the registering methods are const; it only grows, and unregistering does not
    // lower it.
    mutable int registrations = 0;

  private:
    std::vector<std::string>& log_;
};

// A continuous trait whose activity the test decides: `Evaluate` copies `isOn`.
class SwitchTrait final : public core::Trait, public core::IContinuousTrait {
  public:
    using Trait::Trait;

    bool IsInitiallyActive() const override { return false; }
    void Evaluate(core::GameContext& /*game*/, core::Enemy& enemy) const override {
        enemy.SetTraitActive(*this, isOn);
    }

    // Setting it does nothing by itself: an enemy sees the new value at the next `Evaluate`.
    // Mutable, so that a const trait can be switched too.
    mutable bool isOn = false;
};

// A pattern with the offsets the test gives.
class OffsetsPattern final : public core::TargetPattern {
  public:
    OffsetsPattern(std::string_view name, std::vector<goodies::Vector2Int> offsets)
        : TargetPattern(name), offsets_(std::move(offsets)) {}
    std::vector<goodies::Vector2Int> Targets() const override { return offsets_; }

  private:
    std::vector<goodies::Vector2Int> offsets_;
};

// Phrases for one test: registered with the game's localisation while it lives.
class ScopedPhrases {
  public:
    explicit ScopedPhrases(std::map<std::string, std::string> phrases) {
        auto& localization = goodies::Localization::Instance();
        // The localisation takes ownership of the source; the plain pointer is kept only to name
        // it on removal.
        source_ = &localization.AddSource(std::make_unique<Source>(std::move(phrases)));
        localization.RefreshTranslations();
    }
    ~ScopedPhrases() {
        auto& localization = goodies::Localization::Instance();
        localization.RemoveSource(*source_);
        // Refreshed again after the removal, so that the translations are rebuilt without this
        // source.
        localization.RefreshTranslations();
    }
    // A copy would hold the same pointer and remove the source a second time.
    ScopedPhrases(const ScopedPhrases&) = delete;
    ScopedPhrases& operator=(const ScopedPhrases&) = delete;

  private:
    class Source final : public goodies::PhraseSource {
      public:
        explicit Source(std::map<std::string, std::string> phrases)
            : phrases_(std::move(phrases)) {}
        // The two string arguments are ignored: the phrases are the same whatever is asked for.
        void Register(goodies::Localization& localization, const std::string&,
                      const std::string&) override {
            for (const auto& [key, text] : phrases_) {
                // A phrase that already exists under the key gets its text overwritten, not a
                // second entry.
                auto& phrase = localization.GetOrCreatePhrase(key);
                phrase.text = text;
                phrase.isPrimary = true;
            }
        }

      private:
        std::map<std::string, std::string> phrases_;
    };
    Source* source_ = nullptr;
};

}  // namespace marchbrute::fakes
