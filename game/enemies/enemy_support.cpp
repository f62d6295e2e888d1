/*
 * Gives boss behaviours stateless helpers for geometry, target choice and effects. The heading
 * tests turn a direction on the ground plane into an angle and wrap it next to the heading before
 * comparing, and acquireBossTarget builds on one of them. The effect routines look up a collision
 * part by id and walk from each part to its first child.
 */
#include "game/enemies/enemy_support.h"

#include <algorithm>
#include <cmath>

#include "game/enemies/boss.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/maths/quick_distance.h"
#include "src/sysBrisel/shape/shape.h"

namespace enemy_support {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kOffHeading = 0.7853982f;  // a quarter of pi
constexpr int kChainFlash = 190;
constexpr int kSegmentDust = 186, kSegmentBurst = 185, kSegmentSpark = 189;
constexpr int kSegmentLinks = 3;

// The angle brought within pi of the heading.
float nearHeading(float angle, float heading) {
    while (angle - heading > kPi) angle -= kTwoPi;
    while (angle - heading < -kPi) angle += kTwoPi;
    return angle;
}

float columnLength(const Matrix4f& m, int c) {
    return std::sqrt(m.m[0][c] * m.m[0][c] + m.m[1][c] * m.m[1][c] + m.m[2][c] * m.m[2][c]);
}

// The part after this one in its chain (its first child, as the tubes link them), or null.
CollPart* nextInChain(CollPart& part) { return part.childAt(0); }

// Null when the boss has no collision parts, in which case both effect routines do nothing.
CollPart* bossPart(Boss& boss, FourCharId id) {
    return boss.collInfo != nullptr && boss.collInfo->hasParts() ? boss.collInfo->getSphere(id) : nullptr;
}

}  // namespace

void lookAtJointMatrix(const Vector3f& origin, const Vector3f& target, const Vector3f& up, Matrix4f& matrix) {
    Vector3f along = target - origin;
    // The second operand is the vertical axis crossed with up, so up needs a horizontal part or
    // side and third become zero. With along and up both (1,0,0) it is (0,0,-1), giving side
    // (0,1,0) and third (0,0,1).
    Vector3f side = cross(along, Vector3f{up.z, 0.0f, -up.x});
    Vector3f third = cross(along, side);
    const Vector3f columns[3] = {along, side, third};
    for (int c = 0; c < 3; ++c) {
        Vector3f unit = columns[c];
        unit.normalise();
        // The old length must be read before this column is overwritten, or the joint's scale
        // would be lost.
        const float scale = columnLength(matrix, c);
        matrix.m[0][c] = unit.x * scale;
        matrix.m[1][c] = unit.y * scale;
        matrix.m[2][c] = unit.z * scale;
    }
    matrix.m[0][3] = origin.x;
    matrix.m[1][3] = origin.y;
    matrix.m[2][3] = origin.z;
}

bool isWithinHalfAngle(float x, float z, float heading, float halfAngle, float targetX, float targetZ) {
    // Wrapping matters near the half turn: with heading 3.0 a raw angle of -3.0 becomes about
    // 3.28, which is 0.28 off instead of 6.0.
    const float toward = nearHeading(std::atan2(targetX - x, targetZ - z), heading);
    return std::fabs(toward - heading) < halfAngle;
}

bool isOffHeading(const Boss& boss) {
    const float toward =
        nearHeading(std::atan2(boss.targetPosition.x - boss.position.x, boss.targetPosition.z - boss.position.z),
                    boss.faceDirection);
    return std::fabs(toward - boss.faceDirection) > kOffHeading;
}

bool hasArmedMouthSticker(const Boss& boss) {
    for (Creature* s = boss.stickers; s != nullptr; s = s->nextSticker) {
        if (s->isAlive() && s->holding.get() != nullptr && (s->flags & Creature::kHeldInMouth) != 0) return true;
    }
    return false;
}

bool acquireBossTarget(Boss& boss, Creature& creature, float x, float z, const TargetReach& reach) {
    const Vector3f& at = creature.position;
    // Each limit rejects equality, so a default TargetReach of zeros accepts nothing. A rejected
    // creature leaves the boss's earlier target as it was.
    if (quickDistance(at.x, at.z, x, z) >= reach.nearPoint) return false;
    if (quickDistance(at.x, at.z, boss.position.x, boss.position.z) >= reach.nearBoss) return false;
    if (std::fabs(at.y - reach.referenceHeight) >= reach.height) return false;
    if (!isWithinHalfAngle(boss.position.x, boss.position.z, boss.faceDirection, reach.halfAngle, at.x, at.z))
        return false;
    boss.targetCreature = &creature;
    return true;
}

void buildJointMatrices(std::vector<Matrix4f>& list, Shape& shape, const Creature& creature) {
    const auto joints = static_cast<std::size_t>(std::max(shape.joints.count, 0));
    // From capacity 10, 11 joints reserve 20 and 30 joints reserve 30, which keeps repeated growth
    // rare.
    if (joints > list.capacity()) list.reserve(std::max(joints, 2 * list.capacity()));
    list.resize(joints);
    Matrix4f inverseBody;
    creature.worldMatrix.inverse(inverseBody);
    for (std::size_t i = 0; i < joints; ++i) {
        inverseBody.multiplyTo(shape.animMatrices[i], list[i]);
        // Forces the bottom row to 0, 0, 0, 1, so the entry is an affine matrix whatever the
        // product left there.
        list[i].m[3][0] = list[i].m[3][1] = list[i].m[3][2] = 0.0f;
        list[i].m[3][3] = 1.0f;
    }
}

void startPartChainEffects(Boss& boss, FourCharId part, bool first, bool second, bool third) {
    CollPart* p = bossPart(boss, part);
    const bool wanted[3] = {first, second, third};
    // The walk advances even where no flash is wanted, so asking only for the third still reaches
    // the third part. A shorter chain ends it early.
    for (int k = 0; k < 3 && p != nullptr; ++k, p = nextInChain(*p)) {
        if (wanted[k]) Boss::startEffects({kChainFlash}, p->centre);
    }
}

void startLegSegmentEffects(Boss& boss, FourCharId part) {
    CollPart* p = bossPart(boss, part);
    for (int link = 0; link < kSegmentLinks && p != nullptr; ++link) {
        CollPart* q = nextInChain(*p);
        // A link needs two parts, so the last part of a short chain gets no spark of its own.
        if (q == nullptr) return;
        Vector3f along = q->centre - p->centre;
        along.normalise();
        Boss::startEffects({kSegmentDust, kSegmentBurst}, (p->centre + q->centre) * 0.5f, &along);
        Boss::startEffects({kSegmentSpark}, p->centre);
        p = q;
    }
}

}  // namespace enemy_support
