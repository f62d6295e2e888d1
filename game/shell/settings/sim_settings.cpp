/*
 * Keeps settings that affect the simulation fixed while a day is recorded, and says why a menu row
 * cannot be changed. simcfg flattens those settings into one name=value string, which simcfgHash
 * reduces to a number. lockForRecordedDay takes a snapshot and raises the lock; settleLockForSave
 * copies the pinned values back for as long as the day runs. The lock is not dropped at the moment
 * a day ends, but when a later call finds that recordedDayRunning is false. lockReason combines
 * the hard-mode, recording and ordinary reasons, in that order.
 */
#include "game/shell/settings/sim_settings.h"

#include <array>
#include <cinttypes>
#include <cstdio>

#include "game/port/hard_mode.h"
#include "game/shell/overlay/overlay_row_ids.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/settings/settings_language.h"

namespace ambrel::settings {

bool simLocked = false;

namespace {

// Pointers to members let one list drive both the string and the restore. Reordering or renaming
// entries changes the string, and with it the hash, for the same settings.
struct SimField {
    const char* name;
    std::int32_t Settings::*field;
    bool pinned;  // put back from the snapshot during a recorded day
};

using S = Settings;
// The numeric entries of the sim-settings string, in its order.
constexpr std::array<SimField, 50> kSimFields = {{
    {"fpsMode", &S::fpsMode, true},
    {"chainActions", &S::chainActions, true},
    {"holdToPluck", &S::holdToPluck, true},
    {"betterPathfinding", &S::betterPathfinding, true},
    {"bluesOnlyWater", &S::bluesOnlyWater, true},
    {"idleCounter", &S::idleCounter, true},
    {"naviHealthPct", &S::naviHealthPct, true},
    {"tekiHealthPct", &S::tekiHealthPct, true},
    {"infiniteDay", &S::infiniteDay, true},
    {"freeCamera", &S::freeCamera, true},
    {"whistleRadiusPct", &S::whistleRadiusPct, true},
    {"throwSpeedPct", &S::throwSpeedPct, true},
    {"throwCancelB", &S::throwCancelB, true},
    {"quickGrab", &S::quickGrab, true},
    {"noTrip", &S::noTrip, true},
    {"whistlePluck", &S::whistlePluck, true},
    {"bombControl", &S::bombControl, true},
    {"bombRespawnSec", &S::bombRespawnSec, true},
    {"hideVellickText", &S::hideVellickText, true},
    {"onionStep10", &S::onionStep10, true},
    {"instantWhistle", &S::instantWhistle, true},
    {"budlInvincible", &S::budlInvincible, true},
    {"allFlowers", &S::allFlowers, true},
    {"carrySpeedPct", &S::carrySpeedPct, true},
    {"naviSpeedPct", &S::naviSpeedPct, true},
    {"unlockZones", &S::unlockZones, true},
    {"noDayAdvance", &S::noDayAdvance, true},
    {"allOnions", &S::allOnions, true},
    {"breakableGates", &S::breakableGates, true},
    {"eternalNight", &S::eternalNight, true},
    {"fireflies", &S::fireflies, true},
    {"p2Selection", &S::p2Selection, true},
    {"vsDuration", &S::vsDuration, true},
    {"vsRocketWin", &S::vsRocketWin, true},
    {"vsRocketHp", &S::vsRocketHp, true},
    {"vsBigPiece", &S::vsBigPiece, true},
    {"vsBudlLimit", &S::vsBudlLimit, true},
    {"vsPellets", &S::vsPellets, true},
    {"lockOn", &S::lockOn, true},
    {"charge", &S::charge, true},
    {"throwWhileMoving", &S::throwWhileMoving, true},
    {"firstPerson", &S::firstPerson, true},
    {"budlLimit", &S::budlLimit, true},
    {"dayMinutes", &S::dayLength, true},
    {"coopSplit", &S::coopSplit, true},
    {"coopMergeCamera", &S::coopMergeCamera, true},
    {"debugKeys", &S::debugKeys, true},
    {"gyroEnabled", &S::gyroEnabled, true},
    {"mouseWheelAction", &S::mouseWheelAction, true},
    {"coopPlayers", &S::coopPlayers, false},
}};

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
constexpr std::size_t kModeReasonSize = 96;  // bytes of the quick-save mode text, terminator included

namespace display_row = overlay::display_row;
namespace input_row = overlay::input_row;
namespace graphics_row = overlay::graphics_row;
namespace gameplay_row = overlay::gameplay_row;
namespace action_row = overlay::action_row;
namespace quick_save_row = overlay::quick_save_row;
using overlay::kActionRow;
using overlay::kAimButtonRow;
using overlay::kDisplayRow;
using overlay::kGameplayRow;
using overlay::kGraphicsRow;
using overlay::kGyroRecenterRow;
using overlay::kInputRow;
using overlay::kQuickSaveRow;

// Shared by simcfg and simcfgAppend. The pointer that simcfg returns points into it and is good
// only until the next append or rebuild.
std::string gSimcfg;

const char* const kRecordedDayText =
    "Fixed until this day ends: the day is being recorded, and this setting changes the game.";
const char* const kNeedController = "Connect a controller first.";
const char* const kNeedGyro = "Turn on Gyro Aiming first.";

// Drops the lock without copying the snapshot back, so the records keep what they hold at that
// moment.
void release() {
    simLocked = false;
    std::printf("[PC Settings] deterministic recording: day over, sim-relevant settings unlocked\n");
    std::fflush(stdout);
}

bool hardModeRow(std::int32_t id) {
    return id == gameplay_row::kBudletLimit || id == gameplay_row::kDayLength || id == gameplay_row::kVellickHealth ||
           id == gameplay_row::kEnemyHealth || id == gameplay_row::kUnlistedHardModeRow;
}

// Reasons that do not come from the recording lock or hard mode.
std::string ordinaryReason(std::int32_t kind, std::int32_t id) {
    // Within a case the first match wins: aim sensitivity without a controller asks for the
    // controller, and mentions Right Stick Aim only once one is connected. The tests read the
    // edited record, not the current one.
    switch (kind) {
        case kDisplayRow:
            if (id == display_row::kResolution && edited.displayMode == 2)
                return "Borderless always uses the desktop resolution.";
            return {};
        case kInputRow:
            if ((id == input_row::kRightStickAim || id == input_row::kRightStickAimSensitivity) &&
                !controllerConnected())
                return kNeedController;
            if (id == input_row::kRightStickAimSensitivity && edited.rsAimMode == 0)
                return "Turn on Right Stick Aim first.";
            if (id == input_row::kMouseSensitivity && edited.controlMode == 0)
                return "Only used with the Mouse Cursor control scheme.";
            if (id == input_row::kGyroCalibrate && !gyroInUse()) return "No gyro found. Connect a pad with a gyro.";
            if ((id == input_row::kGyroSensitivity || id == input_row::kGyroInvert) && edited.gyroEnabled == 0)
                return kNeedGyro;
            return {};
        case kGraphicsRow:
            // Tests a range of ids, so it relies on gamma to saturation being numbered without
            // unrelated rows between them.
            if (id >= graphics_row::kGamma && id <= graphics_row::kSaturation && edited.colourGrading == 0)
                return "Turn on Colour Adjustments first.";
            return {};
        case kGameplayRow:
            if (id == gameplay_row::kControlScheme && controllerConnected()) {
                return "A controller is connected, so the cursor is aimed with its stick (Classic). Unplug it to use "
                       "Mouse Cursor.";
            }
            if (id == gameplay_row::kCharge && edited.lockOn == 0) return "Turn on Lock-On first.";
            if (id == gameplay_row::kFaceForwardAimsAt && edited.freeCamera == 0) return "Turn on Free Camera first.";
            return {};
        case kActionRow:
            if (id == action_row::kCoopGuestAction) return "Only while you are the guest of an online co-op session.";
            return {};
        case kGyroRecenterRow:
            if (edited.gyroEnabled == 0) return kNeedGyro;
            return {};
        case kAimButtonRow:
            if (!controllerConnected()) return kNeedController;
            if (edited.rsAimMode != 1) return "Set Right Stick Aim to Hold button first.";
            return {};
        case kQuickSaveRow: {
            const Host& h = host();
            if (id == quick_save_row::kQuickSaveNow) {
                // A missing hook counts as a no here and for dayBeingPlayed, which refuses the
                // save, while a missing quickLoadUnderway or modeAllowsQuickSave raises no
                // objection.
                if (!(h.quickSaveActive && h.quickSaveActive())) {
                    return "Quick Save is off. Turn it on above, then restart the game.";
                }
                if (h.quickLoadUnderway && h.quickLoadUnderway()) return "A quick load is under way.";
                if (!(h.dayBeingPlayed && h.dayBeingPlayed())) return "Only while a day is being played.";
                if (h.modeAllowsQuickSave && !h.modeAllowsQuickSave()) {
                    char text[kModeReasonSize];
                    // snprintf cuts a long mode name to fit and still terminates the text; the
                    // return copies it into a string before the buffer goes away.
                    std::snprintf(text, sizeof text, "Quick Save does not work in %s.", h.modeName ? h.modeName() : "");
                    return text;
                }
                return {};
            }
            if (id == quick_save_row::kQuickLoadNow && h.quickLoadRefusal) return h.quickLoadRefusal();
            return {};
        }
        default:
            return {};
    }
}

}  // namespace

void appendField(std::string& text, std::string_view name, std::int32_t value) {
    text += name;
    text += '=';
    text += std::to_string(value);
    text += ';';
}

// Percent-escapes control bytes, non-ASCII bytes and the three characters that structure the
// string, so a value cannot be mistaken for a further field: "a;b" becomes "a%3Bb". Spaces stay as
// they are.
void appendTextField(std::string& text, std::string_view name, std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    text += name;
    text += '=';
    for (const char c : value) {
        // A plain char may be signed, and a byte such as 0xE9 would then give a negative index
        // into kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && c != '%' && c != ';' && c != '=') {
            text += c;
        } else {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        }
    }
    text += ';';
}

