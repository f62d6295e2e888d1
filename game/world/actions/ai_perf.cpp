#include "game/world/actions/ai_perf.h"

#include <cstdio>

#include "game/world/core/menu.h"
#include "game/world/core/world_view.h"
#include "game/world/flow/world_update_pass.h"

namespace {

AIPerf gPerf;  // the delegates' object; the switches themselves are process-wide

const char* const kStopTexts[AIPerf::kStopOptions] = {"stop", "no stop", "slip"};

}  // namespace

const char* AIPerf::generatorModeText() { return worldview::generatorMode ? "Generator Mode" : "Game Mode"; }
const char* AIPerf::insertText() { return worldpass::fastInsert != 0 ? "Ins [Fast]" : "Ins [Slow]"; }
const char* AIPerf::stopText() {
    return stopOption >= 0 && stopOption < kStopOptions ? kStopTexts[stopOption] : kStopTexts[kStop];
}
const char* AIPerf::routeDebugText() { return routeDebug ? "Route Debug [on]" : "Route Debug [off]"; }
const char* AIPerf::soundDebugText() { return soundDebug ? "Sound Debug [on]" : "Sound Debug [off]"; }
const char* AIPerf::collisionDebugText() { return collisionDebug ? "Colls [on]" : "Colls [off]"; }

void AIPerf::addMenuOptions(Menu& menu) {
    char optLevel[MenuItem::kTextSize];
    menu.addItem(generatorModeText(), menuDelegate(&gPerf, &AIPerf::toggleGeneratorMode));
    std::snprintf(optLevel, sizeof optLevel, "Opt Level %d", int(worldpass::optLevel));
    menu.addItem(optLevel, menuDelegate(&gPerf, &AIPerf::showOptLevel));
    menu.addItem(insertText(), menuDelegate(&gPerf, &AIPerf::toggleInsert));
    menu.addItem(stopText(), menuDelegate(&gPerf, &AIPerf::cycleStop));
    menu.addItem(routeDebugText(), menuDelegate(&gPerf, &AIPerf::toggleRouteDebug));
    menu.addItem(soundDebugText(), menuDelegate(&gPerf, &AIPerf::toggleSoundDebug));
    menu.addItem(collisionDebugText(), menuDelegate(&gPerf, &AIPerf::toggleCollisionDebug));
}

void AIPerf::toggleGeneratorMode(Menu& menu) {
    worldview::generatorMode = !worldview::generatorMode;
    menu.setCurrentText("%s", generatorModeText());
}

void AIPerf::showOptLevel(Menu& menu) { menu.setCurrentText("Opt Level %d", int(worldpass::optLevel)); }

void AIPerf::toggleInsert(Menu& menu) {
    worldpass::fastInsert = worldpass::fastInsert != 0 ? 0 : 1;
    menu.setCurrentText("%s", insertText());
}

void AIPerf::cycleStop(Menu& menu) {
    stopOption = (stopOption + 1) % kStopOptions;
    menu.setCurrentText("%s", stopText());
}

void AIPerf::toggleRouteDebug(Menu& menu) {
    routeDebug = !routeDebug;
    menu.setCurrentText("%s", routeDebugText());
}

void AIPerf::toggleSoundDebug(Menu& menu) {
    soundDebug = !soundDebug;
    menu.setCurrentText("%s", soundDebugText());
}

void AIPerf::toggleCollisionDebug(Menu& menu) {
    collisionDebug = !collisionDebug;
    menu.setCurrentText("%s", collisionDebugText());
}
