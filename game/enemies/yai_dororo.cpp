// The dororo: born with a birth motion, it walks the map's route toward the nearest Onion and
// barks there; it barks at buried sprouts on its way, kills what touches it, slows down as Budlets
// cling to it and throws them off.
#include <algorithm>
#include <cmath>
#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_kinds.h"
#include "game/enemies/yai_strategy.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"

using namespace yai;
using TP = TekiParameters;

namespace {

const ambrel::ModuleLog kLog{"TAIdororo"};
const ambrel::ModuleLog kMoveLog{"TAIAmove"};

constexpr float kMapRadius = 64.0f;
constexpr float kBarkAfter = 4.0f;  // seconds with sprouts near
constexpr float kGravity = 0.98f;
constexpr int kSlowestAt = 52, kSlowest = 53, kWait = 54;  // float parameters

class TAIAinitDororo final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        teki.mapRadius = kMapRadius;
        teki.routeGroupId = FourCharId{"test"};
        clearFlag(teki, BTeki::kCollision);
        work(teki).barkTime = 0.0f;
    }
    bool act(BTeki& /*teki*/) override {
        kLog.print("INIT FINISH \n");
        return true;
    }
};

class TAIAbirthDororo final : public TAIAreserveMotion {
public:
    using TAIAreserveMotion::TAIAreserveMotion;
    void start(BTeki& teki) override {
        TAIAreserveMotion::start(teki);
        kLog.print("BIRTH !!! $$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$\n");
        for (int i = 0; i < 3; ++i) kLog.print("BIRTH !!! \n");
    }
    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo) || motionRunning(teki)) return false;
        setFlag(teki, BTeki::kCollision);
        teki.targetVelocity = teki.velocity = Vector3f{};
        teki.flags = (teki.flags & ~kLanded) | kNoGravity;
        return true;
    }
};

// The dororo's own gravity while the mover's is off.
class TAIAgravityDororo final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override { work(teki).gravityStep = kGravity * frameTime(); }
    bool act(BTeki& teki) override {
        const float above = teki.position.y - groundHeight(teki.position.x, teki.position.z);
        teki.targetVelocity.y = above > 0.0f ? teki.targetVelocity.y - work(teki).gravityStep : 0.0f;
        teki.velocity.y = teki.targetVelocity.y;
        return false;
    }
};

// Buried sprouts are not yet listed for the enemies: no bark at sprouts builds up.
class TAIAcheckBarkDororo final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        TekiYaiWork& w = work(teki);
        if (w.barkTime <= kBarkAfter) return false;
        w.barkTime = 0.0f;
        return true;
    }
};

class TAIAbarkDororo final : public TAIAmotionLoop {
public:
    using TAIAmotionLoop::TAIAmotionLoop;
    bool act(BTeki& teki) override {
        if (teki.lastKey == 1) {
            kLog.print("BARK! \n");
            teki.playSound(151);
        }
        return TAIAmotionLoop::act(teki);
    }
};

class TAIAwaitDororo final : public TAIAwait {
public:
    using TAIAwait::TAIAwait;
    void start(BTeki& teki) override {
        TAIAwait::start(teki);
        const float w = paramF(teki, kWait);
        work(teki).aiPeriod = w + w * randomFraction();
    }
    float getPeriod(BTeki& teki) override { return work(teki).aiPeriod; }
};

class TAIAgoGoalPathDororo final : public TAIAgoTargetPriorityFaceDir {
public:
    using TAIAgoTargetPriorityFaceDir::TAIAgoTargetPriorityFaceDir;

    void start(BTeki& teki) override {
        work(teki).wayPointIndex = 0;
        makeGoalRoute(teki);
        TAIAreserveMotion::start(teki);
        teki.flags |= kKeepFacing;
    }

