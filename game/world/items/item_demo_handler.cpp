/*
 * Carries out the numbered events of a demo scene on Onions, ship, captains and clock, and decides
 * when a captain's surroundings start a first-encounter scene. Events come in as a target and an
 * action: event() records both, then routes by target to onionEvent, shipEvent or a short branch
 * of its own. In the other direction, checkDemoTriggers runs ordered checks for one captain and
 * stops at the first that succeeds, where play() names the captain and then sets the scene's flag.
 * Both directions share playerState, whose flags keep scenes from repeating and tell which Onions
 * are found and booted.
 */
#include "game/world/items/item_demo_handler.h"

#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/versus_match.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/demo_parms.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prms.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/goal_ai.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kUfoLog{"ufoItem"};
const ambrel::ModuleLog kGoalLog{"goalItem"};
const ambrel::ModuleLog kGameLog{"gameCore"};
const ambrel::ModuleLog kBudlLog{"budlMgr"};

// The two ranges sit back to back: colours 0 to 2 give motions 6 to 8 for take-off and 9 to 11 for
// landing, so a fourth colour would run into the landing motions.
constexpr int kTakeoffMotion = 6;  // + colour
constexpr int kLandingMotion = 9;  // + colour
constexpr std::uint32_t kAIStopped = 1u << 11;
// Counts in resultFlags, not in demoFlags, so it does not clash with the ship-part scene that also
// has number 35.
constexpr int kSupplyFlag = 35;
constexpr int kTakeoffLogLines = 10;
constexpr int kMostBudls = 999;
constexpr float kBootSpeed = 30.0f;  // frames per second of the boot and landing motions
const ambrel::ModuleLog kDemoLog{"demoTrigger"};

// Holds two bits for a colour: found at the colour's own position, booted kBootedShift higher.
// Without a player state no Onion counts as found or booted.
bool bit(int b) { return playerState != nullptr && ((playerState->containerFlag >> b) & 1) != 0; }

// One more sprout to emit: the Onion's graph lets it out (or keeps it inside) on its next step.
void oneSprout(ItemCreature& onion) {
    // Raised before the emit state starts, so the state sees the new count on entry. Two events in
    // a row add two sprouts.
    ++onion.aiVariable;
    GoalItem::startEmitState(onion);
}

// Both bits are read once on entry, so the booted bit that event 5 sets takes effect from the next
// event on. Events 0, 2 and 5 run whatever the bits say; the others pass by an Onion that lacks
// the bit they need.
void onionEvent(ItemDemoHandler& handler, ItemCreature& onion, int colour, int event) {
    const bool found = bit(colour);
    const bool booted = bit(colour + ItemDemoHandler::kBootedShift);
    switch (event) {
        case 0:
            oneSprout(onion);
            break;
        case 1:
            if (!found) break;
            onion.motion = kTakeoffMotion + colour;
            for (int i = 0; i < kTakeoffLogLines; ++i) kGoalLog.print("** GOAL TAKEOFF !\n");
            onion.flags |= kAIStopped;
            break;
        case 2:
            GoalItem::setSpotActive(onion, false);
            GoalItem::fadeLightOut(onion);
            break;
        case 3:
            // A skip leaves out the landing only for a booted Onion, which event 4 then restarts.
            // One that is found but not booted is set up even in a skip, because event 4 would
            // pass it by.
            if (!found || (handler.skipping != 0 && booted)) break;
            onion.motion = kLandingMotion + colour;
            onion.animSpeed = kBootSpeed;
            GoalItem::setSpotActive(onion, false);
            GoalItem::startFlow(onion);
            GoalItem::hideLight(onion);  // until the landing's fade-in
            break;
        case 4:
            if (!booted) break;
            if (handler.skipping != 0) {
                GoalItem::restart(onion);  // a skipped landing is over at once
                // Comes after restart, so that no motion chosen there survives.
                onion.motion = -1;
                break;
            }
            GoalItem::setSpotActive(onion, true);
            GoalItem::fadeLightIn(onion);
            break;
        case 5:
            kGoalLog.print("boot onion\n");
            GoalAI::enter(onion, GoalAI::kBoot);
            onion.animSpeed = kBootSpeed;
            if (playerState != nullptr) {
                playerState->containerFlag |= std::uint8_t(1u << (colour + ItemDemoHandler::kBootedShift));
            }
            // A skip emits the first sprout now: the boot motion's key never comes.
            if (handler.skipping != 0) GoalAI::enter(onion, GoalAI::kBootEmit);
            // The story's first boot hands the view back to the captain's other camera.
            if (playerState != nullptr && playerState->inTutorial() &&
                (playerState->shipEffectBits & PlayerState::kNewGameBit) != 0) {
                // Cleared before the camera call, so the switch happens at most once; boots of
                // further Onions find the bit gone.
                playerState->shipEffectBits = std::uint8_t(playerState->shipEffectBits & ~PlayerState::kNewGameBit);
                if (Navi* navi = naviMgr != nullptr ? naviMgr->getActiveNavi() : nullptr) navi->switchCameraView();
                kGoalLog.print("*** FINISH MOTION \n");
            }
            break;
        case 6:
            // Supplies a sprout only for a found Onion whose colour stands at zero in
            // GameStat::all; a value of 1 is enough to cancel it.
            if (!found || GameStat::all.values[colour] != 0) break;
            kGoalLog.print("supply budl for color %d\n", colour);
            if (playerState != nullptr) playerState->resultFlags.setOn(kSupplyFlag);
            oneSprout(onion);
            break;
        default:
            break;
    }
}

