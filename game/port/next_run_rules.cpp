#include "game/port/next_run_rules.h"

#include <cstdio>

#include "game/port/card/save_requests.h"
#include "game/port/hard_mode.h"

namespace ambrel::runmodes {

namespace {
bool gPermadeath = false;
bool gHard = false;
}  // namespace

void setNextRunPermadeath(bool on) { gPermadeath = on; }
bool nextRunPermadeath() { return gPermadeath; }
void setNextRunHard(bool on) { gHard = on; }
bool nextRunHard() { return gHard; }

void startRunPermadeath() {
    card::cardCheck().runRules.permadeath = gPermadeath;
    std::printf("permadeath: new run starts %s\n", gPermadeath ? "PERMADEATH" : "normal");
    std::fflush(stdout);
}

void startRunHard() {
    setHard(gHard);
    card::cardCheck().runRules.hardMode = gHard;
    std::printf("hardmode: new run starts %s\n", gHard ? "HARD" : "normal");
    std::fflush(stdout);
}

bool isPermadeath() { return card::cardCheck().runRules.permadeath; }

}  // namespace ambrel::runmodes
