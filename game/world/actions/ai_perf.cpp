/*
 * Fills a debug menu page with switches for the game's AI, route, collision and sound settings,
 * and with cheats that change the running world. Each row is bound to a member function on one
 * shared object, which changes a setting or runs a cheat. The handlers that change a setting then
 * rewrite the text of the current row, so the label follows the new value. The cheats walk the
 * item, work-object and Budl managers directly and do nothing when the objects they depend on do
 * not exist.
 */
#include "game/world/actions/ai_perf.h"

#include <cstdio>

#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/menu.h"
#include "game/world/core/world_view.h"
#include "game/world/flow/world_update_pass.h"
#include "game/world/items/bridge.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/ufo_item.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/quick_distance.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"aiPerf"};

AIPerf gPerf;  // the delegates' object; the switches themselves are process-wide

// Indexed by stopOption, so the order of the texts must match the option values.
const char* const kStopTexts[AIPerf::kStopOptions] = {"stop", "no stop", "slip"};

// The ship parts in the order the cheat gives them.
const FourCharId kShipParts[AIPerf::kShipPartCount] = {
    "ust5", "ust1", "ust2", "ust3", "ust4", "uf01", "uf02", "uf03", "uf04", "uf05",
    "uf06", "uf07", "uf08", "uf09", "uf10", "uf11", "un01", "un02", "un03", "un04",
    "un05", "un06", "un07", "un08", "un09", "un10", "un11", "un12", "un13", "un14",
};

constexpr float kSearchStart = 1000.0f;  // the sluice cheat looks no farther
constexpr float kBreakStrength = 12800.0f;
constexpr int kFlowerStage = 2;
constexpr int kFirstSluice = 22;  // the four sluice kinds of the item manager
constexpr int kLastSluice = 25;

const char* onOff(bool on, const char* yes, const char* no) { return on ? yes : no; }

// Null without a captain manager or while it holds no captain, so callers must test the result.
// The cheats that need a position use this captain's cursor.
Navi* firstCaptain() { return naviMgr != nullptr && naviMgr->numNavis() > 0 ? naviMgr->getNavi(0) : nullptr; }

// Compares x and z only, so height plays no part in which object counts as nearest.
float flatDistance(const Vector3f& from, const Creature& c) {
    return quickDistance(from.x, from.z, c.position.x, c.position.z);
}

// The delegate keeps using gPerf after this call, which works because gPerf lives as long as the
// program.
void addToggle(Menu& menu, const char* text, void (AIPerf::*member)(Menu&)) {
    menu.addItem(text, menuDelegate(&gPerf, member));
}

// A row with two keys in place of a single action: releasing Y lowers the value and releasing X
// raises it.
void addInputs(Menu& menu, const char* text, void (AIPerf::*lower)(Menu&), void (AIPerf::*raise)(Menu&)) {
    menu.addItem(text);
    menu.addOption(MenuOption::kReleased, Controller::kY, menuDelegate(&gPerf, lower));
    menu.addOption(MenuOption::kReleased, Controller::kX, menuDelegate(&gPerf, raise));
}

}  // namespace

const char* AIPerf::generatorModeText() { return worldview::generatorMode ? "Generator Mode" : "Game Mode"; }
// The setting is a number, and any value other than 0 reads as fast.
const char* AIPerf::insertText() { return worldpass::fastInsert != 0 ? "Ins [Fast]" : "Ins [Slow]"; }
const char* AIPerf::stopText() {
    // A value outside the table falls back to the first text instead of reading past the array.
    return stopOption >= 0 && stopOption < kStopOptions ? kStopTexts[stopOption] : kStopTexts[kStop];
}
const char* AIPerf::routeDebugText() { return onOff(routeDebug, "Route Debug [on]", "Route Debug [off]"); }
const char* AIPerf::soundDebugText() { return onOff(soundDebug, "Sound Debug [on]", "Sound Debug [off]"); }
const char* AIPerf::collisionDebugText() { return onOff(collisionDebug, "Colls [on]", "Colls [off]"); }

