/*
 * Chooses which of an event's sixteen voices plays a new sound and queues the start command for
 * it. assignObjectSeSlot looks up the sound's table row, whose flags select either a counted group
 * limit or one voice per group, then prefers a free voice over replacing one. The choice is
 * written to the voice record at once, so later calls see it before the command has been read.
 * Requests with no table row or no usable voice are counted as dropped.
 */
#include "game/audio/object_se_slots.h"

namespace vaudio {
namespace {

constexpr std::uint8_t kGroupLimit = 0x10;
constexpr std::uint8_t kDropRatherThanReplace = 0x20;
constexpr int kSlotShift = 12;

const SoundTableRow* rowOf(const ObjectSeSystem& sys, int combined) {
    return combined >= 0 && combined < sys.tableSize ? &sys.table[combined] : nullptr;
}

int priorityOf(const ObjectSeSystem& sys, std::uint16_t sound) {
    const SoundTableRow* row = rowOf(sys, sound);
    return row != nullptr ? row->priority : 0;
}

}  // namespace

void pushCommand(CommandRing& ring, std::uint16_t value) {
    // A size of zero or above the capacity falls back to 16, which keeps the index inside the
    // array.
    const std::uint16_t size = ring.size != 0 && ring.size <= kCommandRingCapacity ? ring.size : kCommandRingCapacity;
    if (ring.count >= size) {
        // Moving read past the oldest entry makes room: full at 16 with read 3, it becomes read 4
        // and count 15, and the new value goes to index (4 + 15) % 16 = 3.
        ring.count = static_cast<std::uint16_t>(size - 1);
        ring.read = static_cast<std::uint16_t>((ring.read + 1) % size);
    }
    ring.entries[(ring.read + ring.count) % size] = value;
    ++ring.count;
}

void assignObjectSeSlot(ObjectSeSystem& sys, int eventIndex, int soundNumber) {
    if (eventIndex < 0 || eventIndex >= sys.eventCount) return;
    ObjectSeEvent& event = sys.events[eventIndex];
    if (event.type == 0) return;
    const int combined = event.baseNumber + soundNumber;
    const SoundTableRow* row = rowOf(sys, combined);
    if (row == nullptr) {
        ++sys.dropped;
        return;
    }
    // The value 16 means no voice is free.
    int freeSlot = kObjectSeSlots;
    for (int i = 0; i < kObjectSeSlots; ++i) {
        if (event.slots[i].sound == 0) {
            freeSlot = i;
            break;
        }
    }
    int use = -1;
    if (row->flags & kGroupLimit) {
        int count = 0;
        int victim = -1;
        int victimPriority = 0;
        std::uint32_t victimAge = 0;
        for (int i = 0; i < kObjectSeSlots; ++i) {
            const ObjectSeSlot& s = event.slots[i];
            if (s.sound == 0) continue;
            if (s.group == row->group) ++count;
            const int p = priorityOf(sys, s.sound);
            if (p > row->priority) continue;
            // Unsigned subtraction stays right when the frame counter wraps: frame 2 minus start
            // 0xFFFFFFFE is 4.
            const std::uint32_t age = sys.frame - s.startFrame;
            // A sound of equal priority that started in this same frame is passed over as a
            // victim.
            if (p == row->priority && age == 0) continue;
            if (victim < 0 || p < victimPriority || (p == victimPriority && age > victimAge)) {
                victim = i;
                victimPriority = p;
                victimAge = age;
            }
        }
        if (victim < 0) victim = 0;
        // Flags 0x13 allow three voices of the group; a zero count allows sixteen.
        const int limit = (row->flags & 15) != 0 ? (row->flags & 15) : kObjectSeSlots;
        if (count < limit && freeSlot < kObjectSeSlots) {
            use = freeSlot;
        } else if (row->flags & kDropRatherThanReplace) {
            use = -1;
        } else {
            use = victim;
        }
    } else {
        int sameGroup = -1;
        for (int i = 0; i < kObjectSeSlots && sameGroup < 0; ++i) {
            if (event.slots[i].sound != 0 && event.slots[i].group == row->group) sameGroup = i;
        }
        if (sameGroup >= 0) {
            // Without the drop flag, the group's playing sound is replaced whatever its priority.
            const bool drop =
                (row->flags & kDropRatherThanReplace) && priorityOf(sys, event.slots[sameGroup].sound) >= row->priority;
            use = drop ? -1 : sameGroup;
        } else {
            // Searches downwards, so an empty event fills from voice 15, whereas the group-limit
            // branch takes the lowest free voice.
            for (int i = kObjectSeSlots - 1; i >= 0 && use < 0; --i) {
                if (event.slots[i].sound == 0) use = i;
            }
            if (use < 0) {
                int lowest = -1;
                for (int i = 0; i < kObjectSeSlots; ++i) {
                    const int p = priorityOf(sys, event.slots[i].sound);
                    // Sounds above the new one's priority are left alone; on a tie the lower index
                    // stays chosen, and age plays no part here.
                    if (p <= row->priority && (lowest < 0 || p < priorityOf(sys, event.slots[lowest].sound)))
                        lowest = i;
                }
                use = lowest;
            }
        }
    }
    if (use < 0) {
        ++sys.dropped;
        return;
    }
    ++sys.posted;
    // The voice goes in the top four bits: voice 2 with command 5 gives 0x2005. A command must
    // therefore fit in twelve bits, or it would change the voice number.
    pushCommand(event.ring, static_cast<std::uint16_t>(use << kSlotShift | row->command));
    event.slots[use].group = row->group;
    event.slots[use].sound = static_cast<std::uint16_t>(combined);
    event.slots[use].startFrame = sys.frame;
}

}  // namespace vaudio
