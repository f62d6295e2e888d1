// Grabbing and throwing: the captain picks a follower, lifts it into its hand, and on the throw
// motion's release key sends it on an arc towards the cursor.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/audio/se_table.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/colour_wheel.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_command_states.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/key_config.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/item_demo_handler.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"

namespace {

using ambrel::maths::kPi;

constexpr float kTwoPi = 6.28318531f;
constexpr float kColourRange = 200.0f;  // the wheel's choice is searched this far
constexpr float kOpenRange = 80.0f;     // any follower this far
// Added to a follower's distance as a handicap: one that is not behind the captain scores as if it
// were 10 units farther off.
constexpr float kFrontBonus = 10.0f;
// Compared with an unnormalised dot product, so it is a length along the facing: a follower has to
// be more than 0.1 units behind the captain to avoid the handicap.
constexpr float kFrontDot = -0.1f;
constexpr float kHandDrop = 10.0f;  // a held Budl hangs this far below the hand's centre
// Without a right-hand part: a point in front of the captain at its hand's height.
constexpr float kHandReach = 10.0f;
constexpr float kHandHeight = 20.0f;
constexpr int kSeThrow = 313;
constexpr int kThrowWaitMotion = 36;  // "THROWWAIT"
constexpr float kPlateDrift = 30.0f;  // a plate farther than this from the held throw is placed again
constexpr int kThrowMotion = 27;      // "THROW"
constexpr int kThrowRumble = 2;

int keyOf(const Msg& msg) {
    return msg.event != nullptr ? static_cast<const BaniKeyEvent*>(msg.event)->type : msg.value;
}
// A hook that is not installed reads as a setting that is off.
bool setting(int (*accessor)()) { return accessor != nullptr && accessor() != 0; }
float throwSpeedScale() { return naviHooks().throwSpeedScale != nullptr ? naviHooks().throwSpeedScale() : 1.0f; }
// The scale can only widen the range: 1.5 gives one and a half times p37, while 0.5 leaves p37 as
// it is.
float grabRange(Navi& navi) {
    const float scale = throwSpeedScale();
    return navi.parms().p37.value * (scale > 1.0f ? scale : 1.0f);
}
// Gives the buttons that went down since the previous reading: with 0110 now and 0010 before, only
// 0100 remains. A button that stays down counts once.
std::uint32_t pressed(const Navi& navi) {
    const Controller* c = navi.controller;
    return c != nullptr ? c->buttons & ~c->previousButtons : 0;
}
bool held(const Navi& navi, std::uint32_t button) {
    return navi.controller != nullptr && (navi.controller->buttons & button) != 0;
}
// The configured throw and gather keys, as the walking state that enters these states reads them.
std::uint32_t throwKey() { return KeyConfig::maskOf(KeyConfig::kThrow); }
std::uint32_t gatherKey() { return KeyConfig::maskOf(KeyConfig::kGatherCursor); }
float gravity() { return AIConstant::instance != nullptr ? AIConstant::instance->parms.p00.value : 550.0f; }

}  // namespace

// Gives the point where a follower hangs, 10 units under the "rhnd" sphere. Without that sphere it
// is 10 units ahead of the captain and 20 - 10 = 10 above its position.
Vector3f Navi::handPoint() {
    if (collInfo != nullptr) {
        if (CollPart* hand = collInfo->getSphere("rhnd")) {
            return Vector3f{hand->centre.x, hand->centre.y - kHandDrop, hand->centre.z};
        }
    }
    return Vector3f{position.x + std::sin(faceDirection) * kHandReach, position.y + kHandHeight - kHandDrop,
                    position.z + std::cos(faceDirection) * kHandReach};
}

