/*
 * Simulates a set of particles and draws them as quads in one SDL_RenderGeometry call. Play starts
 * an emission cycle; Update moves and removes the living, then emits new ones through Emit and
 * Spawn. Draw has BuildGeometry turn each particle into four vertices, using View for its present
 * look. Play also sizes burstsFired_ to the burst list, and Update indexes the two in step. A
 * particle takes the emitter's position only at birth, so it doesn't follow later moves.
 */
#include "engine/particles/particle_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "goodies/random_extensions.h"

namespace marchbrute::engine {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

float Random(float min, float max) {
    return max > min ? goodies::RandomExtensions::GeneralRange(min, max) : min;
}

// Positive angles turn counter-clockwise with y up: (0, 1) by 90 degrees becomes (-1, 0).
Vec2 Rotate(Vec2 v, float degrees) {
    const float c = std::cos(degrees * kDegrees);
    const float s = std::sin(degrees * kDegrees);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Clamped first, since a value above 1 would wrap around in eight bits; 0.5 gives 128.
std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// The ends may come in either order; equal ends give that value without drawing a random number.
float ParticleRange::Pick() const {
    return Random(std::min(min, max), std::max(min, max));
}

ParticleSystem::ParticleSystem(ParticleSettings settings) : settings_(std::move(settings)) {}
ParticleSystem::~ParticleSystem() = default;
ParticleSystem::ParticleSystem(const ParticleSystem&) = default;
ParticleSystem& ParticleSystem::operator=(const ParticleSystem&) = default;
ParticleSystem::ParticleSystem(ParticleSystem&&) noexcept = default;
ParticleSystem& ParticleSystem::operator=(ParticleSystem&&) noexcept = default;

// A vector too short to have a direction leaves the earlier one in force.
void ParticleSystem::SetDirection(Vec2 direction) {
    if (direction.SqrLength() > 1e-12f)
        direction_ = direction.Normalized();
}

// Restarts the cycle but keeps living particles. The burst counters must be sized before the
// Update call, which reads them.
void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0;
    emission_ = 0;
    burstsFired_.assign(settings_.bursts.size(), 0);
    // Bursts due at the very start go off at once, as the effect is shown.
    Update(0);
}

// Without clear, the living particles play out, because Update ages them before it looks at
// playing_.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear)
        particles_.clear();
}

// Particles beyond the limit are dropped, not owed: with 95 alive of 100, a request for 10 spawns
// 5.
void ParticleSystem::Emit(int count) {
    const int room = std::max(0, settings_.maxParticles - ParticleCount());
    for (int i = std::min(count, room); i > 0; --i)
        Spawn();
}

void ParticleSystem::Spawn() {
    const auto& shape = settings_.shape;
    const Vec2 axis = direction_;
    // The axis turned a quarter clockwise: (0, 1) gives (1, 0).
    const Vec2 side{axis.y, -axis.x};
    Vec2 offset{};
    Vec2 heading = axis;
    switch (shape.kind) {
        case ParticleShapeKind::Point:
            break;
        case ParticleShapeKind::Circle: {
            // The arc is centred on the axis, so 90 degrees reaches 45 to each side.
            const float half = std::clamp(shape.arc, 0.0f, 360.0f) / 2;
            heading = Rotate(axis, Random(-half, half));
            // Uniform over the disc's area, not bunched at its centre.
            const float distance =
                shape.fromEdge ? shape.radius : shape.radius * std::sqrt(Random(0, 1));
            offset = heading * distance;
            break;
        }
        case ParticleShapeKind::Cone:
            // Births lie on a line across the axis, twice the radius long; the angle is likewise
            // counted to each side.
            offset = side * Random(-shape.radius, shape.radius);
            heading = Rotate(axis, Random(-shape.angle, shape.angle));
            break;
        case ParticleShapeKind::Box:
            offset = {Random(-shape.size.x / 2, shape.size.x / 2),
                      Random(-shape.size.y / 2, shape.size.y / 2)};
            break;
        case ParticleShapeKind::BoxEdge: {
            const float w = shape.size.x;
            const float h = shape.size.y;
            // A point on the unrolled outline, so long sides get proportionally more births. For a
            // box 4 by 2, 5 passes the bottom side's 4 and leaves 1 up the right side: (2, 0).
            float along = Random(0, 2 * (w + h));
            if (along < w)
                offset = {along - w / 2, -h / 2};
            else if ((along -= w) < h)
                offset = {w / 2, along - h / 2};
            else if ((along -= h) < w)
                offset = {w / 2 - along, h / 2};
            else
                offset = {-w / 2, h / 2 - (along - w)};
            break;
        }
    }
    if (shape.spread > 0)
        heading = Rotate(heading, Random(-shape.spread, shape.spread));

    Particle particle;
    particle.position = position_ + offset;
    particle.heading = heading;
    // Velocity gained from gravity is kept apart from the speed along the heading, so neither the
    // speed curve nor drag scales it.
    particle.fall = {};
    particle.speed = settings_.speed.Pick();
    // Update and View divide by the life, so it must not be zero.
    particle.life = std::max(1e-3f, settings_.lifetime.Pick());
    particle.age = 0;
    particle.size = settings_.size.Pick();
    particle.rotation = settings_.rotation.Pick();
    particle.spin = settings_.angularVelocity.Pick();
    // One random mix for all channels, which keeps the colour on the line between the two.
    particle.color = settings_.startColorAlt
                         ? Color::Lerp(settings_.startColor, *settings_.startColorAlt, Random(0, 1))
                         : settings_.startColor;
    particles_.push_back(particle);
}

