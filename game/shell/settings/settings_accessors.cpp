/*
 * Answers what each gameplay option is worth right now, by laying the running mode over the
 * player's stored choice in `current`. Most functions return a neutral value while speedrun mode
 * is active, some also in hard mode, and a few turn to two-captain mode or to the host's mission
 * queries. They compute on every call and cache nothing, so a change of mode takes effect at the
 * next call. The console look works the other way: it overwrites ten fields of `current` and holds
 * the player's values in a backup until it is switched off.
 */
#include "game/shell/settings/settings_accessors.h"

#include <algorithm>
#include <cstdio>

#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/hard_mode.h"
#include "game/port/speedrun_mode.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings_host.h"

namespace ambrel::settings {

std::int32_t firstPersonView[2] = {0, 0};

namespace {

constexpr float kPercent = 100.0f;
constexpr float kKillingBlow = 1000000.0f;  // damage that kills whatever the enemy's health
constexpr int kHardBudlLimit = 80;
constexpr int kHardDayLength = 8;  // minutes
// Bits 0 to 5 set (1+2+4+8+16+32), one for each HD model kind; a set bit switches that kind off.
constexpr int kAllHdGroupsOff = 63;

bool speedrun() { return ambrel::speedrun::isActive(); }
bool hard() { return runmodes::isHard(); }
bool twoCaptains() { return coop::isTwoCaptainMode(); }

// Unless speedrun mode holds it at the console game's value.
int unlessSpeedrun(int value, int console = 0) { return speedrun() ? console : value; }
// Unless speedrun or hard mode holds it at the console game's value.
int unlessSpeedrunOrHard(int value, int console = 0) { return speedrun() || hard() ? console : value; }

float scale(int percent) { return static_cast<float>(percent) / kPercent; }

struct ConsoleLook {
    bool on = false;
    // Holds a whole record, but only the ten look fields are ever read back from it.
    Settings backup;  // the player's values while the look is on
};
ConsoleLook& consoleLook() {
    static ConsoleLook look;  // built on first use, with the field defaults
    return look;
}

// The ten fields the console look sets.
void copyLookFields(Settings& to, const Settings& from) {
    // Setting the look, restoring it and saving must agree on these fields: one that
    // setConsoleLook overwrites but this list lacks would keep the console value after the look
    // goes off.
    to.colourGrading = from.colourGrading;
    to.antialiasing = from.antialiasing;
    to.fog = from.fog;
    to.perPixelLighting = from.perPixelLighting;
    to.shadows = from.shadows;
    to.hdModelsDisabled = from.hdModelsDisabled;
    to.bloom = from.bloom;
    to.ssao = from.ssao;
    to.dof = from.dof;
    to.anisotropy = from.anisotropy;
}

}  // namespace

int fpsMode() { return unlessSpeedrun(current.fpsMode); }
int chainActions() { return unlessSpeedrun(current.chainActions); }
int betterPathfinding() { return unlessSpeedrun(current.betterPathfinding); }
int bluesOnlyWater() { return unlessSpeedrun(current.bluesOnlyWater); }
// The neutral value of a percentage is 100, not the default 0 of the helper, so it is passed
// explicitly.
int naviHealthPct() { return unlessSpeedrunOrHard(current.naviHealthPct, 100); }

int infiniteDay() {
    if (speedrun()) return 0;
    // Tested before missions and hard mode, so two-captain play has an endless day even in those;
    // only speedrun mode outranks it.
    if (twoCaptains()) return 1;
    if (ambrel::missionActive() || hard()) return 0;
    return current.infiniteDay;
}

int faceCursor() { return current.faceCursor; }
int freeCamera() { return unlessSpeedrun(current.freeCamera); }
int whistleRadiusPct() { return unlessSpeedrun(current.whistleRadiusPct, 100); }
float throwSpeedScale() { return speedrun() ? 1.0f : scale(current.throwSpeedPct); }
int throwCancelB() { return unlessSpeedrun(current.throwCancelB); }
int quickGrab() { return unlessSpeedrun(current.quickGrab); }
int noTrip() { return unlessSpeedrun(current.noTrip); }
int whistlePluck() { return unlessSpeedrun(current.whistlePluck); }
int hideVellickText() { return unlessSpeedrun(current.hideVellickText); }
int breakableGates() { return unlessSpeedrunOrHard(current.breakableGates); }
int p2Selection() { return current.p2Selection; }
int eternalNight() { return current.eternalNight; }
int fireflies() { return current.fireflies; }
int bombControl() { return unlessSpeedrun(current.bombControl); }
int bombRespawnSec() { return unlessSpeedrun(current.bombRespawnSec); }
int onionStep10() { return unlessSpeedrun(current.onionStep10); }
int budlInvincible() { return unlessSpeedrunOrHard(current.budlInvincible); }
int allFlowers() { return unlessSpeedrunOrHard(current.allFlowers); }

float carrySpeedScale() {
    if (speedrun()) return 1.0f;
    // A mission is asked before hard mode, so its own carry speed counts in a hard run too. With
    // no query installed the speed stays at 100 percent, a scale of 1.0.
    if (ambrel::missionActive()) {
        const auto& query = host().missionCarrySpeedPct;
        return scale(query ? query() : 100);
    }
    if (hard()) return 1.0f;
    return scale(current.carrySpeedPct);
}

float naviSpeedScale() { return speedrun() || hard() ? 1.0f : scale(current.naviSpeedPct); }
int unlockZones() { return unlessSpeedrunOrHard(current.unlockZones); }
int noDayAdvance() { return unlessSpeedrunOrHard(current.noDayAdvance); }
int allOnions() { return unlessSpeedrunOrHard(current.allOnions); }
int instantWhistle() { return unlessSpeedrun(current.instantWhistle); }
int lockOn() { return unlessSpeedrun(current.lockOn); }
int throwWhileMoving() { return unlessSpeedrun(current.throwWhileMoving); }
// Charge depends on lock-on: with lockOn at 0 it reads as 0 whatever the player stored.
int charge() { return speedrun() || current.lockOn == 0 ? 0 : current.charge; }
int holdToPluck() { return unlessSpeedrun(current.holdToPluck); }
int mouseWheelAction() { return unlessSpeedrun(current.mouseWheelAction, 1); }

int budlLimit() {
    if (speedrun()) return 100;
    // Hard mode only lowers the limit: a choice of 50 stays 50, while 100 becomes 80.
    if (hard()) return std::min(current.budlLimit, kHardBudlLimit);
    return current.budlLimit;
}

int dayLength() {
    if (speedrun()) return 0;
    // Here 0 does not count as a short day: in hard mode both 0 and anything above 8 become 8,
    // while 5 stays 5.
    if (hard())
        return current.dayLength == 0 || current.dayLength > kHardDayLength ? kHardDayLength : current.dayLength;
    return current.dayLength;
}

int coopSplit() { return current.coopSplit; }
int shadows() { return current.shadows; }
int coopMergeCamera() { return twoCaptains() ? 0 : current.coopMergeCamera; }
int debugKeys() { return unlessSpeedrun(current.debugKeys); }

// Enemy health is never changed; the damage is divided by the health percentage instead. At 200
// percent a hit of 10 becomes 10 * 100 / 200 = 5, at 50 percent it becomes 20.
float tekiDamageScale(float damage) {
    if (speedrun()) return damage;
    int percent;
    if (ambrel::missionActive()) {
        const auto& query = host().missionEnemyHealthPct;
        percent = query ? query() : 100;
    } else if (hard()) {
        return damage;
    } else {
        percent = current.tekiHealthPct;
    }
    if (percent < 0) return kKillingBlow;
    // Zero must leave here, since the division below would otherwise be by zero.
    if (percent == 100 || percent == 0) return damage;
    return damage * kPercent / static_cast<float>(percent);
}

int firstPersonActive(int player) {
    // This query also writes: with the setting off it clears both players' flags, so switching the
    // setting on again does not bring back an old view.
    if (current.firstPerson == 0) {
        firstPersonView[0] = firstPersonView[1] = 0;
        return 0;
    }
    return firstPersonView[player == 1 ? 1 : 0];
}

int firstPersonActiveFirst() { return firstPersonActive(0); }

void setConsoleLook(bool on) {
    ConsoleLook& look = consoleLook();
    const char* label;
    if (on) {
        // Only the first switch-on takes the backup. A second one would store the console values
        // as the player's own and lose the real ones.
        if (!look.on) {
            copyRecord(look.backup, current);
            look.on = true;
            current.colourGrading = 0;
            current.antialiasing = 0;
            current.fog = 1;
            current.perPixelLighting = 0;
            current.shadows = 0;
            current.hdModelsDisabled = kAllHdGroupsOff;
            current.bloom = 0;
            current.ssao = 0;
            current.dof = 0;
            current.anisotropy = 0;
        }
        label = "original";
    } else {
        if (look.on) {
            look.on = false;
            // Only the look fields go back, so other settings changed while the look was on are
            // kept.
            copyLookFields(current, look.backup);
        }
        label = "Free Ambrel";
    }
    // Headless runs and bulk stepping change the record and log the line, but do not apply the
    // graphics.
    if (!headless && !bulkStepping) {
        applyGraphics(current);
        label = look.on ? "original" : "Free Ambrel";
    }
    std::fprintf(stderr, "[RECORD] graphics: %s\n", label);
    std::fflush(stderr);
}

bool consoleLookOn() { return consoleLook().on; }

void keepPlayerGraphics(Settings& record) {
    // Reads the backup, not `current`, so a change made to one of these fields while the look is
    // on does not reach the file.
    if (consoleLook().on) copyLookFields(record, consoleLook().backup);
}

}  // namespace ambrel::settings