// Looks for the follower with the lowest score, first among those the colour wheel accepts, then
// among all that can be taken if that finds none. The score is written only when a follower is
// found, and it includes the handicap, so it can be 10 more than the true distance.
Budl* NaviThrowWaitState::choose(Navi& navi, float& score) {
    Budl* chosen = nullptr;
    if (navi.plate == nullptr) return nullptr;
    const Vector3f front{std::sin(navi.faceDirection), 0.0f, std::cos(navi.faceDirection)};
    // The limit is passed by value, so the second pass starts from its own range, whatever the
    // first one tried. Equal scores keep the follower met first.
    auto search = [&](bool filtered, float best) {
        CPlate& plate = *navi.plate;
        for (int i = plate.getFirst(); !plate.isDone(i); i = plate.getNext(i)) {
            auto* budl = static_cast<Budl*>(plate.get(i));
            if (budl == nullptr || !budl->inState(BudlStateId::kNormal) || !budl->canBeSwapped()) continue;
            if (filtered && !ColourWheel::accepts(&navi, *budl)) continue;
            const Vector3f d = budl->position - navi.position;
            float s = d.length();
            // A follower 30 units ahead scores 40 and loses to one 35 units behind, which scores
            // 35. The range limits apply to the score too, so in the open search one ahead must be
            // nearer than 70.
            if (d.x * front.x + d.z * front.z > kFrontDot) s += kFrontBonus;
            if (s < best) {
                best = s;
                chosen = budl;
                score = s;
            }
        }
    };
    if (ColourWheel::isActive(&navi)) search(true, kColourRange);
    if (chosen == nullptr) search(false, kOpenRange);
    if (std::getenv("BUDLET_WHEEL_TRACE") != nullptr) {
        std::fprintf(stderr, "[WHEEL] grab preferred=%d chosen=%d dist=%.1f range=%.1f\n",
                     ColourWheel::slots[ColourWheel::slotOf(&navi)].colour, chosen != nullptr ? chosen->colour : -1,
                     double(chosen != nullptr ? score : 0.0f), double(navi.parms().p37.value));
        std::fflush(stderr);
    }
    return chosen;
}

// Only starts the hold motion. The follower keeps its present state until the motion's cue, or a
// change on the colour wheel, calls lift().
void NaviThrowWaitState::grab(Navi& navi, Budl& budl) {
    grabbed = &budl;
    navi.animatorSpeed = Navi::kAnimatorSpeed;
    navi.startUpperMotion(kThrowWaitMotion);
}

int Navi::colourWheelIndex(const Navi* captain) { return ColourWheel::slotOf(captain); }

void Navi::resortGroup(Budl& reference) {
    if (plate == nullptr) return;
    const int colour = reference.colour;
    const bool holds = reference.heldObject != nullptr;
    // Most like the reference first: its colour, then the next colour round, then the last; within
    // its colour, its flower stage and what it holds.
    const auto rank = [&](int index) {
        // A lower rank belongs nearer the front. For a reference of colour 2, members of colour 2
        // rank 0 to 2, colour 0 ranks 10 and colour 1 ranks 20.
        Creature* member = plate->get(index);
        if (member == nullptr || member->objType != ObjectKind::Budl) return -1;  // never moved
        const Budl& budl = *static_cast<Budl*>(member);
        // The remainder of a negative number is negative in C++, so 3 is added before the second
        // remainder: 0 - 2 gives -2, then 1.
        const int order = ((budl.colour - colour) % 3 + 3) % 3;
        const int penalty = order != 0 ? 0
                                       : (budl.flowerStage != reference.flowerStage ? 1 : 0) +
                                             ((budl.heldObject != nullptr) != holds ? 1 : 0);
        return order * 10 + penalty;
    };
    const auto count = [&] { return std::min(plate->slotCount, plate->capacity); };
    for (int i = 0; i < count(); ++i) {
        for (int j = 0; j < count(); ++j) {
            // Both ranks are read again for each pair, because a swap changes who stands in slot
            // i. Once the inner loop ends, slot i holds the lowest rank of the slots from i on,
            // leaving aside those ranked -1.
            const int later = rank(j);
            const int earlier = rank(i);
            if (i < j && later >= 0 && earlier >= 0 && later < earlier) plate->swapSlots(i, j);
        }
    }
    // The slots are laid behind the captain again; the formation actions walk to their new slot.
    plate->place(position, faceDirection + kPi, velocity);
}

