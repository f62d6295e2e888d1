/*
 * Keeps a Budl with its captain's party by steering it to its slot on the captain's formation
 * plate. Each exec tries the special cases first (a captain stuck to something, a stumble, water
 * ahead, idling through the bore child) and only then picks a move from the distance to the slot.
 * When the captain stands still, settled members become the points others close up to, so the
 * party gathers without everyone reaching a slot. The slot must be held before init, which only
 * looks it up; cleanup gives it back and undoes the counts init made.
 */
#include "game/world/actions/act_crowd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/screens/movie_player.h"
#include "game/world/actions/act_free.h"
#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/demo_flags.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"

namespace {

const ambrel::ModuleLog kLog{"aiCrowd"};
const ambrel::ModuleLog kPlateLog{"cPlate"};

constexpr float kRunRange = 60.0f;  // from here on the Budl runs to its slot
constexpr float kSlotReach = 7.0f;  // this near it is in its slot
constexpr float kNearSlot = 15.0f;  // nearer than this it counts frames before braking
constexpr int kBrakeFrames = 6;     // at 30 ticks a second; times the frame factor
constexpr float kNeighbourReach = 40.0f;
// exec takes the root of this that fits the frame factor, so the slowdown per second does not
// depend on the tick rate.
constexpr float kVelocityDamp = 0.955f;  // per 30-tick frame while stumbling
constexpr float kTripWalk = 100.0f;
constexpr float kTripSpeed = 110.0f;
constexpr float kStandingMoved = 0.1f;  // seconds: a captain still this long has stopped
constexpr float kStandSpeed = 0.001f;
// Larger than the slot gaps expected in the search, so the first settled member found becomes the
// nearest.
constexpr int kNoNeighbour = 256;
constexpr int kStumbleLoopsBase = 3;
constexpr int kRunMotion = 0;
constexpr int kWalkMotion = 2;
constexpr int kWaitMotion = 3;
constexpr int kStumbleMotion = 20;  // "KOROBU"

// The ground attribute of water: the top three bits of a triangle's code.
constexpr std::uint32_t kWaterAttribute = 5;
constexpr int kAttributeShift = 29;
// The probes along the way to the captain, nearest first.
constexpr float kWaterProbes[] = {15.0f, 30.0f, 45.0f, 60.0f};
constexpr float kWaterTurnRate = 2.5f;  // per second, towards the captain's facing
constexpr float kAtCaptain = 0.001f;
constexpr int kBombBackFlag = 18;        // the first-event flag of a bomb brought back
constexpr float kBombBackWalk = 100.0f;  // walked in one frame no farther than this

bool waterAt(float x, float z) {
    const CollTriangle* ground = mapMgr != nullptr ? mapMgr->getGroundTriangle(x, z) : nullptr;
    // The cast to unsigned matters: a code of 0xA0000000 shifts down to 5, whereas a signed shift
    // would drag the sign bit along and give -3. No ground at all counts as dry.
    return ground != nullptr && (static_cast<std::uint32_t>(ground->mapCode) >> kAttributeShift) == kWaterAttribute;
}

bool standing(Navi& captain) {
    // Tests the speed the captain wants, not the one it has, and ignores height, so a captain
    // still sliding to a halt already counts as standing.
    const Vector3f& v = captain.targetVelocity;
    return std::sqrt(v.x * v.x + v.z * v.z) < kStandSpeed;
}

}  // namespace

Navi* ActCrowd::captain() const { return budl->leader; }

Vector3f ActCrowd::slotPosition() const {
    // Without a valid slot the Budl's own place is returned, so the distance to the slot comes out
    // as 0 and it stays where it is.
    if (plate == nullptr || slot < 0 || slot >= plate->capacity) return budl->position;
    return plate->centre + plate->slots[slot].rotatedOffset;
}

