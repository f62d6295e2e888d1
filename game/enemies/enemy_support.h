#pragma once
// Small routines the boss behaviours share with the enemies: aiming a joint, heading and view
// tests, the target a boss may take, the stickers it carries in its mouth, its joints relative to
// its body, and the effects along a chain of its collision parts. They keep no state.
#include <vector>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"

class Boss;
class Creature;
class Shape;

namespace enemy_support {

// Aims the matrix from the origin at the target: its first column along the way, the second
// square to it and to the up hint's horizontal part, the third square to both; each column keeps
// the length it had (the joint's scale) and the translation becomes the origin.
void lookAtJointMatrix(const Vector3f& origin, const Vector3f& target, const Vector3f& up, Matrix4f& matrix);

// Whether the direction from (x, z) to the target lies less than the half-angle off the heading.
bool isWithinHalfAngle(float x, float z, float heading, float halfAngle, float targetX, float targetZ);

// Whether the boss's target position lies more than a quarter of pi off its heading.
bool isOffHeading(const Boss& boss);

// Whether a living creature stuck in the boss's mouth holds an item.
bool hasArmedMouthSticker(const Boss& boss);

// How near a creature must be for a boss to take it as its target: to the point and to the boss
// (octagonal distances), in height to the reference, and within the half-angle of its heading.
struct TargetReach {
    float nearPoint = 0.0f;
    float nearBoss = 0.0f;
    float height = 0.0f;
    float referenceHeight = 0.0f;
    float halfAngle = 0.0f;
};
// The creature becomes the boss's target when it lies within the reach around the point (x, z).
bool acquireBossTarget(Boss& boss, Creature& creature, float x, float z, const TargetReach& reach);

// Each joint of the shape relative to the creature's body: the list holds the shape's joint count
// (growing to at least twice its size when it must grow), entry i the inverse of the creature's
// world matrix times joint i's matrix.
void buildJointMatrices(std::vector<Matrix4f>& list, Shape& shape, const Creature& creature);

// The flash at a collision part and, as asked, at the next two parts of its chain.
void startPartChainEffects(Boss& boss, FourCharId part, bool first, bool second, bool third);
// Along up to three links of the part's chain: the dust and burst at each link's middle, pointing
// from one part to the next, and the spark at each link's start.
void startLegSegmentEffects(Boss& boss, FourCharId part);

}  // namespace enemy_support
