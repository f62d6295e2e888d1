#include "game/world/items/plant_ai.h"

#include "game/audio/se_table.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/map_mgr.h"

namespace {

constexpr int kTouchSound = 309;  // SE_VELKO_TOUCHPLANTS
constexpr float kSwaySpeed = 30.0f;

int kindOf(const ItemCreature& plant) { return static_cast<const Plant&>(plant).kind; }

struct WaitInit : SAIAction {
    void invoke(ItemCreature& plant) override {
        plant.startMotion(0);
        plant.animSpeed = kindOf(plant) == Plant::kWaterWeed ? kSwaySpeed : 0.0f;
    }
};

struct TouchInit : SAIAction {
    void invoke(ItemCreature& plant) override {
        if (kindOf(plant) == Plant::kWaterWeed) return;
        const Creature* other = plant.sai.lastCollider;
        if (other != nullptr && other->objType == ObjectKind::Navi) playPlayerSeByIndex(kTouchSound);
        // The held motion plays through once; its end brings the plant back to waiting.
        plant.animSpeed = kSwaySpeed;
        plant.motionRunning = 1;
    }
};

struct OpponentMove : SAICondition {
    bool satisfy(ItemCreature& plant) override {
        const Creature* other = plant.sai.lastCollider;
        return other != nullptr && other->velocity.length() > PlantAI::kBrushSpeed;
    }
};

WaitInit waitInit;
TouchInit touchInit;
OpponentMove opponentMove;

}  // namespace

PlantAI::PlantAI() : StateWordAI(2) {
    addState(kWait, -1, &waitInit, nullptr);
    addState(kTouched, -1, &touchInit, nullptr);
    addArrow(kWait, &SAIEvents::collide, kTouched)->addCondition(&opponentMove);
    addArrow(kTouched, &SAIEvents::done, kWait);
}

PlantAI& PlantAI::instance() {
    static PlantAI graph;
    return graph;
}

void Plant::startAI(int /*mode*/) {
    startMotion(0);
    animSpeed = 0.0f;
    if (mapMgr != nullptr) position.y = mapMgr->getMinY(position.x, position.z);
    sai = SAIData{};
    sai.ai = &PlantAI::instance();
    PlantAI::instance().transit(*this, PlantAI::kWait);
    if (kind == kWaterWeed) animSpeed = kSwaySpeed;
}
