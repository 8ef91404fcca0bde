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

const char TextureCache::kOpaque[] = "opaque";

bool TextureCache::IsOpaque(SDL_Surface* surface) {
    if (!surface || !surface->format->Amask)
        return surface != nullptr;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    bool opaque = surface->format->BytesPerPixel == 4;
    for (int y = 0; opaque && y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & surface->format->Amask) != surface->format->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return opaque;
}

bool TextureCache::IsOpaque(SDL_Texture* texture) {
    return texture && SDL_GetTextureUserData(texture) == kOpaque;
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
    const bool opaque = IsOpaque(surface);
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (entry.texture) {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        // Opaque pictures (backgrounds) may be drawn without blending, which is much cheaper
        // for a software rasteriser; the mark lets the drawing code know.
        if (opaque)
            SDL_SetTextureUserData(entry.texture, const_cast<char*>(kOpaque));
    } else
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
