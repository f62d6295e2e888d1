/*
 * Builds, breaks, saves and draws a bridge made of stages, and opens the route across once all of
 * them stand. setModel must run before startAI, which resets progress and claims two way points;
 * build hits then fill stageProgress, and a filled stage waits in pendingStage until update()
 * shows it. Which parts are shown decides what counts as built, so the first unfinished stage, the
 * start point and the workers' area all follow from it. Breaking a stage takes down those after it
 * and closes the route again.
 */
#include "game/world/items/bridge.h"

#include <cmath>
#include <cstdio>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/particle_generator.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/interaction.h"
#include "game/world/items/way_points.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"workObject"};

struct ModelRow {
    float rise;        // per stage
    float deckBase;    // height of the deck above the bridge's position
    float firstStage;  // distance of stage 1's near end ahead of the position
};
// By model slot; slot 3 is the rock's model and never a bridge.
constexpr ModelRow kModelRows[WorkObjectMgr::kShapeCount] = {
    {0.0f, 10.0f, 42.5f}, {8.0f, 0.0f, 12.5f}, {-8.0f, 0.0f, 12.5f}, {0.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 42.5f}};

constexpr float kStageLength = 20.0f;     // each stage after the first adds this along the bridge
constexpr float kApproachBehind = 30.0f;  // the work point before the first stage
constexpr float kApproachOrigin = 20.0f;  // the approach origin lies this far behind the position
constexpr float kStartPointBack = 5.0f;   // the start point stands this far before the work point
constexpr float kDeckHalfWidth = 75.0f;   // a worker on the built part stays this close sideways
constexpr float kEndHalfWidth = 105.0f;   // and at either end
constexpr float kBelowDeck = 10.0f;       // a worker this far under the ground is not on the bridge
constexpr float kFrontReach = 100.0f;     // how far before the bridge a worker may stand
constexpr int kResultBridgeBuilt = 32;    // the player's result flag of a finished bridge
constexpr int kSeConstruction = 173;      // "SEB_CONSTRUCTION"
constexpr int kSeBridgeExtend = 179;      // "SEB_BRIDGE_EXTEND"
constexpr int kRumbleStageBuilt = 7;      // the captains near a finished stage feel it
constexpr int kStageBuiltEffect = 215;    // two puffs along the finished stage
constexpr int kSlopeUpModel = 1;          // "slope up 4": its puffs sit lower
constexpr float kSlopeUpDrop = 10.0f;

RouteMgr* routes() { return GameCoreSection::routeMgr; }

}  // namespace

// Leaves the bridge with no stages if the model is missing or has no joints; the other methods
// cope with a count of 0.
void Bridge::setModel(Shape* model, int slot) {
    shape = model;
    modelIndex = static_cast<std::uint8_t>(slot);
    buildShape = work_object::makeBuildShape(model, *this);
    stageCount = 0;
    if (model == nullptr || model->joints.count == 0) return;
    // The root's children, counted from the last one: child 2i is stage i's marker, 2i + 1 its
    // built part; each part is switched by the first joint below it.
    int children[kMaxStages * 2];
    int childCount = 0;
    int all = 0;
    for (int j = 0; j < model->joints.count; ++j) {
        // Only direct children of joint 0 are stage parts; deeper joints are looked at further
        // down.
        if (model->joints[j].parentIndex != 0) continue;
        ++all;
        if (childCount < kMaxStages * 2) children[childCount++] = j;
    }
    if (all > kMaxStages * 2) kLog.print("bridge model has %d parts: only %d stages kept\n", all, kMaxStages);
    // Two children make one stage, so an odd one is left over: 7 children give 3 stages and
    // children[0] goes unused.
    stageCount = childCount / 2;
    kLog.print("numStages = %d\n", stageCount);
    for (int i = 0; i < stageCount * 2; ++i) {
        // Reads the list backwards. With 8 children, children[7] is the marker of stage 0,
        // children[6] its built part, and children[0] the built part of stage 3.
        const int child = children[childCount - 1 - i];
        // -1 means there is no joint to switch; showPart then only records the flag.
        stageParts[i] = -1;
        for (int j = 0; j < model->joints.count; ++j) {
            if (model->joints[j].parentIndex == child) {
                stageParts[i] = j;
                break;
            }
        }
    }
}

