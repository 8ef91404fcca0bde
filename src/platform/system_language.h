#pragma once

namespace marchbrute {

// The language the device is set to, as far as the game cares to tell languages apart.
enum class DeviceLanguage {
    Unknown,
    Arabic,
    Bulgarian,
    Catalan,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

// Where the device's language comes from: the platform layer provides it, tests fake it.
class SystemLanguage {
  public:
    virtual ~SystemLanguage() = default;
    virtual DeviceLanguage Current() const = 0;
};

}  // namespace marchbrute
