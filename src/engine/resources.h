#pragma once

#include <filesystem>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace marchbrute::engine {

class TextureCache;
class SpriteLibrary;
namespace text {
class FontLibrary;
class StyleSheet;
class TextLayouter;
}  // namespace text

// The shared, immutable-after-loading assets of the presentation and the textures made from
// them for one renderer: sprites and atlases, the style sheet, the fonts with their fallback
// chains, and the text layouter. The application owns one; the canvas and its labels and
// images borrow it. A Resources made with a null renderer serves layout and measurement only
// (tests and tools without a display).
class Resources {
  public:
    Resources(SDL_Renderer* renderer, const std::filesystem::path& assets);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    SDL_Renderer* Renderer() const { return renderer_; }
    const std::filesystem::path& AssetsPath() const { return assets_; }
    TextureCache* Textures() { return textures_.get(); }
    SpriteLibrary& Sprites() { return *sprites_; }
    const text::StyleSheet& Styles() const { return *styles_; }
    text::FontLibrary& Fonts() { return *fonts_; }
    const text::TextLayouter& Layouter() const { return *layouter_; }
    // A soft round dot for particles without a sprite, made on first use (null without a
    // renderer).
    SDL_Texture* SoftDot();

  private:
    SDL_Renderer* renderer_;
    std::filesystem::path assets_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteLibrary> sprites_;
    std::unique_ptr<text::StyleSheet> styles_;
    std::unique_ptr<text::FontLibrary> fonts_;
    std::unique_ptr<text::TextLayouter> layouter_;
    SDL_Texture* softDot_ = nullptr;
};

}  // namespace marchbrute::engine
