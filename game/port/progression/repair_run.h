#pragma once
// The live repair run: diagnosis and executor pass by pass until nothing more applies, then what
// is left; its report to the log and the repair state; the player's notice lines; and the two
// repairs of a file's life (after a load, at every stage start), reaching the game through hooks.
#include <cstdint>
#include <string>
#include <vector>

#include "game/port/progression/progression_diagnosis.h"

namespace pc::progression {

class ActionExecutor {
public:
    virtual ~ActionExecutor() = default;
    // True when the action was carried out in the running game.
    virtual bool apply(const RepairAction& action) = 0;
};

struct RepairResult {
    ProgressionFacts facts;  // the copy, with every applied action mirrored
    std::vector<RepairAction> applied;
    std::vector<RepairAction> deferred;  // offered to the executor and refused, in order
    std::vector<RepairAction> remaining;
    int passes = 0;
    bool converged = false;
    // The copy of the input snapshot, with every applied action mirrored.
    const ProgressionSnapshot& snapshot() const { return facts; }
    // Logs the result and adds its applied actions to the repair state's applied list.
    void report(const char* name) const;
};

inline constexpr int kMostRepairPasses = 8;
// The diagnosis a run asks each pass: the game's rules (tests give their own).
using Diagnosis = std::vector<RepairAction> (*)(const ProgressionFacts& facts);
RepairResult runRepair(const ProgressionFacts& facts, ActionExecutor& executor, Diagnosis diagnosis = diagnose);

// Appends the text unless an equal one is in the list.
void addNotice(std::vector<std::string>& notices, const std::string& text);
// The distinct player texts of a list of applied actions, in order of first appearance.
std::vector<std::string> noticeLines(const std::vector<RepairAction>& applied);
// True when the file opened and was read to its end; `bytes` then holds it whole.
bool readFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);

// What the repairs need of the game, filled by the wiring place.
struct RepairHooks {
    // A saved game is running (and, at a stage start, its item and Budlet managers exist).
    bool (*ready)(bool stageStart) = nullptr;
    // The facts of the running game: at a stage start with the built stage's inventory.
    ProgressionFacts (*gatherFacts)(bool stageStart) = nullptr;
    ActionExecutor* (*executor)() = nullptr;
    std::int32_t (*fileSlot)() = nullptr;
    std::int32_t (*savedDay)() = nullptr;
    std::uint32_t (*milliseconds)() = nullptr;
};
void setRepairHooks(const RepairHooks& hooks);
const RepairHooks& repairHooks();

void repairAfterLoad();
void repairAtStageStart();
// The overlay's view of the notice: while it waits to be shown, its start and lines.
bool repairNotice(std::uint32_t& startedAt, const char* const*& lines, int& count);
void clearRepairNotice();

}  // namespace pc::progression