int ActCrowd::init(Creature* target) {
    moveMode = previousMoveMode = kNone;
    nearCounter = 0;
    idling = wasIdling = false;
    released = false;
    lagTimer = 0.0f;
    // Only logged: the captain followed is the Budl's leader, whatever target was passed.
    if (target != nullptr && target->objType != ObjectKind::Navi)
        kLog.print("target is not navi (%d)\n", int(target->objType));
    plate = budl->leader != nullptr ? budl->leader->plate : nullptr;
    slot = budl->formationSlot();
    stage = budl->flowerStage;
    // Counts the party by flower stage, 0 to 2; cleanup takes the Budl out again.
    if (budl->leader != nullptr && stage >= 0 && stage < 3) ++budl->leader->formationStages[stage];
    // A Budl carrying something keeps the motion it has.
    if (budl->heldObject == nullptr) budl->startMotion(kRunMotion, kRunMotion);
    budl->fadeTintTo(budl->partyTint());
    settleState = 0;
    stumbling = false;
    waterStop = false;
    walked = 0.0f;
    // Counted once, however often the action is set up before its clean-up.
    if (countedColour < 0 && GameStat::move(GameStat::work, GameStat::formation, budl->colour))
        countedColour = budl->colour;
    return 0;
}

void ActCrowd::cleanup() {
    // A route asked for while following would only hold a path finder slot.
    budl->dropRouteSearch();
    // The stage the Budl has now: a growth in the party has moved its count already.
    const int now = budl->flowerStage;
    // The test for a count above zero keeps it from going negative.
    if (Navi* navi = budl->leader; navi != nullptr && now >= 0 && now < 3 && navi->formationStages[now] > 0) {
        --navi->formationStages[now];
    }
    // The slot counted itself into the Budl: a release that leaves the count means the plate
    // still holds the Budl somewhere.
    const std::int32_t before = budl->refCount;
    if (budl->releaseFormationSlot() && budl->refCount >= before) kLog.error("smart ptr err %d\n", int(budl->refCount));
    slot = -1;
    plate = nullptr;
    // Uses the colour counted at init rather than the present one, so the same count is lowered
    // that was raised. If init's move failed, nothing is moved back.
    if (countedColour >= 0) GameStat::move(GameStat::formation, GameStat::work, countedColour);
    countedColour = -1;
}

void ActCrowd::startBore() {
    idling = true;
    if (bore != nullptr) bore->init(nullptr);
}

void ActCrowd::settle() {
    if (settleState == 1) return;
    settleState = 1;
}

// Stops the Budl, turns it towards the captain and may start the idling. The captain must not be
// null.
void ActCrowd::holdAndWatch(float randomShare) {
    Navi* navi = captain();
    ai::stop(*budl);
    const Vector3f to = ai::directionTo(budl->position, navi->position);
    budl->faceDirection = ai::turnBy(budl->faceDirection, std::atan2(to.x, to.z), 0.3f);
    // The party does not start idling while a cut scene plays.
    if (idling || Budl::cutScenePlaying()) return;
    // The random part staggers the party: with a share of 5 and a draw of 0.4, the captain must
    // have idled 2 past p49 before this Budl starts. It is drawn afresh on each call.
    if (navi->idleTimer - randomShare * ai::rand() >= navi->parms().p49.value) startBore();
}

void ActCrowd::stepAside() {
    Navi* navi = captain();
    const Vector3f d{budl->position.x - navi->position.x, 0.0f, budl->position.z - navi->position.z};
    Vector3f ahead{navi->position.x - plate->centre.x, 0.0f, navi->position.z - plate->centre.z};
    const float aheadLength = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
    // Only a Budl on the far side of the captain from the plate's centre steps aside, since it
    // stands where the captain is heading away from the party. A captain on the centre gives no
    // such direction.
    if (aheadLength <= 0.0f || d.x * ahead.x + d.z * ahead.z <= 0.0f) return;
    const Vector3f& cv = navi->targetVelocity;
    if (std::sqrt(cv.x * cv.x + cv.z * cv.z) > navi->parms().p43.value) return;
    const float dl = std::sqrt(d.x * d.x + d.z * d.z);
    if (dl <= 0.0f) return;
    // Both choices are at right angles to the line from the captain, and odd and even slots go
    // opposite ways so that the group parts. With d = (0, 0, 10), an odd slot goes towards -x and
    // an even one towards +x.
    Vector3f side = (slot & 1) != 0 ? Vector3f{-d.z / dl, 0.0f, d.x / dl} : Vector3f{d.z / dl, 0.0f, -d.x / dl};
    Vector3f& v = budl->targetVelocity;
    const float before = v.length();
    const float push = budl->speedFor(0.5f);
    v = Vector3f{v.x + side.x * push, v.y, v.z + side.z * push};
    const float after = v.length();
    // Scaled back to the old length: the push turns the path but does not make the Budl faster.
    if (after > 0.0f) v = v * (before / after);
}