// Gives the bridge stages without reading a model. The count is held between 0 and kMaxStages, and
// no part has a joint.
void Bridge::useStages(int count) {
    stageCount = count < 0 ? 0 : (count > kMaxStages ? kMaxStages : count);
    for (int i = 0; i < stageCount * 2; ++i) stageParts[i] = -1;
}

// With a rotation of 0 forward is +z and side is +x; both have length 1 and lie flat.
Vector3f Bridge::getForwardVector() const { return Vector3f{std::sin(rotation.y), 0.0f, std::cos(rotation.y)}; }
Vector3f Bridge::getSideVector() const { return Vector3f{std::cos(rotation.y), 0.0f, -std::sin(rotation.y)}; }

float Bridge::firstStageOffset() const {
    return modelIndex < WorkObjectMgr::kShapeCount ? kModelRows[modelIndex].firstStage : 0.0f;
}

// Where workers stand for stage k. In slot 0, stage 0 gives 30 behind the position, stage 1 gives
// 42.5 - 10 = 32.5 ahead and stage 2 gives 52.5. The height is that of the position, even on a
// slope.
Vector3f Bridge::getWorkPoint(int k) const {
    const float d = k <= 0 ? -kApproachBehind : kStageLength * static_cast<float>(k - 1) + firstStageOffset() - 10.0f;
    Vector3f point = position + getForwardVector() * d;
    point.y = position.y;
    return point;
}

// Turns a world point into bridge axes: x sideways, z along the bridge, counted from 20 behind the
// position. The position itself thus comes out as x 0, z 20.
void Bridge::toLocal(const Vector3f& point, float& x, float& z) const {
    const Vector3f origin = position - getForwardVector() * kApproachOrigin;
    const float c = point.x - origin.x;
    const float e = point.z - origin.z;
    const float s = std::sin(rotation.y);
    const float k = std::cos(rotation.y);
    x = k * c - s * e;
    z = s * c + k * e;
}

// Stage numbers outside the bridge answer true, as if they were built.
bool Bridge::checkStage(int n) const { return n < 0 || n >= stageCount || builtShown(n); }

// -1 means that nothing is left to build, which is also the answer for a bridge without stages.
int Bridge::firstUnfinishedStage() const {
    for (int i = 0; i < stageCount; ++i) {
        if (!builtShown(i)) return i;
    }
    return -1;
}

int Bridge::finishedStages() const {
    int count = 0;
    for (int i = 0; i < stageCount; ++i) count += builtShown(i) ? 1 : 0;
    return count;
}

// The flag is stored whether or not a joint exists, so the state of the stages holds without a
// shape too.
void Bridge::showPart(int part, bool on) {
    partShown[part] = on ? 1 : 0;
    if (buildShape != nullptr && stageParts[part] >= 0) buildShape->setActive(stageParts[part], on);
}

// A stage shows either its marker or its built part; this removes the marker where both are on.
void Bridge::tidy() {
    for (int i = 0; i < stageCount; ++i) {
        if (builtShown(i) && markerShown(i)) showPart(2 * i, false);
    }
}

void Bridge::moveStartPoint() {
    const int k = firstUnfinishedStage();
    if (k < 0 || startPoint == nullptr) return;
    startPoint->position = getWorkPoint(k) - getForwardVector() * kStartPointBack;
}

void Bridge::finishAll() {
    constexpr float kStageBuilt = 1000.0f;
    for (int i = 0; i < stageCount; ++i) {
        stageProgress[i] = kStageBuilt;
        setStageFinished(i, true);
    }
    setRouteOpen(true);
}

// Either point may be missing, as startAI may have found none.
void Bridge::setRouteOpen(bool open) {
    if (startPoint != nullptr) way_points::setEnabled(*startPoint, open);
    if (endPoint != nullptr) way_points::setEnabled(*endPoint, open);
}

