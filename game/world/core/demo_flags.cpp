#include "game/world/core/demo_flags.h"

#include <cstring>

#include "src/sysBrisel/system/module_log.h"

namespace {
const ambrel::ModuleLog kLog{"DemoFlags"};
constexpr int kBitsPerByte = 8;
}  // namespace

void DemoFlags::registerEntry(const char* name, int index, int cutScene, int partNumber, int option) {
    if (entryCount >= kMaxEntries) kLog.error("超えた！");
    if (index != entryCount) {
        kLog.print("<%s> curr=%d idx=%d\n", name, entryCount, index);
        kLog.error("登録は順序よく!\n");
    }
    entries[entryCount++] = Entry{name, static_cast<std::uint16_t>(index), static_cast<std::int16_t>(cutScene),
                                  static_cast<std::uint16_t>(partNumber), static_cast<std::uint16_t>(option)};
}

void DemoFlags::setFlagOnly(int index) {
    if (index < 0 || index >= kMaxFlags) return;
    bits[index / kBitsPerByte] |= static_cast<std::uint8_t>(1u << (index % kBitsPerByte));
}

bool DemoFlags::isFlag(int index) const {
    if (index < 0 || index >= kMaxFlags) return false;
    return (bits[index / kBitsPerByte] & (1u << (index % kBitsPerByte))) != 0;
}

void DemoFlags::clearFlags() { std::memset(bits, 0, sizeof bits); }
