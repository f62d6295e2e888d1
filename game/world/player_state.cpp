#include "game/world/player_state.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/port/achievements.h"
#include "game/port/progression/repair_state.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/stage_info.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

PlayerState* playerState = nullptr;

namespace {

struct ResultRow {
    std::int16_t flagId;
    bool initiallyOn;
    std::int16_t resultNumber;  // the diary's order, and the row's category in the dump
};

// The rows of the result table in slot order: the story's events, the enemies' (40-57, off) and the
// filler pages (58-84, on).
constexpr ResultRow kFixedRows[] = {
    {1, false, 1},    {3, false, 3},    {5, false, 9},    {6, false, 10},   {7, false, 11},   {8, false, 12},
    {10, false, 13},  {11, false, 14},  {12, false, 15},  {13, false, 5},   {14, false, 4},   {15, false, 2},
    {17, false, 6},   {18, false, 7},   {19, false, 16},  {20, false, 19},  {21, false, 20},  {23, false, 8},
    {24, false, 17},  {26, false, 18},  {27, true, 200},  {29, false, 201}, {31, true, 202},  {32, false, 203},
    {33, false, 204}, {35, false, 205}, {36, false, 207}, {37, false, 206}, {38, false, 208}, {39, false, 209},
};
constexpr int kEnemyFirst = 40;
constexpr int kEnemyLast = 57;
constexpr int kFillerFirst = 58;
constexpr int kFillerLast = 84;
constexpr int kEnemyResults = 400;   // the enemies' rows' result numbers, from their first flag on
constexpr int kFillerResults = 600;  // the filler pages' likewise
constexpr int kSeenAtStart[] = {27, 29, 31, 38};
constexpr int kBitsPerSlot = 2;
constexpr int kSlotsPerByte = 4;
constexpr std::uint8_t kSlotMask = 0x3;
constexpr int kShipPartDemoFlag = 36;
constexpr std::uint8_t kNewGameEffects = 8;  // bit 3 set for every new game
constexpr std::uint8_t kRedOnly = 2;
constexpr int kFirstCourse = 0;
// The parts the ending does not need.
constexpr FourCharId kOptionalParts[] = {FourCharId{"un04"}, FourCharId{"un09"}, FourCharId{"un10"}, FourCharId{"un11"},
                                         FourCharId{"un14"}};
constexpr std::uint8_t kPartOnShip = 1;
constexpr int kBombTimeOutFlag = 20;  // its window comes as message 20 in place of a cut scene
constexpr std::uint8_t kPartOffShip = 2;
constexpr int kRepeatedLines = 10;
constexpr int kPartCountLines = 33;
constexpr std::uint8_t kRadarBit = 1;
constexpr std::uint8_t kLeftHornBit = 2;
constexpr std::uint8_t kRightHornBit = 4;
constexpr int kForestOfHope = 1;
constexpr int kForestPartsWithoutBlue = 7;  // more than this many without the blue Onion
constexpr int kForestWithoutBlueAchievement = 37;
constexpr float kPartMotionSpeed = 30.0f;  // frames a second of a part's motions
// The ship levels' part counts when no AI constants are loaded.
constexpr int kLevel2Parts = 6;
constexpr int kLevel3Parts = 12;
constexpr int kLevel4Parts = 29;
constexpr int kLevel5Parts = 30;
constexpr int kCourseMaskValue = 3;  // the play state's value that holds the course-open mask

const ambrel::ModuleLog kLog{"PlayerState"};
const ambrel::ModuleLog kResultLog{"resultFlag"};

}  // namespace

void ResultFlags::dump() const {
    struct Category {
        int first;
        const char* name;
    };
    static constexpr Category kCategories[] = {{600, "ETC"}, {400, "TEK"}, {200, "SET"}, {0, "GEN"}};
    static constexpr const char* kStateNames[] = {"OFF", "ON", "SEEN"};
    // The rows in slot order with their result numbers.
    ResultRow rows[kSlots] = {};
    int count = 0;
    for (const ResultRow& row : kFixedRows) rows[count++] = row;
    for (int id = kEnemyFirst; id <= kEnemyLast; ++id)
        rows[count++] = {static_cast<std::int16_t>(id), false,
                         static_cast<std::int16_t>(kEnemyResults + id - kEnemyFirst)};
    for (int id = kFillerFirst; id <= kFillerLast; ++id)
        rows[count++] = {static_cast<std::int16_t>(id), true,
                         static_cast<std::int16_t>(kFillerResults + id - kFillerFirst)};
    int inCategory[std::size(kCategories)] = {};
    kResultLog.print("******* CURRENT RESULT FLAGS STATUS ***********\n");
    for (int i = 0; i < count; ++i) {
        std::size_t c = 0;
        while (rows[i].resultNumber < kCategories[c].first) ++c;
        const int pages = i + 1 < count ? rows[i + 1].flagId - rows[i].flagId : 1;
        const std::uint8_t s = state(rows[i].flagId);
        kResultLog.print(" ENUM_RESULT_%s_G%02d_P00 = %s : %d pages\n", kCategories[c].name, inCategory[c]++,
                         s <= kSeen ? kStateNames[s] : "?", pages);
    }
    kResultLog.print("***********************************************\n");
}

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
    requiredPartCount = 0;
    lastPart = -1;
    containerFlag = kRedOnly;
    courseMask = kRedOnly;
    clearPartRecords();  // a new or loaded game has no day's records yet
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

