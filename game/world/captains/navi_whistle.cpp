// The captain's whistle, the circle around the cursor that calls Budlets into the party, and the
// dismissal that sends the party off in groups by colour.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "game/audio/se_table.h"
#include "game/world/actions/act_free.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_state.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/whistle_pluck.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/items/bomb_item.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/object_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"navi"};
constexpr int kFullPct = 100;
// The instant whistle's call: the captain's sound row and the Budl's own call.
constexpr int kSeInstantCall = 325;
constexpr int kInstantCallSound = 256;
constexpr int kObjectSoundEvent = 6;

bool calledState(int id) {
    return id != BudlStateId::kNukareWait && id != BudlStateId::kSwallowed && id != BudlStateId::kDrown &&
           id != BudlStateId::kLookAt && id != BudlStateId::kAbsorb && id != BudlStateId::kPressed;
}

// The states a dismissal leaves alone: being plucked, dying, swallowed, growing, knocked over,
// drowning, turning round to a call, drinking, changing into a mushroom and squashed.
bool dismissable(int id) {
    switch (id) {
        case BudlStateId::kNukare:
        case BudlStateId::kNukareWait:
        case BudlStateId::kDying:
        case BudlStateId::kDead:
        case BudlStateId::kSwallowed:
        case BudlStateId::kGrowup:
        case BudlStateId::kFlick:
        case BudlStateId::kDrown:
        case BudlStateId::kLookAt:
        case BudlStateId::kAbsorb:
        case BudlStateId::kKinokoChange:
        case BudlStateId::kPressed:
            return false;
        default:
            return true;
    }
}

bool holdsBombRock(const Budl& budl) {
    return budl.heldObject != nullptr && budl.heldObject->objType == ObjectKind::Bomb;
}

bool whistlePlucks() { return AIConstant::instance == nullptr || AIConstant::instance->parms.p13.value != 0; }

bool inside(const Vector3f& at, const Vector3f& cursor, float radius) {
    const float dx = at.x - cursor.x;
    const float dz = at.z - cursor.z;
    return dx * dx + dz * dz < radius * radius;
}

// A grown sprout of this captain's side pops out by itself and joins it.
bool popOut(Navi& navi, ItemCreature& sprout) {
    if (!sprout.isPluckable()) return false;
    if (Budl::rule(Budl::rules.twoCaptains) && sprout.player >= 0 && sprout.player != navi.playerIndex) return false;
    kLog.print("cursor nuki!\n");
    Budl* budl = ItemCreature::sproutToBudl(sprout, false, &navi);
    if (budl == nullptr) return false;
    budl->transit(BudlStateId::kAutoNuki);
    return true;
}

}  // namespace

Vector3f Navi::whistleCursor() const {
    return Vector3f{position.x + cursorOffset.x, position.y, position.z + cursorOffset.z};
}

bool Navi::whistlePluck(float radius) { return ambrel::whistlePluck(this, radius); }

float Navi::fullWhistleRadius() {
    const int pct = naviHooks().whistleRadiusPct != nullptr ? naviHooks().whistleRadiusPct() : kFullPct;
    return float(pct) * parms().p01.value / float(kFullPct);
}

void Navi::printNearbyInfo(float radius) {
    const Vector3f cursor = whistleCursor();
    bool first = true;
    forEachBudl([&](Budl& budl) {
        if ((budl.position - cursor).length() >= radius) return;
        if (first) kLog.print("--------------- BUDL INFO ------------------\n");
        first = false;
        Budl::detailedDump = true;
        budl.dumpInfo();
        Budl::detailedDump = false;
    });
    if (dayTekiMgr == nullptr) return;
    first = true;
    ObjectMgr& enemies = *dayTekiMgr;
    for (int i = enemies.getFirst(); !enemies.isDone(i); i = enemies.getNext(i)) {
        Creature* enemy = enemies.getObject(i);
        if (enemy == nullptr || (enemy->position - cursor).length() >= radius) continue;
        if (first) kLog.print("--------------- TEKI INFO ------------------\n");
        first = false;
        enemy->dumpInfo();
    }
}

