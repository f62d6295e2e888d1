#pragma once
// Drawing of particles through the renderer: camera-facing rotated sprites, or oriented quads
// stretched along each particle's motion with one of seven orientation operations; the child
// particles of a generator and the loose particles of a manager as unrotated or rotated squares.
#include "game/screens/particle_generator.h"

class Graphics;

namespace zen {

class particleManager;

inline constexpr float kParticleUnit = 25.0f;  // half-width of a particle of size 1 and scale 1
inline constexpr int kOrientationCount = 7;

void drawSpriteParticles(particleGenerator& generator, Graphics& gfx);
void drawOrientedParticles(particleGenerator& generator, Graphics& gfx);
// The orientation operation of code 0..6 (Y, X, Z axis, then the four compound rotations).
OrientationOperation orientationOperation(int code);
void drawLooseParticles(particleManager& manager, Graphics& gfx);

}  // namespace zen