// The take-off's record of every Budlet: its matrix and its own dump.
void dumpBudls() {
    int index = 0;
    forEachBudl([&](Budl& budl) {
        kBudlLog.print("[%x] budl %d --------------------------\n",
                       static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&budl)), index++);
        for (const auto& row : budl.worldMatrix.m) {
            kBudlLog.print("   ( %.1f %.1f %.1f %.1f )\n", row[0], row[1], row[2], row[3]);
        }
        budl.dumpInfo();
    });
}

void shipEvent(int event) {
    // The dynamic_cast yields null for a missing ship and for an item of another class alike, and
    // then every ship event is dropped.
    auto* ship = itemMgr != nullptr ? dynamic_cast<UfoItem*>(itemMgr->findUfoItem()) : nullptr;
    if (ship == nullptr) return;
    const int level = UfoItem::shipLevel();
    const auto endGameEffect = [&] {
        if (GameCoreSection::effectTable != nullptr) GameCoreSection::effectTable->kill(ship->gameEffectSlot);
    };
    switch (event) {
        case 1: {
            constexpr int kTakeoffs[] = {11, 11, 12, 13, 13};
            // Levels are clamped to the table's five places: level 1 and below take the first
            // entry, 11; level 3 takes the third, 12; level 6 and above take the last, 13.
            ship->startBodyMotion(kTakeoffs[level <= 1 ? 0 : level > 5 ? 4 : level - 1], 30.0f);
            endGameEffect();
            if (playerState != nullptr) playerState->startSpecialMotions();
            dumpBudls();
            break;
        }
        case 2:
            ship->setLevel(level);
            break;
        case 3:
        case 7: {
            // Events 3 and 7 share one path; only this flag, passed on to setJetLevel, and the log
            // text differ.
            const bool night = event == 3;
            kUfoLog.print("__________________________________________________\n");
            kUfoLog.print(night ? "******************* START YOZORA *****************\n"
                                : "******************* START GALAXY *****************\n");
            ship->setJetLevel(UfoItem::jetLevelFor(level), night);
            kUfoLog.print(night ? "** START YOZORA\n" : "** START GALAXY\n");
            break;
        }
        case 6:
            endGameEffect();
            ship->setLightsOn(false);
            break;
        case 0:
        case 4:
        case 5:
            ship->openLid();
            break;
        default:
            break;
    }
}

}  // namespace

