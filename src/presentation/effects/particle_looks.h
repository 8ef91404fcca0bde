#pragma once

#include "engine/particles/particle_system.h"

namespace marchbrute::presentation::ParticleLooks {

// The looks of the board's particle effects, authored in reference units (a square is about
// 130 units wide) and seconds. Each function returns a fresh settings object for one emitter.

// A burst of red drops flung along the hit direction (the emitter's axis).
engine::ParticleSettings Blood();
// Bright metal sparks flung along the hit direction.
engine::ParticleSettings Sparks();
// One ball of force per splashed direction.
engine::ParticleSettings Splash();
// Dark tendrils pulling along the grasp's direction.
engine::ParticleSettings Grasp();
// The victory floor's portal: a swirl of crystal motes rising from the centre square.
engine::ParticleSettings ExitPortal();
// A ring of crystal sparks where a spark trait fired.
engine::ParticleSettings SparkWave();
// A soft golden flash where the hero purified a square.
engine::ParticleSettings Purify();
// Purple mist rising from a blighted square, continuous.
engine::ParticleSettings BlightMist();
// The glow trailing behind the hero's eyes as it moves.
engine::ParticleSettings EyeTrail();
// The continuous aura of an active trait, in the trait's colour.
engine::ParticleSettings TraitAura(engine::Color color);
// Small crystal sparks around an enemy that answers cantrips.
engine::ParticleSettings SparkHint();

}  // namespace marchbrute::presentation::ParticleLooks
