/*
 * Carves one block of the game heap into runs of a header followed by data, so the next run in
 * memory is found by arithmetic on the unit count. A handed-out block moves from the circular free
 * list to the used list and back. The free list must stay in address order, since free finds both
 * merge partners beside the insertion point. Until create has run, allocate finds an empty list
 * and returns null.
 */
#include "src/sysBrisel/system/block_heap.h"

#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr std::size_t kCreateGranule = 64;  // create sizes are counted in 64-byte units
constexpr double kKilobyte = 1024.0;
constexpr std::uint32_t kSentinelWord = 0xFF000000;

std::uint8_t* bytesOf(BlockHeap::Block* block) { return reinterpret_cast<std::uint8_t*>(block); }

// The first byte after the block's data.
std::uint8_t* endOf(BlockHeap::Block* block) { return bytesOf(block) + (block->units() + 1) * BlockHeap::kUnit; }

void unlink(BlockHeap::Block* block) {
    block->prev->next = block->next;
    block->next->prev = block->prev;
}

void linkBefore(BlockHeap::Block* block, BlockHeap::Block* at) {
    block->prev = at->prev;
    block->next = at;
    at->prev->next = block;
    at->prev = block;
}

// An empty ring points at itself, so unlink and linkBefore need no null checks.
void makeEmpty(BlockHeap::Block& sentinel) {
    sentinel.word = kSentinelWord;
    sentinel.prev = sentinel.next = &sentinel;
    sentinel.guard = 0;
}

std::uint32_t freeWord(std::uint32_t units) {
    return (std::uint32_t(BlockHeap::kFreeOwner) << BlockHeap::kOwnerShift) | units;
}

}  // namespace

BlockHeap::BlockHeap() {
    makeEmpty(freeList);
    makeEmpty(usedList);
    for (int i = 0; i < 256; ++i) ownerTable[i] = std::uint8_t(i);
}

void BlockHeap::create(int size64) {
    totalBytes = std::size_t(size64) * kCreateGranule;
    ambrel::ModuleLog{"OviStack"}.print("Creating cache of size %.2f k\n", double(totalBytes) / kKilobyte);
    makeEmpty(freeList);
    makeEmpty(usedList);
    freeList.guard = kFreeGuard;  // the heap's own marker
    usedUnits = 0;
    auto* whole = static_cast<Block*>(gsys->alloc(totalBytes));
    // One unit goes to the header: create(16) takes 1024 bytes, which is 32 units, and leaves 31
    // for data.
    whole->word = freeWord(std::uint32_t(totalBytes / kUnit) - 1);
    whole->guard = kFreeGuard;
    linkBefore(whole, &freeList);
}

void* BlockHeap::allocate(std::size_t bytes) {
    const std::size_t units = (bytes + kUnit - 1) / kUnit;
    Block* block = freeList.next;
    while (block != &freeList && block->units() < units) block = block->next;
    if (block == &freeList) return nullptr;

    if (block->units() == units) {
        unlink(block);
    } else {
        // The remainder needs a header too: 2 units cut from 31 leave 28. A block one unit too
        // large leaves a remainder of 0 units, still listed so that a later merge can reclaim it.
        auto* rest = reinterpret_cast<Block*>(bytesOf(block) + (units + 1) * kUnit);
        rest->word = freeWord(block->units() - std::uint32_t(units) - 1);
        rest->guard = kFreeGuard;
        // Taking over the block's place in the list keeps the address order without a search.
        rest->prev = block->prev;
        rest->next = block->next;
        block->prev->next = rest;
        block->next->prev = rest;
    }
    block->word = (std::uint32_t(owner) << kOwnerShift) | std::uint32_t(units);
    block->guard = kUsedGuard;
    linkBefore(block, usedList.next);
    usedUnits += std::uint32_t(units);
    return bytesOf(block) + kUnit;
}

void BlockHeap::free(void* p) {
    auto* block = reinterpret_cast<Block*>(static_cast<std::uint8_t*>(p) - kUnit);
    usedUnits -= block->units();
    Block* after = freeList.next;
    while (after != &freeList && after < block) after = after->next;
    unlink(block);
    linkBefore(block, after);
    block->word = freeWord(block->units());
    block->guard = kFreeGuard;

    // Merging upwards first lets the block below absorb the combined run. The extra 1 is the
    // swallowed header, so 2 and 28 give 31 again.
    if (after != &freeList && endOf(block) == bytesOf(after)) {
        block->word = freeWord(block->units() + after->units() + 1);
        unlink(after);
    }
    Block* before = block->prev;
    if (before != &freeList && endOf(before) == bytesOf(block)) {
        before->word = freeWord(before->units() + block->units() + 1);
        unlink(block);
    }
}
