#pragma once

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/asset_reader.h"

namespace marchbrute {

// Maps the class names that authored assets give in their "class" field to the C++ classes
// that implement them, for the kinds whose assets are behaviour rather than plain data (traits,
// target patterns, movement rules). Each class comes with a factory that builds the asset from
// its name and reads the fields that class adds.
template <typename Base>
class AssetClassRegistry {
  public:
    using Factory =
        std::function<std::unique_ptr<Base>(std::string_view assetName, AssetReader& reader)>;

    // A class without authored fields of its own.
    template <typename Derived>
    void Register(std::string_view className) {
        Register(className, [](std::string_view assetName, AssetReader& /*reader*/) {
            return std::make_unique<Derived>(assetName);
        });
    }
    void Register(std::string_view className, Factory factory) {
        classes_.emplace_back(std::string(className), std::move(factory));
    }

    // Reads the "class" field and builds the asset; an unknown or missing class is a fault and
    // gives null.
    std::unique_ptr<Base> Make(std::string_view assetName, AssetReader& reader) const {
        if (!reader.Has("class")) {
            reader.Fault(fmt::format("missing field \"class\" (one of {})", Names()));
            return nullptr;
        }
        const std::string className = reader.String("class");
        for (const auto& [name, factory] : classes_) {
            if (name == className)
                return factory(assetName, reader);
        }
        reader.Fault("class",
                     fmt::format("unknown class \"{}\": expected one of {}", className, Names()));
        return nullptr;
    }

    std::vector<std::string_view> ClassNames() const {
        std::vector<std::string_view> names;
        for (const auto& entry : classes_)
            names.push_back(entry.first);
        return names;
    }

  private:
    std::string Names() const {
        std::string names;
        for (const auto& entry : classes_)
            names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", entry.first);
        return names;
    }

    std::vector<std::pair<std::string, Factory>> classes_;
};

}  // namespace marchbrute
