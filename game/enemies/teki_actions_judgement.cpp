// Judgement and attack actions: territory, targets, contact, stickers, bites and flicks.
#include <algorithm>
#include <cmath>

#include "game/audio/se_system.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/interaction.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

const ambrel::ModuleLog kLog{"taiattackactions"};
const ambrel::ModuleLog kMgrLog{"tekiMgr"};

// Budls in this state are passed over by the bite in TaiAnimationSwallowingAction.
constexpr int kBudlFlickState = 22;

// Keeps the low 32 bits to fit the %08x log fields. On a 64-bit platform the result can't be
// turned back into a pointer.
unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

float distance3(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Contact (limit r - 1) or separation (limit r + 1) of the target; the answer is the contact.
bool inContact(BTeki& teki, float margin) {
    // The two margins leave a band in which neither answer flips: with a scaled range of 20,
    // contact begins at 19 and separation only beyond 21. A target hovering near 20 therefore
    // doesn't toggle the state every frame.
    Creature* target = teki.handOverCaptain(BTeki::kTarget);
    if (target == nullptr || !TekiRecognitionCondition::recognised(*target)) return false;
    // A target stuck to this enemy is in contact whatever the distances say.
    if (target->stickTarget == &teki) return true;
    const float limit = teki.sizeFactor() * teki.getParameterF(TekiParameters::kAttackableRange) + margin;
    // The limit is measured between surfaces, so the early grid test widens it by both bounding
    // radii: limit 19 with radii 10 and 5 gives 34. Without the radii a large target within reach
    // could be rejected before surfaceDistance is asked.
    const float range = limit + teki.getBoundingSphereRadius() + target->getBoundingSphereRadius();
    if (teki.grid.outOfRange(target->grid, range)) return false;
    return teki.surfaceDistance(*target) <= limit;
}

}  // namespace

void TaiStopMoveAction::start(BTeki& teki) {
    teki.velocity = Vector3f{};
    teki.targetVelocity = Vector3f{};
}

// The distance includes height, so flying far above home also counts as leaving. Exactly at the
// range is still inside, which makes this the exact opposite of TaiInsideTerritoryAction for equal
// ranges.
bool TaiOutsideTerritoryAction::act(BTeki& teki) {
    return distance3(teki.position, teki.personality->homePosition) > range;
}

bool TaiInsideTerritoryAction::act(BTeki& teki) {
    return distance3(teki.position, teki.personality->homePosition) <= range;
}

bool TaiTargetVisibleNaviAction::act(BTeki& teki) {
    if (naviMgr == nullptr) return false;
    TekiVisibleCondition visible(&teki);
    TekiNaviCondition navi;
    TekiAndCondition both(&visible, &navi);
    Creature* found = naviMgr->findClosest(teki.position, &both);
    // A failed search leaves the previous target reference as it was.
    if (found == nullptr) return false;
    teki.references[BTeki::kTarget].set(found);
    return true;
}

bool TaiTargetVisibleNaviBudlAction::qualifies(BTeki& teki, Creature& creature) {
    TekiVisibleCondition visible(&teki);
    return visible.satisfy(creature);
}

// Takes the reach from the same visible condition that qualifies tests. QualifyCondition hands
// both to the search, so a change to what qualifies accepts needs a matching look here.
Condition::CellReach TaiTargetVisibleNaviBudlAction::reach(BTeki& teki) {
    return TekiVisibleCondition(&teki).cellReach();
}

bool TaiAttackableNaviBudlAction::qualifies(BTeki& teki, Creature& creature) {
    TekiAttackableCondition attackable(&teki);
    return attackable.satisfy(creature);
}

// Passes the attackable condition itself instead of the QualifyCondition wrapper, so the Budl
// search uses that condition's own cell reach and not the visible one.
bool TaiAttackableNaviBudlAction::act(BTeki& teki) {
    TekiAttackableCondition attackable(&teki);
    return chooseTarget(teki, attackable);
}

namespace {

// The action's own test, for the Budl manager's closest search.
class QualifyCondition final : public Condition {
public:
    // Holds references to the action and the enemy, so it may not outlive the act call that builds
    // it on the stack.
    QualifyCondition(TaiTargetVisibleNaviBudlAction& action, BTeki& teki) : action(action), teki(teki) {}
    bool satisfy(Creature& creature) override { return action.qualifies(teki, creature); }
    CellReach cellReach() override { return action.reach(teki); }
    TaiTargetVisibleNaviBudlAction& action;
    BTeki& teki;
};

}  // namespace

