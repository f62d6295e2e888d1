/*
 * Keeps blocks of texels on a ring ordered by use, with the sentinel lru joining its two ends. A
 * block enters at the most recent end through take, returns there through touch, and leaves from
 * the other end through evictOldest, which also clears the owner's pointer. That pointer ties both
 * sides together: an owner that finds null there has lost its block and must take another.
 */
#include "src/sysBrisel/render/texture_cache.h"

#include <new>

namespace {

constexpr std::size_t kTexelAlignment = 32;  // texel areas start on 32-byte boundaries
constexpr std::size_t kHeaderBytes = sizeof(TextureCacheBlock);

void unlink(TextureCacheBlock* block) {
    block->prev->next = block->next;
    block->next->prev = block->prev;
}

void appendBefore(TextureCacheBlock* block, TextureCacheBlock* sentinel) {
    block->prev = sentinel->prev;
    block->next = sentinel;
    sentinel->prev->next = block;
    sentinel->prev = block;
}

}  // namespace

std::uint8_t* TextureCacheBlock::texels() {
    const auto at = reinterpret_cast<std::uintptr_t>(this) + kHeaderBytes + kTexelAlignment - 1;
    return reinterpret_cast<std::uint8_t*>(at & ~std::uintptr_t(kTexelAlignment - 1));
}

TextureCache::TextureCache(int size64) {
    lru.prev = lru.next = &lru;
    heap.create(size64);
}

// With a 24-byte header, 100 texel bytes give 100 + 24 + 62 = 186, rounded down to 160. That still
// covers header, data and the worst slack of 31 bytes, 155 in all.
std::size_t TextureCache::blockBytesFor(int dataSize) {
    // The header, the worst alignment slack of the texel area and the rounding to 32 bytes.
    const std::size_t bytes = std::size_t(dataSize) + kHeaderBytes + 2 * (kTexelAlignment - 1);
    return bytes & ~(kTexelAlignment - 1);
}

std::size_t TextureCache::largestFree() const {
    std::size_t largest = 0;
    for (const BlockHeap::Block* b = heap.freeList.next; b != &heap.freeList; b = b->next) {
        const std::size_t bytes = std::size_t(b->units()) * BlockHeap::kUnit;
        if (bytes > largest) largest = bytes;
    }
    return largest;
}

void TextureCache::touch(TextureCacheBlock* block) {
    if (block == lru.prev) return;
    unlink(block);
    appendBefore(block, &lru);
}

bool TextureCache::evictOldest() {
    TextureCacheBlock* oldest = leastRecent();
    if (oldest == nullptr) return false;
    unlink(oldest);
    // This must come before the free, because the owner pointer is stored in the block itself.
    if (oldest->owner != nullptr) *oldest->owner = nullptr;
    heap.free(oldest);
    return true;
}

TextureCacheBlock* TextureCache::take(std::size_t bytes, TextureCacheBlock** owner) {
    void* memory = heap.allocate(bytes);
    if (memory == nullptr) return nullptr;
    auto* block = new (memory) TextureCacheBlock;
    block->owner = owner;
    *owner = block;
    appendBefore(block, &lru);
    return block;
}
