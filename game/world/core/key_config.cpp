/*
 * Holds one button mask per action and answers queries for them by index. The constructor fills
 * the keys from the default table, read() replaces the masks from a stream, and maskOf() serves
 * the shared instance or, without one, the same default table.
 */
#include "game/world/core/key_config.h"

#include "src/sysBrisel/stream/stream.h"

KeyConfig* KeyConfig::instance = nullptr;

namespace {
struct KeyDefault {
    const char* name;
    std::uint32_t mask;
};
// In child order: throw, gather cursor, pluck, attack, menu, disband.
constexpr KeyDefault kDefaults[KeyConfig::kKeyCount] = {{"投げ", 0x1000},     {"集合カーソル", 0x2000},
                                                        {"抜き", 0x2000},     {"アタック", 0x1000},
                                                        {"メニュー", 0x8000}, {"解散", 0x4000}};
// The file's order of the children.
constexpr int kFileOrder[KeyConfig::kKeyCount] = {KeyConfig::kThrow,  KeyConfig::kGatherCursor, KeyConfig::kPluck,
                                                  KeyConfig::kAttack, KeyConfig::kDisband,      KeyConfig::kMenu};
}  // namespace

KeyConfig::KeyConfig() : Node("<Node>") {
    for (int i = 0; i < kKeyCount; ++i) {
        keys[i].name = kDefaults[i].name;
        keys[i].mask = kDefaults[i].mask;
        add(&keys[i]);
    }
}

std::uint32_t KeyConfig::maskOf(int key) {
    // An index outside the table yields 0, a mask with no button in it.
    if (key < 0 || key >= kKeyCount) return 0;
    return instance != nullptr ? instance->keys[key].mask : kDefaults[key].mask;
}

void KeyConfig::Key::read(Stream& stream) { mask = static_cast<std::uint32_t>(stream.readInt()); }

void KeyConfig::read(Stream& stream) {
    // The fifth mask in the stream goes to kDisband, index 5, and the sixth to kMenu, index 4;
    // reading in child order would swap these two.
    for (const int key : kFileOrder) keys[key].read(stream);
}
