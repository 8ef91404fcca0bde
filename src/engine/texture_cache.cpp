/*
 * Finds or makes the SDL texture for a sprite, keyed by its name and, for an SVG, its raster size
 * and crop. Get rasterises a missing SVG on the spot or, while deferring, queues it for worker
 * threads; Collect later turns their surfaces into textures on the calling thread, since the
 * workers touch no renderer. The entry map belongs to that calling thread alone, and a mutex
 * guards what it shares with the workers. EndFrame sweeps out stale entries, so callers should ask
 * Get again for each frame instead of keeping the pointer.
 */
#include "engine/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/sprite.h"
#include "goodies/log.h"

namespace marchbrute::engine {

namespace {

// The stream reads `svg` in place, without a copy. On failure the result is null and SDL's error
// text is left for the calling thread.
SDL_Surface* RasteriseSvg(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return surface;
}

// The SVG with its root's view box narrowed to a part of the picture: rasterised at the part's
// size in pixels, it gives those pixels of the whole picture rasterised at `w` by `h`. The part
// is in pixels of that whole raster. Empty when the root element can't be found.
std::string CroppedSvg(const Sprite& sprite, int w, int h, int x0, int y0, int x1, int y1) {
    const std::string& svg = sprite.svgText;
    const std::size_t open = svg.find("<svg");
    const std::size_t close = open == std::string::npos ? open : svg.find('>', open);
    if (close == std::string::npos)
        return {};
    // Holds the root tag without its closing '>', which the final concatenation takes from `close`
    // on.
    std::string root = svg.substr(open, close - open);
    // Without a view box in the root, one unit is one native pixel.
    float box[4] = {0, 0, sprite.nativeSize.x, sprite.nativeSize.y};
    static const std::regex viewBox(
        R"re(\sviewBox\s*=\s*["']\s*([-+.\deE]+)[\s,]+([-+.\deE]+)[\s,]+([-+.\deE]+)[\s,]+([-+.\deE]+)\s*["'])re");
    if (std::smatch found; std::regex_search(root, found, viewBox))
        for (int i = 0; i < 4; ++i)
            box[i] = std::stof(found[i + 1].str());
    // The old attributes must go before the new ones come in: an XML element can't carry the same
    // attribute twice.
    static const std::regex size(R"re(\s(width|height|viewBox)\s*=\s*("[^"]*"|'[^']*'))re");
    root = std::regex_replace(root, size, "");
    // View box units per raster pixel. A box 100 wide drawn at 1000 pixels gives 0.1, so a part
    // from pixel 256 to 512 starts at 25.6 and is 25.6 wide.
    const float unitsX = box[2] / static_cast<float>(w);
    const float unitsY = box[3] / static_cast<float>(h);
    const float partW = static_cast<float>(x1 - x0) * unitsX;
    const float partH = static_cast<float>(y1 - y0) * unitsY;
    // 4 is the length of "<svg", so the attributes land right after the element's name.
    root.insert(4, fmt::format(R"( width="{}" height="{}" viewBox="{} {} {} {}")", partW, partH,
                               box[0] + static_cast<float>(x0) * unitsX,
                               box[1] + static_cast<float>(y0) * unitsY, partW, partH));
    return svg.substr(0, open) + root + svg.substr(close);
}

}  // namespace

// A few threads that rasterise SVG text into surfaces. Textures belong to the renderer's
// thread, so the finished surfaces wait in `done_` until the cache collects them. It owns the
// surfaces of unfinished and uncollected work and frees them if it goes first.
class TextureCache::Rasteriser {
  public:
    // One picture to rasterise at `w` by `h`. `key` leads back to the cache entry. After a failure
    // `surface` is null and `svg` holds the error text instead of the picture.
    struct Job {
        std::string key;
        std::string svg;  // a copy: the sprite library may go before the cache
        std::string file;
        int w = 0, h = 0;
        SDL_Surface* surface = nullptr;
        bool opaque = false;
    };

    // Leaves a core for the calling thread and stops at four: 8 cores give 4 threads, 2 give 1.
    // hardware_concurrency may return 0 when it can't tell, which also ends up as 1.
    Rasteriser() {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        const unsigned threads = std::min(4u, cores - 1);
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] { Work(); });
    }
    // Jobs still queued are dropped, while one being rasterised runs to its end. The flag is set
    // under the lock so that a worker about to sleep can't miss it; after the joins `done_` needs
    // no lock.
    ~Rasteriser() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
        for (Job& job : done_)
            SDL_FreeSurface(job.surface);
    }

    // Counted from here on, so `unfinished_` covers waiting and running jobs alike.
    void Add(Job job) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(job));
            ++unfinished_;
        }
        wake_.notify_one();
    }
    // The finished jobs, and how many are still under way.
    std::vector<Job> TakeDone(std::size_t& unfinished) {
        std::lock_guard lock(mutex_);
        std::vector<Job> done = std::move(done_);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        done_.clear();
        // Read under the same lock as the list: a job is either in the returned list or in this
        // count.
        unfinished = unfinished_;
        return done;
    }
    // On return the surfaces are ready but have no textures yet; a call to Collect must follow.
    void WaitForAll() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return unfinished_ == 0; });
    }

  private:
    void Work() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Tested before the queue, so stopping wins over waiting work.
            if (stopping_)
                return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            // Rasterising runs unlocked; otherwise the workers would take turns and Add would
            // block.
            lock.unlock();
            job.surface = RasteriseSvg(job.svg, job.w, job.h);
            job.opaque = IsOpaque(job.surface);
            // SDL keeps its error text per thread, so it has to be copied here on the worker.
            if (job.surface == nullptr)
                job.svg = SDL_GetError();
            lock.lock();
            done_.push_back(std::move(job));
            --unfinished_;
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job> queue_;
    std::vector<Job> done_;
    std::size_t unfinished_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
    // A software renderer stretches a picture pixel by pixel, several times slower than it
    // copies one at its own size (a soft background at half size costs it 3 to 4 ms a frame).
    SDL_RendererInfo info{};
    // If the renderer can't be queried, the member keeps its initial true.
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        softPicturesScaled_ = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