void ActCrowd::bringBombBack(Navi* navi) {
    if (budl->heldObject == nullptr || playerState == nullptr) return;
    DemoFlags& flags = playerState->demoFlags;
    // The flag makes this a one-time event, however many Budls come back with a bomb.
    if (flags.isFlag(kBombBackFlag)) return;
    // Set before the flag is raised, so the captain is already in place for anything setFlag
    // starts.
    if (naviMgr != nullptr) naviMgr->demoNavi = navi;
    flags.setFlag(kBombBackFlag, budl);
}

bool ActCrowd::stopAtWater(Navi* navi) {
    bool water = false;
    if (navi != nullptr && navi->inWater && budl->colour != Budl::kBlue && Budl::rule(Budl::rules.bluesOnlyWater)) {
        const float dx = navi->position.x - budl->position.x;
        const float dz = navi->position.z - budl->position.z;
        // A length under 0.001 counts as water below, which ends the loop before the division by
        // length.
        const float length = std::sqrt(dx * dx + dz * dz);
        // Once stopped it waits there while the captain stays in the water.
        water = waterStop || length < kAtCaptain;
        for (const float probe : kWaterProbes) {
            if (water) break;
            // Never probed past the captain, who stands in the water.
            const float along = std::min(probe, length) / length;
            // Both steps are shares of the way to the captain: at 40 units, the probes fall at 15,
            // 30 and then twice at 40.
            water = waterAt(budl->position.x + dx * along, budl->position.z + dz * along);
        }
    }
    if (!water) {
        if (waterStop) {
            waterStop = false;
            // The wait motion is replaced only on the call that ends the stop; on dry ground this
            // is skipped.
            budl->startMotion(kWalkMotion, kWalkMotion);
        }
        return false;
    }
    budl->velocity = Vector3f{};
    budl->targetVelocity = Vector3f{};
    // Turns by a share of the remaining angle, about a twelfth of it in a frame of 1/30 s, so the
    // turn slows as it nears the captain's facing.
    const float turn = angleDifference(navi->faceDirection, budl->faceDirection) * gsys->frameDt * kWaterTurnRate;
    budl->faceDirection = wrapAngle(budl->faceDirection + turn);
    // The motion is started on the first stopped call only, or it would begin anew every frame.
    if (!waterStop) {
        waterStop = true;
        budl->startMotion(kWaitMotion, kWaitMotion);
    }
    return true;
}

// Judges how far the Budl lags. Nearer than p29 it is forgiven and the timer cleared; from p30 on
// it is lost at once; in between, it has p31 seconds to catch up before the action fails.
int ActCrowd::checkRange(float slotDistance) {
    const auto& p = budl->parms().budlProps;
    if (slotDistance < p.p29.value) {
        lagTimer = 0.0f;
        released = false;
        return kContinue;
    }
    if (slotDistance >= p.p30.value) return kFailed;
    lagTimer += gsys->frameDt;
    // The slot is swapped once per lag: released stays set until the Budl is back within p29.
    if (!released) {
        // Falls to the back of the party: the slot is given up and taken again at the end.
        released = true;
        Navi* navi = captain();
        budl->releaseFormationSlot();
        budl->takeFormationSlot(navi);
        // Read again, because taking a slot anew may give another number.
        slot = budl->formationSlot();
    }
    return lagTimer > p.p31.value ? kFailed : kContinue;
}