void Navi::whistleAt(float radius) {
    const Vector3f cursor = whistleCursor();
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
        // A knocked-over Budl lying inside the circle gets up at once.
        if ((id == BudlStateId::kFlick || id == BudlStateId::kFlown) && budl.currentState != nullptr) {
            static_cast<BudlFlickState*>(budl.currentState)->timer = 0.0f;
        }
        const bool mine = budl.leader == this || budl.leader == nullptr || budl.mode != Budl::kFormation;
        const bool sameSide = !Budl::rule(Budl::rules.twoCaptains) || budl.player == -1 || budl.player == playerIndex;
        // A Budl going under (it turns into a sprout on its next step) is whistled back out of
        // the ground; the buried test of the call below is what it is spared.
        const bool ownOrShared = budl.player == playerIndex || budl.player == -1;
        if (id == BudlStateId::kBury && ownOrShared && whistlePlucks()) {
            budl.leader = this;
            budl.transit(BudlStateId::kAutoNuki);
            kLog.print("cursor nuki!\n");
            return;
        }
        if (!mine || !sameSide || budl.isKinoko() || budl.isBuried()) return;
        if (budl.mode == Budl::kFormation && id != BudlStateId::kEmotion) return;
        if (budl.callable == 0 || id == BudlStateId::kNukare || !calledState(id)) return;
        // Busy with its damage reaction, lying knocked over or growing: the call is booked and
        // answered when that ends.
        if (budl.inDamage != 0 || id == BudlStateId::kFlick || id == BudlStateId::kGrowup) {
            budl.leader = this;
            budl.fluteBooking = 1;
            return;
        }
        if (budl.burning == 1 && budl.colour != Budl::kRed) budl.putOutFire();
        budl.leader = this;
        if (id == BudlStateId::kEmotion) budl.hearWhistleInEmotion();
        // A bomb carrier called back lets its bomb go, and the bomb is set.
        if (budl.mode == BudlMode::kPutBomb && holdsBombRock(budl)) {
            auto* bomb = static_cast<BombItem*>(budl.heldObject);
            InteractRelease letGo(&budl, 1.0f);
            bomb->acceptInteraction(letGo);
            bomb->receiveUser(BombItem::kUserSet);
        }
        if (instant) {
            playPlayerSeByIndex(kSeInstantCall);
            budl.playSoundAt(kInstantCallSound, kObjectSoundEvent);
            budl.endStick();
            budl.startFormation(this);
            if (id != BudlStateId::kNormal) budl.transit(BudlStateId::kNormal);
        } else {
            budl.transit(BudlStateId::kLookAt);
        }
    });
    if (whistlePlucks() && itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
            if (item != nullptr && item->objType == ItemMgr::kSprout && inside(item->position, cursor, radius)) {
                popOut(*this, *item);
            }
        }
    }
    if (dayTekiMgr != nullptr) {
        for (int i = dayTekiMgr->getFirst(); !dayTekiMgr->isDone(i); i = dayTekiMgr->getNext(i)) {
            Creature* enemy = dayTekiMgr->getObject(i);
            if (enemy == nullptr || !enemy->isAlive() || !enemy->isVisible() ||
                !inside(enemy->position, cursor, radius))
                continue;
            InteractFlute flute(this);
            enemy->acceptInteraction(flute);
        }
    }
}

void Navi::dismiss() {
    constexpr int kGroups = 4;           // blue, red, yellow, holding a bomb rock
    constexpr int kBombGroup = 3;        // every colour holding a bomb rock walks off together
    constexpr int kDismissLimit = 999;   // the most Budlets one dismissal gathers
    constexpr float kClearance = 18.0f;  // between groups and from the captain
    constexpr float kCaptainGap = 15.0f;
    constexpr float kSpread = 2.5f;        // a group's radius per member, in Budl radii
    constexpr float kBuriedSpread = 5.0f;  // in place of kSpread x radius for a Budl going under
    constexpr float kWalkSeconds = 3.0f;
    if (plate == nullptr) return;
    // Gathered first: each start of free roaming takes its Budl out of the plate.
    Budl* gathered[kDismissLimit];
    std::uint8_t groupOf[kDismissLimit];
    int count = 0;
    int sizes[kGroups] = {};
    for (int i = 0; i < plate->slotCount && count < kDismissLimit; ++i) {
        auto* budl = static_cast<Budl*>(plate->get(i));
        if (budl == nullptr || budl->health <= 0.0f || budl->mode == Budl::kFree || budl->isKinoko() ||
            (budl->flags & kAISuspended) != 0 || !dismissable(budl->currentStateId())) {
            continue;
        }
        const int group = holdsBombRock(*budl) ? kBombGroup : budl->colour;
        if (group < 0 || group >= kGroups) continue;
        gathered[count] = budl;
        groupOf[count] = static_cast<std::uint8_t>(group);
        ++count;
        ++sizes[group];
    }
    if (count == 0) return;
    const float spread = gathered[0]->currentStateId() == BudlStateId::kBury
                             ? kBuriedSpread
                             : kSpread * gathered[0]->getBoundingRadius();
    Vector3f centres[kGroups];
    float radii[kGroups] = {};
    for (int k = 0; k < count; ++k) centres[groupOf[k]] += gathered[k]->position;
    for (int g = 0; g < kGroups; ++g) {
        if (sizes[g] == 0) continue;
        centres[g] = centres[g] * (1.0f / float(sizes[g]));
        radii[g] = std::sqrt(float(sizes[g])) * spread;
    }
    auto pushApart = [](Vector3f& moved, const Vector3f& from, float by) {
        Vector3f d = moved - from;
        const float length = d.length();
        if (length > 0.0f) moved += d * (by / length);
    };
    // The bomb group only makes room as the second of a pair.
    for (int j = 0; j < kBombGroup; ++j) {
        if (sizes[j] == 0) continue;
        const float v = centres[j].distance(position) - radii[j] - kCaptainGap;
        if (v < kClearance) pushApart(centres[j], position, kClearance - v);
        for (int k = j + 1; k < kGroups; ++k) {
            if (sizes[k] == 0) continue;
            const float d = centres[j].distance(centres[k]) - radii[j] - radii[k];
            if (d >= kClearance) continue;
            const Vector3f keptJ = centres[j];
            pushApart(centres[j], centres[k], kClearance - d);
            pushApart(centres[k], keptJ, kClearance - d);
        }
    }
    for (int k = 0; k < count; ++k) {
        Budl* budl = gathered[k];
        const int g = groupOf[k];
        budl->startFree(this);
        if (budl->aiAction != nullptr && budl->aiAction->current == TopAction::kFree) {
            static_cast<ActFree*>(budl->aiAction->currentChild())->walkTo(centres[g], radii[g], kWalkSeconds);
        }
        if (g == kBombGroup) {
            // Carried off in the arms while the legs step.
            budl->startMotion(BudlMotion::kCarry, BudlMotion::kCarry);
            budl->overrideUpperMotion();
        } else {
            budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
        }
        if (Budl::rule(Budl::rules.twoCaptains) && budl->player == -1) budl->leader = nullptr;
    }
    // The game's module logs are off in the program: a port line shows what the dismissal left.
    std::fprintf(stderr, "[PC Port] dismissed %d Budlets: %d left in the party\n", count, plate->slotCount);
}