// Built on the first call and shared by all callers, so the last target, action and Onion stay
// readable between events.
ItemDemoHandler& itemDemoHandler() {
    static ItemDemoHandler handler;
    return handler;
}

int ItemDemoHandler::storeLivingBudls() {
    // Living Budlets are gathered first and entered afterwards, so the walk over them has finished
    // before enterBudl changes anything.
    Budl* living[kMostBudls];
    int count = 0;
    forEachBudl([&](Budl& budl) {
        // The count test guards the fixed array: living Budlets past the 999th are left outside.
        if (budl.isAlive() && count < kMostBudls) living[count++] = &budl;
    });
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(living[i]->colour) : nullptr;
        // A Budl whose colour has no Onion stays where it is and is not counted: of 20 living, 5
        // without an Onion, the result is 15.
        if (onion == nullptr) continue;
        GoalItem::enterBudl(*onion, *living[i]);
        ++stored;
    }
    return stored;
}

void ItemDemoHandler::event(int target, int action) {
    // Recorded before any branch can return, and the Onion is cleared, so an event for another
    // target does not leave an old Onion behind.
    lastTarget = target;
    lastAction = action;
    lastOnion = nullptr;
    if (target == kCaptainsTarget) {
        if (action != 0 || naviMgr == nullptr) return;
        for (int i = 0; i < naviMgr->numNavis(); ++i) {
            if (Navi* navi = naviMgr->getNavi(i)) navi->enterBudlIntoOnions();
        }
    } else if (target == kShipTarget) {
        shipEvent(action);
    } else if (target >= kFirstOnionTarget && target < kFirstOnionTarget + kOnionTargets) {
        // The range test above keeps the colour from going negative, which matters because it
        // becomes a bit shift and an array index in onionEvent.
        const int colour = target - kFirstOnionTarget;
        lastOnion = itemMgr != nullptr ? itemMgr->findGoalItem(colour) : nullptr;
        if (lastOnion != nullptr) onionEvent(*this, *lastOnion, colour, action);
    } else if (target == kGameTarget) {
        if (action == 0) {
            // Supplies the default hour when the flow has no parameters loaded.
            const GamePrms defaults;
            GameFlow& flow = gameflow();
            flow.setClockTime(flow.parameters != nullptr ? flow.parameters->dayEndHour.value
                                                         : defaults.dayEndHour.value);
        } else if (action == 1) {
            // The storing itself happens while this argument is evaluated; dropping the log line
            // would leave the Budlets outside.
            kGameLog.print("***** FORCE ENTERBUDLS %d\n", storeLivingBudls());
        }
    }
}

void ItemDemoHandler::creatureStep(Creature* creature) { GoalItem::startTakeoff(creature); }

