/*
 * Turns a finished text layout into one ARGB surface with transparent surroundings. Each visible
 * run is rendered by SDL_ttf into its own small surface, the union of their boxes fixes the final
 * size, and the pieces are then blended in, outlines before fills. Only the layout's runs are
 * read, so inline sprites and overlay runs are left to the caller.
 */
#include "engine/text/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"

namespace marchbrute::engine::text {

// Blends src onto dst with its top left corner at (x, y), clipping whatever falls outside. dst
// must be 32-bit ARGB8888, since its pixels are read and written as Uint32; src may have another
// format and stays owned by the caller.
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    if (!dst || !src)
        return;
    SDL_Surface* converted = src;
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888)
        converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted)
        return;
    // Clipping happens in dst coordinates, and subtracting x and y gives the source pixel: with x
    // = -3, the loop starts at column 0 and reads source column 3.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst->w, x + converted->w), y1 = std::min(dst->h, y + converted->h);
    for (int py = y0; py < y1; ++py) {
        auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + py * dst->pitch);
        const auto* srow = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(converted->pixels) + (py - y) * converted->pitch);
        for (int px = x0; px < x1; ++px) {
            const Uint32 s = srow[px - x];
            const Uint32 sa = s >> 24;
            if (sa == 0)
                continue;
            const Uint32 d = drow[px];
            const Uint32 da = d >> 24;
            if (sa == 255 || da == 0) {
                drow[px] = s;
                continue;
            }
            // Straight-alpha "over": out_a = sa + da (1 - sa), out_c = (sc sa + dc da (1 - sa)) /
            // out_a.
            const Uint32 dw = da * (255 - sa) / 255;
            // Half-transparent white (sa 128) over opaque black (da 255) gives dw 127, oa 255 and
            // channels of 128. As dw is at most 255 - sa, oa fits in 8 bits, and sa > 0 keeps the
            // division from being by zero.
            const Uint32 oa = sa + dw;
            auto channel = [&](int shift) {
                const Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return ((sc * sa + dc * dw) / oa) & 0xFF;
            };
            drow[px] = (oa << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
    if (converted != src)
        SDL_FreeSurface(converted);
}

// The caller must free the returned surface. Null means nothing was drawable or the surface could
// not be created.
SDL_Surface* RenderTextLayout(const TextLayout& layout, FontLibrary& fonts, int* padding) {
    if (layout.runs.empty())
        return nullptr;
    auto toSdl = [](const Color& c) {
        return SDL_Color{static_cast<Uint8>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255)),
                         static_cast<Uint8>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255)),
                         static_cast<Uint8>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255)), 255};
    };
    // Render every run first: a shaped run can come out a pixel or two wider than the sum of
    // its measured words, and the surface must hold all of it.
    struct Piece {
        SDL_Surface* glyphs;
        int x, y;
    };
    std::vector<Piece> outlines, fills;
    for (const auto& run : layout.runs) {
        // Also skips empty runs, for which the search finds nothing either.
        if (run.text.find_first_not_of(' ') == std::string::npos)
            continue;
        const int x = static_cast<int>(std::lround(run.x));
        const int y = static_cast<int>(std::lround(run.baseline)) - run.ascent;
        if (run.outlinePixels > 0) {
            FontKey key = run.font;
            // The key stores the outline in 8 bits, so an unclamped 256 would wrap to 0.
            key.outline = static_cast<std::uint8_t>(std::min(run.outlinePixels, 255));
            if (TTF_Font* font = fonts.Get(key))
                if (SDL_Surface* glyphs =
                        TTF_RenderUTF8_Blended(font, run.text.c_str(), toSdl(run.outlineColor)))
                    outlines.push_back({glyphs, x - run.outlinePixels, y - run.outlinePixels});
        }
        if (TTF_Font* font = fonts.Get(run.font))
            if (SDL_Surface* glyphs =
                    TTF_RenderUTF8_Blended(font, run.text.c_str(), toSdl(run.color)))
                fills.push_back({glyphs, x, y});
    }
    if (outlines.empty() && fills.empty())
        return nullptr;
    int minX = 0, minY = 0;
    int maxX = static_cast<int>(std::ceil(layout.width)),
        maxY = static_cast<int>(std::ceil(layout.height));
    for (const auto* list : {&outlines, &fills})
        for (const Piece& p : *list) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x + p.glyphs->w);
            maxY = std::max(maxY, p.y + p.glyphs->h);
        }
    // An outline reaching x = -3 gives a pad of 4, so that piece starts at column 1. The extra
    // pixel leaves a transparent border on all sides.
    const int pad = std::max(-minX, -minY) + 1;
    // The layout's origin sits at (pad, pad) in the surface, so the caller needs this value to
    // position it.
    if (padding)
        *padding = pad;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, maxX + 2 * pad, maxY + 2 * pad, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
        SDL_FillRect(surface, nullptr, 0);
        // Outlines of the whole text go under every glyph, so neighbouring outlines never cover
        // a letter.
        for (const Piece& p : outlines)
            BlendOver(surface, p.glyphs, pad + p.x, pad + p.y);
        for (const Piece& p : fills)
            BlendOver(surface, p.glyphs, pad + p.x, pad + p.y);
    }
    // The pieces belong to this function and are freed even when creating the surface failed.
    for (const auto* list : {&outlines, &fills})
        for (const Piece& p : *list)
            SDL_FreeSurface(p.glyphs);
    return surface;
}

}  // namespace marchbrute::engine::text
