#pragma once
// Placement of wave data in the 16 MB audio memory: a bump area with a best-fit fallback over the
// gaps between placed blocks, which are kept in ascending address order.
#include <cstdint>

namespace vaudio {

struct AudioHeap;

struct AudioBlock {
    std::uint8_t state = 0;
    std::uint8_t tag = 0;
    std::uint8_t flags = 0;
    std::uint32_t address = 0;  // 0 = not placed
    std::uint32_t size = 0;     // a multiple of 32
    AudioBlock* firstChild[2] = {};
    AudioBlock* nextSibling[2] = {};
    AudioHeap* heap = nullptr;
    AudioBlock* parent = nullptr;
    AudioBlock* next = nullptr;  // in the heap's address-ordered list
};

struct AudioHeap {
    std::uint32_t base = 0;  // 0 when no audio memory exists
    std::uint32_t used = 0;  // bytes of the bump area
    std::uint32_t limit = 0;
    std::uint8_t tag = 0;
    AudioBlock* head = nullptr;
    std::uint32_t count = 0;
};

inline constexpr std::uint32_t kAudioBlockAlign = 32;

// 1 when placed, 0 when not (no heap base, already placed, or no room).
int allocAudioBlock(AudioHeap& heap, AudioBlock& block, std::uint32_t size);
// Frees the block and its sub-blocks; a block that is not placed is ignored.
void freeAudioBlock(AudioBlock& block);
// Makes `child` a sub-block of `parent` in list 0 or 1.
void attachAudioBlock(AudioBlock& parent, AudioBlock& child, int list);

}  // namespace vaudio
