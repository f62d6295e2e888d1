/*
 * Repairs the running game's progress by asking a diagnosis for findings, handing them to an
 * executor and asking again on an updated copy of the facts. The repairs after a load and at a
 * stage start both go through runFor, which reaches the game through the installed hooks, reports
 * the result and marks a backup as due if anything was applied. Applied actions collect in the
 * shared repair state across runs. A stage start turns them into the player's notice, which stays
 * until it is cleared.
 */
#include "game/port/progression/repair_run.h"

#include <cstdio>
#include <set>

#include "game/port/progression/repair_state.h"
#include "platform/file_handle.h"

namespace pc::progression {

namespace {
// With the hooks still null, runFor does nothing and reports false; setRepairHooks must come
// before the first repair that should have an effect.
RepairHooks gHooks;
constexpr int kLastMaskBit = 7;
constexpr std::size_t kPieceSize = 65536;

bool isColour(std::int32_t value) { return value >= 0 && value < kColours; }

// The change an applied action makes, in the run's copy of the facts.
void mirror(ProgressionFacts& f, const RepairAction& a) {
    // A value outside 0 to 2 gives no colour, and the colour cases below then change nothing
    // instead of indexing past the array.
    ColourFacts* colour = isColour(a.value) ? &f.colours[a.value] : nullptr;
    switch (a.type) {
        case SetUnlocked:
            if (colour != nullptr) colour->unlocked = 1;
            break;
        case SetDisplayed:
            if (colour != nullptr) colour->displayed = 1;
            break;
        case SetDiscovered:
            if (colour != nullptr) colour->discovered = 1;
            break;
        case SetPlucked:
            if (colour != nullptr) colour->plucked = 1;
            break;
        case SetCourseOpen:
            // Amount 2 turns on mask bit 4 and leaves areas already open as they are. The range
            // test keeps the shift within the eight bits of the mask.
            if (a.amount >= 0 && a.amount <= kLastMaskBit) f.courseOpenMask |= std::uint8_t(1u << a.amount);
            break;
        case SetUpgradeLevel:
            f.upgradeLevel = static_cast<std::uint8_t>(a.amount);
            break;
        case SetShipEffectBits:
            // Bits are added, never taken away, unlike the level and the part counters, which are
            // overwritten.
            f.shipEffectBits |= static_cast<std::uint8_t>(a.amount);
            break;
        case SetCurrParts:
            f.currParts = a.amount;
            break;
        case SetRequiredParts:
            f.requiredParts = a.amount;
            break;
        case SetTutorialComplete:
            // The finished tutorial is represented by a zero flag.
            f.tutorialFlag = 0;
            break;
        case ClearPrematureEngineFlag:
            f.firstDeliveryFlag = 0;
            break;
        case ReplaceSeed:
            if (colour != nullptr) ++colour->queuedSeeds;
            break;
        // Types without a case leave the copy unchanged, so the diagnosis may find them again; the
        // applied signatures in runRepair keep them from being carried out twice.
        default:
            break;
    }
}

std::string colourWord(std::int32_t value, bool redKnown) {
    switch (value) {
        case kBlue:
            return "Blue";
        case kYellow:
            return "Yellow";
        case kRed:
            return redKnown ? "Red" : "-";
        default:
            return "-";
    }
}

// The player's line of an applied action; empty for findings.
std::string noticeLine(const RepairAction& a) {
    // Related types share one text on purpose of the list built from it: SetCurrParts and
    // SetRequiredParts together give the player a single line, since noticeLines drops equal
    // texts.
    switch (a.type) {
        case SetUnlocked:
        case SetDisplayed:
        case SetPlucked:
            if (a.value == kRed) return "The red Onion's starting state was restored.";
            return "The " + colourWord(a.value, false) + " Onion was unlocked because you already have " +
                   colourWord(a.value, false) + " Budlet.";
        case SetBooted:
        case SetDiscovered:
            return "The " + colourWord(a.value, true) + " Onion's start-up state was restored.";
        case SetCourseOpen:
            return "An area that your ship parts already unlock was opened.";
        case SetUpgradeLevel:
        case SetShipEffectBits:
        case SetCurrParts:
        case SetRequiredParts:
            return "Ship part counters were rebuilt from the parts you own.";
        case SetTutorialComplete:
            return "A leftover tutorial flag was cleared.";
        case ClearPrematureEngineFlag:
            return "A first-delivery marker with no part behind it was cleared.";
        case RestoreOnionObject:
            return "The " + colourWord(a.value, true) + " Onion was put back in this area.";
        case ReplaceSeed:
            return "A " + colourWord(a.value, true) + " seed was replaced at its Onion.";
        case RestorePartSource:
        case MovePartToAnchor:
            return "A lost ship part was put back for you to collect.";
        case CollapsePartDuplicates:
        case SuppressPartReplica:
            return "A duplicate copy of a ship part was removed.";
        case RebuildObstacleRoute:
        case NormalizeObstacle:
            return "A wall, bridge or box route was rebuilt from its saved progress.";
        case FixLimitedSource:
            return "A one-time source that was marked used by mistake was reset.";
        default:
            return {};
    }
}

// A new change makes an earlier backup mark void, so the next save has to prove the kept image on
// disk again. Slot and day are taken now, as they name that backup; a missing hook gives 0.
void notePending() {
    RepairState& state = repairState();
    state.pendingNotice = true;
    state.backupDone = false;
    state.noticeSlot = gHooks.fileSlot != nullptr ? gHooks.fileSlot() : 0;
    state.noticeDay = gHooks.savedDay != nullptr ? gHooks.savedDay() : 0;
}

// True means that the repair ran, even if it changed nothing. Readiness is asked before the facts
// are gathered, and without an executor no facts are gathered at all.
bool runFor(bool stageStart, const char* name) {
    if (gHooks.ready == nullptr || gHooks.gatherFacts == nullptr || gHooks.executor == nullptr) return false;
    if (!gHooks.ready(stageStart)) return false;
    ActionExecutor* executor = gHooks.executor();
    if (executor == nullptr) return false;
    const RepairResult result = runRepair(gHooks.gatherFacts(stageStart), *executor);
    result.report(name);
    if (!result.applied.empty()) notePending();
    return true;
}
}  // namespace

// Works on its own copy of the facts, so one repair can bring up the next within the same run. Say
// pass 1 applies A and the executor refuses B: pass 2 finds B again, applies nothing and ends the
// run as converged, with B among the remaining findings as deferred. If the eighth pass still
// applies something, converged stays false.
RepairResult runRepair(const ProgressionFacts& facts, ActionExecutor& executor, Diagnosis diagnosis) {
    RepairResult result;
    result.facts = facts;
    std::set<std::string> applied;
    std::set<std::string> deferred;
    for (int pass = 1; pass <= kMostRepairPasses; ++pass) {
        result.passes = pass;
        const std::vector<RepairAction> findings = diagnosis(result.facts);
        if (findings.empty()) {
            result.converged = true;
            break;
        }
        bool appliedSomething = false;
        for (const RepairAction& finding : findings) {
            // A signature is offered to the executor once per run, whether it was carried out or
            // refused; without this a refused finding would be tried again in each pass.
            if (finding.mode != kApply || applied.count(finding.signature) != 0 ||
                deferred.count(finding.signature) != 0) {
                continue;
            }
            if (!executor.apply(finding)) {
                deferred.insert(finding.signature);
                result.deferred.push_back(finding);
                continue;
            }
            // Mirrored after the executor's success, so the copy does not run ahead of the game.
            mirror(result.facts, finding);
            applied.insert(finding.signature);
            result.applied.push_back(finding);
            appliedSomething = true;
        }
        if (!appliedSomething) {
            result.converged = true;
            break;
        }
    }
    // Diagnoses the final copy once more, because the last pass may have changed it. Findings
    // still marked to apply but never refused are left out of the remaining list.
    for (RepairAction& finding : diagnosis(result.facts)) {
        if (finding.mode != kApply) {
            result.remaining.push_back(std::move(finding));
        } else if (deferred.count(finding.signature) != 0) {
            finding.mode = kDeferred;
            finding.reason = kNoFreeSeedSlot;  // the executor could not apply it
            result.remaining.push_back(std::move(finding));
        }
    }
    return result;
}

// Appends to the shared list on each call, so a result should be reported once; a second report
// would enter its actions twice.
void RepairResult::report(const char* name) const {
    RepairState& state = repairState();
    state.applied.insert(state.applied.end(), applied.begin(), applied.end());
    for (const RepairAction& action : remaining) {
        if (action.mode == kApply) continue;
        std::printf("[Repair] %s: %s scenario S%02d reason %d\n", name,
                    action.mode == kDeferred ? "deferred" : "not repaired", int(action.scenario), int(action.reason));
    }
    if (!applied.empty()) std::printf("[Repair] %s: %d change(s) applied\n", name, int(applied.size()));
    std::fflush(stdout);
}

void addNotice(std::vector<std::string>& notices, const std::string& text) {
    for (const std::string& notice : notices) {
        if (notice == text) return;
    }
    notices.push_back(text);
}

std::vector<std::string> noticeLines(const std::vector<RepairAction>& applied) {
    std::vector<std::string> lines;
    for (const RepairAction& action : applied) {
        const std::string line = noticeLine(action);
        if (!line.empty()) addNotice(lines, line);
    }
    return lines;
}

// A file of 70000 bytes is read as 65536 and then 4464, the buffer being cut back to what arrived.
// An empty file succeeds with no bytes. On failure the buffer may hold a part of the file, so its
// content counts only when the result is true.
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    ambrel::platform::InputFile file;
    if (!file.open(path)) return false;
    const auto size = file.size();
    if (!size) return false;
    std::uint64_t offset = 0;
    while (offset < *size) {
        const std::size_t before = bytes.size();
        bytes.resize(before + kPieceSize);
        const std::size_t got = file.readAt(offset, bytes.data() + before, kPieceSize);
        bytes.resize(before + got);
        // No progress before the expected end means the file cannot be read whole; going on would
        // loop forever.
        if (got == 0) return false;
        offset += got;
    }
    return true;
}