void PlayerState::setDelayedDemoFlag(int flag, float seconds, Creature* creature) {
    delayedDemoFlag = flag;
    delayedDemoTime = seconds;
    delayedDemoCreature = creature;
}

void PlayerState::update() {
    if (challengeMode == 0 && !cinematicPlaying() && delayedDemoFlag >= 0) {
        if (demoFlags.isFlag(delayedDemoFlag)) {
            DemoFlags::print("delayed demo flag %d is already set\n", delayedDemoFlag);
            setDelayedDemoFlag(-1, 0.0f, nullptr);
        } else {
            delayedDemoTime -= gsys->frameDt;
            if (delayedDemoTime <= 0.0f) {
                const int flag = delayedDemoFlag;
                Creature* creature = delayedDemoCreature;
                setDelayedDemoFlag(-1, 0.0f, nullptr);
                if (flag == kBombTimeOutFlag) {
                    if (GameInterface* game = gameflow().gameInterface) game->message(0, kBombTimeOutFlag);
                    kLog.print("*** BOMB TIME OUT * UX_BOMBINFO!\n");
                    demoFlags.setFlagOnly(flag);
                } else {
                    demoFlags.setFlag(flag, creature);
                }
            }
        }
    }
    if (inTutorial()) return;
    const int day = gameflow().day;
    if (day == lastRecordedDay) return;
    GameStat::update();
    lastRecordedDay = day;
    if (day < 0 || day >= kDayRecords) return;
    const GameStat::Counter& totals = GameStat::all;
    for (int c = 0; c < GameStat::kColours; ++c) dayRecords[day].values[c] = totals.values[c];
    kLog.print("record (%d %d %d) = %d\n", totals.values[0], totals.values[1], totals.values[2], totals.total());
}

int PlayerState::partSlot(FourCharId id) const {
    // The day's records (in the order of the pellet configurations) hold the states the card saves;
    // without them the fixed ship-part table gives the place.
    for (int i = 0; i < registeredParts && i < kShipParts; ++i) {
        if (parts[i].id == id) return i;
    }
    return PelletMgr::getUfoPartIndex(id);
}