// The labels show the settings as they are when the page is built. After that they change only
// through the handlers, so a setting changed elsewhere does not show until the page is built
// again.
void AIPerf::addMenuOptions(Menu& menu) {
    char text[MenuItem::kTextSize];
    // B anywhere on the page goes back.
    menu.addOption(MenuOption::kReleasedEnd, Controller::kB, menuDelegate(&menu, &Menu::back));
    addToggle(menu, onOff(bridgeOpt, "Bridge Opt [on]", "Bridge opt [off]"), &AIPerf::toggleBridgeOpt);
    addToggle(menu, routeDebugText(), &AIPerf::toggleRouteDebug);
    std::snprintf(text, sizeof text, "Opt Level %d", int(worldpass::optLevel));
    addInputs(menu, text, &AIPerf::lowerOptLevel, &AIPerf::raiseOptLevel);
    addToggle(menu, onOff(collSort, "[use Coll Sort]", "[ignore Coll Sort]"), &AIPerf::toggleCollSort);
    addToggle(menu, onOff(vardoDebug, "Vardo Debug [on]", "Vardo Debug [off]"), &AIPerf::toggleVardoDebug);
    addToggle(menu, soundDebugText(), &AIPerf::toggleSoundDebug);
    addToggle(menu, generatorModeText(), &AIPerf::toggleGeneratorMode);
    addToggle(menu, stopText(), &AIPerf::cycleStop);
    addToggle(menu, onOff(lod, "LOD [on]", "LOD [off]"), &AIPerf::toggleLod);
    addToggle(menu, collisionDebugText(), &AIPerf::toggleCollisionDebug);
    addToggle(menu, onOff(asyncRoutes, "ASYNC [on]", "ASYNC [off]"), &AIPerf::toggleAsync);
    addToggle(menu, insertText(), &AIPerf::toggleInsert);
    std::snprintf(text, sizeof text, "UFO LEVEL %d", int(ufoLevel));
    // The level can only go up, so Y is bound to a handler that just rewrites the text.
    addInputs(menu, text, &AIPerf::showUfoLevel, &AIPerf::raiseUfoLevel);
    addToggle(menu, "Flower Budls", &AIPerf::flowerBudls);
    addToggle(menu, "Break sluice", &AIPerf::breakSluice);
    addToggle(menu, "COLLECT BUDLS", &AIPerf::collectBudls);
    addToggle(menu, "FULLFILL BUDL", &AIPerf::fillOnions);
}

// The switch is flipped before the text is chosen, so the row shows the new state. The other
// toggles keep the same order.
void AIPerf::toggleBridgeOpt(Menu& menu) {
    bridgeOpt = !bridgeOpt;
    menu.setCurrentText("%s", onOff(bridgeOpt, "Bridge Opt [on]", "Bridge Opt [off]"));
}

void AIPerf::toggleRouteDebug(Menu& menu) {
    routeDebug = !routeDebug;
    menu.setCurrentText("%s", routeDebugText());
}

// Stops at 0. The text is rewritten even when the level did not move.
void AIPerf::lowerOptLevel(Menu& menu) {
    if (worldpass::optLevel > 0) --worldpass::optLevel;
    menu.setCurrentText("Opt Level %d", int(worldpass::optLevel));
}

// Stops at kMaxOptLevel, the upper counterpart of the limit in lowerOptLevel.
void AIPerf::raiseOptLevel(Menu& menu) {
    if (worldpass::optLevel < kMaxOptLevel) ++worldpass::optLevel;
    menu.setCurrentText("Opt Level %d", int(worldpass::optLevel));
}

void AIPerf::toggleCollSort(Menu& menu) {
    collSort = !collSort;
    menu.setCurrentText("%s", onOff(collSort, "[use Coll Sort]", "[ignore Coll Sort]"));
}

void AIPerf::toggleVardoDebug(Menu& menu) {
    vardoDebug = !vardoDebug;
    menu.setCurrentText("%s", onOff(vardoDebug, "Vardo Debug [on]", "VardoDebug [off]"));
}

void AIPerf::toggleSoundDebug(Menu& menu) {
    soundDebug = !soundDebug;
    menu.setCurrentText("%s", soundDebugText());
}