bool TaiTargetVisibleNaviBudlAction::act(BTeki& teki) {
    QualifyCondition condition(*this, teki);
    return chooseTarget(teki, condition);
}

// The navis are walked one by one while the Budl manager does its own closest search, both under
// the same condition; the two winners are then compared by distance. A failed search answers false
// and leaves the old target in place.
bool TaiTargetVisibleNaviBudlAction::chooseTarget(BTeki& teki, Condition& condition) {
    Creature* navi = nullptr;
    float naviDistance = 0.0f;
    const bool anyNavi = naviMgr != nullptr && naviMgr->numNavis() > 0;
    if (anyNavi) {
        for (int i = 0; i < naviMgr->numNavis(); ++i) {
            Creature* candidate = naviMgr->getNavi(i);
            if (candidate == nullptr || !condition.satisfy(*candidate)) continue;
            const float d = distance3(teki.position, candidate->position);
            // naviDistance means nothing until navi is set, so the first match is taken without
            // comparing.
            if (navi == nullptr || d < naviDistance) {
                navi = candidate;
                naviDistance = d;
            }
        }
    }
    Creature* budl = budlMgr != nullptr ? budlMgr->findClosest(teki.position, &condition) : nullptr;
    Creature* chosen = budl;
    // A tie goes to the Budl: with both at 50 the Budl is chosen, with the Budl at 60 and the navi
    // at 50 the navi is.
    if (navi != nullptr && (budl == nullptr || distance3(teki.position, budl->position) > naviDistance)) chosen = navi;
    if (chosen == nullptr) return false;
    teki.references[BTeki::kTarget].set(chosen);
    return true;
}

bool TaiVisibleTargetAction::act(BTeki& teki) {
    Creature* target = teki.handOverCaptain(BTeki::kTarget);
    if (target == nullptr) return false;
    TekiVisibleCondition visible(&teki);
    return visible.satisfy(*target);
}

// No target counts as lost. A target that has gone out of sight is also dropped from the
// reference, so actions that read kTarget afterwards find none.
bool TaiTargetLostAction::act(BTeki& teki) {
    Creature* target = teki.handOverCaptain(BTeki::kTarget);
    if (target == nullptr) return true;
    TekiVisibleCondition visible(&teki);
    if (visible.satisfy(*target)) return false;
    teki.references[BTeki::kTarget].reset();
    return true;
}

bool TaiContactTargetAction::act(BTeki& teki) { return inContact(teki, -1.0f); }

// Negating the contact test means that a missing or unrecognised target counts as separated. The
// wider margin of 1 delays the answer until the target is clearly out of reach.
bool TaiSeparateTargetAction::act(BTeki& teki) { return !inContact(teki, 1.0f); }

bool TaiHasStickersInMouthAction::act(BTeki& teki) {
    for (Creature* sticker = teki.stickers; sticker != nullptr; sticker = sticker->nextSticker) {
        if ((sticker->flags & Creature::kHeldInMouth) != 0) return true;
    }
    return false;
}

// Counts the stickers that are not held in the mouth, so one creature satisfies either this test
// or TaiHasStickersInMouthAction, never both.
bool TaiHasStickersOnBodyAction::act(BTeki& teki) {
    for (Creature* sticker = teki.stickers; sticker != nullptr; sticker = sticker->nextSticker) {
        if ((sticker->flags & Creature::kHeldInMouth) == 0) return true;
    }
    return false;
}

void TaiSetOptionAction::start(BTeki& teki) {
    if (set) {
        teki.setOptions(bits);
    } else {
        teki.clearOptions(bits);
    }
}

void TaiPlaySoundAction::start(BTeki& teki) { teki.playSound(sound); }

void TaiStopSoundAction::start(BTeki& teki) {
    if (teki.seContext != nullptr) teki.seContext->stopSe(sound);
}

void TaiEffectAction::start(BTeki& teki) { teki.startEffect(effect, teki.position); }

namespace {
constexpr FourCharId kLegs[] = {FourCharId{"lleg"}, FourCharId{"rleg"}};
constexpr FourCharId kSnout[] = {FourCharId{"hana"}};
constexpr int kSplash = 15, kDustS = 68, kDustM = 67;
constexpr float kFootTolerance = -0.5f;
}  // namespace

