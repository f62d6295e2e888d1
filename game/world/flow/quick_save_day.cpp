#include "game/world/flow/quick_save_day.h"

#include <bit>

#include "game/world/budlet/bbudl_inf.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/stage_info.h"

namespace ambrel::flow {

namespace {
constexpr std::uint32_t kPrecisionVersion = 1;
constexpr int kFurtherFloats = 3;  // the record's floats after its position; none are kept here

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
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

void dayPrecisionBlock(std::vector<std::uint8_t>& block) {
    block.clear();
    putU32(block, kPrecisionVersion);
    putU32(block, 0);  // the player state's word kept with the buried records
    std::uint32_t areas = 0;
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
