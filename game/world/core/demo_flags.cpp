#include "game/world/core/demo_flags.h"

#include <cstdarg>

#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "src/sysBrisel/module_log.h"

namespace {
const ambrel::ModuleLog kLog{"demoFlag"};
constexpr int kStateBits = 2;
constexpr int kSlotsPerByte = 4;
constexpr std::uint8_t kPairMask = 3;
}  // namespace

void DemoFlags::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    kLog.vprint(format, args);
    va_end(args);
}

int DemoFlags::isSet(int n) const {
    if (n < 0 || n >= kFlagCount) return 0;
    return (bits[n >> 3] >> (n & 7)) & 1;
}

void DemoFlags::setFlagOnly(int n) {
    if (n < 0 || n >= kFlagCount) return;
    bits[n >> 3] |= static_cast<std::uint8_t>(1u << (n & 7));
}

void DemoFlags::setFlag(int n, Creature* /*creature*/) {
    if (n < 0 || n >= kFlagCount || isSet(n)) return;
    print("FLAG <%s> SET\n", entries[n].name);
    setFlagOnly(n);
    print("MOVIE INDEX = %d\n", entries[n].index);
    if (entries[n].movie == 0) return;
    // The facing of the cut scene at the creature comes with the movie interface's request form.
    if (GameInterface* game = gameflow().gameInterface) game->movie(entries[n].movie, 0);
}

int ResultFlags::state(const std::uint8_t* states, const std::uint8_t* indexTable, int n) {
    const int slot = indexTable[n];
    return (states[slot / kSlotsPerByte] >> (kStateBits * (slot % kSlotsPerByte))) & kPairMask;
}

void ResultFlags::setOn(std::uint8_t* states, const std::uint8_t* indexTable, int n) {
    if (state(states, indexTable, n) != kNone) return;
    const int slot = indexTable[n];
    states[slot / kSlotsPerByte] |= static_cast<std::uint8_t>(kOn << (kStateBits * (slot % kSlotsPerByte)));
}

void ResultFlags::setPassed(std::uint8_t* states, const std::uint8_t* indexTable, int n) {
    const int slot = indexTable[n];
    const int shift = kStateBits * (slot % kSlotsPerByte);
    std::uint8_t& byte = states[slot / kSlotsPerByte];
    byte = static_cast<std::uint8_t>((byte & ~(1u << shift)) | (2u << shift));
}
