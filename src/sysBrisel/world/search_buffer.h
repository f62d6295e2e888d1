#pragma once
// A creature's buffer of nearby creatures with their distances, filled by the managers'
// neighbour search and read by the creature's AI instead of scanning whole managers.
#include <cstdint>

#include "src/sysBrisel/world/creature_ref.h"
#include "src/sysBrisel/world/iterator.h"

// The AI debug menu's "Ins [Fast]" / "Ins [Slow]"; on at start. Fast: buffers persist between
// frames, are refilled per update slot and keep no order. Slow: they are emptied every frame
// and kept in ascending distance.
extern bool searchInsertFast;

struct SearchEntry {
    static constexpr std::int32_t kNewAge = -1;
    static constexpr float kEmptyDistance = 12800.0f;  // the distance an emptied entry holds

    CreatureRef creature;
    float distance = 0.0f;
    std::int32_t age = 0;
};

class SearchBuffer : public Traversable {
public:
    static constexpr float kNoFarthest = -100.0f;  // farthest distance of an empty buffer
    static constexpr std::int32_t kNoIndex = -1;

    SearchBuffer() = default;
    SearchBuffer(const SearchBuffer&) = delete;
    SearchBuffer& operator=(const SearchBuffer&) = delete;

    // Room for `capacity` entries, from the current game heap.
    void init(int capacity);
    // Over `capacity` entries the owner keeps in its own object. An entry that still names a
    // creature is logged and let go; every entry is emptied.
    void init(SearchEntry* storage, int capacity);
    // Releases every entry's creature; count 0 and the empty marks. The capacity stays.
    void clear();
    // Offers a creature at a distance; see the two modes above. Returns the new count, an
    // entry index or a mark (callers ignore it).
    int insert(Creature* creature, float distance);
    // Whether a creature may enter any buffer in the current mode: a visible one, and in fast mode
    // a living one.
    static bool admits(Creature& creature);
    // As insert, for a creature the caller has already found admitted: the neighbour search reads
    // that once a search instead of once a pair.
    int insertAdmitted(Creature* creature, float distance);

    bool hasRoom() const { return capacity > 0; }
    // Whether insert would turn the creature away unseen: a full fast buffer takes none farther
    // than its farthest. The neighbour search asks this before a call for every pair.
    bool refusesFarther(float distance) const {
        return searchInsertFast && count >= capacity && distance > farthestDistance;
    }

    // The entries' creatures in order, as an Iterator over the buffer reads them: up to the first
    // emptied entry, each entry and the count read afresh after every visit (a visit may clear or
    // refill the buffer). Without the Iterator's calls: a creature's collision pass walks its
    // buffer every frame.
    template <class Visit>
    void forEachCreature(Visit&& visit) {
        for (int index = 0; index < count; ++index) {
            Creature* creature = entries[index].creature.get();
            if (creature == nullptr) return;
            visit(*creature);
        }
    }
    Creature* getObject(int index) override;
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int index) override { return index >= count; }

    SearchEntry* entries = nullptr;
    std::int16_t count = 0;
    std::int16_t capacity = 0;
    float farthestDistance = 0.0f;
    std::int32_t farthestIndex = 0;

private:
    int insertFast(Creature* creature, float distance);
    int insertSorted(Creature* creature, float distance);
    int find(const Creature* creature) const;
};
