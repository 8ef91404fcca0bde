#include "engine/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/sprite.h"
#include "goodies/log.h"

namespace marchbrute::engine {

TextureCache::~TextureCache() {
    Clear();
}

void TextureCache::Clear() {
    for (auto& [key, entry] : entries_)
        SDL_DestroyTexture(entry.texture);
    entries_.clear();
}

int TextureCache::Bucket(int pixels) {
    pixels = std::clamp(pixels, 1, 4096);
    // Exact up to a size where a pixel of blur shows; coarser above, where it does not.
    const int step = pixels <= 512 ? 1 : 8;
    return ((pixels + step - 1) / step) * step;
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, int pixelWidth, int pixelHeight) {
    std::string key = sprite.name;
    int w = 0, h = 0;
    if (sprite.isSvg) {
        // Rasterise at the sprite's own aspect; the drawn quad stretches it if it must.
        const float aspect = sprite.Aspect();
        if (pixelWidth <= 0 && pixelHeight <= 0)
            pixelWidth = static_cast<int>(sprite.nativeSize.x);
        if (pixelHeight <= 0 || (pixelWidth > 0 && pixelWidth / aspect >= pixelHeight)) {
            w = Bucket(pixelWidth);
            h = std::max(1, static_cast<int>(std::lround(w / aspect)));
        } else {
            h = Bucket(pixelHeight);
            w = std::max(1, static_cast<int>(std::lround(h * aspect)));
        }
        key += '@' + std::to_string(w) + 'x' + std::to_string(h);
    }
    auto& entry = entries_[key];
    entry.lastUsed = frame_;
    if (entry.texture)
        return entry.texture;

    SDL_Surface* surface = nullptr;
    if (sprite.isSvg) {
        SDL_RWops* rw =
            SDL_RWFromConstMem(sprite.svgText.data(), static_cast<int>(sprite.svgText.size()));
        surface = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        ++rasterisations_;
    } else {
        surface = IMG_Load(sprite.file.string().c_str());
    }
    if (!surface) {
        goodies::Log::Warning("[TextureCache.Get] Can't load {}: {}", sprite.file.string(),
                              SDL_GetError());
        entries_.erase(key);
        return nullptr;
    }
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (entry.texture)
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    else
        entries_.erase(key);
    return entries_.contains(key) ? entries_[key].texture : nullptr;
}

void TextureCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0)
        return;
    std::erase_if(entries_, [&](auto& item) {
        if (frame_ - item.second.lastUsed <= kKeepFrames)
            return false;
        SDL_DestroyTexture(item.second.texture);
        return true;
    });
}

}  // namespace marchbrute::engine