// Changes only what is shown; the caller must set stageProgress to match.
void Bridge::setStageFinished(int stage, bool finished) {
    if (stage < 0 || stage >= stageCount) return;
    const bool hasNext = stage + 1 < stageCount;
    if (finished) {
        showPart(2 * stage, false);
        showPart(2 * stage + 1, true);
        // Turned on without asking whether the next stage already stands; tidy() below puts that
        // right.
        if (hasNext) showPart(2 * (stage + 1), true);
    } else {
        // A marker belongs only to the stage next in line, so it needs the stage before it to be
        // built.
        showPart(2 * stage, stage == 0 || builtShown(stage - 1));
        showPart(2 * stage + 1, false);
        if (hasNext) showPart(2 * (stage + 1), false);
    }
    tidy();
    moveStartPoint();
}

// Puts the bridge back to unbuilt. Saved progress has to be loaded after this call, as it would be
// zeroed here.
void Bridge::startAI(int /*mode*/) {
    refreshCount = kRefreshFrames;
    // Prepared once per shape, so a second start with the same shape keeps its materials.
    if (shape != nullptr && materials.shape != shape) shape->prepareMaterialInstance(materials, 0);
    work_object::placeBuildShape(*this, buildShape);
    if (buildShape != nullptr && mapMgr != nullptr) mapMgr->addDynShape(*buildShape);
    for (int i = 0; i < stageCount; ++i) stageProgress[i] = 0.0f;
    for (int i = 0; i < stageCount * 2; ++i) showPart(i, false);
    if (stageCount > 0) showPart(0, true);

    startPoint = endPoint = nullptr;
    if (RouteMgr* r = routes()) {
        // The nearest way points are taken over: flagged, moved to the bridge's ends and closed
        // until it is finished.
        startPoint = way_points::getNearestWayPointAny(*r, position);
        if (startPoint != nullptr) {
            startPoint->flags |= way_points::kWorkObjectPoint;
            startPoint->position = position - getForwardVector() * kApproachOrigin;
            way_points::setEnabled(*startPoint, false);
        }
        // The far end is the work point of the last stage; with a single stage that is the
        // approach point behind the bridge.
        const Vector3f end = getWorkPoint(stageCount - 1);
        endPoint = way_points::getNearestWayPointAny(*r, end);
        if (endPoint != nullptr) {
            endPoint->flags |= way_points::kWorkObjectPoint;
            endPoint->position = end;
            way_points::setEnabled(*endPoint, false);
        }
    }
    pendingStage = -1;
    buildCountdown = 0;
}

bool Bridge::acceptInteraction(Interaction& interaction) {
    if (!interaction.receiveAny(*this)) return false;
    // Build and break hits are dealt with here, and the kind decides the cast, so it must match
    // the real type.
    switch (interaction.kind) {
        case Interaction::Build:
            return receiveBuild(static_cast<const InteractBuild&>(interaction));
        case Interaction::Break:
            return receiveBreak(static_cast<const InteractBreak&>(interaction));
        default:
            return interaction.receiveBridge(*this);
    }
}

bool Bridge::receiveBuild(const InteractBuild& build) {
    const int stage = build.stage;
    if (stage < 0 || stage >= stageCount) return true;  // a hit on no stage of this bridge builds nothing
    playCreatureSound(this, kSeConstruction);
    stageProgress[stage] += build.amount;
    // Work adds up over hits and the stage stays unbuilt until it is full.
    if (stageProgress[stage] < workPerStage()) return true;
    stageProgress[stage] = workPerStage();
    // A countdown is still running for an earlier completion. The work is kept, but a stage filled
    // now needs another hit after the countdown to be completed.
    if (buildCountdown != 0) return true;
    if (pendingStage != -1) kLog.print("abunai!\n");
    if (RumbleMgr* rumble = gameflow().rumbleMgr; rumble != nullptr && rumble->on && !rumble->paused)
        rumble->startForNavis(kRumbleStageBuilt, position);
    stageBuiltEffects(stage);
    // The stage is not shown yet: update() counts down and does that when kShowBuiltAt is reached.
    buildCountdown = kCompletionLock;
    pendingStage = static_cast<std::int16_t>(stage);
    playCreatureSound(this, kSeBridgeExtend);
    return true;
}

