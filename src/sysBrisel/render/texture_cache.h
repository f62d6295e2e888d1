#pragma once
// The cache that keeps cached textures' texels resident: a least-recently-used list of blocks
// over a block heap. A texture made resident takes one block; when the heap is full the least
// recently used blocks are given up.
#include <cstddef>
#include <cstdint>

#include "src/sysBrisel/system/block_heap.h"

class CacheTexture;

struct TextureCacheBlock {
    TextureCacheBlock* prev = nullptr;
    TextureCacheBlock* next = nullptr;
    TextureCacheBlock** owner = nullptr;  // the owner's block pointer, cleared on eviction

    // The texel area: after the header, on a 32-byte boundary.
    std::uint8_t* texels();
};

class TextureCache {
public:
    // The block heap: size64 x 64 bytes from the current game heap.
    explicit TextureCache(int size64);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Block bytes for `dataSize` texel bytes: the header and the alignment slack of the texel area.
    static std::size_t blockBytesFor(int dataSize);
    // Bytes of the largest free block of the heap; 0 when there is none.
    std::size_t largestFree() const;
    // Makes the block the most recently used one.
    void touch(TextureCacheBlock* block);
    // Gives up the least recently used block; false when no block is left.
    bool evictOldest();
    // A block of `bytes` owned through `owner`, appended as the most recently used; null when the
    // heap has no room.
    TextureCacheBlock* take(std::size_t bytes, TextureCacheBlock** owner);

    TextureCacheBlock* leastRecent() { return lru.next != &lru ? lru.next : nullptr; }
    TextureCacheBlock* mostRecent() { return lru.prev != &lru ? lru.prev : nullptr; }

    BlockHeap heap;
    TextureCacheBlock lru;  // sentinel: next is the least recently used block, prev the most recent
};