    bool arrived(BTeki& teki) override {
        const int i = work(teki).wayPointIndex;
        if (i < 0 || i > BTeki::kRouteWayPointMax) {
            ambrel::ModuleLog{"teki"}.print("!getRouteWayPoint:%08x:%d,%d\n", 0u, i, teki.tekiType);
            kMoveLog.print("path is none. \n");
            return true;
        }
        if (i >= BTeki::kRouteWayPointMax || teki.routeWayPoints[i] == nullptr) {
            kMoveLog.print("path is none. \n");
            return true;
        }
        return distance(teki.position, teki.targetPosition) <= teki.getCentreRadius();
    }

    float getSpeed(BTeki& teki) override {
        const float n = float(countStuckBudl(teki));
        const float at = paramF(teki, kSlowestAt);
        const float share = at > 0.0f ? std::min(1.0f, n / at) : 1.0f;
        return (1.0f - paramF(teki, kSlowest) * share) * paramF(teki, TP::kWalkVelocity);
    }

    bool act(BTeki& teki) override {
        if (!ensureMotion(teki, motionNo)) return false;
        if (!arrived(teki)) {
            turnAndMoveToward(teki, teki.targetPosition.x, teki.targetPosition.z, getSpeed(teki),
                              paramF(teki, TP::kTurnVelocity));
            return false;
        }
        TekiYaiWork& w = work(teki);
        w.wayPointIndex += 1;
        if (w.wayPointIndex >= BTeki::kRouteWayPointMax || w.wayPointIndex >= teki.routeWayPointCount) {
            w.wayPointIndex = 0;
            if (!makeGoalRoute(teki)) return false;
            kMoveLog.print("GOAL! \n");
            return true;
        }
        WayPoint* point = teki.routeWayPoints[w.wayPointIndex];
        if (point == nullptr) return false;
        if (point->enabled != 0) {
            teki.targetPosition = point->position;
            return false;
        }
        const int back = w.wayPointIndex - 2;
        if (back < 0) {
            kMoveLog.print("WARNING! generator position is wrong.\n");
            teki.targetPosition = point->position;
        } else if (WayPoint* earlier = teki.routeWayPoints[back]; earlier != nullptr && earlier->enabled != 0) {
            kMoveLog.print("newTableIndex! \n");
            w.wayPointIndex = back;
            teki.targetPosition = earlier->position;
        } else {
            kMoveLog.print("STALL!\n");
            teki.targetPosition = point->position;
        }
        return false;
    }

    // The route toward the nearest Onion; true once the last way point is within reach of it.
    static bool makeGoalRoute(BTeki& teki) {
        Creature* goal = itemMgr == nullptr ? nullptr : itemMgr->nearestOfKind(ItemMgr::kGoal, [&teki](Creature& item) {
            return octagonalDistance(teki.position, item.position);
        });
        if (goal == nullptr) {
            kMoveLog.print("PATH ERROR! Goal is not found.\n");
            teki.routeWayPointCount = 1;
            teki.targetPosition = teki.position;
            return false;
        }
        const int from = nearestWayPoint(teki, teki.position), to = nearestWayPoint(teki, goal->position);
        teki.makeWayPointRoute(from, to, false);
        if (teki.routeWayPointCount < 1) {
            teki.targetPosition = teki.position;
            return false;
        }
        const int i = std::clamp(work(teki).wayPointIndex, 0, teki.routeWayPointCount - 1);
        teki.targetPosition = teki.routeWayPoints[i]->position;
        if (teki.routeWayPointCount != 1) return false;
        if (distance(teki.position, goal->position) < paramF(teki, TP::kDangerTerritoryRange)) {
            kMoveLog.print("Goal \n");
            return true;
        }
        kMoveLog.print("yet \n");
        return false;
    }

