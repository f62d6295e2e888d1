// The bomb command: with the bomb-control setting on, a key sends the captain's nearest bomb-holding
// follower to throw its bomb at the cursor, or to drop it where it stands when the cursor is too
// close for a throw.
#include <cmath>
#include <cstdio>

#include "game/port/input_hook.h"
#include "game/port/run_mode.h"
#include "game/world/actions/act_work.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "src/sysBrisel/collision/map_mgr.h"

namespace {

// The cheap distance of the bomb choice: the longer side plus half the shorter.
float roughDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = std::fabs(a.x - b.x);
    const float dz = std::fabs(a.z - b.z);
    return dx + dz - std::fmin(dx, dz) * 0.5f;
}

float flat(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

bool Navi::bombKeyPressed(bool& extLog) {
    extLog = false;
    if (ambrel::det::isDeterministic()) {
        extLog = ambrel::det::debugExtEnabled();
        return (ambrel::det::extFlags(playerIndex) & ambrel::det::kExtBombKey) != 0;
    }
    // The live latches: the second player has its own, every other index shares the first.
    const NaviHooks& hooks = naviHooks();
    return hooks.takeBombKey != nullptr && hooks.takeBombKey(playerIndex == 1 ? 1 : 0);
}

void Navi::commandBomb() {
    bool extLog = false;
    const bool pressed = bombKeyPressed(extLog);
    if (!pressed || naviHooks().bombControl == nullptr || naviHooks().bombControl() == 0) return;
    const Vector3f cursor = whistleCursor();
    Budl* bomber = nullptr;
    Budl* follower = nullptr;
    float bomberBest = 0.0f;
    float followerBest = 0.0f;
    forEachBudl([&](Budl& budl) {
        if (!budl.isAlive() || budl.leader != this || !budl.inState(BudlStateId::kNormal)) return;
        if (budl.heldObject == nullptr || budl.heldObject->objType != ObjectKind::Bomb) return;
        if (budl.mode == BudlMode::kPutBomb) {
            const float d = roughDistance(budl.position, cursor);
            if (bomber == nullptr || d < bomberBest) {
                bomber = &budl;
                bomberBest = d;
            }
        } else if (budl.mode == BudlMode::kFormation) {
            const float d = flat(budl.position, position);
            if (follower == nullptr || d < followerBest) {
                follower = &budl;
                followerBest = d;
            }
        }
    });
    Budl* budl = bomber != nullptr ? bomber : follower;
    if (budl == nullptr || budl->aiAction == nullptr) return;
    if (budl->mode != BudlMode::kPutBomb) {
        budl->aiAction->start(TopAction::kPutBomb, nullptr);
        budl->mode = BudlMode::kPutBomb;
    }
    if (budl->aiAction->current != TopAction::kPutBomb) return;
    auto& action = *static_cast<ActPutBomb*>(budl->aiAction->currentChild());
    const auto& p = budl->parms().budlProps;
    const float reach = flat(budl->position, cursor);
    Vector3f point = cursor;
    if (reach > p.p66.value) {
        // Pulled back to the farthest the Budl throws.
        const float f = p.p66.value / reach;
        point.x = budl->position.x + (cursor.x - budl->position.x) * f;
        point.z = budl->position.z + (cursor.z - budl->position.z) * f;
    }
    if (mapMgr != nullptr) point.y = mapMgr->getMinY(point.x, point.z, true);
    const bool throws = p.p67.value <= reach;
    if (throws) {
        action.throwAt(point);
    } else {
        action.drop();
    }
    if (extLog) {
        std::printf("[EXT] tick=%u navi=%d bomb command: %s budl at (%.1f %.1f) to (%.1f %.1f)\n",
                    ambrel::det::currentTick(), playerIndex, throws ? "throw" : "drop", double(budl->position.x),
                    double(budl->position.z), double(point.x), double(point.z));
    }
}