namespace {

// The first-encounter flags and the courses they belong to.
constexpr int kRedOnionFlag = 0;
constexpr int kYellowOnionFlag = 1;
constexpr int kBlueOnionFlag = 2;
constexpr int kSproutFlag = 3;
constexpr int kSproutTimeoutFlag = 7;
constexpr int kFirstPartFlag = 12;
constexpr int kContainerFlag = 16;
// Base of a run of flags, one for each part index: part 4 uses flag 36.
constexpr int kFirstShipPartFlag = 32;
constexpr int kImpactSite = 0;
constexpr int kForestOfHope = 1;
constexpr int kForestNavel = 2;
constexpr int kBlue = 0;
constexpr int kRed = 1;
constexpr int kYellow = 2;

// These values apply while no DemoParms are loaded. The delay is in seconds, the rest are
// distances.
struct Distances {
    float onion = 150.0f;
    float sprout = 100.0f;
    float sproutDelay = 6.0f;
    float part = 150.0f;
};

Distances distances() {
    Distances d;
    if (const DemoParms* parms = DemoParms::current) {
        // The parameter names do not match their use here: drawDistance sets the reach for ship
        // parts, and p02 the sprout scene's delay.
        d.onion = parms->approachDistance.value;
        d.sprout = parms->eventDistance.value;
        d.sproutDelay = parms->p02.value;
        d.part = parms->drawDistance.value;
    }
    return d;
}

// Needs a player state. checkDemoTriggers tests for it once, and the helpers below rely on that.
bool flagSet(int flag) { return playerState->demoFlags.isFlag(flag); }

void play(Navi& navi, int flag, Creature* creature) {
    // Set before the flag, so whatever setFlag starts already finds the right captain.
    if (naviMgr != nullptr) naviMgr->demoNavi = &navi;
    playerState->demoFlags.setFlag(flag, creature);
}

// The Onion of the colour when it stands within the Onion distance.
ItemCreature* nearOnion(Navi& navi, int colour, const Distances& d) {
    ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(colour) : nullptr;
    // The limit itself counts as near: at the default, exactly 150 still passes. Height is
    // ignored.
    return onion != nullptr && navi.horizontalDistance(*onion) <= d.onion ? onion : nullptr;
}

// The yellow and blue Onions' scenes play their Onion's motions: `stirs` runs its animation.
bool onionCheck(Navi& navi, int flag, int colour, const Distances& d, bool stirs) {
    // Tested first, so a scene that has played is not repeated and costs no search.
    if (flagSet(flag)) return false;
    ItemCreature* onion = nearOnion(navi, colour, d);
    if (onion == nullptr) return false;
    play(navi, flag, onion);
    if (stirs) onion->animSpeed = kBootSpeed;
    return true;
}

// The waiting sprout nearest the captain plays the sprout scene and arms the timed one.
bool sproutDemo(Navi& navi, const Distances& d) {
    if (itemMgr == nullptr) return false;
    ItemCreature* nearest = nullptr;
    float best = 0.0f;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
        if (item == nullptr || item->objType != ItemMgr::kSprout) continue;
        const float distance = navi.position.distance(item->position);
        // A tie keeps the sprout found first. This distance includes height, while the range test
        // below is horizontal.
        if (nearest == nullptr || distance < best) {
            nearest = item;
            best = distance;
        }
    }
    // The conditions apply to the nearest sprout alone. If it is 60 away and still in the air, a
    // waiting one at 80 does not take its place, and the check is left for a later call.
    if (nearest == nullptr || (nearest->flags & Creature::kOnGround) == 0 || nearest->aiState != BudlHeadItem::kWait ||
        navi.horizontalDistance(*nearest) > d.sprout) {
        return false;
    }
    play(navi, kSproutFlag, nearest);
    kDemoLog.print("** SET TIMER %.1f\n", static_cast<double>(d.sprout));
    // Arms the second flag for the same sprout, 6 seconds later by default.
    playerState->setDelayedDemoFlag(kSproutTimeoutFlag, d.sproutDelay, nearest);
    const DemoFlags::Entry& entry = playerState->demoFlags.entries[kSproutTimeoutFlag];
    kDemoLog.print("TIMER SET (%f seconds) <%s>\n", static_cast<double>(d.sproutDelay),
                   entry.name != nullptr ? entry.name : "");
    return true;
}

bool partNear(Navi& navi, Pellet& pellet, const Distances& d) {
    // Measured to the part's edge, not its centre: a part 180 away with a radius of 40 counts as
    // 140 and is near at the default of 150.
    return navi.horizontalDistance(pellet) - pellet.getCentreRadius() <= d.part;
}

bool isShipPart(Pellet& pellet) {
    // The null test also covers shipPartDemo, which reads config->id after this has passed.
    return pellet.config != nullptr && pellet.config->kind.value == PelletConfig::kShipPart;
}