// In these tables -1 as second dust or rumble switches that part off, as act tests for it.
const TaiJointEffectAction::Kind TaiJointEffectAction::kRuzidiLegs{kLegs, 2, kDustS, -1, 32, -1};
const TaiJointEffectAction::Kind TaiJointEffectAction::kCollecLegs{kLegs, 2, kDustS, -1, 112, -1};
const TaiJointEffectAction::Kind TaiJointEffectAction::kSwallowLegs{kLegs, 2, kDustM, -1, 1, 15};
const TaiJointEffectAction::Kind TaiJointEffectAction::kSwallowSnout{kSnout, 1, kDustM, -1, -1, 2};
// This kind has a second dust: the foot watch starts kDustS and act adds kDustM at ground level
// under the enemy.
const TaiJointEffectAction::Kind TaiJointEffectAction::kKinokoLegs{kLegs, 2, kDustS, kDustM, -1, -1};
// The extra last value is dustWithoutGround, so this kind still raises kDustS when the ground
// attribute is negative.
const TaiJointEffectAction::Kind TaiJointEffectAction::kOtimotiLegs{kLegs, 2, kDustS, -1, -1, -1, kDustS};

// kind.parts is passed on as a pointer, so the part list must live as long as the action; kLegs
// and kSnout are static for that reason. The base also gets an effect kind here, but act picks it
// again on every call.
TaiJointEffectAction::TaiJointEffectAction(int next, const Kind& kind)
    : TAIAeffCloudOfDust(next, kind.parts, kind.partCount, kFootTolerance, kind.dust, kind.sound, -1, false),
      dust(kind.dust),
      secondDust(kind.secondDust),
      rumble(kind.rumble),
      dustWithoutGround(kind.dustWithoutGround) {}

bool TaiJointEffectAction::act(BTeki& teki) {
    // The foot watch starts the effect kind it holds; every enemy of the kind shares this action,
    // so the kind is chosen for this enemy's ground just before.
    const int attribute = teki.groundAttribute();
    const bool water = attribute == BTeki::kWaterAttribute;
    // Water wins over the kind's own dust, and a negative attribute means that no ground was
    // found. For kOtimotiLegs the three cases give 15 on water, 68 without ground and 68 on land.
    effectKind = water ? kSplash : attribute < 0 ? dustWithoutGround : dust;
    // The field doubles as a signal: it is cleared, the foot watch runs, and a value of zero or
    // more afterwards tells that a foot landed in this call. Without the reset an earlier step
    // would raise dust and rumble again each frame.
    teki.yai.groundAttribute = -1;
    TAIAeffCloudOfDust::act(teki);
    if (teki.yai.groundAttribute < 0) return false;  // no foot came down
    const float ground = mapMgr != nullptr ? mapMgr->getMinY(teki.position.x, teki.position.z, true) : 0.0f;
    const Vector3f at{teki.position.x, ground, teki.position.z};
    // The second dust needs known, dry ground, while the rumble below follows every landing, water
    // included.
    if (!water && attribute >= 0 && secondDust != -1) teki.startEffect(secondDust, at);
    if (rumble != -1) teki::rumbleNear(rumble, at);
    return false;
}

void TaiStopGenParticleGeneratorAction::start(BTeki& teki) { teki.pauseEffect(slot, true); }

// The enemy is invincible from here until the bite key, where act clears the option again.
void TaiAnimationSwallowingAction::start(BTeki& teki) { teki.setOptions(BTeki::kInvincible); }

