#pragma once
// The button configuration of the game's actions: six named button masks, read once per run from
// parms/key.bin (six big-endian masks in the order throw, gather cursor, pluck, attack, disband,
// menu; disband comes before menu there, unlike the children).
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

class KeyConfig : public Node {
public:
    class Key : public Node {
    public:
        Key() : Node("") {}
        // One big-endian mask.
        void read(Stream& stream) override;
        std::uint32_t mask = 0;
    };
    enum KeyIndex : int { kThrow, kGatherCursor, kPluck, kAttack, kMenu, kDisband, kKeyCount };

    // The six keys with their defaults.
    KeyConfig();
    void read(Stream& stream) override;

    // Made and read once per run; later game cores reuse it.
    static KeyConfig* instance;
    // The key's mask: the read configuration's, or its default before one is made.
    static std::uint32_t maskOf(int key);

    Key keys[kKeyCount];
};