void AIPerf::toggleGeneratorMode(Menu& menu) {
    worldview::generatorMode = !worldview::generatorMode;
    menu.setCurrentText("%s", generatorModeText());
}

void AIPerf::cycleStop(Menu& menu) {
    // The remainder wraps the last option round to 0, so repeated presses go through all of them.
    stopOption = (stopOption + 1) % kStopOptions;
    menu.setCurrentText("%s", stopText());
}

void AIPerf::toggleLod(Menu& menu) {
    lod = !lod;
    menu.setCurrentText("%s", onOff(lod, "LOD [on]", "LOD [off]"));
}

void AIPerf::toggleCollisionDebug(Menu& menu) {
    collisionDebug = !collisionDebug;
    menu.setCurrentText("%s", collisionDebugText());
}

void AIPerf::toggleAsync(Menu& menu) {
    asyncRoutes = !asyncRoutes;
    menu.setCurrentText("%s", onOff(asyncRoutes, "ASYNC [on]", "ASYNC [off]"));
}

void AIPerf::toggleInsert(Menu& menu) {
    // Stores exactly 0 or 1, whatever nonzero value was there before.
    worldpass::fastInsert = worldpass::fastInsert != 0 ? 0 : 1;
    menu.setCurrentText("%s", insertText());
}

void AIPerf::showUfoLevel(Menu& menu) { menu.setCurrentText("UFO Level %d", int(ufoLevel)); }

// The part is given first so that the row shows the raised level. Once all parts are given the
// number stays as it is.
void AIPerf::raiseUfoLevel(Menu& menu) {
    giveNextShipPart();
    menu.setCurrentText("UFO Level %d", int(ufoLevel));
}

// These overloads exist to fit the menu's delegate signature. They ignore the menu and leave the
// row's text alone, and the versions without a parameter do the work.
void AIPerf::flowerBudls(Menu& /*menu*/) { flowerBudls(); }
void AIPerf::breakSluice(Menu& /*menu*/) { breakSluice(); }
void AIPerf::collectBudls(Menu& /*menu*/) { collectBudls(); }
void AIPerf::fillOnions(Menu& /*menu*/) { fillOnions(); }

// ufoLevel is both the number of parts given here and the index of the next one: at 0 the first
// entry, "ust5", is given and the level becomes 1. Without a ship in the world the part is still
// registered with the player state, and just the ship's motions are skipped.
void AIPerf::giveNextShipPart() {
    if (ufoLevel >= kShipPartCount || playerState == nullptr) return;
    auto* ship = itemMgr != nullptr ? dynamic_cast<UfoItem*>(itemMgr->getUfo()) : nullptr;
    // Read before the part is registered, because it is compared with the level afterwards to see
    // whether the new part raised it.
    const int lastLevel = playerState->shipLevel;
    // The ship plays on from the motion of its level.
    if (ship != nullptr) ship->startBodyMotion(lastLevel != 0 ? UfoItem::kSuck : UfoItem::kCrash, kShipMotionSpeed);
    playerState->registerUfoPart(kShipParts[ufoLevel], false);
    const int pending = playerState->lastPart;
    // lastPart is the index of a part whose motions are still to be started. The range test also
    // rejects the -1 that is stored below once they have been started.
    if (pending >= 0 && pending < PlayerState::kShipParts) {
        PlayerState::UfoPart& part = playerState->parts[pending];
        // Both animators start again on the motion they already have; only the speed is given
        // anew.
        part.startMotions(part.animatorA.motionNumber, part.animatorB.motionNumber, kShipMotionSpeed);
        playerState->lastPart = -1;
    } else {
        kLog.print("after motion を再生すべき ?\n");
    }
    // A part that leaves the ship's level unchanged needs no new pose.
    if (playerState->shipLevel != lastLevel) {
        kLog.print("*** START HENKA MOTION LEVEL %d (lastLevel %d)\n", int(playerState->shipLevel), lastLevel);
        if (ship != nullptr) ship->applyLevelPose(playerState->shipLevel);
    }
    // Counted even when no part was waiting for its motions, so the next press goes on to the next
    // part.
    ++ufoLevel;
}