// The workers go first, so that Clear finds no pool and doesn't wait for pictures nobody will
// draw.
TextureCache::~TextureCache() {
    rasteriser_.reset();
    Clear();
}

// Waits for running work first, so that no surface arrives later for an entry that is gone. Every
// texture pointer handed out by Get is invalid afterwards.
void TextureCache::Clear() {
    if (rasteriser_) {
        rasteriser_->WaitForAll();
        Collect();
    }
    for (auto& [key, entry] : entries_)
        SDL_DestroyTexture(entry.texture);
    entries_.clear();
}

void TextureCache::SetDeferring(bool deferring) {
    if (deferring_ && !deferring && rasteriser_) {
        rasteriser_->WaitForAll();
        Collect();
    }
    deferring_ = deferring;
    // The pool is made at the first deferral and then kept for later ones.
    if (deferring_ && !rasteriser_)
        rasteriser_ = std::make_unique<Rasteriser>();
}

std::size_t TextureCache::Collect() {
    if (!rasteriser_)
        return 0;
    std::size_t unfinished = 0;
    for (Rasteriser::Job& job : rasteriser_->TakeDone(unfinished)) {
        const auto found = entries_.find(job.key);
        // No entry waits for this surface, so it has no other owner and is freed here.
        if (found == entries_.end() || !found->second.rasterising) {
            SDL_FreeSurface(job.surface);
            continue;
        }
        found->second.rasterising = false;
        if (job.surface == nullptr) {
            goodies::Log::Warning("[TextureCache.Get] Can't load {}: {}", job.file, job.svg);
            // Erasing the entry lets the next Get try again instead of remembering the failure.
            entries_.erase(found);
        } else if (!MakeTexture(found->second, job.surface, job.opaque)) {
            entries_.erase(found);
        }
    }
    return unfinished;
}

// Uses up the surface on both outcomes, so callers must not touch it afterwards.
bool TextureCache::MakeTexture(Entry& entry, SDL_Surface* surface, bool opaque) {
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!entry.texture)
        return false;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    // Opaque pictures (backgrounds) may be drawn without blending, which is much cheaper for a
    // software rasteriser; the mark lets the drawing code know.
    if (opaque)
        SDL_SetTextureUserData(entry.texture, const_cast<char*>(kOpaque));
    return true;
}

// Recognised by its address, not its text, so marking and testing must both use this one array.
const char TextureCache::kOpaque[] = "opaque";