// Impact Site only: the first ship part near the captain plays the first-part scene.
bool firstPartDemo(Navi& navi, const Distances& d) {
    if (flagSet(kFirstPartFlag) || pelletMgr == nullptr) return false;
    for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
        auto* pellet = static_cast<Pellet*>(pelletMgr->getObject(i));
        if (pellet == nullptr || !isShipPart(*pellet)) continue;
        if (!partNear(navi, *pellet, d)) return false;  // only the first part counts
        play(navi, kFirstPartFlag, pellet);
        return true;
    }
    return false;
}

// Each ship part standing near the captain plays its own scene once.
bool shipPartDemo(Navi& navi, const Distances& d) {
    if (pelletMgr == nullptr) return false;
    for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
        auto* pellet = static_cast<Pellet*>(pelletMgr->getObject(i));
        // A part that is airborne or too far away is skipped, not taken as the answer, so it
        // cannot hide a nearer one later in the list.
        if (pellet == nullptr || !isShipPart(*pellet) || (pellet->flags & Creature::kOnGround) == 0 ||
            !partNear(navi, *pellet, d)) {
            continue;
        }
        const int index = PelletMgr::getUfoPartIndex(pellet->config->id);
        if (index < 0) kDemoLog.error("WHY !! THIS IS NOT UFO PARTS!!\n");
        if (flagSet(kFirstShipPartFlag + index)) continue;
        // Stored before play, so the scene can tell which part it is about from the moment the
        // flag is set.
        ItemDemoHandler::demoPartIndex = index;
        play(navi, kFirstShipPartFlag + index, pellet);
        kDemoLog.print("*** set ufo-parts flag %d\n", kFirstShipPartFlag + index);
        return true;
    }
    return false;
}

// Steps 3 to 5 of every course: the tutorial's sprout, the Impact Site's first part, the parts.
bool commonPart(Navi& navi, int course, bool tutorial, const Distances& d) {
    if (!flagSet(kSproutFlag) && tutorial && sproutDemo(navi, d)) return true;
    // One part can serve twice at the Impact Site: this check plays the first-part scene, and a
    // later one, with flag 12 now set, goes on to the part's own scene once it is on the ground.
    if (course == kImpactSite && firstPartDemo(navi, d)) return true;
    return shipPartDemo(navi, d);
}

}  // namespace

// True means that a scene was started, and no further check runs in that call.
bool ItemDemoHandler::checkDemoTriggers(Navi& navi) {
    if (playerState == nullptr) return false;
    const StageInfo* stage = stageList().current;
    const int course = stage != nullptr ? stage->courseId : StageInfo::kNoCourse;
    const bool tutorial = playerState->inTutorial();
    const Distances d = distances();
    // After the tutorial, the Onion and sprout checks of the first two courses wait until the
    // container scene has played; during it they run at once.
    if (tutorial || flagSet(kContainerFlag)) {
        switch (course) {
            case kImpactSite:
                if (onionCheck(navi, kRedOnionFlag, kRed, d, false)) return true;
                return commonPart(navi, course, tutorial, d);
            case kForestOfHope:
                if (onionCheck(navi, kYellowOnionFlag, kYellow, d, true)) return true;
                // The sprout scene belongs to the tutorial's first visit only.
                if (!flagSet(kSproutFlag) && tutorial && sproutDemo(navi, d)) return true;
                return shipPartDemo(navi, d);
            case kForestNavel:
                if (onionCheck(navi, kBlueOnionFlag, kBlue, d, true)) return true;
                return commonPart(navi, course, tutorial, d);
            default:
                return commonPart(navi, course, tutorial, d);
        }
    }
    if (course == kImpactSite || course == kForestOfHope) {
        // Plays for the captain with no creature attached. It sets flag 16, so the next call takes
        // the switch above.
        play(navi, kContainerFlag, nullptr);
        return true;
    }
    // Forest Navel does not play the container scene, so its Onion has to be checked here as well,
    // while flag 16 is still unset.
    if (course == kForestNavel && onionCheck(navi, kBlueOnionFlag, kBlue, d, true)) return true;
    return commonPart(navi, course, tutorial, d);
}