void AIPerf::flowerBudls() {
    if (budlMgr == nullptr) return;
    // The manager's slots are walked by index, and an index may yield no object, hence the null
    // test on each one.
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        auto* budl = static_cast<Budl*>(budlMgr->getObject(i));
        if (budl != nullptr) budl->setFlower(kFlowerStage);
    }
}

// Finds the nearest sluice and the nearest bridge to the first captain's cursor, then acts on the
// closer of the two. With nothing closer than 1000 it does nothing.
void AIPerf::breakSluice() {
    Navi* captain = firstCaptain();
    if (captain == nullptr) return;
    const Vector3f& from = captain->cursorPosition;
    ItemCreature* sluice = nullptr;
    float sluiceDistance = kSearchStart;
    if (itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
            // Both ends belong to the range, so kinds 22, 23, 24 and 25 pass.
            if (item == nullptr || item->objType < kFirstSluice || item->objType > kLastSluice) continue;
            const float d = flatDistance(from, *item);
            // The limit shrinks with every hit, so the nearest item remains. Of two at the same
            // distance, the first one met is kept.
            if (d < sluiceDistance) {
                sluice = item;
                sluiceDistance = d;
            }
        }
    }
    Bridge* bridge = nullptr;
    float bridgeDistance = kSearchStart;
    if (workObjectMgr != nullptr) {
        for (int i = workObjectMgr->getFirst(); !workObjectMgr->isDone(i); i = workObjectMgr->getNext(i)) {
            auto* object = static_cast<WorkObject*>(workObjectMgr->getObject(i));
            // This test must come before the cast to Bridge below, as the manager also holds other
            // kinds of work object.
            if (object == nullptr || !object->isBridge()) continue;
            const float d = flatDistance(from, *object);
            if (d < bridgeDistance) {
                bridge = static_cast<Bridge*>(object);
                bridgeDistance = d;
            }
        }
    }
    // With a sluice at 300 and a bridge at 250 the bridge is finished. On equal distances the
    // bridge wins too, since the sluice has to be strictly closer.
    if (sluice != nullptr && (bridge == nullptr || sluiceDistance < bridgeDistance)) {
        // The sluice is hit through the interaction a bomb would cause, with the captain as its
        // source, rather than being set to broken directly.
        InteractBomb bomb(captain, kBreakStrength);
        sluice->acceptInteraction(bomb);
    } else if (bridge != nullptr) {
        bridge->finishAll();
    }
}

// Moves the Budls to the cursor of the first captain. All of them get the same position, so they
// start out on top of one another.
void AIPerf::collectBudls() {
    Navi* captain = firstCaptain();
    if (captain == nullptr || budlMgr == nullptr) return;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        auto* budl = static_cast<Budl*>(budlMgr->getObject(i));
        // Dead Budls and those stuck to something stay where they are.
        if (budl == nullptr || !budl->isAlive() || budl->isStuck()) continue;
        budl->position = captain->cursorPosition;
    }
}

void AIPerf::fillOnions() {
    if (itemMgr == nullptr || playerState == nullptr) return;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        auto* goal = static_cast<ItemCreature*>(itemMgr->getObject(i));
        if (goal == nullptr || goal->objType != ItemMgr::kGoal) continue;
        const int colour = goal->colour;
        // Each colour has one bit in containerFlag: with a flag of 5, colours 0 and 2 are filled
        // and colour 1 is skipped. The range is tested first so that the shift stays valid.
        if (colour < 0 || colour >= 8 || (playerState->containerFlag & (1u << colour)) == 0) continue;
        if (colour > 2) kLog.error("illegal col %d\n", colour);
        // The goal's own store, the count by stage and the total by colour are raised by the same
        // amount, so that the three stay in step.
        goal->stored[0] += kFillCount;
        GameStat::containerStages[colour][0] += kFillCount;
        GameStat::container.values[colour] += kFillCount;
    }
    // Run once after the loop, when all the counts have been raised.
    GameStat::update();
}