void setRepairHooks(const RepairHooks& hooks) { gHooks = hooks; }
const RepairHooks& repairHooks() { return gHooks; }

// Builds no notice: the applied actions stay in the repair state until a stage start shows them.
void repairAfterLoad() { runFor(false, "load"); }

void repairAtStageStart() {
    if (!runFor(true, "stage")) return;
    RepairState& state = repairState();
    // While a notice waits to be shown, applied actions collect for a later stage start.
    if (state.applied.empty() || state.noticeShown) return;
    state.noticeLines = noticeLines(state.applied);
    // The pointers refer to the characters of noticeLines, so they are collected after that list
    // is complete, and the list must not change while they are in use.
    state.noticePointers.clear();
    for (const std::string& line : state.noticeLines) state.noticePointers.push_back(line.c_str());
    state.noticeStart = gHooks.milliseconds != nullptr ? gHooks.milliseconds() : 0;
    state.noticeShown = !state.noticeLines.empty();
    // Emptied even if no action had a text, so that the next notice starts from new actions.
    state.applied.clear();
}

// On false the three outputs are left untouched. On true the lines still belong to the repair
// state, so the caller must not keep them past the next change of the notice.
bool repairNotice(std::uint32_t& startedAt, const char* const*& lines, int& count) {
    const RepairState& state = repairState();
    if (!state.noticeShown) return false;
    startedAt = state.noticeStart;
    lines = state.noticePointers.data();
    count = static_cast<int>(state.noticePointers.size());
    return true;
}

// Lowers the flag but keeps the texts; the next stage start may then build a new notice.
void clearRepairNotice() { repairState().noticeShown = false; }

}  // namespace pc::progression