// From here on exec() carries the follower at the hand point and no longer accepts kNormal as a
// held state.
void NaviThrowWaitState::lift(Budl& budl) {
    inHand = true;
    budl.transit(BudlStateId::kHanged);
}

// Leaves one of three results for exec(): a follower grabbed, a follower called from farther off,
// or neither. exec() also runs it again when the colour wheel changes, which starts the charge and
// both timers afresh.
void NaviThrowWaitState::init(Navi& navi) {
    navi.throwCharge = 0.0f;
    grabbed = called = nullptr;
    float score = 0.0f;
    if (Budl* budl = choose(navi, score)) {
        // With quick grab the follower is put at the hand at once, however far away it was found.
        if (setting(naviHooks().quickGrab)) {
            budl->position = navi.handPoint();
            grab(navi, *budl);
        } else if (score <= grabRange(navi)) {
            grab(navi, *budl);
        } else {
            called = budl;
            budl->transit(BudlStateId::kGoHang);
        }
    }
    charge = 0;
    inHand = false;
    callTimer = kCallTime;
    formationTimer = kFormationTime;
}

// After a called follower has arrived, both pointers name the same one, so a single follower is
// sent back to kNormal. A dead one is left in its state.
void NaviThrowWaitState::cancel(Navi& navi) {
    Budl* budl = grabbed != nullptr ? grabbed : called;
    if (budl != nullptr && budl->isAlive()) budl->transit(BudlStateId::kNormal);
    grabbed = called = nullptr;
    navi.heldBudl = nullptr;
    transit(navi, NaviStateId::kWalk);
}

