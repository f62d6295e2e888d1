/*
 * Keeps a bounded set of creatures with their distances, in one of two modes picked by a global
 * flag at each insertion. Fast mode appends until the buffer is full and then overwrites the entry
 * remembered as farthest; the other mode shifts entries to place the newcomer by distance and
 * drops the last when full. Neither adds a creature that is already held. One of the init methods
 * must run first, since a capacity of 0 turns every offer away.
 */
#include "src/sysBrisel/world/search_buffer.h"

#include <cstdint>
#include <new>

#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"

namespace {

const ambrel::ModuleLog kLog{"searchSys"};

}  // namespace

bool searchInsertFast = true;

void SearchBuffer::init(int size) {
    entries = static_cast<SearchEntry*>(gsys->alloc(sizeof(SearchEntry) * size));
    // The allocation is treated as raw memory, so each entry is constructed in place before its
    // creature reference is first used.
    for (int i = 0; i < size; ++i) new (&entries[i]) SearchEntry;
    capacity = static_cast<std::int16_t>(size);
    count = 0;
    farthestDistance = kNoFarthest;
    farthestIndex = kNoIndex;
}

void SearchBuffer::init(SearchEntry* storage, int size) {
    capacity = static_cast<std::int16_t>(size);
    entries = storage;
    for (int i = 0; i < size; ++i) {
        SearchEntry& entry = entries[i];
        entry.age = 0;
        // The storage must already hold constructed entries, as the old reference is read here,
        // before the reset loses it.
        if (Creature* held = entry.creature.get()) {
            kLog.print(" %x(%d) : [%d] = %x\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(storage)), size,
                       i, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(held)));
        }
        entry.creature.reset();
        entry.distance = SearchEntry::kEmptyDistance;
    }
    count = 0;
    farthestDistance = kNoFarthest;
    farthestIndex = kNoIndex;
}

void SearchBuffer::clear() {
    for (int i = 0; i < capacity; ++i) {
        entries[i].creature.reset();
        entries[i].distance = 0.0f;
        entries[i].age = 0;
    }
    count = 0;
    farthestDistance = kNoFarthest;
    farthestIndex = kNoIndex;
}

Creature* SearchBuffer::getObject(int index) {
    if (index < 0 || index >= count) return nullptr;
    return entries[index].creature.get();
}

int SearchBuffer::find(const Creature* creature) const {
    for (int i = 0; i < count; ++i) {
        if (entries[i].creature.get() == creature) return i;
    }
    return -1;
}

bool SearchBuffer::admits(Creature& creature) {
    return creature.isVisible() && (!searchInsertFast || creature.isAlive());
}

int SearchBuffer::insert(Creature* creature, float distance) {
    if (creature == nullptr || capacity <= 0 || !admits(*creature)) return count;
    return searchInsertFast ? insertFast(creature, distance) : insertSorted(creature, distance);
}

int SearchBuffer::insertAdmitted(Creature* creature, float distance) {
    if (creature == nullptr || capacity <= 0) return count;
    return searchInsertFast ? insertFast(creature, distance) : insertSorted(creature, distance);
}

int SearchBuffer::insertFast(Creature* creature, float distance) {
    const bool full = count >= capacity;
    if (full && distance > farthestDistance) return count;
    const int present = find(creature);
    if (present >= 0) return present;
    if (full) {
        if (farthestIndex == kNoIndex) return kNoIndex;
        entries[farthestIndex].creature.set(creature);
        entries[farthestIndex].distance = distance;
        entries[farthestIndex].age = SearchEntry::kNewAge;
        farthestDistance = distance;
        return 0;
    }
    SearchEntry& entry = entries[count];
    entry.creature.set(creature);
    entry.distance = distance;
    entry.age = SearchEntry::kNewAge;
    // An empty buffer's mark of -100 makes the first distance of 0 or more the farthest: after 30,
    // 20 and 45 the index has gone 0, 0, 2.
    if (distance > farthestDistance) {
        farthestDistance = distance;
        farthestIndex = count;
    }
    return ++count;
}

int SearchBuffer::insertSorted(Creature* creature, float distance) {
    const int present = find(creature);
    if (present >= 0) {
        SearchEntry& entry = entries[present];
        const int age = entry.age;
        // A new entry's -1 is kept; only a positive age goes back to 0, and the caller gets the
        // age from before.
        if (entry.age > 0) entry.age = 0;
        entry.distance = distance;
        return age;
    }
    // Searches from the back while making room, and a full buffer loses its last entry first. With
    // capacity 3 and 10, 20, 30 held, 15 drops 30, moves 20 to the last place and lands between:
    // 10, 15, 20. An equal distance is not moved, so the newcomer goes behind it.
    int a = count;
    while (a > 0 && entries[a - 1].distance > distance) {
        if (a < capacity) {
            // Moves down: the creature's one count goes with it.
            entries[a].creature.moveFrom(entries[a - 1].creature);
            entries[a].distance = entries[a - 1].distance;
            entries[a].age = entries[a - 1].age;
        } else {
            entries[a - 1].creature.reset();
            entries[a - 1].distance = 0.0f;
            entries[a - 1].age = 0;
        }
        --a;
    }
    // True when a full buffer holds nothing farther than the newcomer, which is then left out.
    if (a >= capacity) return count;
    SearchEntry& entry = entries[a];
    entry.creature.set(creature);
    entry.age = SearchEntry::kNewAge;
    entry.distance = distance;
    if (count < capacity) ++count;
    return count;
}