void simcfgAppend(const char* name, std::int32_t value) { appendField(gSimcfg, name, value); }

const char* simcfg() {
    // Each call starts afresh, so anything added with simcfgAppend since the last one is gone and
    // does not reach simcfgHash.
    gSimcfg.clear();
    simcfgAppend("simcfg", 1);  // format marker
    for (const auto& entry : kSimFields) simcfgAppend(entry.name, current.*entry.field);
    simcfgAppend("language", cachedLanguage());
    appendTextField(gSimcfg, "vsMap", current.vsMap);
    return gSimcfg.c_str();
}

// FNV-1a: xor first, then multiply, with the product wrapping modulo 2^64. The cast keeps a byte
// above 127 from being sign-extended into the upper bits. Empty input returns the offset constant.
std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = kFnvOffset;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

std::uint64_t simcfgHash() { return fnv1a64(simcfg()); }

void lockForRecordedDay() {
    copyRecord(lockedSnapshot, current);
    simLocked = true;
    std::printf("[PC Settings] deterministic recording: sim-relevant settings fixed for this day (hash %016" PRIx64
                ")\n",
                simcfgHash());
    std::fflush(stdout);
}

// A day that has ended releases the lock before anything is restored, so changes still in the
// records survive this call. While the day runs, naviSpeedPct locked at 100 goes back to 100 in
// both records even if it was set to 200; coopPlayers is not pinned and keeps its new value.
void settleLockForSave() {
    if (!simLocked) return;
    if (!recordedDayRunning()) {
        release();
        return;
    }
    for (const auto& entry : kSimFields) {
        if (!entry.pinned) continue;
        current.*entry.field = lockedSnapshot.*entry.field;
        edited.*entry.field = lockedSnapshot.*entry.field;
    }
}

