/*
 * Ties the class names in pattern assets to the C++ pattern classes: the parse step of
 * TargetPatternAssetKind asks the registry from TargetPatternClasses to make the object for each
 * asset.
 */
#include "game/data/target_pattern_assets.h"

#include "core/target_patterns.h"

namespace marchbrute {

const AssetClassRegistry<core::TargetPattern>& TargetPatternClasses() {
    // Built on the first call, then shared and unchanged; C++ runs this initialisation once even
    // if several threads call at the same time.
    static const AssetClassRegistry<core::TargetPattern> classes = [] {
        AssetClassRegistry<core::TargetPattern> registry;
        // These strings are what the assets write, so renaming one breaks the assets that use it.
        registry.Register<core::AllNeighbors>("AllNeighbors");
        registry.Register<core::OrthogonalNeighbors>("OrthogonalNeighbors");
        registry.Register<core::OneTileAway>("OneTileAway");
        registry.Register<core::Star>("Star");
        registry.Register<core::Rook>("Rook");
        registry.Register<core::TwoRange>("TwoRange");
        registry.Register<core::AllButCardinals>("AllButCardinals");
        registry.Register<core::AllButNearest>("AllButNearest");
        return registry;
    }();
    return classes;
}

AssetKind<core::TargetPattern> TargetPatternAssetKind() {
    AssetKind<core::TargetPattern> kind;
    kind.name = "TargetPattern";
    kind.folder = "patterns";
    kind.parse = [](std::string_view name, AssetReader& reader) {
        return TargetPatternClasses().Make(name, reader);
    };
    return kind;
}

}  // namespace marchbrute
