#pragma once
// A block heap in 32-byte units: first fit from an address-ordered free list, neighbouring
// free blocks merged again, used by the texture cache and the animation caches (OviCache).
#include <cstddef>
#include <cstdint>

class BlockHeap {
public:
    static constexpr std::size_t kUnit = 32;  // bytes per unit; also the size of a block header
    static constexpr std::uint32_t kUsedGuard = 0x12345678;
    static constexpr std::uint32_t kFreeGuard = 0x87654321;
    static constexpr std::uint8_t kFreeOwner = 0xFF;

    struct Block {
        std::uint32_t word;  // unit count (data only) in the low 24 bits, owner in the top 8
        Block* prev;
        Block* next;
        std::uint32_t guard;

        std::uint32_t units() const { return word & kUnitMask; }
        std::uint8_t owner() const { return std::uint8_t(word >> kOwnerShift); }
    };
    static constexpr std::uint32_t kUnitMask = 0xFFFFFF;
    static constexpr int kOwnerShift = 24;

    BlockHeap();
    BlockHeap(const BlockHeap&) = delete;
    BlockHeap& operator=(const BlockHeap&) = delete;

    // Takes size64 x 64 bytes from the current game heap (System::alloc) as one free block.
    void create(int size64);
    // Null when no free block is large enough.
    void* allocate(std::size_t bytes);
    void free(void* p);

    Block freeList;          // sentinel of the address-ordered circular free list
    Block usedList;          // sentinel of the used blocks, most recent first
    std::uint8_t owner = 0;  // owner byte given to the blocks allocated from now on
    std::uint32_t usedUnits = 0;
    std::size_t totalBytes = 0;
    std::uint8_t ownerTable[256];  // holds 0 to 255 in order
};
static_assert(sizeof(BlockHeap::Block) == BlockHeap::kUnit, "a block header is one unit");