// Runs in stages: with nobody grabbed it waits for the called follower or leaves the state; with
// one grabbed it follows the colour wheel, checks that the follower can still be held, and then
// either keeps holding or throws. The order matters, since the later stages use a follower the
// earlier ones have proved present.
void NaviThrowWaitState::exec(Navi& navi) {
    if (ItemDemoHandler::checkDemoTriggers(navi)) return;
    navi.updateMoveAndCursor();
    const std::uint32_t keys = pressed(navi);
    const bool whileMoving = setting(naviHooks().throwWhileMoving);
    if (grabbed == nullptr) {
        if (called == nullptr) {
            NaviState* punch = navi.stateMachine != nullptr
                                   ? static_cast<NaviState*>(navi.stateMachine->state(NaviStateId::kAttack))
                                   : nullptr;
            transit(navi, punch != nullptr && !punch->placeholder() ? NaviStateId::kAttack : NaviStateId::kWalk);
            return;
        }
        callTimer -= gsys->frameDt;
        if (callTimer < 0.0f || (keys & gatherKey()) != 0 || !called->isAlive()) {
            // A follower that has already left kGoHang for some other state keeps that state.
            if (called->isAlive() && called->inState(BudlStateId::kGoHang)) called->transit(BudlStateId::kNormal);
            called = nullptr;
            transit(navi, NaviStateId::kWalk);
            return;
        }
        const Vector3f d = called->position - navi.position;
        // On the move, height is ignored and the reach grows by half the captain's horizontal
        // speed, so a speed of 80 adds 40 units and a follower running behind can catch up.
        const float distance = whileMoving ? std::sqrt(d.x * d.x + d.z * d.z) : d.length();
        float reach = grabRange(navi);
        if (whileMoving) {
            reach += 0.5f * std::sqrt(navi.velocity.x * navi.velocity.x + navi.velocity.z * navi.velocity.z);
        }
        if (distance > reach) return;
        grab(navi, *called);
    }
    // The wheel is updated on each pass that gets here, but it can replace the follower only once
    // that one is in the hand. The old one returns to kNormal before init() searches, because
    // choose() considers followers in that state alone.
    if (ColourWheel::update(&navi, true) && inHand && !ColourWheel::accepts(&navi, *grabbed)) {
        grabbed->transit(BudlStateId::kNormal);
        init(navi);
        // The replacement goes straight into the hand without waiting for the motion's cue. If
        // init() could only call one from farther off, grabbed stays null and the next update
        // waits for it as for a first call.
        if (grabbed != nullptr) {
            lift(*grabbed);
        } else if (called == nullptr) {
            navi.heldBudl = nullptr;
            transit(navi, NaviStateId::kWalk);
            return;
        }
    }
    navi.heldBudl = grabbed;
    if (grabbed == nullptr) {
        if (setting(naviHooks().throwCancelB) && called != nullptr && (keys & gatherKey()) != 0) cancel(navi);
        return;
    }
    if (inHand) grabbed->position = navi.handPoint();
    // Read after the wheel's exchange, so it is the state of the follower held now. kNormal is
    // accepted only before the lift; afterwards it means the follower has left the hand.
    const int s = grabbed->currentStateId();
    const bool holdable =
        s == BudlStateId::kGoHang || s == BudlStateId::kHanged || (s == BudlStateId::kNormal && !inHand);
    if (!grabbed->isAlive() || !holdable) {
        grabbed = nullptr;
        navi.heldBudl = nullptr;
        transit(navi, NaviStateId::kWalk);
        return;
    }
    if (setting(naviHooks().throwCancelB) && (keys & gatherKey()) != 0) {
        cancel(navi);
        return;
    }
    // Letting go of the key throws. After a quick tap, a follower still in kNormal is kept until
    // the motion lifts it, and the throw follows then.
    if (held(navi, throwKey()) || (s == BudlStateId::kNormal && !inHand)) {
        // The party lines up behind the held Budl's kind while the throw is held.
        if (formationTimer > 0.0f) {
            formationTimer -= gsys->frameDt;
            if (formationTimer <= 0.0f) navi.resortGroup(*grabbed);
        } else if (CPlate* plate = navi.plate;
                   plate != nullptr && plate->memberCount > 0 && plate->centre.distance(navi.position) > kPlateDrift) {
            plate->place(navi.position, navi.faceDirection + kPi, navi.velocity);
            navi.resortGroup(*grabbed);
        }
        return;
    }
    navi.resortGroup(*grabbed);
    // The charge counts finished loops of the hold motion. It is stored as a share of p09, and
    // launch() divides by p09 again to get back a value from 0 to 1.
    navi.throwCharge = float(charge) / float(kMaxCharge) * navi.parms().p09.value;
    Budl* budl = grabbed;
    transit(navi, NaviStateId::kThrow);
    // The follower is handed over after the change of state, and only if the captain really is in
    // kThrow, since the cast would be wrong for any other state object.
    if (navi.currentStateId() == NaviStateId::kThrow) static_cast<NaviThrowState*>(navi.currentState)->thrown = budl;
}

void NaviThrowWaitState::procAnimMsg(Navi& /*navi*/, Msg& msg) {
    const int key = keyOf(msg);
    // A hold motion that ends without its lift key still lifts the Budl.
    if ((key == BaniKeyEvent::kFirstCue || key == BaniKeyEvent::kFinished) && grabbed != nullptr && !inHand) {
        lift(*grabbed);
    } else if (key == BaniKeyEvent::kLoopEnd && charge < kMaxCharge) {
        ++charge;
    }
}

void NaviThrowState::init(Navi& navi) {
    navi.animatorSpeed = Navi::kAnimatorSpeed;
    navi.startUpperMotion(kThrowMotion);
    released = false;
    playPlayerSeByIndex(kSeThrow);
    throwAgain = false;
}