void ParticleSystem::Update(double deltaSeconds) {
    // A negative step counts as zero, so time never runs backwards.
    const float dt = deltaSeconds > 0 ? static_cast<float>(deltaSeconds) : 0.0f;

    // Ageing first, so that particles born in this update start at age 0.
    for (auto& p : particles_) {
        p.age += dt;
        if (p.age >= p.life)
            continue;
        const float t = p.age / p.life;
        // Worked out afresh from the birth speed each time, so curve and drag don't compound. Drag
        // 2 at age 0.5 leaves about 37 percent.
        float speed = p.speed * settings_.speedOverLifetime.Evaluate(t) * speedMultiplier_;
        if (settings_.drag > 0)
            speed *= std::exp(-settings_.drag * p.age);
        p.fall += settings_.gravity * dt;
        p.position += (p.heading * speed + p.fall) * dt;
        p.rotation += p.spin * dt;
    }
    // Removed before emission, so the dead free their room under maxParticles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (!playing_)
        return;
    // Kept above zero, or the loop below could not use up the elapsed time.
    const double duration = std::max(1e-3f, settings_.duration);
    double to = cycleTime_ + dt;
    // One pass per cycle touched. With duration 1, a step of 0.3 from 0.9 first emits for the 0.1
    // left, then wraps and emits for 0.2.
    for (;;) {
        const double end = std::min(to, duration);
        for (std::size_t b = 0; b < settings_.bursts.size(); ++b) {
            const auto& burst = settings_.bursts[b];
            // A long step may owe several shots of one burst, and the counter keeps each from
            // firing twice in a cycle.
            while (burstsFired_[b] < std::max(1, burst.cycles) &&
                   burst.time + burstsFired_[b] * static_cast<double>(burst.interval) <= end) {
                ++burstsFired_[b];
                Emit(burst.count);
            }
        }
        // The fraction is carried over: 30 per second at 60 updates gives 0.5 each time, so one
        // particle every second update.
        emission_ += settings_.rateOverTime * rateMultiplier_ * (end - cycleTime_);
        const int count = static_cast<int>(emission_);
        emission_ -= count;
        Emit(count);
        if (to < duration) {
            cycleTime_ = to;
            return;
        }
        if (!settings_.looping) {
            playing_ = false;
            return;
        }
        // On into the next cycle, whose bursts go off again.
        to -= duration;
        cycleTime_ = 0;
        std::fill(burstsFired_.begin(), burstsFired_.end(), 0);
    }
}

ParticleSystem::ParticleView ParticleSystem::View(const Particle& p) const {
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const Color tint = settings_.colorOverLifetime.Evaluate(t);
    float rotation = p.rotation;
    if (settings_.alignToVelocity) {
        const float speed = p.speed * settings_.speedOverLifetime.Evaluate(t) * speedMultiplier_;
        const Vec2 velocity = p.heading * speed + p.fall;
        // Measured from straight up, to match Rotate: velocity (1, 0) gives -90. At near-zero
        // velocity there is no direction, and the particle's own rotation stands.
        if (velocity.SqrLength() > 1e-8f)
            rotation += std::atan2(-velocity.x, velocity.y) / kDegrees;
    }
    return {p.position,
            p.size * settings_.sizeOverLifetime.Evaluate(t),
            rotation,
            {p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a},
            t};
}

