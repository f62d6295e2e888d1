// The growth of a Budl that drank: it opens its flower.
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"

namespace {

constexpr int kFlower = 2;

}  // namespace

void BudlGrowupState::init(Budl& budl) {
    const int motion = budl.growCount > 0 ? BudlMotion::kGrowup1 + 1 : BudlMotion::kGrowup1;  // GROWUP2 after the first
    budl.startMotion(motion, motion, true, false);
}

void BudlGrowupState::exec(Budl& budl) {
    budl.velocity = Vector3f{};
    budl.targetVelocity = Vector3f{};
    const int m = budl.lowerAnimator.motionNumber;
    if (m != BudlMotion::kGrowup1 && m != BudlMotion::kGrowup1 + 1) transit(budl, BudlStateId::kNormal);
}

void BudlGrowupState::countGrowth(std::int32_t (&stages)[3], int before) {
    ++stages[kFlower];
    if (before >= 0 && before < kFlower && stages[before] > 0) --stages[before];
}

void BudlGrowupState::procAnimMsg(Budl& budl, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFinished) {
        transit(budl, BudlStateId::kNormal);
        return;
    }
    if (msg.value != BaniKeyEvent::kFirstCue) return;
    ++budl.growCount;
    const int before = budl.flowerStage;
    budl.flowerStage = kFlower;
    budl.setFlower(kFlower);
    if (budl.mode == Budl::kFormation && budl.leader != nullptr && before != kFlower) {
        countGrowth(budl.leader->formationStages, before);
    }
}
