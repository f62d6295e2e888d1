#include "game/world/player_state.h"

#include <cstring>

#include "game/port/progression/repair_state.h"
#include "game/world/creatures/pellet_mgr.h"
#include "game/world/flow/stage_info.h"
#include "src/sysBrisel/system/module_log.h"

PlayerState* playerState = nullptr;

namespace {

struct ResultRow {
    std::int16_t flagId;
    bool initiallyOn;
};

// The rows of the result table in slot order: the story's events, the enemies' (40-57, off) and the
// filler pages (58-84, on).
constexpr ResultRow kFixedRows[] = {
    {1, false},  {3, false},  {5, false},  {6, false},  {7, false},  {8, false},  {10, false}, {11, false},
    {12, false}, {13, false}, {14, false}, {15, false}, {17, false}, {18, false}, {19, false}, {20, false},
    {21, false}, {23, false}, {24, false}, {26, false}, {27, true},  {29, false}, {31, true},  {32, false},
    {33, false}, {35, false}, {36, false}, {37, false}, {38, false}, {39, false},
};
constexpr int kEnemyFirst = 40;
constexpr int kEnemyLast = 57;
constexpr int kFillerFirst = 58;
constexpr int kFillerLast = 84;
constexpr int kSeenAtStart[] = {27, 29, 31, 38};
constexpr int kBitsPerSlot = 2;
constexpr int kSlotsPerByte = 4;
constexpr std::uint8_t kSlotMask = 0x3;
constexpr int kShipPartDemoFlag = 36;
constexpr std::uint8_t kNewGameEffects = 8;  // bit 3 set for every new game
constexpr std::uint8_t kRedOnly = 2;
constexpr int kFirstCourse = 0;

}  // namespace

void ResultFlags::reset() {
    std::memset(states, 0, sizeof states);
    for (std::int32_t& slot : slotOf) slot = -1;
    int slot = 0;
    auto addRow = [&](int flagId, bool on) {
        if (slot >= kSlots || flagId < 0 || flagId >= kSlots) return;
        slotOf[flagId] = slot++;
        if (on) setOn(flagId);
    };
    for (const ResultRow& row : kFixedRows) addRow(row.flagId, row.initiallyOn);
    for (int id = kEnemyFirst; id <= kEnemyLast; ++id) addRow(id, false);
    for (int id = kFillerFirst; id <= kFillerLast; ++id) addRow(id, true);
    for (std::int16_t& entry : dayEntries) entry = -1;
    for (int id : kSeenAtStart) setState(id, kSeen);
}

std::uint8_t ResultFlags::state(int flagId) const {
    if (flagId < 0 || flagId >= kSlots || slotOf[flagId] < 0) return kOff;
    const int slot = slotOf[flagId];
    return (states[slot / kSlotsPerByte] >> (kBitsPerSlot * (slot % kSlotsPerByte))) & kSlotMask;
}

void ResultFlags::setState(int flagId, std::uint8_t value) {
    if (flagId < 0 || flagId >= kSlots || slotOf[flagId] < 0) return;
    const int slot = slotOf[flagId];
    const int shift = kBitsPerSlot * (slot % kSlotsPerByte);
    std::uint8_t& byte = states[slot / kSlotsPerByte];
    byte = static_cast<std::uint8_t>((byte & ~(kSlotMask << shift)) | ((value & kSlotMask) << shift));
}

void ResultFlags::setOn(int flagId) {
    if (state(flagId) == kOff) setState(flagId, kOn);
}

void PlayerState::initGame() {
    savedPartStates = -1;
    pc::progression::resetRepairState();
    resultFlags.reset();
    demoFlags.clearFlags();
    demoFlags.setFlagOnly(kShipPartDemoFlag);
    shipEffectBits = kNewGameEffects;
    challengeMode = 0;
    partsCollected = 0;
    containerFlag = kRedOnly;
    courseMask = kRedOnly;
    registeredParts = 0;
    partCapacity = kShipParts;
    for (UfoPart& part : parts) part.state = 0;
    tutorialMode = 1;
    std::memset(courseBytes, 0, sizeof courseBytes);
    for (GenFileFlags& course : genFileFlags) {
        if (course.data != nullptr) std::memset(course.data, 0, static_cast<std::size_t>(course.byteCount));
    }
    shipLevel = 0;
}

bool PlayerState::inTutorial() const {
    if (ambrel::flow::unlockAll()) return false;
    const StageInfo* current = stageList().current;
    if (current != nullptr && current->courseId != kFirstCourse) return false;
    if (challengeMode != 0) return false;
    return tutorialMode != 0;
}

void PlayerState::registerUfoPart(FourCharId id, bool noPlace) {
    // The parts the ending does not need.
    static constexpr FourCharId kOptionalParts[] = {"un04", "un09", "un10", "un11", "un14"};
    constexpr std::uint8_t kOnShip = 1;
    constexpr std::uint8_t kNotPlaced = 2;
    const int index = PelletMgr::getUfoPartIndex(id);
    if (index < 0) return;
    if (parts[index].state != 0) {
        ambrel::ModuleLog{"PlayerState"}.print("Ignoring duplicate UFO part collection %c%c%c%c\n", id.at(0), id.at(1),
                                               id.at(2), id.at(3));
        return;
    }
    bool optional = false;
    for (const FourCharId part : kOptionalParts) optional = optional || part == id;
    if (!optional) ++requiredPartCount;
    parts[index].state = noPlace ? kNotPlaced : kOnShip;
    ++partsCollected;
}

bool PlayerState::hasUfoPart(FourCharId id) const {
    const int index = PelletMgr::getUfoPartIndex(id);
    return index >= 0 && parts[index].state != 0;
}

void ResultFlags::takeNextGroup(int day, int& first, int& count) {
    const int index = day < 1 ? 0 : day > kDayEntries ? kDayEntries - 1 : day - 1;
    first = index + 1;
    count = 1;
    dayEntries[index] = static_cast<std::int16_t>(first);
}

bool ResultFlags::groupTaken(int day) const {
    const int index = day < 1 ? 0 : day > kDayEntries ? kDayEntries - 1 : day - 1;
    return dayEntries[index] != -1;
}