// Null counts as not opaque, and a format without an alpha mask as opaque without a scan. The scan
// reads 32-bit pixels, so other depths with alpha give false.
bool TextureCache::IsOpaque(SDL_Surface* surface) {
    if (!surface || !surface->format->Amask)
        return surface != nullptr;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return false;
    bool opaque = surface->format->BytesPerPixel == 4;
    for (int y = 0; opaque && y < surface->h; ++y) {
        // Rows are `pitch` bytes apart, which may be more than the width needs.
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

// Rounds up after clamping to 1 to 4096: 0 gives 1, 512 stays 512, 513 becomes 520.
int TextureCache::Bucket(int pixels) {
    pixels = std::clamp(pixels, 1, 4096);
    // Exact up to a size where a pixel of blur shows; coarser above, where it does not.
    const int step = pixels <= 512 ? 1 : 8;
    return ((pixels + step - 1) / step) * step;
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, int pixelWidth, int pixelHeight) {
    // With the whole picture visible the crop test below can't pass, so this overload gets
    // uncropped textures.
    RectF whole{0, 0, 1, 1};
    return Get(sprite, pixelWidth, pixelHeight, whole);
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, int pixelWidth, int pixelHeight,
                               RectF& visible) {
    // `visible` is both input and output. It is reset to the whole picture at once, so that only a
    // real crop changes it.
    const RectF shown = visible;
    visible = {0, 0, 1, 1};
    std::string key = sprite.name;
    std::string cropped;
    int w = 0, h = 0;
    if (sprite.isSvg) {
        // Rasterise at the sprite's own aspect; the drawn quad stretches it if it must.
        const float aspect = sprite.Aspect();
        if (pixelWidth <= 0 && pixelHeight <= 0)
            pixelWidth = static_cast<int>(sprite.nativeSize.x);
        if (softPicturesScaled_ && sprite.rasterScale < 1) {
            // Zero passes through, as it means that the side follows from the aspect.
            const auto soft = [&](int pixels) {
                return pixels <= 0
                           ? pixels
                           : std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) *
                                                                      sprite.rasterScale)));
            };
            pixelWidth = soft(pixelWidth);
            pixelHeight = soft(pixelHeight);
        }
        // Picks the side that makes the raster cover the drawn size. At aspect 2, 300 by 100 gives
        // 300 by 150, while 100 by 100 gives 200 by 100.
        if (pixelHeight <= 0 || (pixelWidth > 0 && pixelWidth / aspect >= pixelHeight)) {
            w = Bucket(pixelWidth);
            h = std::max(1, static_cast<int>(std::lround(w / aspect)));
        } else {
            h = Bucket(pixelHeight);
            w = std::max(1, static_cast<int>(std::lround(h * aspect)));
        }
        key += '@' + std::to_string(w) + 'x' + std::to_string(h);
        // Only a picture mostly out of sight is cropped: each crop is a texture of its own.
        if (shown.w > 0 && shown.h > 0 && shown.w * shown.h < 0.6f) {
            // Whole tiles keep the key the same while the picture moves a little. For a width of
            // 1000, a part from 0.3 to 0.5 becomes pixels 256 to 512; the clamp ends the last tile
            // at the picture's edge.
            const auto tileDown = [](float fraction, int size) {
                const int pixels =
                    static_cast<int>(std::floor(fraction * static_cast<float>(size)));
                return std::clamp(pixels / CropTile * CropTile, 0, size);
            };
            const auto tileUp = [](float fraction, int size) {
                const int pixels = static_cast<int>(std::ceil(fraction * static_cast<float>(size)));
                return std::clamp((pixels + CropTile - 1) / CropTile * CropTile, 0, size);
            };
            const int x0 = tileDown(shown.x, w), x1 = tileUp(shown.x + shown.w, w);
            const int y0 = tileDown(shown.y, h), y1 = tileUp(shown.y + shown.h, h);
            // Rounding out may have regained most of the picture; from three quarters of its area
            // on, the whole is used.
            if (x1 > x0 && y1 > y0 &&
                static_cast<double>(x1 - x0) * (y1 - y0) < 0.75 * static_cast<double>(w) * h)
                cropped = CroppedSvg(sprite, w, h, x0, y0, x1, y1);
            if (!cropped.empty()) {
                key += fmt::format("+{},{},{},{}", x0, y0, x1, y1);
                visible = {static_cast<float>(x0) / static_cast<float>(w),
                           static_cast<float>(y0) / static_cast<float>(h),
                           static_cast<float>(x1 - x0) / static_cast<float>(w),
                           static_cast<float>(y1 - y0) / static_cast<float>(h)};
                // From here on the raster size is the crop's. The fractions above needed the full
                // size.
                w = x1 - x0;
                h = y1 - y0;
            }
        }
    }
    // Adds an empty entry on a miss, so the failing paths below erase it again.
    auto& entry = entries_[key];
    entry.lastUsed = frame_;
    if (entry.texture)
        return entry.texture;
    if (entry.rasterising) {
        // May erase this very entry if the rasterisation failed, hence the fresh lookup instead of
        // `entry`.
        Collect();
        const auto found = entries_.find(key);
        return found != entries_.end() ? found->second.texture : nullptr;
    }

    SDL_Surface* surface = nullptr;
    if (sprite.isSvg) {
        ++rasterisations_;
        if (deferring_) {
            entry.rasterising = true;
            rasteriser_->Add(
                {key, cropped.empty() ? sprite.svgText : cropped, sprite.file.string(), w, h});
            return nullptr;
        }
        surface = RasteriseSvg(cropped.empty() ? sprite.svgText : cropped, w, h);
    } else {
        surface = IMG_Load(sprite.file.string().c_str());
    }
    if (!surface) {
        goodies::Log::Warning("[TextureCache.Get] Can't load {}: {}", sprite.file.string(),
                              SDL_GetError());
        entries_.erase(key);
        return nullptr;
    }
    if (!MakeTexture(entry, surface, IsOpaque(surface))) {
        entries_.erase(key);
        return nullptr;
    }
    return entry.texture;
}

// Sweeps on every 60th frame only, so an unused texture goes 601 to 660 frames after its last use.
void TextureCache::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0)
        return;
    std::erase_if(entries_, [&](auto& item) {
        // A rasterising entry stays however old it is, since Collect needs it to place the
        // surface.
        if (item.second.rasterising || frame_ - item.second.lastUsed <= kKeepFrames)
            return false;
        SDL_DestroyTexture(item.second.texture);
        return true;
    });
}

}  // namespace marchbrute::engine
