/*
 * Keeps the progress of a story: the ship parts collected and what they unlock, the open courses
 * and colours, the counts by hour and day, and the diary's result flags. initGame resets the
 * parts, the colour masks and the flags. During a day addPartRecord fills the part records,
 * registerUfoPart accepts a collected part, and recordUfoPart carries the new total on to the
 * course mask, the ship's level and the result flags, from which pickDiaryPage later chooses.
 * update runs the delayed demo flag and takes the counts. A part's state sits in a slot that
 * partSlot finds.
 */
#include "game/world/player_state.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>

#include "game/port/achievements.h"
#include "game/port/env_switch.h"
#include "game/port/progression/repair_state.h"
#include "game/port/speedrun_timer.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/cinematic_state.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator_cache.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

PlayerState* playerState = nullptr;

namespace {

// What a row that is on but not the day's page becomes.
enum RowKind : std::uint8_t { kBecomesSeen = 0, kBecomesOff = 1, kStaysOn = 2 };

struct ResultRow {
    std::int16_t flagId;
    bool initiallyOn;
    std::int16_t resultNumber;  // the diary's order, and the row's category in the dump
    RowKind kind = kBecomesSeen;
};

// The rows of the result table in slot order: the story's events, the enemies' (40-57, off) and the
// filler pages (58-84, on).
constexpr RowKind S = kBecomesSeen, O = kBecomesOff, K = kStaysOn;
// A row's position here is its slot in the packed states, and the gap to the next flag is its page
// count. Keep the flags ascending: a row put in the middle moves the slots of the rows after it
// and shortens the entry before it.
constexpr ResultRow kFixedRows[] = {
    {1, false, 1, S},    {3, false, 3, S},    {5, false, 9, S},    {6, false, 10, S},   {7, false, 11, S},
    {8, false, 12, O},   {10, false, 13, S},  {11, false, 14, S},  {12, false, 15, S},  {13, false, 5, O},
    {14, false, 4, O},   {15, false, 2, S},   {17, false, 6, O},   {18, false, 7, S},   {19, false, 16, K},
    {20, false, 19, O},  {21, false, 20, O},  {23, false, 8, O},   {24, false, 17, O},  {26, false, 18, K},
    {27, true, 200, K},  {29, false, 201, K}, {31, true, 202, K},  {32, false, 203, S}, {33, false, 204, K},
    {35, false, 205, K}, {36, false, 207, K}, {37, false, 206, S}, {38, false, 208, S}, {39, false, 209, S},
};
constexpr int kEnemyFirst = 40;
constexpr int kEnemyLast = 57;
constexpr int kFillerFirst = 58;
constexpr int kFillerLast = 84;
constexpr int kEnemyResults = 400;   // the enemies' rows' result numbers, from their first flag on
constexpr int kFillerResults = 600;  // the filler pages' likewise
// In the table 27 and 31 start on, 29 and 38 off; reset moves all four straight to seen, so
// pickDiaryPage passes them over.
constexpr int kSeenAtStart[] = {27, 29, 31, 38};
constexpr int kBitsPerSlot = 2;
constexpr int kSlotsPerByte = 4;
constexpr std::uint8_t kSlotMask = 0x3;
constexpr int kShipPartDemoFlag = 36;
constexpr std::uint8_t kNewGameEffects = PlayerState::kNewGameBit;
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
constexpr int kLastCourse = 5;
constexpr int kLastStoryCourse = 4;
constexpr std::uint8_t kBlueAndYellow = 5;

const ambrel::ModuleLog kLog{"PlayerState"};
const ambrel::ModuleLog kResultLog{"resultFlag"};

constexpr int kResultRows =
    int(std::size(kFixedRows)) + (kEnemyLast - kEnemyFirst + 1) + (kFillerLast - kFillerFirst + 1);

// Row i of the result table (i < kResultRows), slot i.
ResultRow resultRow(int i) {
    // The 30 fixed rows come first, then 18 enemy rows and 27 filler rows, 75 in all. Row 30 is
    // flag 40 with result number 400. Row 48 leaves 18, one past the enemies' last offset, and so
    // becomes offset 0 of the fillers: flag 58, number 600.
    const int fixed = int(std::size(kFixedRows));
    if (i < fixed) return kFixedRows[i];
    i -= fixed;
    if (i <= kEnemyLast - kEnemyFirst)
        return {static_cast<std::int16_t>(kEnemyFirst + i), false, static_cast<std::int16_t>(kEnemyResults + i),
                kBecomesOff};
    i -= kEnemyLast - kEnemyFirst + 1;
    return {static_cast<std::int16_t>(kFillerFirst + i), true, static_cast<std::int16_t>(kFillerResults + i), kStaysOn};
}

// A row's diary entry runs until the next row's flag: its page count.
int rowPages(int i) { return i + 1 < kResultRows ? resultRow(i + 1).flagId - resultRow(i).flagId : 1; }

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1, BUDLET_NETPLAY_TEST_LAST_PART=<part id> starts each
// new story with every other ship part collected (read once), so that a scripted day brings the
// ship's last part home.
std::optional<FourCharId> testLastPart() {
    static const std::optional<FourCharId> part = []() -> std::optional<FourCharId> {
        const auto value = ambrel::det::envValue("BUDLET_NETPLAY_TEST_LAST_PART");
        if (!ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") || !value || value->size() != 4) return {};
        const char text[] = {(*value)[0], (*value)[1], (*value)[2], (*value)[3], '\0'};
        const FourCharId id{text};
        if (PelletMgr::getUfoPartIndex(id) < 0) return {};
        return id;
    }();
    return part;
}

}  // namespace

void ResultFlags::dump() const {
    struct Category {
        int first;
        const char* name;
    };
    // Ordered from the highest first number down, so that the search below stops at the right
    // group: 203 passes 600 and 400 and stops at 200. The entry with 0 ends the search for the
    // lowest numbers.
    static constexpr Category kCategories[] = {{600, "ETC"}, {400, "TEK"}, {200, "SET"}, {0, "GEN"}};
    static constexpr const char* kStateNames[] = {"OFF", "ON", "SEEN"};
    int inCategory[std::size(kCategories)] = {};
    kResultLog.print("******* CURRENT RESULT FLAGS STATUS ***********\n");
    for (int i = 0; i < kResultRows; ++i) {
        const ResultRow row = resultRow(i);
        std::size_t c = 0;
        while (row.resultNumber < kCategories[c].first) ++c;
        const int pages = rowPages(i);
        const std::uint8_t s = state(row.flagId);
        kResultLog.print(" ENUM_RESULT_%s_G%02d_P00 = %s : %d pages\n", kCategories[c].name, inCategory[c]++,
                         s <= kSeen ? kStateNames[s] : "?", pages);
    }
    kResultLog.print("***********************************************\n");
}

// Rebuilds the flag-to-slot map before a state is set, because setState ignores a flag without a
// slot. The seen states come last, so that they overwrite the on state of 27 and 31.
void ResultFlags::reset() {
    std::memset(states, 0, sizeof states);
    for (std::int32_t& slot : slotOf) slot = -1;
    int slot = 0;
    auto addRow = [&](int flagId, bool on) {
        if (slot >= kSlots || flagId < 0 || flagId >= kSlots) return;
        slotOf[flagId] = slot++;
        if (on) setOn(flagId);
    };
    for (int i = 0; i < kResultRows; ++i) addRow(resultRow(i).flagId, resultRow(i).initiallyOn);
    for (std::int16_t& entry : dayEntries) entry = -1;
    for (int id : kSeenAtStart) setState(id, kSeen);
}

// Flag 8 is the sixth row, slot 5: byte 5 / 4 = 1, shifted by 2 * (5 % 4) = 2 bits. A flag without
// a row reads as off.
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

// Raises off to on and nothing else: an entry already seen does not come back as new, so callers
// may repeat the call for the same flag.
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
    // clearPartRecords drops the shapes and the record count but keeps the states, so they are
    // cleared here.
    for (UfoPart& part : parts) part.state = 0;
    tutorialMode = 1;
    std::memset(courseBytes, 0, sizeof courseBytes);
    for (GenFileFlags& course : genFileFlags) {
        if (course.data != nullptr) std::memset(course.data, 0, static_cast<std::size_t>(course.byteCount));
    }
    shipLevel = 0;
    // As a saved story holds them: collected before, their achievements already unlocked.
    if (const std::optional<FourCharId> last = testLastPart()) {
        // Goes straight to recordUfoPart, past the part's unlock and speedrun split in
        // registerUfoPart. It must follow the resets above, since it adds to the counters and
        // flags they clear.
        for (int i = 0; i < PelletMgr::kShipPartCount; ++i) {
            const FourCharId id = PelletMgr::getUfoPartId(i);
            if (id != *last) recordUfoPart(id, i, true);
        }
    }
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
    // The countdown stands still during a cinematic and in challenge mode; the request is kept and
    // goes on afterwards with the time it had left.
    if (challengeMode == 0 && !cinematicPlaying() && delayedDemoFlag >= 0) {
        if (demoFlags.isFlag(delayedDemoFlag)) {
            DemoFlags::print("delayed demo flag %d is already set\n", delayedDemoFlag);
            setDelayedDemoFlag(-1, 0.0f, nullptr);
        } else {
            delayedDemoTime -= gsys->frameDt;
            if (delayedDemoTime <= 0.0f) {
                // The request is copied and cleared before it is acted on, so a new one made from
                // within message or setFlag would not be wiped.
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
    // Records count from firstRecordHour: if that were 7, hour 9 would be record 2. A negative
    // first value marks an hour not yet counted, so the first update within the hour takes the
    // numbers and later ones leave them.
    const int hourIndex = gameflow().hour - firstRecordHour;
    if (hourIndex >= 0 && hourIndex < hourRecordCount && hourIndex < kMostHourRecords &&
        hourRecords[hourIndex].values[0] < 0) {
        GameStat::update();
        for (int c = 0; c < GameStat::kColours; ++c) hourRecords[hourIndex].values[c] = GameStat::all.values[c];
    }
    const int day = gameflow().day;
    if (day == lastRecordedDay) return;
    GameStat::update();
    // Set before the range test, so that a day outside the records does not gather the counts
    // again on each update.
    lastRecordedDay = day;
    if (day < 0 || day >= kDayRecords) return;
    const GameStat::Counter& totals = GameStat::all;
    for (int c = 0; c < GameStat::kColours; ++c) dayRecords[day].values[c] = totals.values[c];
    kLog.print("record (%d %d %d) = %d\n", totals.values[0], totals.values[1], totals.values[2], totals.total());
}

// Returns false for a colour or hour outside the table and leaves count as it was. True does not
// mean that the hour was counted: the value can still be the negative mark that update looks for.
bool PlayerState::hourCount(int colour, int hour, std::int32_t& count) const {
    const int index = hour - firstRecordHour;
    if (colour < 0 || colour >= GameStat::kColours || index < 0 || index >= hourRecordCount ||
        index >= kMostHourRecords)
        return false;
    count = hourRecords[index].values[colour];
    return true;
}

void PlayerState::clearHours() {
    for (HistoryRecord& record : hourRecords) record = HistoryRecord{};
}

int PlayerState::partSlot(FourCharId id) const {
    // The day's records (in the order of the pellet configurations) hold the states the card saves;
    // without them the fixed ship-part table gives the place.
    for (int i = 0; i < registeredParts && i < kShipParts; ++i) {
        if (parts[i].id == id) return i;
    }
    return PelletMgr::getUfoPartIndex(id);
}

// recordUfoPart adds to the totals without a check of its own, so a part already counted or
// without a slot has to be stopped here.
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
    ambrel::achievements::unlockForPart(id.value);
    ambrel::speedrun::onShipPart(id.value);
    recordUfoPart(id, index, noPlace);
}

// Needs a valid index and a part not yet counted. With noPlace the part counts but does not go on
// the ship: lastPart becomes -1 and no motion starts. Both part states are nonzero, which is what
// the queries take as collected.
void PlayerState::recordUfoPart(FourCharId id, int index, bool noPlace) {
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
        // The count already includes this part, so the eighth one in the course is the first to
        // pass. Bit 0 of containerFlag stands for the blue Onion.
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
    // Sets the course's bit in the play state's mask, and stores the course in mainGameStage only
    // if it was closed before, so later parts do not change that entry. The member function of
    // this name works on courseMask instead, with colours as bits.
    const auto openCourse = [&](int k) {
        std::int32_t& mask = playState().values[kCourseMaskValue];
        if (((mask >> k) & 1) == 0) gameflow().mainGameStage[1] = k;
        mask |= std::int32_t(1u << k);
        char line[32];
        std::snprintf(line, sizeof line, "OPEN STAGE %d ***", k);
        tenTimes(line);
    };
    // One band applies per call. With the default limits 5 parts mean course 1 and level 1, 6
    // course 2 and level 2, 12 course 3, 29 course 4, and 30 level 5 with no further course. The
    // count grows by one a call, so the lower courses open on the way up.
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
    // Needs at least 11 parts and day 10 or later, since day - 1 must exceed 8. The test repeats
    // with each further part, but setOn leaves a seen entry alone.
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

// Takes the next free record and so fixes the slot that partSlot finds for this id. The slot's
// state is not touched, so the registration order has to stay the same from day to day for states
// to match their parts.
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

bool PlayerState::isPartCollected(FourCharId id) const {
    // Goes through all slots, not just the registered ones, since clearPartRecords sets the record
    // count to 0 but leaves ids and states in place. partSlot is the second chance for an id that
    // no collected slot holds.
    for (const UfoPart& part : parts) {
        if (part.id == id && part.state != 0) return true;
    }
    const int index = partSlot(id);
    return index >= 0 && parts[index].state != 0;
}

bool PlayerState::hasRadar() const { return (shipEffectBits & kRadarBit) != 0; }

int PlayerState::capabilityPartCount() const {
    int count = 0;
    for (const std::uint8_t bit : {kRadarBit, kLeftHornBit, kRightHornBit})
        count += (shipEffectBits & bit) != 0 ? 1 : 0;
    return count;
}

bool PlayerState::hasUfoPart(FourCharId id) const {
    if (isPartCollected(id)) return true;
    const StageInfo* stage = stageList().current;
    if (stage != nullptr && GeneratorCache::instance != nullptr &&
        GeneratorCache::instance->holdsShipPart(stage->courseId, id))
        return true;
    if (pelletMgr == nullptr) return false;
    for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
        auto* pellet = static_cast<Pellet*>(pelletMgr->getObject(i));
        if (pellet != nullptr && pellet->config != nullptr && pellet->config->id == id && pellet->isAlive())
            return true;
    }
    return false;
}

// More than a query: the allOnions setting writes both colour masks and unlockZones writes the
// course's bit, and nothing here takes them back once the settings go off. For a course up to
// kLastCourse, unlockAll answers first and writes nothing.
bool PlayerState::isCourseOpen(int course) {
    if (ambrel::flow::unlockAll() && course <= kLastCourse) return true;
    if (gamecore::setting(gameCoreHooks().allOnions) != 0) {
        containerFlag |= kBlueAndYellow;
        courseMask |= kBlueAndYellow;
    }
    std::int32_t& mask = playState().values[kCourseMaskValue];
    if (gamecore::setting(gameCoreHooks().unlockZones) != 0 && course >= 0 && course <= kLastStoryCourse) {
        mask |= std::int32_t(1u << course);
        return true;
    }
    if (course < 0 || course > kLastCourse) return false;
    return ((mask >> course) & 1) != 0;
}

// Colour 2 adds the bit 4 to courseMask. The bound of 8 is the width of the mask, and a colour
// outside it changes nothing.
void PlayerState::openCourse(int colour) {
    if (colour >= 0 && colour < 8) courseMask |= std::uint8_t(1u << colour);
}

bool PlayerState::isColourShown(std::uint8_t mask, int colour) {
    if (colour < 0 || colour >= 8 || ((mask >> colour) & 1) == 0) return false;
    kLog.print("color %d : %x is on\n", colour, mask);
    return true;
}

// Returns the flag of the day's entry and stores its length in pages; with nothing to pick the
// result is -1 and pages is 0. The day argument is an index from 0, unlike groupTaken's, which
// counts from 1.
int ResultFlags::pickDiaryPage(int& pages, int day) {
    const auto pick = [&] {
        int chosen = -1;
        // The lowest result number wins, not the lowest slot: with flags 5 (number 9) and 13
        // (number 5) both on, 13 is chosen.
        for (int i = 0; i < kResultRows; ++i) {
            if (state(resultRow(i).flagId) != kOn) continue;
            if (chosen < 0 || resultRow(i).resultNumber < resultRow(chosen).resultNumber) chosen = i;
        }
        return chosen;
    };
    int chosen = pick();
    // The fillers go through setState because setOn would leave pages already seen as they are.
    if (chosen < 0) {
        // Nothing new today: the filler entries come round again.
        for (int id = kFillerFirst; id <= kFillerLast; ++id) setState(id, kOn);
        chosen = pick();
    }
    if (chosen < 0) {
        dump();
        kResultLog.error("cannot happen !\n");
        pages = 0;
        return -1;
    }
    const int flag = resultRow(chosen).flagId;
    pages = rowPages(chosen);
    setState(flag, kSeen);
    // Entries that were on but not chosen follow their kind: with flag 13 chosen, flag 5 becomes
    // seen, flag 8 goes off and can come on again, and flag 19 stays on for another day.
    for (int i = 0; i < kResultRows; ++i) {
        const ResultRow row = resultRow(i);
        if (i == chosen || state(row.flagId) != kOn) continue;
        if (row.kind == kBecomesSeen) setState(row.flagId, kSeen);
        if (row.kind == kBecomesOff) setState(row.flagId, kOff);
    }
    // A negative argument stands for the current day: day 5 gives index 4.
    if (day < 0) day = gameflow().day - 1;
    // A day beyond the diary's entries keeps no entry.
    if (day >= 0 && day < kDayEntries) dayEntries[day] = static_cast<std::int16_t>(flag);
    return flag;
}

// Day 3 looks at entry 2. Days below 1 use the first entry and days past the end the last, which
// keeps the index in range; reset fills the entries with -1 for no page.
bool ResultFlags::groupTaken(int day) const {
    const int index = day < 1 ? 0 : day > kDayEntries ? kDayEntries - 1 : day - 1;
    return dayEntries[index] != -1;
}
