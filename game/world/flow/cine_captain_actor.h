#pragma once
// The cinematic actors that drive the day's objects: the captain that walks with a captain actor
// (at the end of a day, with its party lined up behind it) and the ship drawn in a ship actor's
// pose. The movie hooks reach them.
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"

class Graphics;

namespace ambrel::flow {

// Marks the active captain for the day-end move.
void markDayEndCaptain();
// One frame of a captain actor at `actorPosition`; false without an active captain.
bool captainActor(const Vector3f& actorPosition, bool simulate, Graphics& gfx);
// The ship drawn in the pose (its joint 0 matrix in the world), and its jets stopped.
void drawShip(Graphics& gfx, const Matrix4f& pose);
void stopShipJets();

}  // namespace ambrel::flow
