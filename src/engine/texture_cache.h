#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace marchbrute::engine {

struct Sprite;

// Turns sprites into textures for one renderer. An SVG is rasterised at the pixel size it is
// drawn at (large sizes rounded up to a step; a soft picture, on a renderer that samples textures
// itself, at its `rasterScale` of that) and
// each size is cached. A PNG is loaded once and scaled by the renderer. Textures not used for a
// while are freed at the end of a drawn frame, which is how the sizes of an old window scale go
// away after a resize.
//
// While deferring (a screen being prepared under an opaque cover), an SVG not rasterised yet
// goes to background threads and Get gives null for it until `Collect` has made its texture on
// the calling thread; the pictures of a whole screen are then rasterised side by side, and
// rasterising never holds up a frame. The picture is the same either way.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of the sprite for a drawn size in pixels (either may be 0: keep the aspect).
    SDL_Texture* Get(const Sprite& sprite, int pixelWidth, int pixelHeight);
    // The same for a picture of which only `visible` shows (fractions of its width and height
    // from its top left). An SVG drawn much larger than what shows of it (a backdrop reaching
    // far past the window) is rasterised only there, at the same scale, rounded out to whole
    // tiles of `CropTile` pixels; `visible` becomes the part of the picture the texture holds
    // (the whole picture when it is not cropped).
    SDL_Texture* Get(const Sprite& sprite, int pixelWidth, int pixelHeight, RectF& visible);
    // The size an SVG is rasterised at for a wanted size (exposed for tests).
    static int Bucket(int pixels);
    // Whether a texture of this cache has no transparent pixel at all.
    static bool IsOpaque(SDL_Texture* texture);

    // Whether a soft SVG is rasterised at its raster scale: yes but for a software renderer,
    // which gets it at full size (exposed for tests).
    void SetSoftPicturesScaled(bool scaled) { softPicturesScaled_ = scaled; }
    bool SoftPicturesScaled() const { return softPicturesScaled_; }

    // Ends a drawn frame: frees textures unused for `kKeepFrames` frames.
    void EndFrame();

    // Turning deferral off first waits for what is still being rasterised and collects it, so
    // that every Get from then on gives its texture.
    void SetDeferring(bool deferring);
    bool IsDeferring() const { return deferring_; }
    // Makes the textures of the rasterisations finished so far; returns how many are still
    // under way.
    std::size_t Collect();

    void Clear();
    std::size_t Count() const { return entries_.size(); }
    std::uint64_t Rasterisations() const { return rasterisations_; }
    SDL_Renderer* Renderer() const { return renderer_; }

    static constexpr std::uint64_t kKeepFrames = 600;
    static constexpr int CropTile = 64;

  private:
    class Rasteriser;
    static bool IsOpaque(SDL_Surface* surface);
    static const char kOpaque[];
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        bool rasterising = false;
    };
    // Makes the entry's texture from a loaded surface, which it frees; false when it can't.
    bool MakeTexture(Entry& entry, SDL_Surface* surface, bool opaque);
    SDL_Renderer* renderer_;
    std::unique_ptr<Rasteriser> rasteriser_;
    bool deferring_ = false;
    bool softPicturesScaled_ = true;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::uint64_t rasterisations_ = 0;
};

}  // namespace marchbrute::engine
