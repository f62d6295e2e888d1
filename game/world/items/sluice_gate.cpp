/*
 * Ties a gate's stages to what the world sees of them: the pose, the way point it blocks, its
 * moving collision platforms, its life gauge and its saved record. startAI puts a gate in its
 * unbroken state and finds the way point before the AI starts, because the AI's first wait already
 * sets that way point. Loading reads the stages, poses the gate with showStage and then restarts
 * the AI. In play the state machine drives the motions and reaches the way point through
 * setRouteOpen, while refresh moves the platforms along with the drawn joints.
 */
#include "game/world/items/sluice_gate.h"

#include <algorithm>

#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/particle_generator.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/sluice_ai.h"
#include "game/world/items/way_points.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace sluice {

// The test on count matters for a gate without stages: 0 of 0 would otherwise pass as broken.
bool isBroken(const Stages& stages) { return stages.count > 0 && stages.current >= stages.count; }

// Of 3 stages, 1 broken shows motion 1, and 3 broken is held at motion 2, the last lowering.
int shownMotion(const Stages& stages) {
    if (stages.count <= 0 || stages.current < 0) return 0;
    return stages.current < stages.count ? stages.current : stages.count - 1;
}

int materialFrame(int objectType) {
    switch (objectType) {
        case kFirstGate:
            return 0;
        case kLastGate:
            return 2;
        default:
            return 1;
    }
}

void showStage(const Stages& stages, WayPoint* blocked) {
    if (blocked != nullptr) way_points::setEnabled(*blocked, isBroken(stages));
}

}  // namespace sluice

namespace {

const ambrel::ModuleLog kLog{"buildingItem"};
constexpr int kCollParts = 8;
constexpr int kLookedAtKeys = 10;  // a broken gate's pose reads no key after the ninth

// Without a map the height is left as given.
Vector3f onGround(const Vector3f& at) {
    Vector3f ground = at;
    if (mapMgr != nullptr) ground.y = mapMgr->getMinY(at.x, at.z);
    return ground;
}

}  // namespace

BuildingItem::Platforms::~Platforms() {
    // The map goes with the same heap; nothing walks its moving shapes any more.
    for (int i = 0; i < holder.count; ++i) delete holder.shapes[i];
}

// A platform's parent stands for being in the map, here and in placePlatforms and doKill, so one
// that has already left is not removed twice. The platform objects themselves are not deleted
// here.
BuildingItem::~BuildingItem() {
    for (int i = 0; i < platformCount(); ++i) {
        if (platform(i).parent != nullptr) platform(i).remove();
    }
}

void BuildingItem::startAI(int mode) {
    Shape* model = shapeObject != nullptr ? shapeObject->shape : nullptr;
    // Prepared again only when the model differs from the one the materials were made for.
    if (model != nullptr && materials.shape != model) model->prepareMaterialInstance(materials, 0);
    sound.setContext(this, kSoundEventType);
    seContext = &sound;
    refreshed = 1;
    aiVariable = aiCounter = 0;
    kLog.print("*** \n");
    flags |= kGateFlag;
    // The pose of the first stage; no key of it reaches the AI.
    motion = 0;
    motionRunning = 0;
    // Goes to the animator directly and leaves motionRunning at 0, so the pose is set without
    // counting as a running motion.
    if (animator.current != nullptr) animator.startMotion(BaniMotionInfo{0});
    currStage = 0;
    health = maxHealth;
    animSpeed = 0.0f;
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    // Its own collision parts from its model, once: a recycled gate keeps the table it has.
    if (model != nullptr) {
        if (collInfo == nullptr) collInfo = CollInfo::withRoom(kCollParts);
        if (!collInfo->hasParts()) collInfo->initInfo(model);
    }
    kLog.print("*** \n");
    placePlatforms(model);
    // Cleared first, so a recycled gate cannot keep an earlier way point when there is no route
    // manager to search.
    blocked = nullptr;
    if (RouteMgr* routes = GameCoreSection::routeMgr) blocked = way_points::getNearestWayPointAny(*routes, position);
    if (blocked != nullptr) blocked->position = position;
    // The AI's wait closes the way point.
    ItemCreature::startAI(mode);
    groundHome = onGround(position);
    position.y = groundHome.y;
    lifeGauge.position = Vector3f{position.x, groundHome.y + kGaugeHeight, position.z};
    lifeGauge.offset = Vector3f{};
}

void BuildingItem::showStage() {
    const sluice::Stages now = stages();
    startMotion(sluice::shownMotion(now));
    if (animated != 0 && sluice::isBroken(now)) {
        // A broken gate stays at its last lowering's end.
        const AnimInfo& lowering = *animator.current;
        // With 14 keys this picks index 9, with 6 keys index 5. With no keys it is -1 and the
        // counter is left alone.
        const int last = std::min(lowering.keyFrameCount, kLookedAtKeys) - 1;
        if (last >= 0) animator.counter = currentFrame = static_cast<float>(lowering.keyFrame(last));
    }
    // At speed 0 the pose holds: the motion is over, and no key of it reaches the AI.
    motionRunning = 0;
    animSpeed = 0.0f;
    sluice::showStage(now, blocked);
}

// The order and number of values must match doLoad exactly, as nothing in the stream marks them.
void BuildingItem::doSave(Stream& stream) {
    stream.writeFloat(health);
    stream.writeFloat(maxHealth);
    stream.writeInt(currStage);
    stream.writeInt(stageCount);
    stream.writeInt(aiVariable);
}

void BuildingItem::doLoad(Stream& stream) {
    health = stream.readFloat();
    maxHealth = stream.readFloat();
    currStage = stream.readInt();
    stageCount = stream.readInt();
    aiVariable = stream.readInt();
    // Needs the stages just read, and comes before the AI starts, whose wait then stops the
    // animation on this pose.
    showStage();
    SluiceAI::start(*this);
}

