#pragma once
// The progression diagnosis: a pure function of the progression facts that finds contradictory
// story progress and proposes repair actions, sorted and free of duplicate signatures.
#include <cstdint>
#include <string>
#include <vector>

#include "game/port/progression/progression_facts.h"

namespace pc::progression {

enum ActionType : std::uint8_t {
    SetUnlocked = 0,
    SetBooted = 1,
    SetDisplayed = 2,
    SetDiscovered = 3,
    SetPlucked = 4,
    SetCourseOpen = 5,
    SetUpgradeLevel = 6,
    SetShipEffectBits = 7,
    SetCurrParts = 8,
    SetRequiredParts = 9,
    SetTutorialComplete = 10,
    ClearPrematureEngineFlag = 11,
    RestoreOnionObject = 12,
    ReplaceSeed = 13,
    RestorePartSource = 14,
    MovePartToAnchor = 15,
    CollapsePartDuplicates = 16,
    SuppressPartReplica = 17,
    RebuildObstacleRoute = 18,
    NormalizeObstacle = 19,
    FixLimitedSource = 20,
    Diagnose = 21,
    Defer = 22,
};

enum ActionMode : std::uint8_t { kApply = 0, kDeferred = 1, kNotRepaired = 2 };

// Reason codes.
enum Reason : std::uint8_t {
    kActionable = 0,
    kProtectedRun = 4,
    kDayOutOfRange = 5,
    kIncomplete = 8,
    kNoFreeSeedSlot = 9,
    kNothingCanGrow = 14,
    kDayDisagrees = 18,
    kPartInventoryIncomplete = 19,
};

struct RepairAction {
    std::int32_t scenario = 0;
    std::uint8_t type = SetUnlocked;
    std::uint8_t mode = kApply;
    std::uint8_t reason = kActionable;
    std::int32_t value = -1;
    std::int32_t part = -1;
    std::int32_t amount = 0;
    std::string signature;
    std::string text;
    // A finding's other names, as the repair run calls them: the rule that found it, what is done
    // with it and its explanation.
    std::int32_t rule() const { return scenario; }
    std::uint8_t disposition() const { return mode; }
    const std::string& description() const { return text; }
};

const char* actionName(std::uint8_t type);
// "v1/<slot>/<name>/<value>/<part code>/<amount>/<reason>".
std::string actionSignature(std::uint64_t slotId, std::uint8_t type, std::int32_t value, std::int32_t part,
                            std::int32_t amount, std::uint8_t reason);

// The facts under examination and the actions proposed so far.
class ActionRecorder {
public:
    explicit ActionRecorder(const ProgressionFacts& facts) : facts_(facts) {}
    void add(std::int32_t scenario, std::uint8_t type, std::uint8_t mode, std::uint8_t reason, std::int32_t value,
             std::int32_t amount, const char* text);
    void addForPart(std::int32_t scenario, std::uint8_t type, std::uint8_t mode, std::uint8_t reason,
                    std::int32_t value, std::int32_t part, std::int32_t amount, const char* text);
    bool holds(std::uint8_t type, std::uint8_t mode, std::int32_t value) const;
    bool holdsReason(std::uint8_t type, std::uint8_t reason) const;
    std::vector<RepairAction>& actions() { return actions_; }

private:
    const ProgressionFacts& facts_;
    std::vector<RepairAction> actions_;
};
// The findings of one diagnosis, as the repair run names the recorder.
using FindingList = ActionRecorder;

std::vector<RepairAction> diagnose(const ProgressionFacts& facts);
// The diagnosis's last step: a stable sort by type, value, part, amount, mode, scenario and reason;
// of equal signatures only the first then stays.
std::vector<RepairAction> orderActions(std::vector<RepairAction> actions);

}  // namespace pc::progression
