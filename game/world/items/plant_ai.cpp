/*
 * Runs the plants, from the graph that makes them sway when brushed to their drawing. A collision
 * message reaches the shared two-state graph, whose entry actions set the plant's animation speed
 * and motion; the animator's key events come back through onKeyEvent() as messages for the same
 * graph. update() steps the animation before the graph, while refresh() culls plants out of view,
 * poses the kind's shape and places the collision parts. The kind must be set before
 * bindAnimator() is called.
 */
#include "game/world/items/plant_ai.h"

#include <cmath>

#include "game/audio/se_table.h"
#include "game/port/two_pass_tick.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"

namespace {

constexpr int kTouchSound = 309;  // SE_VELKO_TOUCHPLANTS
constexpr float kSwaySpeed = 30.0f;

// The cast is unchecked, so only a Plant may be given this graph.
int kindOf(const ItemCreature& plant) { return static_cast<const Plant&>(plant).kind; }

struct WaitInit : SAIAction {
    void invoke(ItemCreature& plant) override {
        static_cast<Plant&>(plant).startMotion(0);
        plant.animSpeed = kindOf(plant) == Plant::kWaterWeed ? kSwaySpeed : 0.0f;
    }
};

struct TouchInit : SAIAction {
    void invoke(ItemCreature& plant) override {
        // Water weed sways while waiting too, so a touch changes neither its speed nor its motion
        // and plays no sound.
        if (kindOf(plant) == Plant::kWaterWeed) return;
        const Creature* other = plant.sai.lastCollider;
        if (other != nullptr && other->objType == ObjectKind::Navi) playPlayerSeByIndex(kTouchSound);
        // The held motion plays through once; its end brings the plant back to waiting.
        plant.animSpeed = kSwaySpeed;
        if (!static_cast<Plant&>(plant).hasAnimation()) plant.motionRunning = 1;
    }
};

struct OpponentMove : SAICondition {
    bool satisfy(ItemCreature& plant) override {
        const Creature* other = plant.sai.lastCollider;
        // A speed of exactly 40 is not enough. sendAIMessage() stores the collider before the
        // graph sees the message, so this reads the creature of the latest collision.
        return other != nullptr && other->velocity.length() > PlantAI::kBrushSpeed;
    }
};

WaitInit waitInit;
TouchInit touchInit;
OpponentMove opponentMove;

}  // namespace

PlantAI::PlantAI() : StateWordAI(2) {
    // Motion -1 keeps transit() from starting one. The actions and the condition hold no data of
    // their own, so one graph can serve all plants.
    addState(kWait, -1, &waitInit, nullptr);
    addState(kTouched, -1, &touchInit, nullptr);
    addArrow(kWait, &SAIEvents::collide, kTouched)->addCondition(&opponentMove);
    addArrow(kTouched, &SAIEvents::done, kWait);
}

PlantAI& PlantAI::instance() {
    static PlantAI graph;
    return graph;
}

// Motion n plays animation n.
constexpr int kMotionAnims[PlantMgr::kMotionCount][1] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}};
constexpr const int* kMotionRows[PlantMgr::kMotionCount] = {kMotionAnims[0], kMotionAnims[1], kMotionAnims[2],
                                                            kMotionAnims[3], kMotionAnims[4], kMotionAnims[5],
                                                            kMotionAnims[6]};

const BaniMotionTable& PlantMgr::motionTable() {
    static const BaniMotionTable table{kMotionCount, kMotionRows};
    return table;
}

Plant::Plant(CreatureProp* props) : ItemCreature(props) {
    objType = ObjectKind::Plant;
    initSearchBuffer();
}

void Plant::bindAnimator() {
    // An unknown kind, or no plantMgr, binds null instead of reading outside the kind tables.
    const bool known = plantMgr != nullptr && kind >= 0 && kind < PlantMgr::kKindCount;
    AnimMgr* anims = known ? plantMgr->kindAnims[kind] : nullptr;
    animator.init(known ? &plantMgr->kindContexts[kind] : nullptr, anims, &PlantMgr::motionTable());
    animSpeed = 0.0f;
}