void Bridge::stageBuiltEffects(int stage) {
    kLog.print("bridge effect start!\n");
    EffectMgr* effects = EffectMgr::instance();
    if (effects == nullptr) return;
    // A slot outside the table falls back to the first row, which keeps the index in range.
    const ModelRow& row = kModelRows[modelIndex < WorkObjectMgr::kShapeCount ? modelIndex : 0];
    const Vector3f f = getForwardVector();
    const float s = static_cast<float>(stage);
    // The near end of the stage; stage 0 starts behind the bridge's position.
    const float nearEnd = stage >= 1 ? kStageLength * (s - 1.0f) + row.firstStage : -kStageLength;
    // The rise counts from stage 1, which lies at the base height. With 8 per stage, stage 3 comes
    // out 16 higher and stage 0 comes out 8 lower.
    const float deck = position.y + row.deckBase + (s - 1.0f) * row.rise;
    Vector3f first = position + f * nearEnd;
    Vector3f second = first + f * kStageLength;
    first.y = stage >= 1 ? deck + s * row.rise : deck;
    second.y = deck;
    if (modelIndex == kSlopeUpModel) {
        first.y -= kSlopeUpDrop;
        second.y -= kSlopeUpDrop;
        if (stage >= 1) first.y -= kSlopeUpDrop;
    }
    for (const Vector3f& at : {first, second}) {
        // Creating the effect may yield nothing, so the direction is set only on a real generator;
        // the puffs go out sideways.
        if (zen::particleGenerator* g = effects->createDrawOnly(kStageBuiltEffect, at))
            g->emitDirection = getSideVector();
    }
}

bool Bridge::receiveBreak(const InteractBreak& hit) {
    const int stage = hit.partIndex;
    if (stage < 0 || stage >= stageCount) return true;
    // Damage that leaves some work only lowers it. Work of 30 against damage of 30 leaves 0, and
    // the stage breaks.
    if (stageProgress[stage] - hit.damage > 0.0f) {
        stageProgress[stage] -= hit.damage;
        return true;
    }
    // Goes upwards on purpose: each stage is taken down before the next one asks whether its
    // predecessor stands, so only the first broken stage gets a marker.
    for (int i = stage; i < stageCount; ++i) {
        setStageFinished(i, false);
        stageProgress[i] = 0.0f;
    }
    kLog.print("bridge broken from stage %d\n", stage);
    std::printf("[PC Port] bridge: broken from stage %d of %d\n", stage + 1, stageCount);
    setRouteOpen(false);
    moveStartPoint();
    return true;
}

void Bridge::update() {
    if (seContext != nullptr) seContext->update();
    updateGridCells();
    if (buildCountdown == 0) return;
    --buildCountdown;
    // Waits until the countdown is low enough. After the stage is shown the count runs on to 0,
    // and until then receiveBuild starts no other completion.
    if (buildCountdown > kShowBuiltAt || pendingStage == -1) return;
    setStageFinished(pendingStage, true);
    std::printf("[PC Port] bridge: stage %d of %d built\n", pendingStage + 1, stageCount);
    pendingStage = -1;
    // Asked after the stage is shown, so the last one counts. Clearing pendingStage above keeps
    // the ending from running twice.
    if (!isCompleted()) return;
    setRouteOpen(true);
    vaudio::playSystemSe(vaudio::SYSSE_WORK_FINISH);
    std::printf("[PC Port] bridge: the way across is open\n");
    kLog.print("橋：完成しました\n");
    if (playerState != nullptr) playerState->resultFlags.setOn(kResultBridgeBuilt);
}

bool Bridge::isPositionClear(Vector3f& point) {
    // The bridge is taken as the line from its position to the last stage's work point.
    return work_object::clearOfSegment(position, getWorkPoint(stageCount - 1), point);
}