// A throw key pressed before the release is remembered and acted on just after it, so quick
// presses chain throws without waiting for the motion to end. procActionButton() gets the press
// first, and a throw wins over a gather.
void NaviThrowState::exec(Navi& navi) {
    navi.updateMoveAndCursor();
    navi.selectWheelBudl();
    const std::uint32_t keys = pressed(navi);
    if (!released) {
        if ((keys & throwKey()) != 0) throwAgain = true;
        return;
    }
    if ((keys & throwKey()) != 0 || throwAgain) {
        throwAgain = false;
        if (!navi.procActionButton()) transit(navi, NaviStateId::kThrowWait);
    } else if ((keys & gatherKey()) != 0) {
        transit(navi, NaviStateId::kGather);
    }
}

void NaviThrowState::procAnimMsg(Navi& navi, Msg& msg) {
    const int key = keyOf(msg);
    if (key == BaniKeyEvent::kFirstCue && !released) release(navi);
    if (key == BaniKeyEvent::kFinished) {
        // A throw motion that ends without its release key still throws.
        if (!released) release(navi);
        transit(navi, NaviStateId::kWalk);
    }
}

// The flag is set first, so the motion's end cannot release a second time. With no living follower
// nothing flies, yet the captain still counts as having released and can act again.
void NaviThrowState::release(Navi& navi) {
    released = true;
    navi.heldBudl = nullptr;
    Budl* budl = thrown;
    thrown = nullptr;
    if (budl == nullptr || !budl->isAlive()) return;
    budl->transit(BudlStateId::kFlying);
    RumbleMgr* rumble = gameflow().rumbleMgr;
    if (rumble != nullptr) rumble->startForPlayer(kThrowRumble, navi.playerIndex);
    ColourWheel::throwMade(&navi);
    budl->abandonAction();
    // The pad shakes twice over for the throw.
    if (rumble != nullptr) rumble->startForPlayer(kThrowRumble, navi.playerIndex);
    // Comes last so that the position and velocity set here stand, whatever the change of state
    // and the abandoned action did to them.
    launch(navi, *budl);
}

void NaviThrowState::launch(Navi& navi, Budl& budl) {
    auto& p = navi.parms();
    budl.position = Vector3f{navi.position.x, navi.position.y + kLaunchHeight, navi.position.z};
    // The follower has just been put above the captain, so the captain's position cancels out and
    // the distance is the length of the cursor offset.
    const float dx = navi.position.x + navi.cursorOffset.x - budl.position.x;
    const float dz = navi.position.z + navi.cursorOffset.z - budl.position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    float bearing = std::atan2(dx, dz);
    if (bearing < 0.0f) bearing += kTwoPi;
    budl.faceDirection = bearing;
    // Half of the flight time p26, which must be above zero because the speeds below are divided
    // by t.
    const float t = p.p26.value * 0.5f;
    // Yellow uses the fixed height p54. The others go from p25 without charge to p24 at full
    // charge, so half a charge lands midway; a p09 of zero counts as no charge.
    const float h =
        budl.colour == Budl::kYellow
            ? p.p54.value
            : (p.p09.value > 0.0f ? navi.throwCharge / p.p09.value : 0.0f) * (p.p24.value - p.p25.value) + p.p25.value;
    const float speed = d / (2.0f * t);
    // The upward speed brings the follower h above its start at time t under gravity. With gravity
    // 550, t 0.5 and h 100 it is 137.5 + 200 = 337.5, and 337.5 * 0.5 less the fall of 68.75 gives
    // 100.
    Vector3f v{std::sin(bearing) * speed, gravity() * 0.5f * t + h / t, std::cos(bearing) * speed};
    // A free throw also carries the captain's own motion. When locked on it is left out, because
    // it would push the arc off the target the cursor sits on.
    if (navi.lockOnTarget == nullptr) v += navi.velocity;
    budl.velocity = v;
    budl.targetVelocity = v;
}
