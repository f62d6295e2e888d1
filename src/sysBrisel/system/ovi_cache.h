#pragma once
// A cache of blocks over its own block heap: the animation matrix caches and the sections' shape
// caches. Its entries form a least-recently-used list whose sentinel sits in the cache record, and
// its root node is what the callers hang the cache under.
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/system/block_heap.h"

class OviCache {
public:
    static constexpr int kEntryBytes = 64;  // create sizes count entries of this size

    OviCache() { lru.next = lru.prev = &lru; }
    OviCache(const OviCache&) = delete;
    OviCache& operator=(const OviCache&) = delete;

    // Fills the record: a block heap of size x 64 bytes (header and buffer from the current game
    // heap), the root node "root" and an empty least-recently-used list. Returns the root node.
    static CoreNode* create(OviCache* cache, int size);

    bool empty() const { return lru.next == &lru; }
    AnimCacheEntry* leastRecent() { return empty() ? nullptr : lru.next; }
    AnimCacheEntry* mostRecent() { return empty() ? nullptr : lru.prev; }
    // Appends the entry as the most recently used one.
    void append(AnimCacheEntry* entry);
    static void unlink(AnimCacheEntry* entry);

    BlockHeap* heap = nullptr;
    CoreNode root{"root"};
    AnimCacheEntry lru{};  // sentinel: next is the least recently used entry, prev the most recent
};
