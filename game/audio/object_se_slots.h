#pragma once
// Object sound voice slots: each object sound event has 16 slots; playing a sound picks a slot,
// possibly replacing a playing sound, and posts a start command into the event's command ring.
#include <cstdint>

namespace vaudio {

inline constexpr int kObjectSeSlots = 16;
inline constexpr int kCommandRingCapacity = 16;

struct CommandRing {
    std::uint16_t entries[kCommandRingCapacity];
    std::uint16_t size;  // a power of two, at most the capacity
    std::uint16_t read;
    std::uint16_t count;
};

struct ObjectSeSlot {
    std::uint16_t sound;  // combined sound number, 0 = free
    std::uint8_t group;
    std::uint32_t startFrame;
};

struct ObjectSeEvent {
    std::uint16_t type;        // 0 = event free
    std::uint16_t baseNumber;  // the event type's base sound number
    ObjectSeSlot slots[kObjectSeSlots];
    CommandRing ring;
};

// One row of the sound table per combined sound number.
struct SoundTableRow {
    std::uint8_t flags;  // bit 4 group limit, bits 0-3 its count (0 = 16), bit 5 drop rather than replace
    std::uint8_t priority;
    std::uint8_t group;
    std::uint8_t unused;
    std::uint16_t command;
};

struct ObjectSeSystem {
    ObjectSeEvent* events;
    int eventCount;
    const SoundTableRow* table;
    int tableSize;
    std::uint32_t posted;
    std::uint32_t dropped;
    std::uint32_t frame;  // the running audio frame counter
};

// Stores a value, dropping the oldest entry when the ring is full.
void pushCommand(CommandRing& ring, std::uint16_t value);
// Picks a slot for the sound and posts its start command; nothing for event index -1 or a free event.
void assignObjectSeSlot(ObjectSeSystem& system, int eventIndex, int soundNumber);

}  // namespace vaudio
