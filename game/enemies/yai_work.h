#pragma once
// What the second family's strategies keep of one enemy between steps: the timers, phases and
// marks their actions share, and the motion the enemy plays. A strategy and its actions are shared
// by every enemy of a kind, so all of this lives in the enemy.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

class BTeki;
class Creature;
class EffectAttackReaction;
namespace zen {
class particleGenerator;
}

// An attack that hurts what it touches for a while: a cylinder from the origin along the moving
// front (fire), or a cone toward it (breath).
struct EffectAttackEvent {
    bool active = false;
    float timer = 0.0f;     // seconds since the attack began
    float duration = 0.0f;  // the volume hurts while timer < duration
    float hitRadius = 0.0f;
    float range = 0.0f;  // how far the front may travel from the origin
    float coneAngle = 0.0f;
    Vector3f origin;  // where the attack leaves the enemy
    Vector3f point;   // the moving front
    Vector3f pointVelocity;
    Vector3f direction;
    float attackPower = 0.0f;  // damage per second
    BTeki* owner = nullptr;
    const EffectAttackReaction* reaction = nullptr;
    bool moving = false;
    bool frontAtWall = false;  // the map stopped the front: the cone ends there, not at `range`
    int generatorSlot = -1;    // the owner's effect slot of a generator the volume ends with it
    // Effects the attack started on its way (the gust's splash at a wall), finished with it.
    zen::particleGenerator* generatorA = nullptr;
    zen::particleGenerator* generatorB = nullptr;
};

struct TekiYaiWork {
    static constexpr int kFeet = 4;

    float aiTimer = 0.0f;   // the timed actions' clock (reset by the action that uses it)
    float aiPeriod = 0.0f;  // a period drawn when a timed action starts
    // The look-around's own clock: a state that looks around may also time itself with aiTimer.
    float lookTimer = 0.0f;
    std::int32_t aiPhase = 0;
    std::int32_t wayPointIndex = 0;
    std::int32_t attackPhase = 0;
    std::uint32_t actionFlags = 0;
    float lastFacing = 0.0f;  // the turn-angle check's last heading
    float forwardSpeed = 0.0f;
    float fallRate = 0.0f;
    float barkTime = 0.0f;
    float gravityStep = 0.0f;
    float faceTurnRate = 0.0f;  // how fast the mover turns the enemy toward its velocity
    float footHeights[kFeet] = {};
    std::int32_t groundAttribute = -1;
    Creature* workObject = nullptr;

    // The motion: its number in the kind's motion table (-1 none), whether it runs (the animator's
    // key index is 0 or more), whether it was asked to end, and a key still to reach the strategy.
    std::int32_t motionNo = -1;
    bool motionRunning = false;
    bool motionFinishing = false;
    float motionFrame = 0.0f;
    std::int32_t pendingKey = -1;
    // Without animation data a motion stands at its end at once; set, motions play until asked
    // to end, as long looping motions do.
    bool motionsLoop = false;
    EffectAttackEvent attack;
};
