#include "src/sysBrisel/system/ovi_cache.h"

#include <new>

#include "src/sysBrisel/system/system.h"

CoreNode* OviCache::create(OviCache* cache, int size) {
    // The heap's header lives on the game heap beside its buffer: both go with that heap's reset.
    cache->heap = new (gsys->alloc(sizeof(BlockHeap))) BlockHeap();
    cache->heap->create(size);
    cache->root = CoreNode("root");
    cache->lru.next = cache->lru.prev = &cache->lru;
    return &cache->root;
}

void OviCache::append(AnimCacheEntry* entry) {
    entry->next = &lru;
    entry->prev = lru.prev;
    lru.prev->next = entry;
    lru.prev = entry;
}

void OviCache::unlink(AnimCacheEntry* entry) {
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
}
