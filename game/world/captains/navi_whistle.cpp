// The captain's whistle, the circle around the cursor that calls Budlets into the party, and the
// dismissal that sends the party off in groups by colour.
#include <cmath>

#include "game/world/actions/act_free.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/cplate.h"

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
            budl.hearWhistleInWater();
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

void Navi::dismiss() {
    constexpr int kGroups = 4;           // blue, red, yellow, holding a bomb
    constexpr float kClearance = 18.0f;  // between groups and from the captain
    constexpr float kCaptainGap = 15.0f;
    constexpr float kWalkSeconds = 3.0f;
    if (plate == nullptr) return;
    constexpr int kGroupLimit = 128;  // dismissed Budlets kept per group
    Budl* members[kGroups][kGroupLimit] = {};
    int counts[kGroups] = {};
    float firstRadius = 0.0f;
    bool first = true;
    for (int i = 0; i < plate->slotCount; ++i) {
        auto* budl = static_cast<Budl*>(plate->get(i));
        if (budl == nullptr || budl->health <= 0.0f || budl->mode == Budl::kFree || budl->isKinoko()) continue;
        const int id = budl->currentStateId();
        if (id == BudlStateId::kDying || id == BudlStateId::kDead || !calledState(id) || id == BudlStateId::kNukare ||
            id == BudlStateId::kFlick || id == BudlStateId::kGrowup || id == BudlStateId::kFlown ||
            (budl->flags & kAISuspended) != 0) {
            continue;
        }
        const int group = budl->heldObject != nullptr ? 3 : budl->colour;
        if (group < 0 || group >= kGroups || counts[group] >= kGroupLimit) continue;
        if (first) {
            firstRadius = id == BudlStateId::kBury ? 2.0f : budl->getBoundingRadius();
            first = false;
        }
        members[group][counts[group]++] = budl;
    }
    if (first) return;
    Vector3f centres[kGroups];
    float radii[kGroups] = {};
    for (int g = 0; g < kGroups; ++g) {
        if (counts[g] == 0) continue;
        Vector3f sum;
        for (int k = 0; k < counts[g]; ++k) sum += members[g][k]->position;
        centres[g] = sum * (1.0f / float(counts[g]));
        radii[g] = std::sqrt(float(counts[g])) * 2.5f * firstRadius;
    }
    auto pushApart = [](Vector3f& moved, const Vector3f& from, float by) {
        Vector3f d = moved - from;
        const float length = d.length();
        if (length > 0.0f) moved += d * (by / length);
    };
    for (int j = 0; j < 3; ++j) {
        if (counts[j] == 0) continue;
        const float v = centres[j].distance(position) - radii[j] - kCaptainGap;
        if (v < kClearance) pushApart(centres[j], position, kClearance - v);
        for (int k = j + 1; k < kGroups; ++k) {
            if (counts[k] == 0) continue;
            const float d = centres[j].distance(centres[k]) - radii[j] - radii[k];
            if (d >= kClearance) continue;
            const Vector3f keptJ = centres[j];
            pushApart(centres[j], centres[k], kClearance - d);
            pushApart(centres[k], keptJ, kClearance - d);
        }
    }
    for (int g = 0; g < kGroups; ++g) {
        for (int k = 0; k < counts[g]; ++k) {
            Budl* budl = members[g][k];
            budl->startFree(this);
            if (budl->aiAction != nullptr && budl->aiAction->current == TopAction::kFree) {
                static_cast<ActFree*>(budl->aiAction->currentChild())->walkTo(centres[g], radii[g], kWalkSeconds);
            }
            const int motion = budl->heldObject != nullptr ? BudlMotion::kCarry : 2;  // "WALK"
            budl->startMotion(motion, motion);
            if (Budl::rule(Budl::rules.twoCaptains) && budl->player == -1) budl->leader = nullptr;
        }
    }
}