void BuildingItem::exportValue(Stream& stream) {
    stream.writeFloat(health);
    stream.writeFloat(maxHealth);
    stream.writeInt(currStage);
    stream.writeInt(stageCount);
}

// startAI must come first: it resets health and stages, which the record then overwrites. This
// record is one value shorter than the one doLoad reads.
void BuildingItem::importValue(Stream& stream) {
    startAI(0);
    health = stream.readFloat();
    maxHealth = stream.readFloat();
    currStage = stream.readInt();
    stageCount = stream.readInt();
    showStage();
    SluiceAI::start(*this);
}

void BuildingItem::update() {
    if (seContext != nullptr) seContext->update();
    ItemCreature::update();
    for (int i = 0; i < 2; ++i) {
        dustAt[i] = position;
        if (dust[i] == nullptr) continue;
        // The generator is handed the address of a field in this gate, so it must let go of it
        // before the gate's memory is used for something else.
        dust[i]->followed = &dustAt[i];
        dust[i]->flags &= ~1u;
    }
    // Health 30 of 120 gives 0.25. A maximum of 0 counts as full, which avoids the division.
    lifeGauge.targetFraction = maxHealth > 0.0f ? health / maxHealth : 1.0f;
    // The gauge is called up only once its displayed fraction has also moved off full.
    if (lifeGauge.targetFraction < 1.0f && lifeGauge.displayedFraction != 1.0f) lifeGauge.state = LifeGauge::kAppearing;
}

// Makes the shapes on the first call and reuses them afterwards. A later call only adds those that
// are out of the map and moves them all to the gate.
void BuildingItem::placePlatforms(Shape* model) {
    if (model == nullptr || mapMgr == nullptr) return;
    if (platforms == nullptr) {
        platforms = ambrel::heapObject<Platforms>();
        makeDynCollShapes(platforms->holder, this, *mapMgr, model);
    }
    // Until its first draw poses them, the platforms stand where the gate stands, not at the
    // world's origin.
    Matrix4f at;
    at.makeSRT(scale, rotation, position);
    for (int i = 0; i < platformCount(); ++i) {
        CreatureCollPart& part = platform(i);
        if (part.parent == nullptr) mapMgr->addDynShape(part);
        part.unplace();
        part.follow(at);
        part.unplace();
    }
}

void BuildingItem::refresh(Graphics& gfx) {
    // One model serves two kinds, told apart by the frame of its animated materials.
    const bool first = ambrel::det::isFirstDrawPass();
    if (first && materials.shape != nullptr) {
        const float frame = static_cast<float>(sluice::materialFrame(objType));
        materials.animate(&frame);
    }
    // The materials are passed on only while they belong to the model being drawn; after a change
    // of model the draw gets none.
    DynMaterialSet* set = shapeObject != nullptr && materials.shape == shapeObject->shape ? &materials : nullptr;
    // Past this point the work is done once per frame's first pass. A gate that was not drawn
    // leaves its platforms where they last stood.
    if (!drawKindModel(gfx, getBoundingRadius(), set) || !first) return;
    // The platforms follow the lowering gate: each takes its joint's world matrix.
    Shape& model = *shapeObject->shape;
    if (model.animMatrices != nullptr) {
        for (int i = 0; i < platformCount(); ++i) {
            CreatureCollPart& part = platform(i);
            if (part.joint < 0 || part.joint >= model.joints.count) continue;
            Matrix4f world;
            // The joint matrices include the camera's view, so the inverse view is multiplied in
            // to bring them back to world space.
            gfx.currentCamera->inverseView.multiplyTo(model.animMatrices[part.joint], world);
            part.follow(world);
        }
    }
    // Its other parts (the one explosions are measured to among them) follow their joints.
    if (collInfo != nullptr && collInfo->hasParts()) {
        collInfo->placeOnJoints(model, worldMatrix);
        if (AIPerf::collisionDebug) collInfo->drawOutlines(gfx, gfx.currentCamera->view);
    }
}

void BuildingItem::onUserKey8(int value) {
    constexpr int kShakeKey = 0;
    constexpr int kStandingShake = 2, kOpeningShake = 4;  // the camera's vibration events
    if (value != kShakeKey) return;
    BcamCameraManager* cameras = BcamCameraManager::gameCameraMgr;
    if (cameras != nullptr)
        cameras->startVibrationEvent(currStage < stageCount ? kStandingShake : kOpeningShake, position);
}

bool BuildingItem::isPositionClear(Vector3f& point) {
    constexpr float kKeepOut = 100.0f;
    const float dx = point.x - position.x, dz = point.z - position.z;
    // Compares squares and ignores height. An offset of 60 and 80 is exactly 100 away and counts
    // as clear.
    return dx * dx + dz * dz >= kKeepOut * kKeepOut;
}

// The platform objects are kept for the record's next birth. Clearing seContext makes later sound
// requests from the state machine do nothing.
void BuildingItem::doKill() {
    for (int i = 0; i < platformCount(); ++i) {
        if (platform(i).parent != nullptr) platform(i).remove();
    }
    sound.releaseEvent();
    seContext = nullptr;
    ItemCreature::doKill();
}

namespace sluice {

void setRouteOpen(ItemCreature& gate, bool open) {
    // The state machine knows its gates only as ItemCreature; an item of another class gives null
    // here and is left alone.
    auto* building = dynamic_cast<BuildingItem*>(&gate);
    if (building != nullptr && building->blocked != nullptr) way_points::setEnabled(*building->blocked, open);
}

}  // namespace sluice
