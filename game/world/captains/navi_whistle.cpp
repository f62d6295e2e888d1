// The captain's whistle: the circle around the cursor that calls Budlets into the party.
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"navi"};
constexpr int kFullPct = 100;

bool calledState(int id) {
    return id != BudlStateId::kNukareWait && id != BudlStateId::kSwallowed && id != BudlStateId::kDrown &&
           id != BudlStateId::kLookAt && id != BudlStateId::kAbsorb && id != BudlStateId::kPressed;
}

}  // namespace

float Navi::fullWhistleRadius() {
    const int pct = naviHooks().whistleRadiusPct != nullptr ? naviHooks().whistleRadiusPct() : kFullPct;
    return float(pct) * parms().p01.value / float(kFullPct);
}

void Navi::whistleAt(float radius) {
    const Vector3f cursor{position.x + cursorOffset.x, position.y, position.z + cursorOffset.z};
    const bool instant = naviHooks().instantWhistle != nullptr && naviHooks().instantWhistle() != 0;
    forEachBudl([&](Budl& budl) {
        const int id = budl.currentStateId();
        if (id == BudlStateId::kDying || id == BudlStateId::kDead || budl.health <= 0.0f) return;
        const float dx = budl.position.x - cursor.x;
        const float dz = budl.position.z - cursor.z;
        if (dx * dx + dz * dz >= radius * radius) return;
        if (id == BudlStateId::kDrown) {
            kLog.print("call drown budl\n");
            return;
        }
        const bool mine = budl.leader == this || budl.leader == nullptr || budl.mode != Budl::kFormation;
        const bool sameSide = !Budl::rule(Budl::rules.twoCaptains) || budl.player == -1 || budl.player == playerIndex;
        if (!mine || !sameSide || budl.isKinoko() || budl.isBuried()) return;
        if (budl.mode == Budl::kFormation && id != BudlStateId::kEmotion) return;
        if (budl.callable == 0 || id == BudlStateId::kNukare || !calledState(id)) return;
        if (id == BudlStateId::kFlick || id == BudlStateId::kGrowup) {
            budl.leader = this;
            budl.fluteBooking = 1;
            return;
        }
        if (budl.burning != 0 && budl.colour != Budl::kRed) budl.burning = 2;
        budl.leader = this;
        if (instant) {
            budl.endStick();
            budl.startFormation(this);
            if (id != BudlStateId::kNormal) budl.transit(BudlStateId::kNormal);
        } else {
            budl.transit(BudlStateId::kLookAt);
        }
    });
}
