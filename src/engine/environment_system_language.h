#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/system_language.h"

namespace marchbrute::engine {

// The system language from the locale environment: the first set and non-empty of LC_ALL,
// LC_MESSAGES and LANG, the order in which the C library itself looks for the language of
// messages.
class EnvironmentSystemLanguage final : public SystemLanguage {
  public:
    // Reads a variable; empty when unset. Tests pass their own environment.
    using Getter = std::function<std::string(std::string_view name)>;

    EnvironmentSystemLanguage();
    explicit EnvironmentSystemLanguage(Getter getter) : getter_(std::move(getter)) {}

    DeviceLanguage Current() const override;
    // The locale name the language was read from, or empty.
    std::string LocaleName() const;

    // Reads a POSIX locale name ("sv_SE.UTF-8", "zh_TW", "sr_RS@latin", "pt-BR"): the language
    // code decides, the region or script only tells the two written forms of Chinese apart.
    // "C", "POSIX" and codes the game does not know give Unknown.
    static DeviceLanguage FromLocaleName(std::string_view locale);

  private:
    Getter getter_;
};

}  // namespace marchbrute::engine
