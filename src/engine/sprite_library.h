#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/color.h"
#include "engine/sprite.h"

namespace marchbrute::engine {

// A character written over an inline sprite, such as the kanji on a shogi piece's wooden tile.
struct InlineGlyph {
    std::string text;
    Color ink = Color::Black();
};

// A named set of sprites, such as "upgrades", for inline sprites in rich text. An entry may
// carry a glyph that the text layout writes over the sprite, so one blank tile serves every
// shogi piece.
class SpriteAtlas {
  public:
    explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    const Sprite* Find(std::string_view name) const;
    // The glyph written over the named sprite, or null.
    const InlineGlyph* Glyph(std::string_view name) const;
    void Add(std::string name, const Sprite* sprite) { sprites_[std::move(name)] = sprite; }
    void AddGlyph(std::string name, InlineGlyph glyph) {
        glyphs_[std::move(name)] = std::move(glyph);
    }
    const std::map<std::string, const Sprite*, std::less<>>& Sprites() const { return sprites_; }

  private:
    std::string name_;
    std::map<std::string, const Sprite*, std::less<>> sprites_;
    std::map<std::string, InlineGlyph, std::less<>> glyphs_;
};

// Finds sprites by name under the assets' sprites folder ("icons/chess-knight" is
// sprites/icons/chess-knight.svg, or .png) and keeps each one loaded once. Nine-slice borders come
// from sprites/sprites.json, atlases from sprites/atlases.json. Missing sprites are reported once
// and give null, so a view without its picture still works.
class SpriteLibrary {
  public:
    explicit SpriteLibrary(std::filesystem::path spritesFolder);
    ~SpriteLibrary();

    const Sprite* Find(std::string_view name);
    // Keeps an SVG made by the game itself (a diagram drawn from data) under `name`, so it is
    // found, rasterised and cached like the sprites on disk. The first text given for a name
    // stays: generated pictures are immutable like the others.
    const Sprite* AddGenerated(std::string_view name, std::string svgText);
    const SpriteAtlas* Atlas(std::string_view name) const;
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    void LoadMetadata();
    void LoadAtlases();

    std::filesystem::path folder_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, SpriteBorder, std::less<>> borders_;
    std::map<std::string, float, std::less<>> rasterScales_;
    std::map<std::string, std::unique_ptr<SpriteAtlas>, std::less<>> atlases_;
    std::set<std::string, std::less<>> reported_;
};

// Reads the width and height of an SVG document (its width/height attributes, else its
// viewBox). Returns false when neither is present.
bool ReadSvgSize(std::string_view svg, Vec2& size);

}  // namespace marchbrute::engine
