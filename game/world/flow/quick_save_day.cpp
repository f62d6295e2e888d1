/*
 * Moves the parts of a day that a quick save keeps between the running game and the save's
 * records. The clock travels as 32-bit words with its floats stored bit for bit, so that they
 * return exactly. Buried Budlets travel in a precision block that dayPrecisionBlock writes and
 * applyPrecisionBlock checks against the game before using. enterSavedDay loads the card block,
 * the clock, the tutorial flag and the stage. The block has no positions by name: both sides rely
 * on the stage list and the active lists having the same order.
 */
#include "game/world/flow/quick_save_day.h"

#include <bit>

#include "game/port/card/game_state.h"
#include "game/port/card/save_layout.h"
#include "game/world/budlet/bbudl_inf.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"

namespace ambrel::flow {

namespace {
constexpr std::uint32_t kPrecisionVersion = 1;
constexpr int kFurtherFloats = 3;  // the record's floats after its position; none are kept here

// Writes the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
float real(std::uint32_t word) { return std::bit_cast<float>(word); }

// The card block keeps a buried Budlet's coordinate as a 16-bit integer.
bool sameUnit(float saved, float game) {
    return static_cast<std::int16_t>(static_cast<std::int32_t>(saved)) ==
           static_cast<std::int16_t>(static_cast<std::int32_t>(game));
}

// Looks a stage up by its index field, not by its place in the list; returns null when no stage
// has that index.
StageInfo* stageWithId(std::uint32_t id) {
    for (CoreNode* node = stageList().child; node != nullptr; node = node->next) {
        auto* stage = static_cast<StageInfo*>(node);
        if (std::uint32_t(stage->index) == id) return stage;
    }
    return nullptr;
}
}  // namespace

void dayClockWords(std::uint32_t (&words)[kDayClockWords]) {
    const GameFlow& flow = gameflow();
    // The clock's words in the order the quick save keeps them; the words this clock does not have
    // (a further integer and the creatures' second minute word) are 0.
    const std::uint32_t clock[kDayClockWords] = {
        bits(flow.secondsPerHour),
        bits(flow.hoursPerDay),
        static_cast<std::uint32_t>(static_cast<std::int32_t>(flow.secondsPerDay)),
        0,
        bits(flow.previousTimeOfDay),
        bits(flow.secondsIntoHour),
        bits(flow.timeOfDay),
        bits(flow.hourStep),
        static_cast<std::uint32_t>(flow.hour),
        static_cast<std::uint32_t>(flow.day),
        static_cast<std::uint32_t>(flow.minute),
        static_cast<std::uint32_t>(flow.minute)};
    for (int i = 0; i < kDayClockWords; ++i) words[i] = clock[i];
}

// Reads the order that dayClockWords writes. Word 3 is skipped because it has no field here, and
// word 11 because it only repeats the minute.
void writeDayClockWords(const std::uint32_t (&words)[kDayClockWords]) {
    GameFlow& flow = gameflow();
    flow.secondsPerHour = real(words[0]);
    flow.hoursPerDay = real(words[1]);
    flow.secondsPerDay = static_cast<decltype(flow.secondsPerDay)>(static_cast<std::int32_t>(words[2]));
    flow.previousTimeOfDay = real(words[4]);
    flow.secondsIntoHour = real(words[5]);
    flow.timeOfDay = real(words[6]);
    flow.hourStep = real(words[7]);
    flow.hour = static_cast<decltype(flow.hour)>(words[8]);
    flow.day = static_cast<decltype(flow.day)>(words[9]);
    flow.minute = static_cast<decltype(flow.minute)>(words[10]);
}

// Gives buried Budlets back the fractions that the card block dropped. The first pass only
// compares and the second only writes, so a block that differs anywhere is refused before a single
// position has changed.
int applyPrecisionBlock(const quicksave::PrecisionBlock& block) {
    std::size_t area = 0;
    for (CoreNode* node = stageList().child; node != nullptr; node = node->next, ++area) {
        const auto* stage = static_cast<const StageInfo*>(node);
        // The size is tested first, since the index would otherwise run past a block with fewer
        // areas than the game has stages.
        if (area >= block.areas.size() || block.areas[area].stage != std::uint32_t(stage->index)) {
            return quicksave::kPrecisionAreasDiffer;
        }
        const auto& saved = block.areas[area].records;
        // Equal counts are what make saved[i] valid in the loop below.
        if (saved.size() != std::size_t(stage->buriedBudls.getActiveCount())) return quicksave::kPrecisionBuriedDiffer;
        std::size_t i = 0;
        for (CoreNode* inf = stage->buriedBudls.activeList.child; inf != nullptr; inf = inf->next, ++i) {
            const auto* budl = static_cast<const BBudlInf*>(inf);
            const quicksave::PrecisionRecord& record = saved[i];
            // Colour, growth and the whole part of the position must all agree, which shows that
            // record and Budlet at the same place in their lists belong together.
            if (record.colour != budl->colour || record.growth != budl->stage ||
                !sameUnit(record.values[0], budl->pos.x) || !sameUnit(record.values[1], budl->pos.y) ||
                !sameUnit(record.values[2], budl->pos.z)) {
                return quicksave::kPrecisionBuriedDiffer;
            }
        }
    }
    // The loop stops at the end of the stage list, so a block with further areas is noticed only
    // here.
    if (area != block.areas.size()) return quicksave::kPrecisionAreasDiffer;
    area = 0;
    for (CoreNode* node = stageList().child; node != nullptr; node = node->next, ++area) {
        auto* stage = static_cast<StageInfo*>(node);
        std::size_t i = 0;
        for (CoreNode* inf = stage->buriedBudls.activeList.child; inf != nullptr; inf = inf->next, ++i) {
            auto* budl = static_cast<BBudlInf*>(inf);
            const quicksave::PrecisionRecord& record = block.areas[area].records[i];
            // For a match of 12.75 with 12.0, the Budlet moves back to 12.75.
            budl->pos = Vector3f{record.values[0], record.values[1], record.values[2]};
        }
    }
    return quicksave::kPrecisionApplied;
}

bool enterSavedDay(const quicksave::SaveRecord& record) {
    // A refused load leaves the game as it was: the stage is looked for before anything is written.
    StageInfo* stage = stageWithId(record.stage);
    if (stage == nullptr) return false;
    // The card block is loaded first, so the clock words and the tutorial flag written after it
    // are the values that stand. A block of another size is not loaded, and the rest of the record
    // is still applied.
    if (record.cardBlock.size() == card::kPlayCopySize) card::loadGameState(record.cardBlock.data());
    writeDayClockWords(record.clock);
    if (playerState != nullptr) playerState->tutorialMode = record.tutorialFlag;
    stageList().makeCurrent(stage);
    return true;
}

// Replaces the contents of block. Three words form the head, each stage adds two, and each buried
// Budlet adds 26 bytes: three position floats, three zero words, then one byte each for colour and
// growth. Two stages with 3 and 0 buried Budlets give 12 + 16 + 78 = 106 bytes.
void dayPrecisionBlock(std::vector<std::uint8_t>& block) {
    block.clear();
    putU32(block, kPrecisionVersion);
    putU32(block, 0);  // the player state's word kept with the buried records
    std::uint32_t areas = 0;
    // The stages are counted in a pass of their own because the number stands before the areas.
    for (CoreNode* node = stageList().child; node != nullptr; node = node->next) ++areas;
    putU32(block, areas);
    for (CoreNode* node = stageList().child; node != nullptr; node = node->next) {
        const auto* stage = static_cast<const StageInfo*>(node);
        putU32(block, stage->index);
        putU32(block, static_cast<std::uint32_t>(stage->buriedBudls.getActiveCount()));
        for (CoreNode* inf = stage->buriedBudls.activeList.child; inf != nullptr; inf = inf->next) {
            const auto* budl = static_cast<const BBudlInf*>(inf);
            putU32(block, bits(budl->pos.x));
            putU32(block, bits(budl->pos.y));
            putU32(block, bits(budl->pos.z));
            for (int i = 0; i < kFurtherFloats; ++i) putU32(block, 0);
            block.push_back(budl->colour);
            block.push_back(budl->stage);
        }
    }
}

}  // namespace ambrel::flow
