// The ship parts' records as the ship shows them: each part's two animators on its model's
// animations, the motions they play and the keys of the part's own motion (its sounds and the
// assignment effects).
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_anim_info.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"ufoItem"};

constexpr float kPartMotionSpeed = 30.0f;
// Sounds of the parts, played on the ship.
constexpr int kSatellite = 225;  // SE_UFO_SATELLITE
constexpr int kAntenna = 227;    // SE_UFO_ANTENNA
constexpr int kRadar = 228;      // SE_UFO_RADER
constexpr int kEngine = 230;     // SE_UFO_ENGINE
// The assignment effects of the "assign" motion's user keys 0 and 1.
constexpr int kAssignEffects[] = {292, 293};  // asn01, asn02

void playOnShip(int sound) {
    ItemCreature* ship = itemMgr != nullptr ? itemMgr->findUfoItem() : nullptr;
    if (ship != nullptr) Creature::playCreatureSound(ship, sound);
}

}  // namespace

void PlayerState::UfoPart::bindAnimations() {
    AnimMgr* anims = shape != nullptr && shape->shape != nullptr ? shape->animMgr : nullptr;
    animatorA.init(anims != nullptr ? &shape->contexts[0] : nullptr, anims, &Pellet::motionTable());
    animatorB.init(anims != nullptr ? &shape->contexts[1] : nullptr, anims, &Pellet::motionTable());
    animatorA.listener = animatorB.listener = nullptr;
    materials = DynMaterialSet{};
    if (shape != nullptr && shape->shape != nullptr) shape->shape->prepareMaterialInstance(materials, 0);
}

bool PlayerState::UfoPart::hasSecondAnimation() const { return shape != nullptr && shape->hasJointContext(); }

void PlayerState::UfoPart::startMotions(int a, int b, float speed) {
    if (shape == nullptr) return;
    BaniMotionInfo own{a};
    own.listener = this;
    if (animatorA.hasMotion(a)) animatorA.startMotion(own);
    if (hasSecondAnimation() && animatorB.hasMotion(b)) animatorB.startMotion(BaniMotionInfo{b});
    motionSpeed = speed;
}

void PlayerState::UfoPart::onKeyEvent(const BaniKeyEvent& event) {
    const int m = animatorA.motionNumber;
    const char name[] = {id.at(0), id.at(1), id.at(2), id.at(3), '\0'};
    if (event.type == BaniKeyEvent::kLoopEnd) {  // a sound key
        if (m == kPiston) {
            if (id == FourCharId{"uf01"}) playOnShip(kAntenna);
            if (id == FourCharId{"uf03"}) playOnShip(kSatellite);
        } else if (id == FourCharId{"uf01"}) {
            playOnShip(kRadar);
        } else if (id == FourCharId{"ust5"}) {
            playOnShip(kEngine);
            playOnShip(kRadar);
        }
    } else if (event.type == BaniKeyEvent::kFinished) {
        startMotions(kAfter, kAfter, kPartMotionSpeed);
        kLog.print("*** AFTER MOTION START * (%s)\n", name);
    } else if (event.type == BaniKeyEvent::kEventKey1 && m == kAssign) {
        kLog.print("UFO PARTS * GOT EFFECT KEY : index=%d\n", event.value);
        if (event.value == 0 || event.value == 1) {
            startOwnedDrawOnlyEffect(kAssignEffects[event.value], worldPosition, nullptr);
            kLog.print(event.value == 0 ? "assign effect 01\n" : "assign effect 02\n");
        }
    }
}