void Plant::startMotion(int index) {
    if (!hasAnimation()) {
        ItemCreature::startMotion(index);
        return;
    }
    motion = index;
    BaniMotionInfo info(index);
    info.listener = this;
    animator.startMotion(info);
}

void Plant::animate() {
    if (hasAnimation()) animator.update(animSpeed);
}

void Plant::onKeyEvent(const BaniKeyEvent& event) {
    SAIMsg key;
    key.type = SAIMsg::kAnimKey;
    key.keyType = static_cast<std::uint32_t>(event.type);
    key.keyValue = event.value;
    // The message can change the state at once, so an entry action may restart the motion from
    // inside this callback.
    sendAIMessage(*this, key);
}

void Plant::startAI(int /*mode*/) {
    culled = 0;
    startMotion(0);
    animSpeed = 0.0f;
    if (mapMgr != nullptr) position.y = mapMgr->getMinY(position.x, position.z);
    // Drops the state and flags of an earlier use; the graph pointer has to be set after this or
    // it would be wiped.
    sai = SAIData{};
    sai.ai = &PlantAI::instance();
    PlantAI::instance().transit(*this, PlantAI::kWait);
    if (kind == kWaterWeed) animSpeed = kSwaySpeed;
}

void Plant::update() {
    // A culled plant stays idle here until refresh() finds it in view again and clears the mark.
    if (culled != 0) return;
    updateGridCells();
    if (kind != kWaterWeed && kind != kHae && grid.isAreaClear()) return;
    animate();
    runAIFrame();
}

Shape* Plant::kindShape() const {
    if (plantMgr == nullptr || kind < 0 || kind >= PlantMgr::kKindCount) return nullptr;
    return plantMgr->kindShapes[kind];
}

void Plant::refresh(Graphics& gfx) {
    Shape* shape = kindShape();
    if (shape == nullptr || gfx.currentCamera == nullptr) return;
    if (collInfo != nullptr && collInfo->hasParts()) {
        // The box from the plant's feet up 2r, tested by the sphere that holds it.
        const float r = 2.0f * getBoundingSphereRadius();
        // For a bounding radius of 10, r is 20: the box is 40 a side, centred 20 above the feet,
        // and its half diagonal of 34.6 is the sphere's radius.
        if (r > 0.0f && !gfx.currentCamera->isVisible(position + Vector3f{0.0f, r, 0.0f}, r * std::sqrt(3.0f))) {
            // The presentation pass only leaves it undrawn; the simulation pass keeps the state.
            if (!ambrel::det::isNotSecondPass()) return;
            // The first frame goes on even out of view, so the joints are posed once before
            // culling can start.
            if (firstFrame == 0) {
                PlantAI::instance().transit(*this, PlantAI::kWait);
                culled = 1;
                return;
            }
        }
    }
    if (ambrel::det::isNotSecondPass()) culled = firstFrame = 0;
    worldMatrix = keptWorld.of(scale, rotation, position);
    // Not loaded: the outlines place their own matrices and the identity takes the slot before the draw.
    gfx.calcModelView(worldMatrix, viewMatrix);
    // The kind's context is shared: it takes this plant's frame before the joints are posed.
    animator.updateContext();
    shape->updateAnim(gfx, viewMatrix, this);
    if (collInfo != nullptr && ambrel::det::isFirstDrawPass()) {
        // Uses the joints updateAnim() has just posed, so it has to stay after that call.
        collInfo->placeOnJoints(*shape, worldMatrix);
        if (AIPerf::collisionDebug) collInfo->drawOutlines(gfx, gfx.currentCamera->view);
    }
    gfx.useIdentityMatrix();
    shape->draw(gfx, *gfx.currentCamera);
}
