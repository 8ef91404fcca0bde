/*
 * Drives particle systems by hand with chosen time steps and compares counts, positions, sizes and
 * colours with values worked out on paper. Most tests start from the same calm settings, change
 * what they are about, emit, update and then read the live particles back. Emission is random in
 * places, so those checks use bounds that hold for whatever is drawn, while the others pick
 * settings with a single right answer. The last test draws into a surface in memory and reads its
 * pixels, so it needs no window.
 */
#include "engine/particles/particle_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace marchbrute::engine {
namespace {

// Copies the views out, so that a test can index them or loop over them after the visit has ended.
std::vector<ParticleSystem::ParticleView> Views(const ParticleSystem& system) {
    std::vector<ParticleSystem::ParticleView> views;
    system.ForEachParticle([&](const auto& view) { views.push_back(view); });
    return views;
}

// With no steady rate, particles come only from Emit or from bursts a test adds. Lifetimes vary
// between 0.5 and 1 second, so a test that needs its particles alive must stay under 0.5 or set
// its own lifetime.
ParticleSettings Quiet() {
    ParticleSettings settings;
    settings.rateOverTime = 0;
    settings.lifetime = {0.5f, 1.0f};
    settings.speed = 100;
    return settings;
}

TEST(ParticleSystemTest, ABurstGivesExactlyThatManyAndStoppingLetsThemDieOut) {
    ParticleSystem system(Quiet());
    system.Play();
    system.Emit(30);
    EXPECT_EQ(system.ParticleCount(), 30);
    system.Stop();
    EXPECT_FALSE(system.IsPlaying());
    system.Update(0.25);
    EXPECT_EQ(system.ParticleCount(), 30);  // nobody dies before the shortest lifetime
    EXPECT_TRUE(system.IsAlive());
    // 50 frames are 0.83 s, which with the 0.25 s above makes 1.08 s, just past the longest
    // lifetime.
    for (int frame = 0; frame < 50; ++frame)
        system.Update(1.0 / 60.0);
    EXPECT_EQ(system.ParticleCount(), 0);
    EXPECT_FALSE(system.IsAlive());

    system.Emit(5);
    system.Stop(true);  // an instant hide clears them
    EXPECT_EQ(system.ParticleCount(), 0);

    auto capped = Quiet();
    capped.maxParticles = 12;
    ParticleSystem full(capped);
    full.Emit(10);
    // Only 2 of these 10 fit under the cap of 12; the surplus is dropped.
    full.Emit(10);
    EXPECT_EQ(full.ParticleCount(), 12);
}

TEST(ParticleSystemTest, TheRateAndItsMultiplierEmitAnExactCount) {
    auto settings = Quiet();
    settings.rateOverTime = 10;
    settings.lifetime = 100;
    ParticleSystem system(settings);
    system.SetRateMultiplier(1.5f);  // a square with two blights
    system.Play();
    // Two seconds at 10 x 1.5 a second make 30. The lifetime of 100 keeps deaths out of the count,
    // so it equals the number emitted.
    for (int frame = 0; frame < 120; ++frame)
        system.Update(1.0 / 60.0);
    EXPECT_EQ(system.ParticleCount(), 30);
    system.Stop();
    system.Update(1);
    EXPECT_EQ(system.ParticleCount(), 30);  // stopped: no more, the live ones live on
}

TEST(ParticleSystemTest, BurstsRepeatEveryCycleWhileLoopingAndOnceOtherwise) {
    auto settings = Quiet();
    settings.lifetime = 100;
    settings.duration = 1;
    // The first entry gives 5 at the start of a cycle, the second gives 2 at 0.5 s and 2 more 0.2
    // s later, so a full cycle adds 9.
    settings.bursts = {{0, 5, 1, 0}, {0.5f, 2, 2, 0.2f}};
    ParticleSystem looping(settings);
    looping.Play();
    EXPECT_EQ(looping.ParticleCount(), 5);  // due at once
    // 140 frames are 2.33 s: the third cycle has given its opening 5, but its next burst is not
    // due until 2.5 s.
    for (int frame = 0; frame < 140; ++frame)
        looping.Update(1.0 / 60.0);
    EXPECT_EQ(looping.ParticleCount(), 9 + 9 + 5);  // two cycles and the start of a third

    settings.looping = false;
    settings.rateOverTime = 4;
    ParticleSystem once(settings);
    once.Play();
    // One step far beyond the 1 s duration must still emit just what that second holds: 5 and 4
    // from the bursts, and 4 from the rate.
    once.Update(3);
    EXPECT_EQ(once.ParticleCount(), 5 + 4 + 4);
    EXPECT_FALSE(once.IsPlaying());
}

TEST(ParticleSystemTest, ShapesPlaceAndAimTheirParticles) {
    auto settings = Quiet();
    settings.speed = 0;
    settings.shape = {ParticleShapeKind::Circle, 10, 25, 360, false, {}, 0};
    ParticleSystem circle(settings);
    circle.SetPosition({100, 50});
    circle.Emit(200);
    for (const auto& view : Views(circle))
        EXPECT_LE((view.position - Vec2{100, 50}).Length(), 10.001f);

    // The box is 40 by 20 around the origin, so its sides lie at x = ±20 and y = ±10. With no
    // speed and no update, the particles are still where they were placed.
    settings.shape = {ParticleShapeKind::BoxEdge, 0, 25, 360, false, {40, 20}, 0};
    ParticleSystem edge(settings);
    edge.Emit(200);
    for (const auto& view : Views(edge)) {
        const bool onVertical = std::abs(std::abs(view.position.x) - 20) < 1e-3f;
        const bool onHorizontal = std::abs(std::abs(view.position.y) - 10) < 1e-3f;
        EXPECT_TRUE(onVertical || onHorizontal) << view.position.x << ", " << view.position.y;
    }

    // A cone aimed along +x: everything flies within its angle of the axis.
    settings = Quiet();
    settings.speed = 100;
    settings.shape = {ParticleShapeKind::Cone, 0, 30, 360, false, {}, 0};
    ParticleSystem cone(settings);
    // The direction is deliberately not of unit length: 0.1 s at speed 100 must cover 10 units,
    // not 20.
    cone.SetDirection({2, 0});
    cone.Emit(200);
    cone.Update(0.1);
    for (const auto& view : Views(cone)) {
        const float degrees = std::atan2(view.position.y, view.position.x) * 180 / 3.14159265f;
        EXPECT_LE(std::abs(degrees), 30.01f);
        EXPECT_NEAR(view.position.Length(), 10, 0.01f);
    }
}

TEST(ParticleSystemTest, SpeedCurvesMultipliersAndGravityMoveParticles) {
    auto settings = Quiet();
    settings.lifetime = 10;
    settings.speedOverLifetime = ParticleCurve::Linear(1, 0);
    ParticleSystem system(settings);  // points up
    system.Emit(1);
    // The age reaches 5 / 10 = 0.5 in this step, where the curve gives 0.5. The whole step moves
    // at that speed: 100 x 0.5 x 5 = 250.
    system.Update(5);
    EXPECT_NEAR(Views(system)[0].position.y, 500 * 0.5f, 1e-3f);  // one step at half speed

    ParticleSystem faster(Quiet());
    faster.Emit(1);
    faster.SetSpeedMultiplier(5);  // applies to the live ones too
    faster.Update(0.1);
    EXPECT_NEAR(Views(faster)[0].position.y, 50, 1e-3f);

    auto falling = Quiet();
    falling.speed = 0;
    falling.gravity = {0, -100};
    ParticleSystem dropped(falling);
    dropped.Emit(1);
    // Falls for 0.4 s, less than the shortest lifetime, so the particle is still there to read.
    // The exact drop is 8; summing 40 small steps may miss it by about 0.2, which the tolerance
    // allows for.
    for (int frame = 0; frame < 40; ++frame)
        dropped.Update(0.01);
    EXPECT_NEAR(Views(dropped)[0].position.y, -0.5f * 100 * 0.4f * 0.4f, 0.3f);
}

TEST(ParticleSystemTest, ColourAndSizeFollowTheLifetime) {
    auto settings = Quiet();
    settings.lifetime = 2;
    settings.size = 10;
    settings.sizeOverLifetime = {{0, 1}, {0.5f, 3}, {1, 0}};
    settings.startColor = {1, 0.5f, 0, 1};
    settings.colorOverLifetime = ParticleGradient::FadeOut();
    ParticleSystem system(settings);
    system.Emit(1);
    // Half of the 2 s lifetime, where the size curve peaks at 3 (10 x 3 = 30) and the fade has
    // halved the alpha alone.
    system.Update(1);
    const auto view = Views(system)[0];
    EXPECT_FLOAT_EQ(view.age, 0.5f);
    EXPECT_FLOAT_EQ(view.size, 30);
    EXPECT_EQ(view.color, (Color{1, 0.5f, 0, 0.5f}));
}

TEST(ParticleSystemTest, DrawRendersEveryParticleThroughTheTransform) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);

    auto settings = Quiet();
    settings.speed = 0;
    settings.size = 4;
    settings.startColor = {1, 0, 0, 1};
    ParticleSystem system(settings);
    system.SetPosition({5, 5});
    system.Emit(1);
    // Moving the system affects later particles only: the first stays at (5, 5) and is drawn at
    // pixel (10, 54), the second at (24, 60).
    system.SetPosition({12, 2});
    system.Emit(1);
    // Reference units doubled into pixels, y flipped: (x, y) lands at (2x, 64 - 2y).
    system.Draw(renderer, Affine2{2, 0, 0, -2, 0, 64});
    SDL_RenderPresent(renderer);

    auto pixel = [&](int x, int y) {
        Uint8 r, g, b, a;
        // The pitch counts bytes and a pixel takes 4 of them, hence the division.
        SDL_GetRGBA(static_cast<Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x],
                    surface->format, &r, &g, &b, &a);
        return r;
    };
    EXPECT_EQ(pixel(10, 54), 255);
    EXPECT_EQ(pixel(24, 60), 255);
    // This is where the first particle would land if y were not flipped.
    EXPECT_EQ(pixel(10, 10), 0);
    EXPECT_EQ(pixel(32, 32), 0);

    SDL_Texture* dot = ParticleSystem::CreateSoftDotTexture(renderer, 16);
    ASSERT_NE(dot, nullptr);
    system.SetTexture(dot);
    system.Draw(renderer, Affine2{2, 0, 0, -2, 0, 64}, 0.5f);
    // The order matters: the texture goes before its renderer, which would free it too, and the
    // renderer before the surface it draws on.
    SDL_DestroyTexture(dot);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace marchbrute::engine