void ParticleSystem::ForEachParticle(const std::function<void(const ParticleView&)>& visit) const {
    for (const auto& particle : particles_)
        visit(View(particle));
}

void ParticleSystem::SetTexture(SDL_Texture* texture) {
    if (texture)
        texture_ = [texture](float) { return texture; };
    else
        texture_ = nullptr;
}

// A null result may still come with geometry, to be drawn untextured; empty indices mean there is
// nothing to draw.
SDL_Texture* ParticleSystem::BuildGeometry(const Affine2& toPixels, float alpha) {
    vertices_.clear();
    indices_.clear();
    if (particles_.empty() || alpha <= 0)
        return nullptr;
    // The determinant scales areas, so its root scales lengths: 4 gives 2. A flip of the y axis
    // makes it negative, hence the absolute value.
    const float scale = std::sqrt(std::abs(toPixels.Determinant()));
    SDL_Texture* texture = nullptr;
    // The chooser is given the largest expected size in pixels, as one texture serves the whole
    // batch.
    if (texture_)
        texture = texture_(settings_.size.max * settings_.sizeOverLifetime.Max() * scale);

    vertices_.reserve(particles_.size() * 4);
    indices_.reserve(particles_.size() * 6);
    for (const auto& particle : particles_) {
        const auto view = View(particle);
        if (view.size <= 0 || view.color.a <= 0)
            continue;
        const float halfHeight = view.size / 2;
        const float halfWidth = halfHeight * settings_.aspect;
        const Vec2 up = Rotate({0, 1}, view.rotation);
        const Vec2 right{up.y, -up.x};
        const SDL_Color color{Channel(view.color.r), Channel(view.color.g), Channel(view.color.b),
                              Channel(view.color.a * alpha)};
        // Counter-clockwise from the bottom left in the y-up space; texture v grows downwards.
        const Vec2 corners[4] = {
            view.position - right * halfWidth - up * halfHeight,
            view.position + right * halfWidth - up * halfHeight,
            view.position + right * halfWidth + up * halfHeight,
            view.position - right * halfWidth + up * halfHeight,
        };
        static constexpr float kU[4] = {0, 1, 1, 0};
        static constexpr float kV[4] = {1, 1, 0, 0};
        // Indices count from the quad's first vertex: the third quad shown starts at 8 and uses 8,
        // 9, 10 and 8, 10, 11.
        const int first = static_cast<int>(vertices_.size());
        for (int c = 0; c < 4; ++c) {
            const Vec2 pixel = toPixels.Apply(corners[c]);
            vertices_.push_back({{pixel.x, pixel.y}, color, {kU[c], kV[c]}});
        }
        for (int index : {0, 1, 2, 0, 2, 3})
            indices_.push_back(first + index);
    }
    return texture;
}

void ParticleSystem::Draw(SDL_Renderer* renderer, const Affine2& toPixels, float alpha) {
    if (!renderer)
        return;
    SDL_Texture* texture = BuildGeometry(toPixels, alpha);
    if (indices_.empty())
        return;
    const SDL_BlendMode blend = settings_.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // The blend mode belongs to the texture or renderer, which other drawing may share, so it is
    // put back afterwards.
    SDL_BlendMode previous = SDL_BLENDMODE_BLEND;
    if (texture) {
        SDL_GetTextureBlendMode(texture, &previous);
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_GetRenderDrawBlendMode(renderer, &previous);
        SDL_SetRenderDrawBlendMode(renderer, blend);
    }
    SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    if (texture)
        SDL_SetTextureBlendMode(texture, previous);
    else
        SDL_SetRenderDrawBlendMode(renderer, previous);
}

SDL_Texture* ParticleSystem::CreateSoftDotTexture(SDL_Renderer* renderer, int size) {
    size = std::clamp(size, 4, 1024);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    // Distances run from the middle of the pixel grid, with 1 at the outer pixel edge. At size 4
    // the centre is 1.5 and a corner pixel lies beyond 1, so it is fully transparent.
    const float centre = (static_cast<float>(size) - 1) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) - centre) / (centre + 0.5f);
            const float dy = (static_cast<float>(y) - centre) / (centre + 0.5f);
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            const float a = (1 - d) * (1 - d);
            // The pitch is in bytes and may include padding, so rows are stepped by it rather than
            // by the size.
            pixels[y * (surface->pitch / 4) + x] =
                SDL_MapRGBA(surface->format, 255, 255, 255, Channel(a));
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace marchbrute::engine
