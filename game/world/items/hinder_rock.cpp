/*
 * Slides a heavy obstacle along a straight path while enough Budlets are counted on it, and keeps
 * the planes that tell which side of it a point lies on. startAI has to run first: it sets the
 * goal and closes the nearest way point, and update and doLoad rely on both. From then on update
 * switches between waiting and resting until arrive sets the last state. The planes come from the
 * model's corner parts, placed in the first draw pass, or from a square worked out from position
 * and yaw.
 */
#include "game/world/items/hinder_rock.h"

#include <cmath>
#include <cstdio>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/port/random_streams.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/particle_generator.h"
#include "game/screens/pcr_definition.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/interaction.h"
#include "game/world/items/way_points.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"workObject"};

constexpr std::uint8_t kIdleCap = 10;  // updates without pushers counted
constexpr float kGaugeLift = 40.0f;    // the gauge stands this high over the rock
constexpr float kArrival = 4.0f;       // XZ distance at which the rock is at its goal
constexpr float kStepSeconds = 1.0f;   // a push step
constexpr float kRestSeconds = 0.2f;   // and the rest after it, plus up to kRestSpread
constexpr float kRestSpread = 0.1f;
constexpr float kSpeedScale = 0.5f;  // units per second per speed factor
constexpr int kSeBoxMove = 174;      // "SEB_BOXMOVE"
constexpr int kDemoRockPushed = 14;
constexpr int kDemoRockArrived = 15;
constexpr int kGoalHeightLines = 10;  // a loaded rock at its goal says its height this often
constexpr int kDustEffect = 218;
constexpr int kSparkEffect = 219;
constexpr float kSparkDrift = 0.096f;  // the sparks drift apart across the rock
constexpr std::uint32_t kCornerIds[HinderRock::kCorners] = {FourCharId{"vtx0"}.value, FourCharId{"vtx1"}.value,
                                                            FourCharId{"vtx2"}.value, FourCharId{"vtx3"}.value};

float groundAt(float x, float z, float fallback) { return mapMgr != nullptr ? mapMgr->getMinY(x, z) : fallback; }

}  // namespace

void HinderRock::setModel(Shape* model) {
    shape = model;
    buildShape = work_object::makeBuildShape(model, *this);
}

// The corner order matters: 0 and 1 lie on the goal's side, 2 and 3 on the pushers' side, and the
// plane normals point outward only in that order. A 40 by 40 base round the origin, with its goal
// toward +z, has c0 at x -20, z 20 and c2 at x 20, z -20. The normals are then +z, +x, -z and -x
// with distance 20, and the dust anchor is at z -20.
void HinderRock::setCorners(const Vector3f (&c)[kCorners]) {
    for (int i = 0; i < kCorners; ++i) corners[i] = c[i];
    hasCorners = true;
    squareBase = false;
    Vector3f u = c[0] - c[3];
    sideLength = u.normalise();
    Vector3f w = c[2] - c[3];
    width = w.normalise();
    planes[0] = Plane{u, dot(u, c[0])};
    planes[1] = Plane{w, dot(w, c[2])};
    planes[2] = Plane{-u, -dot(u, c[3])};
    planes[3] = Plane{-w, -dot(w, c[3])};
    dustAnchor = (c[2] + c[3]) * 0.5f;
}

void HinderRock::useSquareBase() {
    // vtx0 and vtx1 on the goal's side, vtx3 and vtx2 on the pushers' side.
    const Vector3f g{std::sin(rotation.y), 0.0f, std::cos(rotation.y)};
    // The horizontal right angle to g. At yaw 0, g is +z and s is +x, so vtx1 and vtx2 land on the
    // +x side as setCorners expects.
    const Vector3f s{g.z, 0.0f, -g.x};
    const Vector3f base{position.x, 0.0f, position.z};
    const float h = kSquareHalf;
    const Vector3f c[kCorners] = {base + g * h - s * h, base + g * h + s * h, base - g * h + s * h,
                                  base - g * h - s * h};
    setCorners(c);
    // Set after setCorners, which clears it.
    squareBase = true;
}

void HinderRock::cornersFromParts() {
    if (collInfo == nullptr || !collInfo->hasParts()) return;
    Vector3f c[kCorners];
    for (int i = 0; i < kCorners; ++i) {
        CollPart* part = collInfo->findPart(kCornerIds[i]);
        if (part == nullptr) kLog.error("no vtx%d collpart !\n", i);
        c[i] = part->centre;
    }
    setCorners(c);
}

// C and A face opposite ways, so at most one of them counts. With the square at the origin and yaw
// 0, a point at x 30, z -30 is outside C and B and gives 4 + 2 = 6; a point inside gives 0.
int HinderRock::getSideMask(const Vector3f& p) const {
    int mask = planes[2].outside(p) ? 4 : (planes[0].outside(p) ? 1 : 0);
    if (planes[1].outside(p)) mask += 2;
    if (planes[3].outside(p)) mask += 8;
    return mask;
}

Vector3f HinderRock::getLengthDirection() const {
    Vector3f d = corners[3] - corners[0];
    d.normalise();
    return d;
}