// Tells whether a worker at this point can build the next stage. The area allowed depends on how
// far the bridge reaches so far.
bool Bridge::isWorkable(const Vector3f& point) {
    float x = 0.0f;
    float z = 0.0f;
    toLocal(point, x, z);
    // Now 0 lies 10 behind the position, so a work point d ahead of the position has z = d + 10.
    z -= 10.0f;
    const int k = firstUnfinishedStage();
    if (k < 0) {
        kLog.print("workable: fst = -1 failed\n");
        return false;
    }
    bool before = false;
    if (k == 0) {
        // Nothing is built yet, so the worker must stay behind the approach point: -20 here is 30
        // behind the position.
        if (z > -20.0f) {
            kLog.print("endZ is %.1f z is %.1f\n", -30.0, static_cast<double>(z));
            return false;
        }
        before = true;
    } else {
        const float endZ = kStageLength * static_cast<float>(k - 1) + firstStageOffset() - 10.0f;
        // The limit is the work point of stage k itself. In slot 0 with stage 2 next, endZ is 52.5
        // and the work point has z 62.5.
        if (z > endZ + 10.0f) {
            kLog.print("endZ is %.1f z is %.1f\n", static_cast<double>(endZ), static_cast<double>(z));
            return false;
        }
        // On the built part the narrower width applies, and the height is checked so that a worker
        // beneath the deck does not count.
        if (z >= 0.0f && z <= endZ) {
            if (std::fabs(x) >= kDeckHalfWidth) {
                kLog.print("haba dame %.1f\n", static_cast<double>(x));
                return false;
            }
            // Without a map the ground is set 11 below the worker, so the height test below cannot
            // refuse.
            const float ground = mapMgr != nullptr ? mapMgr->getMinY(point.x, point.z) : point.y - kBelowDeck - 1.0f;
            if (point.y <= ground - kBelowDeck) {
                kLog.print("lower (max=%.1f srt.t.y=%.1f)\n", static_cast<double>(x), static_cast<double>(point.y));
                return false;
            }
            return true;
        }
        // The last 10 units before the work point allow the wider limit and need no height test.
        if (z > endZ) {
            if (std::fabs(x) >= kEndHalfWidth) {
                kLog.print("haba dame 2 %.1f\n", static_cast<double>(x));
                return false;
            }
            return true;
        }
        before = true;
    }
    if (before) {
        // In front of the bridge z may go down to -100, with the wide sideways limit.
        if (z < -kFrontReach) {
            kLog.print("z = %.1f\n", static_cast<double>(z));
            return false;
        }
        if (std::fabs(x) >= kEndHalfWidth) {
            kLog.print("haba dame 2 %.1f\n", static_cast<double>(x));
            return false;
        }
    }
    return true;
}

// Writes one float per stage and no count, so loading needs a bridge with the same number of
// stages or the stream gets out of step.
void Bridge::doSave(Stream& stream) {
    for (int i = 0; i < stageCount; ++i) stream.writeFloat(stageProgress[i]);
}

void Bridge::doLoad(Stream& stream) {
    kLog.print("___________ LOADING BRIDGE !\n");
    // With nothing to build the way is open at once and nothing is read from the stream.
    if (stageCount == 0) {
        tidy();
        setRouteOpen(true);
    } else {
        bool all = true;
        for (int i = 0; i < stageCount; ++i) {
            stageProgress[i] = stream.readFloat();
            // Only the work is stored; whether a stage stands is worked out from it. A stage saved
            // while waiting in its countdown therefore loads as built.
            const bool done = stageProgress[i] >= workPerStage();
            // Done in ascending order, because an unfinished stage shows its marker only if the
            // one before it already stands.
            setStageFinished(i, done);
            kLog.print(done ? "\tStage %d is FINISHED\n" : "\tStage %d is NOT FINISHED\n", i);
            all = all && done;
        }
        tidy();
        // If a stage is missing the route is left as it was, which after startAI means closed.
        if (all) setRouteOpen(true);
    }
    moveStartPoint();
    kLog.print("_______________________________\n");
}

void Bridge::refresh(Graphics& gfx) {
    // The prepared materials are handed over only if they belong to the current shape, since the
    // model may have been changed after startAI.
    work_object::drawModel(gfx, *this, shape, buildShape, materials.shape == shape ? &materials : nullptr);
    // Counts down in the first draw pass only, so further passes do not use it up faster.
    if (refreshCount != 0 && ambrel::det::isFirstDrawPass()) --refreshCount;
}
