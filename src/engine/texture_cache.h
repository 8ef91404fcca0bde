#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace marchbrute::engine {

struct Sprite;

// Turns sprites into textures for one renderer. An SVG is rasterised at the pixel size it is
// drawn at (large sizes rounded up to a step) and each size is cached. A PNG is loaded once and
// scaled by the renderer. Textures not used for a while are freed at the end of a drawn frame,
// which is how the sizes of an old window scale go away after a resize.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of the sprite for a drawn size in pixels (either may be 0: keep the aspect).
    SDL_Texture* Get(const Sprite& sprite, int pixelWidth, int pixelHeight);
    // The size an SVG is rasterised at for a wanted size (exposed for tests).
    static int Bucket(int pixels);
    // Whether a texture of this cache has no transparent pixel at all.
    static bool IsOpaque(SDL_Texture* texture);

    // Ends a drawn frame: frees textures unused for `kKeepFrames` frames.
    void EndFrame();
    void Clear();
    std::size_t Count() const { return entries_.size(); }
    std::uint64_t Rasterisations() const { return rasterisations_; }
    SDL_Renderer* Renderer() const { return renderer_; }

    static constexpr std::uint64_t kKeepFrames = 600;

  private:
    static bool IsOpaque(SDL_Surface* surface);
    static const char kOpaque[];
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t rasterisations_ = 0;
};

}  // namespace marchbrute::engine