int ActCrowd::exec() {
    // The plate renumbers the slots when one leaves: the Budl's listener holds the current number.
    slot = budl->formationSlot();
    previousMoveMode = moveMode;
    moveMode = kNone;
    Navi* navi = captain();
    // Following ends as soon as the captain is stuck to something.
    if (navi != nullptr && navi->stickTarget != nullptr) {
        budl->actionState = 2;
        return kFailed;
    }
    if (stumbling) {
        // Covers a stumble motion that something else replaced, in which case its end message may
        // never come.
        if (budl->lowerAnimator.motionNumber != kStumbleMotion) {
            stumbling = false;
            budl->startMotion(kWalkMotion, kWalkMotion);
        }
        // At factor 2 this is the square root, about 0.977, so two frames together slow the Budl
        // by the same 0.955.
        const float damp = std::pow(kVelocityDamp, 1.0f / float(ai::frameFactor()));
        budl->velocity = budl->velocity * damp;
        return kContinue;
    }
    if (stopAtWater(navi)) return kContinue;
    // The child runs in place of all slot keeping until it ends or the wait motion is playing;
    // then this same call goes on to the slot.
    if (idling && budl->heldObject == nullptr && bore != nullptr) {
        const int status = bore->exec();
        if (status != kContinue || budl->lowerAnimator.motionNumber == kWaitMotion) {
            idling = false;
            budl->startMotion(kWalkMotion, kWalkMotion);
        } else {
            return kContinue;
        }
    }
    wasIdling = idling;
    if (navi == nullptr) kLog.error("budl->navi 0!\n");
    if (plate == nullptr || slot < 0 || slot >= plate->slotCount) {
        kPlateLog.print("slot %d : out of range [0..%d]\n", int(slot),
                        plate != nullptr ? int(plate->slotCount) - 1 : -1);
        kLog.error("invalid slotId!\n");
    }
    const Vector3f target = slotPosition();
    const float s = ai::flatDistance(budl->position, target);
    const float u = budl->velocity.length() * gsys->frameDt;  // the ground walked this frame
    if (u < kBombBackWalk) bringBombBack(navi);
    walked += u;
    // The stumble is drawn once per 100 units walked, and only at speed. At factor 2 the last draw
    // must be below 0.5, while at factor 1 it passes for any draw below 1.
    if (budl->heldObject == nullptr && walked >= kTripWalk && budl->velocity.length() > kTripSpeed) {
        if (ai::rand() >= 0.9999f && ai::rand() > 0.7f && !Budl::rule(Budl::rules.noTrip) &&
            float(ai::frameFactor()) * ai::rand() < 1.0f) {
            stumbling = true;
            // Three to six loops, counted down by the animation messages.
            stumbleLoops = kStumbleLoopsBase + int(4.0f * ai::rand());
            budl->startMotion(kStumbleMotion, kStumbleMotion);
            return kContinue;
        }
        walked = 0.0f;
    }

    bool inSlot = false;
    if (s >= kRunRange) {
        nearCounter = 0;
        moveMode = kRunning;
        budl->setSpeed(1.0f, ai::directionTo(budl->position, target));
    } else if (standing(*navi) && navi->idleTimer > 0.0f && s > kSlotReach) {
        if (!idling && navi->idleTimer - 2.0f * ai::rand() >= navi->parms().p49.value) {
            idling = true;
            return kContinue;
        }
        // Once settled it stays put, even outside its slot, for as long as the captain stands and
        // the slot is under 60 units away.
        if (settleState == 1) {
            moveMode = kSettledBeside;
            holdAndWatch(2.0f);
            return kContinue;
        }
        moveMode = kClosingUp;
        Budl* nearest = nullptr;
        int best = kNoNeighbour;
        for (int i = 0; i < plate->slotCount; ++i) {
            auto* member = static_cast<Budl*>(plate->get(i));
            if (member == nullptr || member == budl) continue;
            if (member->mode != Budl::kFormation) {
                // A member still on the plate but no longer in formation is set free and not used
                // as a neighbour.
                member->startFree(navi);
                continue;
            }
            auto* crowd = member->crowdAction();
            if (crowd == nullptr || !crowd->settled()) continue;
            // Nearness is by slot number, not by ground distance. From slot 5, settled members in
            // 3 and 7 tie at 2, and the one found first is kept.
            const int gap = std::abs(crowd->slot - slot);
            if (gap < best) {
                best = gap;
                nearest = member;
            }
        }
        // With nobody settled yet it goes to the captain, so the first Budl settles beside the
        // captain and the others gather round it.
        const Vector3f towards = nearest != nullptr ? nearest->position : navi->position;
        if (budl->position.distance(towards) < kNeighbourReach) {
            settle();
            bringBombBack(navi);
        } else {
            if (wasIdling) budl->startMotion(kWalkMotion, kWalkMotion);
            budl->setSpeed(1.0f, ai::directionTo(budl->position, towards));
        }
        // Leaves before checkRange, so the lag timer neither runs nor clears while closing up.
        return kContinue;
    } else if (s <= kSlotReach) {
        inSlot = true;
    } else if (s < kNearSlot) {
        ++nearCounter;
        const int limit = kBrakeFrames * ai::frameFactor();
        if (previousMoveMode == kInSlot && standing(*navi) && navi->idleTimer > kStandingMoved) {
            inSlot = true;
        } else if (nearCounter > limit) {
            nearCounter = static_cast<std::int16_t>(limit);
            moveMode = kBraking;
            const float a = 10.0f / budl->parms().creatureProps.responseTime.value;
            const float v = budl->velocity.length();
            const float m = budl->speedFor(1.0f);
            if (v * v / (2.0f * a) > s) {
                holdAndWatch(5.0f);
            } else if (m * m / (2.0f * a) > s) {
                const float speed = v + 0.5f * std::sqrt(v * v + 8.0f * a * s);
                const Vector3f dir = ai::directionTo(budl->position, target);
                budl->targetVelocity = dir * speed;
            } else {
                budl->setSpeed(1.0f, ai::directionTo(budl->position, target));
            }
        } else {
            inSlot = true;
        }
    } else {
        nearCounter = 0;
        moveMode = kRunning;
        budl->setSpeed(1.0f, ai::directionTo(budl->position, target));
    }

    if (inSlot) {
        nearCounter = 0;
        moveMode = kInSlot;
        // The bomb event is tried on the call that settles the Budl, not on every call in the
        // slot.
        if (!settled()) {
            settle();
            bringBombBack(navi);
        }
        holdAndWatch(5.0f);
    } else {
        stepAside();
    }
    // Comes last because it may give up the slot that the steering above has just used.
    const int range = checkRange(s);
    if (range != kContinue) return range;
    if (wasIdling && !idling) budl->startMotion(kWalkMotion, kWalkMotion);
    return kContinue;
}

