#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/particles/particle_curve.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace marchbrute::engine {

// A random pick between two bounds (equal bounds: a constant).
struct ParticleRange {
    float min = 0;
    float max = 0;
    ParticleRange() = default;
    ParticleRange(float value) : min(value), max(value) {}  // NOLINT: a constant range
    ParticleRange(float min_, float max_) : min(min_), max(max_) {}
    float Pick() const;
};

// Where particles are born and which way they set off, relative to the emitter's position and
// its direction (the axis). Point: at the position, along the axis. Circle: inside the radius
// (on its rim with fromEdge) within an arc centred on the axis, flying outwards. Cone: across a
// base of the radius, flying within `angle` degrees of the axis. Box: inside a size-wide box,
// along the axis. BoxEdge: on the box's outline, along the axis. `spread` turns each direction
// by up to that many degrees either way.
enum class ParticleShapeKind { Point, Circle, Cone, Box, BoxEdge };

struct ParticleShape {
    ParticleShapeKind kind = ParticleShapeKind::Point;
    float radius = 0;
    float angle = 25;  // Cone: half-angle in degrees
    float arc = 360;   // Circle: degrees around the axis
    bool fromEdge = false;
    Vec2 size{};  // Box and BoxEdge
    float spread = 0;
};

// `count` particles at `time` seconds into each cycle of the emitter, repeated `cycles` times
// `interval` seconds apart.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;
};

// The look and behaviour of an emitter, authored once per effect. Units are reference units
// (the canvas's 1920 by 1080, y up), seconds and degrees.
struct ParticleSettings {
    float duration = 1;   // one cycle of emission
    bool looping = true;  // emits cycle after cycle while playing
    ParticleRange lifetime = 1;
    ParticleRange speed = 100;
    ParticleRange size = 16;
    ParticleRange rotation = 0;
    ParticleRange angularVelocity = 0;
    Color startColor = Color::White();
    std::optional<Color> startColorAlt;  // when set, each particle picks between the two
    Vec2 gravity{};
    float drag = 0;           // share of the speed lost per second
    float rateOverTime = 10;  // particles per second while playing
    std::vector<ParticleBurst> bursts;
    int maxParticles = 500;
    ParticleShape shape;
    ParticleCurve speedOverLifetime;  // multiplies the start speed
    ParticleCurve sizeOverLifetime;
    ParticleGradient colorOverLifetime;  // multiplies the start colour
    float aspect = 1;                    // width over height of each quad
    bool alignToVelocity = false;        // the quad's up follows its flight
    bool additive = false;               // glows: colours add up
};

// Hands out the texture to draw particles with, given their largest size in pixels (so a
// vector sprite can be rasterised sharp); null draws plain coloured quads.
using ParticleTextureProvider = std::function<SDL_Texture*(float pixelSize)>;

// A particle emitter and its live particles. The particles live in the emitter's space (the
// reference units of its canvas): moving the emitter moves where new ones are born, not the
// ones already flying. Play starts emitting (rate and bursts); Stop stops emitting and lets the
// live particles finish their lives (fading as their gradient says), or clears them at once.
// Emit adds particles right away. Update moves everything on; Draw renders all particles in
// one SDL_RenderGeometry call. Randomness comes from the general generator, never the
// gameplay one. Particle counts are exact: n emitted, n alive until they die.
class ParticleSystem {
  public:
    // One particle as drawn now.
    struct ParticleView {
        Vec2 position;
        float size;
        float rotation;  // degrees
        Color color;
        float age;  // 0 at birth, 1 at death
    };

    explicit ParticleSystem(ParticleSettings settings = {});
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&);
    ParticleSystem& operator=(const ParticleSystem&);
    ParticleSystem(ParticleSystem&&) noexcept;
    ParticleSystem& operator=(ParticleSystem&&) noexcept;

    ParticleSettings& Settings() { return settings_; }
    const ParticleSettings& Settings() const { return settings_; }

    void SetPosition(Vec2 position) { position_ = position; }
    Vec2 Position() const { return position_; }
    // The emitter's axis; need not be normalised; a zero vector keeps the previous one.
    void SetDirection(Vec2 direction);
    Vec2 Direction() const { return direction_; }
    // Scales the emission rate (not the bursts).
    void SetRateMultiplier(float multiplier) { rateMultiplier_ = multiplier < 0 ? 0 : multiplier; }
    float RateMultiplier() const { return rateMultiplier_; }
    // Scales the speed of every particle, live ones included.
    void SetSpeedMultiplier(float multiplier) { speedMultiplier_ = multiplier; }
    float SpeedMultiplier() const { return speedMultiplier_; }

    void Play();
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }

    void Update(double deltaSeconds);
    void ForEachParticle(const std::function<void(const ParticleView&)>& visit) const;

    void SetTexture(SDL_Texture* texture);
    void SetTextureProvider(ParticleTextureProvider provider) { texture_ = std::move(provider); }
    // Draws with `toPixels` taking the emitter's space to pixels, every colour times alpha.
    void Draw(SDL_Renderer* renderer, const Affine2& toPixels, float alpha = 1);
    // The triangles Draw would draw, in pixels (Vertices and Indices), and the texture to draw
    // them with; additive emitters add (IsAdditive), the rest blend.
    SDL_Texture* BuildGeometry(const Affine2& toPixels, float alpha = 1);
    const std::vector<SDL_Vertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    bool IsAdditive() const { return settings_.additive; }

    // A soft round dot, white fading to transparent at its rim: a default sprite for glows and
    // sparks. The caller owns the texture.
    static SDL_Texture* CreateSoftDotTexture(SDL_Renderer* renderer, int size = 64);

  private:
    struct Particle {
        Vec2 position;
        Vec2 heading;  // unit direction of the emitted velocity
        Vec2 fall;     // velocity gained from gravity
        float speed;
        float life;
        float age;
        float size;
        float rotation;
        float spin;
        Color color;
    };

    void Spawn();
    ParticleView View(const Particle& particle) const;

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    Vec2 position_{};
    Vec2 direction_{0, 1};
    float rateMultiplier_ = 1;
    float speedMultiplier_ = 1;
    bool playing_ = false;
    double cycleTime_ = 0;
    double emission_ = 0;
    std::vector<int> burstsFired_;
    ParticleTextureProvider texture_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace marchbrute::engine