Vector3f HinderRock::getWidthDirection() const {
    Vector3f d = corners[1] - corners[0];
    d.normalise();
    return d;
}

bool HinderRock::isWorkable(const Vector3f& p) {
    return planes[2].outside(p) && !(planes[1].outside(p) && planes[3].outside(p));
}

bool HinderRock::isPositionClear(Vector3f& point) { return work_object::clearOfSegment(position, goal, point); }

void HinderRock::startAI(int /*mode*/) {
    pushers = 0;
    idleCount = 0;
    moving = 0;
    goal = target;
    pushersNeeded = moveSetting;
    speedFactor = moveSpeed;
    if (shape != nullptr) {
        if (collInfo == nullptr) collInfo = CollInfo::withRoom(kCollParts);
        if (collInfo->hasParts()) {
            kLog.print("inplae : initInfo(%p,%p,%p)\n", static_cast<void*>(collInfo), static_cast<void*>(shape),
                       static_cast<void*>(this));
            kLog.error("sorry\n");
        }
        collInfo->initInfo(shape);
    }
    // Yaw 0 looks along +z, so a goal straight along +x gives a quarter turn. This has to come
    // before useSquareBase, which reads rotation.y.
    rotation = Vector3f{0.0f, std::atan2(goal.x - position.x, goal.z - position.z), 0.0f};
    faceDirection = rotation.y;
    if (!hasCorners || squareBase) useSquareBase();
    work_object::placeBuildShape(*this, buildShape);
    if (buildShape != nullptr && mapMgr != nullptr) mapMgr->addDynShape(*buildShape);
    state = kWaiting;
    stepTimer = 0.0f;
    // Chosen from the starting position and kept, so the point closed here is the one opened on
    // arrival.
    wayPoint = GameCoreSection::routeMgr != nullptr
                   ? way_points::getNearestWayPointAny(*GameCoreSection::routeMgr, position)
                   : nullptr;
    if (wayPoint != nullptr) {
        way_points::setEnabled(*wayPoint, false);
        kLog.print("********* ROCK WAYPOINT(%d) OFF\n", wayPoint->index);
    }
    soundStarted = 0;
    position.y = groundAt(position.x, position.z, position.y);
}

bool HinderRock::acceptInteraction(Interaction& interaction) {
    if (!interaction.receiveAny(*this)) return false;
    // A push is accepted; the push action itself counts its pushers on the rock.
    if (interaction.kind == Interaction::Push) return true;
    return interaction.receiveHinderRock(*this);
}

void HinderRock::placeEffects() {
    for (zen::particleGenerator*& g : effects) forgetFreedEffect(g, this);
    const Vector3f anchors[kEffects] = {dustAnchor, corners[0], corners[1]};
    for (int i = 0; i < kEffects; ++i) {
        if (effects[i] != nullptr) effects[i]->position = anchors[i];
    }
}

void HinderRock::runEffects() {
    placeEffects();
    Vector3f across = corners[2] - corners[3];
    across.normalise();
    const Vector3f anchors[kEffects] = {dustAnchor, corners[0], corners[1]};
    for (int i = 0; i < kEffects; ++i) {
        // A generator already held is resumed rather than started anew. A start that fails leaves
        // the slot empty and is tried again at the next moving update.
        if (effects[i] != nullptr) {
            effects[i]->state &= ~zen::GeneratorParams::kPaused;
            continue;
        }
        effects[i] = startOwnedDrawOnlyEffect(i == 0 ? kDustEffect : kSparkEffect, anchors[i], this);
        if (effects[i] == nullptr) continue;
        if (i == 0) {
            effects[i]->emitDirection = getWidthDirection();
        } else {
            effects[i]->flags |= zen::pcr::kDrift;
            effects[i]->drift = across * (i == 1 ? -kSparkDrift : kSparkDrift);
        }
    }
}

void HinderRock::pauseEffects() {
    placeEffects();
    for (zen::particleGenerator* g : effects) {
        if (g != nullptr) g->state |= zen::GeneratorParams::kPaused;
    }
}

void HinderRock::finishEffects() {
    for (zen::particleGenerator*& g : effects) finishOwnedEffect(g, this);
}

// Setting kAtGoal ends the movement, since update returns before its push code in that state. The
// snap to the goal comes before useSquareBase, which builds the corners from position.
void HinderRock::arrive() {
    state = kAtGoal;
    position = goal;
    if (squareBase) useSquareBase();
    if (wayPoint != nullptr) way_points::setEnabled(*wayPoint, true);
    vaudio::playSystemSe(vaudio::SYSSE_WORK_FINISH);
    std::printf("[PC Port] rock: at its goal, the way past it is open\n");
    kLog.print("つきざました！\n");
    if (playerState != nullptr && !playerState->demoFlags.isFlag(kDemoRockArrived)) {
        kLog.print("************ MOVEROCK END *************\n");
        // Its scene (none: -1) ends the pushing scene if that still plays.
        playerState->demoFlags.setFlag(kDemoRockArrived, this);
    }
    finishEffects();
    work_object::placeBuildShape(*this, buildShape);
}