// Two motion keys drive the swallow. Key 1 throws off what is on the upper body, then bites; key 2
// kills whatever is still held in the mouth. finish lets go of anything that remains when the
// state is left.
bool TaiAnimationSwallowingAction::act(BTeki& teki) {
    if ((teki.keyBits & (1u << 1)) != 0) {
        InteractFlick upper(&teki, teki.getParameterF(TekiParameters::kUpperFlickPower), 0.0f,
                            InteractFlick::kOwnFacing);
        teki.flickUpper(upper);
        const float s = teki.sizeFactor();
        // The bite is a sphere around the attack point whose radius grows with the enemy: size
        // factor 1.5 and hit range 20 give 30.
        TekiPositionSphereDistanceCondition mouth(teki.attackPoint(),
                                                  s * teki.getParameterF(TekiParameters::kAttackHitRange));
        TekiStickerCondition sticker(&teki);
        TekiBudlStateCondition flicked(kBudlFlickState);
        auto qualifies = [&](Creature& c) {
            // Creatures already sticking to this enemy are left out, so the bite can't take one
            // that it holds.
            return mouth.satisfy(c) && TekiRecognitionCondition::recognised(c) && !sticker.satisfy(c) &&
                   !flicked.satisfy(c);
        };
        // Each child of the "slot" sphere is one place for a swallowed Budl. Without collision
        // info or that sphere there are no places, and slot is not touched later because taken <
        // slots can't hold.
        CollPart* slot = teki.collInfo != nullptr ? teki.collInfo->getSphere(FourCharId{"slot"}) : nullptr;
        int slots = 0;
        if (slot != nullptr) {
            while (slot->childAt(slots) != nullptr) ++slots;
        }
        bool navis = false;
        bool budls = false;
        if (naviMgr != nullptr) {
            for (int i = naviMgr->getFirst(); !naviMgr->isDone(i); i = naviMgr->getNext(i)) {
                Creature* navi = naviMgr->getObject(i);
                if (navi == nullptr || !qualifies(*navi)) continue;
                // Navis get no slot part and don't count towards kSwallowCount, so each one in
                // reach is taken.
                InteractSwallow swallow(&teki, 0, nullptr);
                navi->acceptInteraction(swallow);
                navis = true;
            }
        }
        if (budlMgr != nullptr) {
            const int most = teki.getParameterI(TekiParameters::kSwallowCount);
            int taken = 0;
            for (int i = budlMgr->getFirst(); !budlMgr->isDone(i) && taken < most; i = budlMgr->getNext(i)) {
                Creature* budl = budlMgr->getObject(i);
                if (budl == nullptr) {
                    kLog.print("?TaiAnimationSwallowingAction::act:%08x:creature==null\n", address(&teki));
                    break;
                }
                if (!qualifies(*budl)) continue;
                // The first Budls fill the slots and the rest, up to kSwallowCount, are killed at
                // once. With a count of 5, three slots and six Budls in reach, three are held, two
                // die and the sixth is left alone.
                if (taken < slots) {
                    InteractSwallow swallow(&teki, 0, slot->childAt(taken));
                    budl->acceptInteraction(swallow);
                } else {
                    InteractKill kill(&teki, 0);
                    budl->acceptInteraction(kill);
                }
                ++taken;
                budls = true;
            }
        }
        teki.clearOptions(BTeki::kInvincible);
        // Records the catch for later states: 1 for navis, 2 for Budls, 3 for both. Zero is a
        // miss, and only a miss makes act answer true here.
        teki.actionState = (navis ? 1 : 0) | (budls ? 2 : 0);
        return teki.actionState == 0;
    }
    if ((teki.keyBits & (1u << 2)) != 0) {
        for (Creature* sticker = teki.stickers; sticker != nullptr;) {
            // The next link is read first because the kill may take the sticker out of the list.
            Creature* next = sticker->nextSticker;
            if ((sticker->flags & Creature::kHeldInMouth) != 0) {
                InteractKill kill(&teki, 0);
                sticker->acceptInteraction(kill);
            }
            sticker = next;
        }
    }
    return false;
}

// Runs whenever the state is left, so a bite cut short before key 2 doesn't leave creatures held.
// The next link is saved because endStick may unlink the creature, and the mouth flag is cleared
// along with the hold.
void TaiAnimationSwallowingAction::finish(BTeki& teki) {
    for (Creature* sticker = teki.stickers; sticker != nullptr;) {
        Creature* next = sticker->nextSticker;
        if ((sticker->flags & Creature::kHeldInMouth) != 0) {
            sticker->endStick();
            sticker->flags &= ~Creature::kHeldInMouth;
        }
        sticker = next;
    }
}

// Maps an enemy type to its result flag; -1 marks a type without one, which start logs and
// ignores. A new type that should be recorded needs a case here.
int TaiTypeNaviWatchResultOnAction::resultFlag(int kind) {
    switch (kind) {
        case 4:
            return 41;
        case 6:
            return 44;
        case 8:
            return 55;
        case 10:
            return 54;
        case 33:
            return 57;
        default:
            return -1;
    }
}

void TaiTypeNaviWatchResultOnAction::start(BTeki& teki) {
    // An enemy that is off screen sets no flag, and the type isn't looked up or logged either.
    if ((teki.flags & Creature::kOffScreen) != 0) return;
    const int flag = resultFlag(teki.tekiType);
    if (flag < 0) {
        kMgrLog.print("!getResultFlag:not supported type:%d\n", teki.tekiType);
        return;
    }
    if (playerState != nullptr) playerState->resultFlags.setOn(flag);
}

