/*
 * Translates between the running game and the progression repair. gatherProgressionFacts copies
 * the player state, play state, clock, container counts and buried Budlets into a snapshot, adds
 * the built stage's inventory at a stage start and passes both to buildFacts. The executor works
 * the other way and writes repair actions into the player state and the course-open mask. Both
 * directions must use the same bit and flag numbers, or the next snapshot would not see a repair.
 * progressionReady has to hold first, because the other functions use playerState without testing
 * it.
 */
#include "game/world/flow/progression_game.h"

#include <optional>

#include "game/port/card/save_layout.h"
#include "game/port/coop_state.h"
#include "game/port/speedrun_mode.h"
#include "game/world/budlet/bbudl_inf.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/container_counts.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"

namespace ambrel::flow {

namespace pp = pc::progression;

namespace {

constexpr int kCourseMaskValue = 3;  // the play state's value that holds the course-open mask
// A containerFlag of 0b001011 therefore means that colours 0 and 1 are unlocked and colour 0 is
// booted.
constexpr int kBootedShift = 3;      // Onion flags: bit c unlocked, bit c + 3 booted
constexpr int kFirstDeliveryFlag = 13;
constexpr int kBitsPerByte = 8;                           // the demo flags' bit array
// Indexed by colour, while the flag numbers run in another order. GameExecutor::apply spells out
// the same numbers, so the tables and its cases must change together.
constexpr int kDiscoveredFlag[pp::kColours] = {2, 0, 1};  // blue, red, yellow
constexpr int kPluckedFlag[pp::kColours] = {6, 4, 5};

bool bit(std::uint32_t value, int n) { return ((value >> n) & 1) != 0; }

// The first match wins, so the order is a ranking: a speedrun counts as one even with two
// captains, and a challenge game with everything unlocked is reported as a challenge.
std::uint8_t runKind(const GameFlow& flow, const PlayerState& state) {
    if (speedrun::isActive()) return pp::kSpeedrunRun;
    if (coop::isTwoCaptainMode()) return pp::kTwoCaptainRun;
    if (runModeQueries.missionActive != nullptr && runModeQueries.missionActive()) return pp::kMissionRun;
    if (flow.challengeMode != 0 || state.challengeMode != 0) return pp::kChallengeRun;
    if (unlockAll()) return pp::kUnlockAllRun;
    return coop::modeChosenForRun() ? pp::kTwoPlayerChoiceRun : pp::kOnePlayerRun;
}

// Reads the game without repairing anything. decodePartCodes is true only at a stage start, when
// the part records are set up; excluded names a stage whose buried Budlets are not counted, or is
// null to count them all.
pp::ProgressionSnapshot captureSnapshot(bool decodePartCodes, const StageInfo* excluded) {
    GameFlow& flow = gameflow();
    const PlayerState& state = *playerState;
    const PlayState& play = playState();
    // Called before the thresholds are read, as they live in this instance. If there is still
    // none, entries 1 to 4 keep the snapshot's initial values.
    AIConstant::createInstance();
    pp::ProgressionSnapshot s;
    s.runKind = runKind(flow, state);
    // The conditional applies to the whole test: either unlockAll or a challenge game gives 1.
    s.forcedProgress = unlockAll() || flow.challengeMode != 0 ? 1 : 0;
    s.slotId = play.fileIndex;
    s.clockDay = flow.day;
    s.dayMatchesClock = play.second == flow.day ? 1 : 0;
    s.areaThresholds[0] = 1;
    if (AIConstant::instance != nullptr) {
        const AIConstant::Parms& p = AIConstant::instance->parms;
        s.areaThresholds[1] = p.p19.value;
        s.areaThresholds[2] = p.p20.value;
        s.areaThresholds[3] = p.p21.value;
        s.areaThresholds[4] = p.p22.value;
    }
    // The player state keeps each part record at its code's table position, so a record's code is
    // the table's; decoding happens once the ship parts have set up all 30 records.
    std::uint8_t states[pp::kShipParts];
    for (int i = 0; i < pp::kShipParts; ++i) states[i] = state.parts[i].state;
    pp::takePartStates(s, decodePartCodes, state.savedPartStates, state.partCapacity, state.registeredParts, states,
                       pp::kPartCodes, pp::kShipParts);
    s.currParts = state.partsCollected;
    s.requiredParts = state.requiredPartCount;
    s.upgradeLevel = state.shipLevel;
    s.shipEffectBits = state.shipEffectBits;
    s.courseOpenMask = static_cast<std::uint8_t>(play.values[kCourseMaskValue]);
    s.tutorialFlag = state.tutorialMode;
    s.firstDeliveryFlag = state.demoFlags.isFlag(kFirstDeliveryFlag) ? 1 : 0;
    s.dayEnded = state.dayEnded;
    for (int c = 0; c < pp::kColours; ++c) {
        pp::ColourFacts& colour = s.colours[c];
        colour.unlocked = bit(state.containerFlag, c) ? 1 : 0;
        colour.booted = bit(state.containerFlag, c + kBootedShift) ? 1 : 0;
        colour.displayed = PlayerState::isColourShown(state.courseMask, c) ? 1 : 0;
        colour.discovered = state.demoFlags.isFlag(kDiscoveredFlag[c]) ? 1 : 0;
        colour.plucked = state.demoFlags.isFlag(kPluckedFlag[c]) ? 1 : 0;
        // One colour's Budlets are stored in several counts; the snapshot keeps only their sum.
        for (const std::int32_t count : containerBudls[c]) colour.inOnion += count;
    }
    int course = 0;
    for (CoreNode* node = stageList().child; node != nullptr && course < StageList::kPerCourseStages;
         node = node->next, ++course) {
        const auto* stage = static_cast<const StageInfo*>(node);
        // At a stage start the current stage's sprouts are counted by stageInventory, so adding
        // its buried records here could count the same Budlets twice. The skipped stage still uses
        // up one step of course.
        if (stage == excluded) continue;
        for (CoreNode* inf = stage->buriedBudls.activeList.child; inf != nullptr; inf = inf->next) {
            const int colour = static_cast<const BBudlInf*>(inf)->colour;
            if (colour >= 0 && colour < pp::kColours) ++s.colours[colour].plantedElsewhere;
        }
    }
    return s;
}

// The built stage: its living Budlet, its sprouts in the ground and its Onions by colour. The items
// have no seed manager or Onion seed queue yet, so no seed is queued and no seed slot is free.
pp::StageInventory stageInventory() {
    // A manager that does not exist leaves its counts as the inventory was constructed.
    pp::StageInventory inventory;
    if (itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            const auto* item = static_cast<const ItemCreature*>(itemMgr->getObject(i));
            if (item == nullptr || item->objType != ItemMgr::kSprout) continue;
            // The colour indexes the array, so a sprout with a colour outside the known range is
            // left out; the living Budlets below get the same check.
            if (item->colour >= 0 && item->colour < pp::kColours) ++inventory.inGround[item->colour];
        }
        for (int c = 0; c < pp::kColours; ++c) inventory.onionPresent[c] = itemMgr->findGoalItem(c) != nullptr ? 1 : 0;
    }
    if (budlMgr != nullptr) {
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            auto* budl = static_cast<Budl*>(budlMgr->getObject(i));
            if (budl == nullptr || !budl->isAlive()) continue;
            if (budl->colour >= 0 && budl->colour < pp::kColours) ++inventory.liveInField[budl->colour];
        }
    }
    return inventory;
}