void HinderRock::update() {
    if (seContext != nullptr) seContext->update();
    updateGridCells();
    work_object::holdBuildShape(buildShape);
    const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;
    gauge.position = position + Vector3f{0.0f, kGaugeLift, 0.0f};
    // Even too few pushers show the gauge and clear the idle count. Without pushers ten updates
    // only count up; from the eleventh on the gauge is released, so a short gap in the pushing
    // does not drop it.
    if (pushers != 0) {
        GaugeInfo::init(gauge, gauge.position, pushers, pushersNeeded, 0);
        idleCount = 0;
    } else if (idleCount < kIdleCap) {
        ++idleCount;
    } else {
        // Nobody has pushed for a while: the gauge fades out and the dust stops.
        releaseFromMgr();
        pauseEffects();
    }

    // A rest runs its full time whether or not anyone pushes, and moving stays 1 through it.
    // Clearing soundStarted lets the next step play its sound again.
    if (state == kResting) {
        moving = 1;
        soundStarted = 0;
        stepTimer -= dt;
        if (stepTimer <= 0.0f) {
            state = kWaiting;
            stepTimer = 0.0f;
        }
        if (pushers != 0) GaugeInfo::init(gauge, gauge.position, pushers, pushersNeeded, 0);
        return;
    }
    // With 10 needed and 9 pushing the rock stays put. stepTimer is kept, so a step broken off
    // after 0.6 s has about 0.4 s left when the pushers return.
    if (state != kWaiting || pushers < pushersNeeded) {
        moving = 0;
        if (velocity.x * velocity.x + velocity.z * velocity.z < 1.0f) pauseEffects();
        return;
    }
    runEffects();
    const StageInfo* course = stageList().current;
    if (course != nullptr && course->courseId == 0 && playerState != nullptr &&
        !playerState->demoFlags.isFlag(kDemoRockPushed)) {
        playerState->demoFlags.setFlag(kDemoRockPushed, this);  // with its scene at the rock
    }
    moving = 1;
    // The offset to the goal serves first as a distance and then becomes the velocity. Height is
    // left out of the arrival test because y follows the ground.
    velocity = goal - position;
    const float dx = velocity.x;
    const float dz = velocity.z;
    if (std::sqrt(dx * dx + dz * dz) < kArrival) {
        arrive();
        return;
    }
    velocity.normalise();
    // The offset was normalised with y in it, so a height difference takes part of the speed. At
    // factor 30 the speed is 15; with the goal 30 away and 40 up, only 0.6 * 15 = 9 of it is along
    // the ground.
    velocity = velocity * (kSpeedScale * speedFactor);
    // The rock keeps to its straight path at its goal, so it moves without the map's push-back.
    position = position + velocity * dt;
    position.y = groundAt(position.x, position.z, position.y);
    work_object::placeBuildShape(*this, buildShape, true);
    // Corners taken from parts catch up in refresh, but the square has to be rebuilt from the new
    // position here.
    if (squareBase) useSquareBase();
    if (soundStarted == 0) {
        playCreatureSound(this, kSeBoxMove);
        soundStarted = 1;
    }
    stepTimer += dt;
    // The same timer then counts the rest down, from 0.2 s to 0.3 s.
    if (stepTimer > kStepSeconds) {
        state = kResting;
        const float r = static_cast<float>(ambrel::det::rand()) / static_cast<float>(ambrel::det::randMax());
        stepTimer = kRestSeconds + kRestSpread * r;
    }
}

void HinderRock::doSave(Stream& stream) {
    stream.writeByte(state);
    kLog.print("\tdoSave ******** STATE = %d WIDX = %d\n", state, wayPoint != nullptr ? wayPoint->index : -1);
}

// Reads the single byte doSave writes, and needs goal and wayPoint from startAI. A rock saved
// while resting gets a timer of 0, so its next update puts it back to waiting.
void HinderRock::doLoad(Stream& stream) {
    state = stream.readByte();
    pushers = 0;
    stepTimer = 0.0f;
    if (state == kAtGoal) {
        position.x = goal.x;
        position.z = goal.z;
        position.y = groundAt(goal.x, goal.z, goal.y);
        for (int i = 0; i < kGoalHeightLines; ++i) kLog.print("goal Y = %f\n", static_cast<double>(goal.y));
        if (wayPoint != nullptr) {
            way_points::setEnabled(*wayPoint, true);
            kLog.print("********* ROCK WAYPOINT(%d) ON\n", wayPoint->index);
        }
        if (squareBase) useSquareBase();
    }
    work_object::placeBuildShape(*this, buildShape);
}

void HinderRock::refresh(Graphics& gfx) {
    work_object::drawModel(gfx, *this, shape, buildShape);
    if (!ambrel::det::isFirstDrawPass()) return;
    // The corner parts stand where the rock does before its base is taken from them.
    if (shape != nullptr && collInfo != nullptr && collInfo->hasParts()) collInfo->placeOnJoints(*shape, worldMatrix);
    cornersFromParts();
}