// Gameplay rows are covered unless excepted, the other two kinds only by the row named. A new
// gameplay row is therefore locked by default, and a new input or display row is not.
bool lockCovers(std::int32_t kind, std::int32_t id) {
    if (kind == kGameplayRow) return id != gameplay_row::kControlScheme && id != gameplay_row::kFreeCameraSpeed;
    if (kind == kInputRow) return id == input_row::kGyroAiming;
    if (kind == kDisplayRow) return id == display_row::kFpsMode;
    return false;
}

void releaseExpiredLock(std::int32_t kind, std::int32_t id) {
    if (simLocked && lockCovers(kind, id) && !recordedDayRunning()) release();
}

// An empty result means that no reason was found. Asking can change state: once the recorded day
// is over, a query for a covered row releases the lock and goes on to the ordinary reasons.
std::string lockReason(std::int32_t kind, std::int32_t id) {
    if (kind == kGameplayRow) {
        // Tested before the recording lock, so these rows name Hard mode even while a day is being
        // recorded.
        if (runmodes::isHard() && hardModeRow(id)) return "Locked by Hard mode for this save file.";
        if (id == gameplay_row::kFreeCameraSpeed) return {};
    }
    if (simLocked && lockCovers(kind, id)) {
        if (recordedDayRunning()) return kRecordedDayText;
        release();
    }
    return ordinaryReason(kind, id);
}

}  // namespace ambrel::settings