// Carries out single repair actions on the global player and play state. It holds no data of its
// own, so one shared object is enough.
class GameExecutor final : public pp::ActionExecutor {
public:
    // The result tells whether this type of action is handled here, not whether a value changed: a
    // colour out of range writes nothing and still returns true. Unlocks, displays, courses and
    // ship effects are added with OR, so bits already set survive, while levels and part counts
    // are overwritten.
    bool apply(const pp::RepairAction& a) override {
        PlayerState& state = *playerState;
        const bool colour = a.value >= 0 && a.value < pp::kColours;
        switch (a.type) {
            case pp::SetUnlocked:
                if (colour) state.containerFlag |= std::uint8_t(1u << a.value);
                return true;
            case pp::SetDisplayed:
                if (colour) state.courseMask |= std::uint8_t(1u << a.value);
                return true;
            case pp::SetDiscovered:
                // Gives the same flags as kDiscoveredFlag: red 0, yellow 1, and 2 for the
                // remaining colour. The plucked flags below follow the same pattern from 4.
                state.demoFlags.setFlagOnly(a.value == pp::kRed ? 0 : (a.value == pp::kYellow ? 1 : 2));
                return true;
            case pp::SetPlucked:
                state.demoFlags.setFlagOnly(a.value == pp::kRed ? 4 : (a.value == pp::kYellow ? 5 : 6));
                return true;
            case pp::SetCourseOpen:
                // The range check keeps the shift within 32 bits; an amount of 2 sets bit 2, which
                // adds 4 to an empty mask.
                if (a.amount >= 0 && a.amount < 32)
                    playState().values[kCourseMaskValue] |= std::int32_t(1u << a.amount);
                return true;
            case pp::SetUpgradeLevel:
                state.shipLevel = static_cast<std::uint8_t>(a.amount);
                return true;
            case pp::SetShipEffectBits:
                state.shipEffectBits |= static_cast<std::uint8_t>(a.amount);
                return true;
            case pp::SetCurrParts:
                state.partsCollected = a.amount;
                return true;
            case pp::SetRequiredParts:
                state.requiredPartCount = a.amount;
                return true;
            case pp::SetTutorialComplete:
                state.tutorialMode = 0;
                return true;
            case pp::ClearPrematureEngineFlag:
                // Flag 13 lies in byte 13 / 8 = 1 at bit 13 % 8 = 5, so the byte is masked with
                // 0xDF and its seven other flags stay.
                state.demoFlags.bits[kFirstDeliveryFlag / kBitsPerByte] &=
                    static_cast<std::uint8_t>(~(1u << (kFirstDeliveryFlag % kBitsPerByte)));
                return true;
            default:
                // Onions and seeds need the Onion objects, which this game does not build yet.
                return false;
        }
    }
};
}  // namespace

// At a stage start both managers must exist as well, so that the inventory describes a stage that
// has been built.
bool progressionReady(bool stageStart) {
    if (playerState == nullptr || playState().state != card::kPlaySaved) return false;
    return !stageStart || (itemMgr != nullptr && budlMgr != nullptr);
}

pp::ProgressionFacts gatherProgressionFacts(bool stageStart) {
    // Outside a stage start nothing is excluded and no inventory is passed, so the buried records
    // are the only source for planted Budlets.
    const StageInfo* excluded = stageStart ? stageList().current : nullptr;
    const pp::ProgressionSnapshot snapshot = captureSnapshot(stageStart, excluded);
    if (!stageStart) return pp::buildFacts(snapshot, std::nullopt);
    return pp::buildFacts(snapshot, stageInventory());
}

pp::ActionExecutor* progressionExecutor() {
    // Created at the first call and kept until the program ends; the caller must not delete it.
    static GameExecutor executor;
    return &executor;
}

}  // namespace ambrel::flow