// The number of recognised Budls in the lower range picks one of four damage counts. With budget
// limits of 2, 5 and 9, four Budls pass the first limit and stop at the second, giving
// kFlickDamageCount2; ten give kFlickDamageCount4. The first match wins, so the limits have to
// rise.
int TaiFlickAction::threshold(BTeki& teki) {
    int count = 0;
    if (budlMgr != nullptr) {
        TekiLowerRangeCondition lower(&teki);
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            Creature* budl = budlMgr->getObject(i);
            if (budl != nullptr && TekiRecognitionCondition::recognised(*budl) && lower.satisfy(*budl)) ++count;
        }
    }
    using TP = TekiParameters;
    if (count <= teki.getParameterI(TP::kFlickBudlCount1)) return teki.getParameterI(TP::kFlickDamageCount1);
    if (count <= teki.getParameterI(TP::kFlickBudlCount2)) return teki.getParameterI(TP::kFlickDamageCount2);
    if (count <= teki.getParameterI(TP::kFlickBudlCount3)) return teki.getParameterI(TP::kFlickDamageCount3);
    return teki.getParameterI(TP::kFlickDamageCount4);
}

TaiFlickAction::DamageRange TaiFlickAction::damageRange(BTeki& teki) {
    using TP = TekiParameters;
    DamageRange range{teki.getParameterI(TP::kFlickDamageCount1), teki.getParameterI(TP::kFlickDamageCount1)};
    // Steps through the parameters by index, so kFlickDamageCount2 to kFlickDamageCount4 must stay
    // consecutive. Taking both least and most means that the four counts may come in any order.
    for (int i = TP::kFlickDamageCount2; i <= TP::kFlickDamageCount4; ++i) {
        range.least = std::min(range.least, teki.getParameterI(i));
        range.most = std::max(range.most, teki.getParameterI(i));
    }
    return range;
}

// Gives the same answer as comparing with threshold directly, but walks the Budls only when the
// answer depends on them. With counts 10, 20, 30 and 40, damage 8 fails and 40 passes at once;
// only 25 needs the head count.
bool TaiFlickAction::reached(BTeki& teki) {
    const DamageRange range = damageRange(teki);
    if (teki.damageCount < float(range.least)) return false;
    if (teki.damageCount >= float(range.most)) return true;
    return teki.damageCount >= float(threshold(teki));
}

bool TaiFlickAction::act(BTeki& teki) { return reached(teki); }

bool TaiFlickingUpperAction::act(BTeki& teki) {
    // The stop test comes first, so a key that arrives in the frame where the motion has stopped
    // no longer flicks.
    if (teki.motionStopped) return true;
    if ((teki.keyBits & (1u << 1)) != 0) {
        InteractFlick upper(&teki, teki.getParameterF(TekiParameters::kUpperFlickPower), 0.0f,
                            InteractFlick::kOwnFacing);
        teki.flickUpper(upper);
    }
    return false;
}

void TaiFlickingAction::start(BTeki& teki) {
    TaiMotionAction::start(teki);
    // kCountHits stays off for the length of the flick motion. act turns it on again when the
    // motion stops and finish does so on leaving, so an interrupted flick can't leave it off;
    // setting it twice does no harm.
    teki.clearOptions(BTeki::kCountHits);
}

bool TaiFlickingAction::act(BTeki& teki) {
    if (teki.motionStopped) {
        teki.setOptions(BTeki::kCountHits);
        return true;
    }
    if ((teki.keyBits & (1u << 1)) != 0) teki.flickAll();
    return false;
}

void TaiFlickingAction::finish(BTeki& teki) { teki.setOptions(BTeki::kCountHits); }

bool TaiBudlCollisionAction::actByEvent(TekiEvent& event) {
    return event.eventType == TekiEvent::kCollided && event.other != nullptr &&
           event.other->objType == ObjectKind::Budl;
}

bool TaiTekiTypeCollisionAction::actByEvent(TekiEvent& event) {
    // The object kind is tested before the cast, and the order matters: tekiType may be read only
    // once the creature is known to be a BTeki.
    return event.eventType == TekiEvent::kCollided && event.other != nullptr &&
           event.other->objType == ObjectKind::Teki && static_cast<BTeki*>(event.other)->tekiType == kind;
}

// The state is sized from the list and filled in the given order. It receives the action pointers
// themselves, not copies, so the actions must outlive the state.
TaiState* tekiState(const std::vector<TaiAction*>& actions) {
    auto* state = tekiNew<TekiState>(static_cast<int>(actions.size()));
    int index = 0;
    for (TaiAction* action : actions) state->setAction(index++, action);
    return state;
}