    static int nearestWayPoint(BTeki& teki, const Vector3f& at) {
        RouteMgr* routes = GameCoreSection::routeMgr;
        PathFinder* finder = routes != nullptr ? routes->getPathFinder(teki.routeGroupId) : nullptr;
        if (finder == nullptr) return -1;
        int best = -1;
        float bestDistance = 0.0f;
        for (int i = 0; i < finder->count; ++i) {
            const float d = distance(finder->getWayPoint(i)->position, at);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }
};

class TAIAflickingDororo final : public TAIAflicking {
public:
    using TAIAflicking::TAIAflicking;
    bool act(BTeki& teki) override {
        if (teki.lastKey == 1) teki.playSound(153);
        return TAIAflicking::act(teki);
    }
};

class TAIAdyingDororo final : public TAIAdying {
public:
    using TAIAdying::TAIAdying;
    void start(BTeki& teki) override {
        TAIAdying::start(teki);
        work(teki).aiTimer = 0.0f;
        work(teki).aiPeriod = 4.0f;
    }
    bool act(BTeki& teki) override {
        if (teki.lastKey == 1) teki.playSound(152);
        if (!motionRunning(teki) && (teki.options & BTeki::kCollision) != 0) {
            teki.playSound(155);
            clearFlag(teki, BTeki::kAlive | BTeki::kCollision);
        }
        if ((teki.options & BTeki::kCollision) != 0) return true;
        TekiYaiWork& w = work(teki);
        w.aiTimer += frameTime();
        if (w.aiTimer > w.aiPeriod && !motionRunning(teki)) finishDying(teki);
        return true;
    }
};

constexpr FourCharId kHands[] = {FourCharId{"lhnd"}, FourCharId{"rhnd"}};

class DororoStrategy final : public YaiStrategy {
public:
    DororoStrategy() : YaiStrategy(12, 1) {
        setActions(0, dying, stop, dust, gravity);
        setActions(1, init);
        setActions(2, killTouch, dust, birth);
        setActions(3, damage, deadCheck, checkBark, killTouch, goGoal, flickCheck, dust, gravity);
        setActions(4, flicking, dust, gravity);
        setActions(5, stop, damage, deadCheck, checkBark, killTouch, wait, flickCheck, dust, gravity);
        setActions(6, gravity, visibleBudl, noReaction);
        setActions(7, gravity, damage, deadCheck, killTouch, goBudl, flickCheck, dust);
        setActions(8, gravity, stop, dust);
        setActions(9, gravity, damage, deadCheck, killTouch, barkAtGoal, dust, stop);
        setActions(10, gravity, damage, deadCheck, killTouch, barkAtSprouts, dust, stop);
        setActions(11, gravity, stop, damage, deadCheck, killTouch, nobody, dust);
    }

    TAIAdyingDororo dying{-1, 0};
    TAIAstop stop{-1};
    TAIAeffCloudOfDust dust{-1, kHands, 2, -0.1f, 120, -1, -1, true};
    TAIAgravityDororo gravity{-1};
    TAIAinitDororo init{2};
    TAIAkillTouchBudl killTouch{8};
    TAIAbirthDororo birth{3, 10};
    TAIAdamage damage{-1, true};
    TAIAdeadCheck deadCheck{0};
    TAIAcheckBarkDororo checkBark{10};
    TAIAgoGoalPathDororo goGoal{9, 6};
    TAIAflickCheck flickCheck{4, -1};
    TAIAflickingDororo flicking{TaiAction::kReturnState, 9};
    TAIAwaitDororo wait{6, 2, 0.0f};
    TAIAvisibleBudl visibleBudl{7};
    TAIAnoReaction noReaction{11};
    TAIAgoTargetBudl goBudl{3, 6};
    TAIAbarkDororo barkAtGoal{5, 11, 2.0f};
    TAIAbarkDororo barkAtSprouts{TaiAction::kReturnState, 11, 2.0f};
    TAIAreserveMotion nobody{5, 12};
};

}  // namespace

TekiStrategy* makeYaiDororoStrategy() { return new (gsys->alloc(sizeof(DororoStrategy))) DororoStrategy; }