void PlayerState::registerUfoPart(FourCharId id, bool noPlace) {
    const char name[] = {id.at(0), id.at(1), id.at(2), id.at(3), '\0'};
    const int index = partSlot(id);
    if (index >= 0 && parts[index].state != 0) {
        kLog.print("Ignoring duplicate UFO part collection %s\n", name);
        return;
    }
    if (index < 0) {
        kLog.print("parts %s is not registered !\n", name);
        return;
    }
    // The achievement and the speedrun split count only a part that is really registered.
    for (int a = 0; a < ambrel::achievements::kCount; ++a) {
        if (ambrel::achievements::table[std::size_t(a)].partId == id.value) ambrel::achievements::unlock(a);
    }
    if (ambrel::speedrun::isActive()) ambrel::speedrun::addSplit(name, ambrel::speedrun::elapsedMs());

    bool optional = false;
    for (const FourCharId part : kOptionalParts) optional = optional || part == id;
    if (!optional) ++requiredPartCount;
    const auto tenTimes = [](const char* line) {
        for (int i = 0; i < kRepeatedLines; ++i) kLog.print("%s\n", line);
    };
    if (id == FourCharId{"uf10"}) {
        shipEffectBits |= kLeftHornBit;
        tenTimes("U GOT LEFT HORN !");
    } else if (id == FourCharId{"uf11"}) {
        shipEffectBits |= kRightHornBit;
        tenTimes("U GOT RIGHT HORN !");
    } else if (id == FourCharId{"uf01"}) {
        shipEffectBits |= kRadarBit;
        tenTimes("U GOT RADAR !");
    }

    const StageInfo* stage = stageList().current;
    const int course = stage != nullptr ? stage->courseId : 0;
    if (course >= 0 && course < kCourseBytes) {
        ++courseBytes[course];
        if (course == kForestOfHope && courseBytes[course] > kForestPartsWithoutBlue && (containerFlag & 1) == 0)
            ambrel::achievements::unlock(kForestWithoutBlueAchievement);
    }

    parts[index].state = noPlace ? kPartOffShip : kPartOnShip;
    ++partsCollected;
    for (int i = 0; i < kPartCountLines; ++i) kLog.print("ufoPartsCount = %d\n", partsCollected);

    const int n = partsCollected;
    const AIConstant* constants = AIConstant::instance;
    const int level2 = constants != nullptr ? constants->parms.p19.value : kLevel2Parts;
    const int level3 = constants != nullptr ? constants->parms.p20.value : kLevel3Parts;
    const int level4 = constants != nullptr ? constants->parms.p21.value : kLevel4Parts;
    const int level5 = constants != nullptr ? constants->parms.p22.value : kLevel5Parts;
    const auto openCourse = [&](int k) {
        std::int32_t& mask = playState().values[kCourseMaskValue];
        if (((mask >> k) & 1) == 0) gameflow().worldMapStartCourse = k;
        mask |= std::int32_t(1u << k);
        char line[32];
        std::snprintf(line, sizeof line, "OPEN STAGE %d ***", k);
        tenTimes(line);
    };
    std::uint8_t level = 1;
    if (n >= level5) {
        kLog.print("PERFECT !\n");
        level = 5;
    } else if (n >= level4) {
        openCourse(4);
        resultFlags.setPassed(21);
        level = 4;
    } else if (n >= level3) {
        openCourse(3);
        resultFlags.setOn(7);
        level = 3;
    } else if (n >= level2) {
        resultFlags.setOn(5);
        openCourse(2);
        level = 2;
    } else {
        openCourse(1);
    }
    // The ship's level only rises.
    if (level > shipLevel) shipLevel = level;
    lastPart = noPlace ? -1 : index;
    // The part stands ready in its place: the ship's suction motion lets it go on (its end starts
    // the part's "assign" motion at speed).
    if (!noPlace) {
        if (UfoPart* record = findPartRecord(id)) record->startMotions(UfoPart::kAssign, UfoPart::kPiston, 0.0f);
    }

    if (n > 14) resultFlags.setOn(21);
    if (n > 10 && gameflow().day - 1 > 8) resultFlags.setOn(26);
    if (n == 25) {
        resultFlags.setOn(11);
        resultFlags.setPassed(21);
    } else if (n == 29) {
        resultFlags.setOn(12);
        resultFlags.setPassed(11);
        resultFlags.setPassed(21);
    }
}

void PlayerState::addPartRecord(FourCharId id, FourCharId modelId, PelletAnimInfo* shape, int shipJoint) {
    if (registeredParts < 0 || registeredParts >= partCapacity || registeredParts >= kShipParts) {
        const char name[] = {id.at(0), id.at(1), id.at(2), id.at(3), '\0'};
        const char model[] = {modelId.at(0), modelId.at(1), modelId.at(2), modelId.at(3), '\0'};
        kLog.print("failed to register (%d,%s,%s)\n", registeredParts, name, model);
        kLog.error("sorry\n");
    }
    UfoPart& record = parts[registeredParts];
    record.index = registeredParts;
    record.id = id;
    record.modelId = modelId;
    record.shape = shape;
    record.shipJoint = shipJoint;
    record.motionSpeed = 0.0f;
    record.bindAnimations();
    ++registeredParts;
}

PlayerState::UfoPart* PlayerState::findPartRecord(FourCharId id) {
    for (int i = 0; i < registeredParts && i < kShipParts; ++i) {
        if (parts[i].id == id) return &parts[i];
    }
    return nullptr;
}

void PlayerState::startSpecialMotions() {
    for (const FourCharId id : {FourCharId{"ust1"}, FourCharId{"uf01"}, FourCharId{"uf02"}, FourCharId{"uf03"}}) {
        UfoPart* record = findPartRecord(id);
        if (record != nullptr && record->shape != nullptr)
            record->startMotions(UfoPart::kSpecial, UfoPart::kSpecial, kPartMotionSpeed);
    }
}

void PlayerState::clearPartRecords() {
    for (UfoPart& record : parts) {
        record.shape = nullptr;
        record.bindAnimations();  // the day's animations go with its shapes
    }
    registeredParts = 0;
}

bool PlayerState::hasUfoPart(FourCharId id) const {
    const int index = partSlot(id);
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
