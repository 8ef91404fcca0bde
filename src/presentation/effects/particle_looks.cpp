/*
 * Builds the settings for each board effect from plain constants, with no shared state. Bursts
 * start from OneShot, while the continuous looks start from default settings and set their own
 * emission rate. Colours over lifetime are white with changing alpha, so they fade a particle
 * without shifting its start colour. Positive y is up: gravity below zero pulls particles down and
 * above zero lifts them.
 */
#include "presentation/effects/particle_looks.h"

#include "presentation/colors.h"

namespace marchbrute::presentation::ParticleLooks {

using engine::Color;
using engine::ParticleGradient;
using engine::ParticleSettings;
using engine::ParticleShapeKind;

namespace {

// A one-shot emitter: nothing flows by itself, bursts come from Emit.
ParticleSettings OneShot() {
    // A look built on this stays empty until someone calls Emit; playing the emitter alone shows
    // nothing.
    ParticleSettings settings;
    settings.looping = false;
    settings.rateOverTime = 0;
    return settings;
}

}  // namespace

ParticleSettings Blood() {
    ParticleSettings s = OneShot();
    s.lifetime = {0.35f, 0.8f};
    s.speed = {160, 520};
    s.size = {7, 16};
    s.startColor = Color::FromRgba8(208, 36, 70);
    s.startColorAlt = Color::FromRgba8(140, 18, 44);
    // Strong downward pull against a moderate drag bends the drops into falling arcs.
    s.gravity = {0, -900};
    s.drag = 1.5f;
    s.shape.kind = ParticleShapeKind::Cone;
    s.shape.angle = 38;
    s.shape.radius = 12;
    s.sizeOverLifetime = engine::ParticleCurve::Linear(1, 0.4f);
    // Full opacity for the first 70% of life, then a fade: a drop living 0.8 s starts to fade at
    // 0.56 s.
    s.colorOverLifetime = {
        {0.0f, Color::White()}, {0.7f, Color::White()}, {1.0f, Color::White().WithAlpha(0)}};
    return s;
}

ParticleSettings Sparks() {
    ParticleSettings s = OneShot();
    s.lifetime = {0.2f, 0.5f};
    s.speed = {260, 700};
    s.size = {4, 9};
    s.startColor = Color::FromRgba8(255, 236, 170);
    s.startColorAlt = Colors::Gold;
    s.gravity = {0, -500};
    s.drag = 2.5f;
    s.shape.kind = ParticleShapeKind::Cone;
    s.shape.angle = 50;
    // A narrow shape turned along its velocity makes each spark read as a streak; one setting
    // without the other would lose that.
    s.aspect = 0.3f;
    s.alignToVelocity = true;
    s.additive = true;
    s.colorOverLifetime = ParticleGradient::FadeOut();
    return s;
}

ParticleSettings Splash() {
    ParticleSettings s = OneShot();
    // Single values instead of ranges, so every ball of one splash moves and grows alike.
    s.lifetime = 0.35f;
    s.speed = 420;
    s.size = 46;
    s.startColor = Colors::Light.WithAlpha(0.85f);
    s.drag = 3;
    s.additive = true;
    // Grows as it travels: 46 units start at 23 and end at 64.4.
    s.sizeOverLifetime = engine::ParticleCurve::Linear(0.5f, 1.4f);
    s.colorOverLifetime = ParticleGradient::FadeOut();
    return s;
}

ParticleSettings Grasp() {
    ParticleSettings s = OneShot();
    s.lifetime = {0.4f, 0.7f};
    s.speed = {120, 260};
    s.size = {14, 26};
    // Left without additive blending on purpose of the colour: adding a dark tone to the board
    // would brighten it, not darken it.
    s.startColor = Color::FromRgba8(60, 24, 70, 220);
    s.shape.kind = ParticleShapeKind::Cone;
    s.shape.angle = 20;
    s.shape.radius = 30;
    s.sizeOverLifetime = engine::ParticleCurve::Linear(1, 0.2f);
    s.colorOverLifetime = ParticleGradient::FadeOut();
    return s;
}

ParticleSettings ExitPortal() {
    ParticleSettings s;
    s.lifetime = {1.2f, 2.0f};
    s.speed = {20, 60};
    s.size = {12, 28};
    s.rateOverTime = 45;
    s.startColor = Color::FromRgba8(184, 243, 255);
    s.startColorAlt = Color::FromRgba8(150, 120, 255);
    s.shape.kind = ParticleShapeKind::Circle;
    // A ring 96 units across, which fits inside one square; `fromEdge` starts the motes on the rim
    // and leaves the middle open.
    s.shape.radius = 48;
    s.shape.fromEdge = true;
    s.gravity = {0, 40};
    s.additive = true;
    // Fades in over the first fifth of life, so motes do not pop into view on the rim.
    s.colorOverLifetime = {{0.0f, Color::White().WithAlpha(0)},
                           {0.2f, Color::White()},
                           {1.0f, Color::White().WithAlpha(0)}};
    // Well above need: 45 per second living at most 2 s makes about 90 motes at once.
    s.maxParticles = 400;
    return s;
}

ParticleSettings SparkWave() {
    ParticleSettings s = OneShot();
    s.lifetime = {0.3f, 0.55f};
    // The narrow speed range keeps the sparks close together as they spread, so the burst holds
    // its ring shape.
    s.speed = {300, 420};
    s.size = {6, 12};
    s.startColor = Color::FromRgba8(184, 243, 255);
    s.shape.kind = ParticleShapeKind::Circle;
    s.shape.radius = 20;
    s.drag = 2;
    s.additive = true;
    s.colorOverLifetime = ParticleGradient::FadeOut();
    return s;
}

ParticleSettings Purify() {
    ParticleSettings s = OneShot();
    s.lifetime = 0.6f;
    // The flash stays in place and only grows: 190 units run from 57 to 228, past the edges of a
    // square.
    s.speed = 0;
    s.size = 190;
    s.startColor = Colors::Gold.WithAlpha(0.7f);
    s.additive = true;
    s.sizeOverLifetime = engine::ParticleCurve::Linear(0.3f, 1.2f);
    s.colorOverLifetime = ParticleGradient::FadeOut();
    return s;
}

ParticleSettings BlightMist() {
    ParticleSettings s;
    s.lifetime = {1.2f, 2.2f};
    s.speed = {12, 34};
    s.size = {10, 22};
    s.rateOverTime = 10;
    s.shape.kind = ParticleShapeKind::Box;
    // A wide, low box spreads the source across most of the square's width. At 10 per second and
    // about 1.7 s of life, some 17 puffs are in view.
    s.shape.size = {96, 24};
    s.shape.spread = 20;
    s.startColor = Color::FromRgba8(199, 139, 255, 190);
    s.startColorAlt = Color::FromRgba8(130, 70, 190, 190);
    s.colorOverLifetime = {{0.0f, Color::White().WithAlpha(0)},
                           {0.2f, Color::White()},
                           {1.0f, Color::White().WithAlpha(0)}};
    return s;
}

ParticleSettings EyeTrail() {
    ParticleSettings s;
    s.lifetime = 0.35f;
    // Particles get no motion of their own, so the trail's shape comes from the emitter's
    // movement. About 14 are alive at once (40 per second for 0.35 s).
    s.speed = 0;
    s.size = {7, 10};
    s.rateOverTime = 40;
    s.startColor = Colors::Gold.WithAlpha(0.9f);
    s.additive = true;
    s.sizeOverLifetime = engine::ParticleCurve::Linear(1, 0.2f);
    s.colorOverLifetime = ParticleGradient::FadeOut();
    return s;
}

ParticleSettings TraitAura(Color color) {
    ParticleSettings s;
    s.lifetime = {0.9f, 1.5f};
    s.speed = {14, 30};
    s.size = {6, 12};
    s.rateOverTime = 9;
    // The caller's alpha counts as well, since the gradient below only scales it.
    s.startColor = color;
    s.shape.kind = ParticleShapeKind::Circle;
    s.shape.radius = 46;
    s.shape.fromEdge = true;
    s.gravity = {0, 30};
    s.additive = true;
    s.colorOverLifetime = {{0.0f, Color::White().WithAlpha(0)},
                           {0.25f, Color::White()},
                           {1.0f, Color::White().WithAlpha(0)}};
    return s;
}

ParticleSettings SparkHint() {
    ParticleSettings s;
    s.lifetime = {0.25f, 0.5f};
    s.speed = {60, 160};
    s.size = {4, 8};
    // Kept sparse for a lasting hint: 18 per second at about 0.375 s of life leaves roughly seven
    // sparks in view.
    s.rateOverTime = 18;
    s.startColor = Color::FromRgba8(184, 243, 255);
    s.shape.kind = ParticleShapeKind::Circle;
    s.shape.radius = 40;
    s.aspect = 0.35f;
    s.alignToVelocity = true;
    s.additive = true;
    s.colorOverLifetime = ParticleGradient::FadeOut();
    return s;
}

}  // namespace marchbrute::presentation::ParticleLooks