void ActCrowd::procCollideMsg(Budl& /*owner*/, Msg& msg) {
    if (settleState != 0 || msg.creature == nullptr || msg.creature->objType != ObjectKind::Budl) return;
    auto* other = static_cast<Budl*>(msg.creature);
    if (other->mode != Budl::kFormation) return;
    // Settling spreads by touch: bumping into a settled member of a formation is enough, without
    // reaching the slot or the 40-unit range.
    if (ActCrowd* crowd = other->crowdAction(); crowd != nullptr && crowd->settled()) settle();
}

void ActCrowd::procHandOverMsg(Budl& owner, Msg& msg) {
    if (idling && bore != nullptr) bore->procMsg(owner, msg);
}

void ActCrowd::procAnimMsg(Budl& owner, Msg& msg) {
    // The child hears the message first, and only while idling; the cases below serve the stumble
    // alone.
    if (idling && bore != nullptr) bore->procMsg(owner, msg);
    if (!stumbling) return;
    switch (msg.value) {
        case 2:
            budl->velocity = Vector3f{};
            budl->targetVelocity = Vector3f{};
            break;
        case 6:
            // With three loops drawn, the third of these messages lets the motion run out, and
            // message 0 then brings back the walk.
            if (--stumbleLoops <= 0) budl->finishMotions();
            break;
        case 0:
            stumbling = false;
            budl->startMotion(kWalkMotion, kWalkMotion);
            break;
        default:
            break;
    }
}

void ActCrowd::getInfo(char* buffer, int size) {
    // The test keeps a negative size from turning into a huge unsigned one; snprintf itself cuts
    // the text to fit.
    if (size > 0)
        std::snprintf(buffer, static_cast<std::size_t>(size), "crowd slot %d md %d", int(slot), int(moveMode));
}
