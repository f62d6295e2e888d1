/*
 * Hands out address ranges in audio memory and takes them back, keeping the placed blocks in a
 * list sorted by address. A request first extends the bump area; when that is full, the smallest
 * sufficient gap between placed blocks is used. Blocks can own sub-blocks through two child lists,
 * and freeing a block frees those first. The blocks are the list nodes themselves, so they must
 * stay in place while linked.
 */
#include "game/audio/audio_memory_heap.h"

namespace vaudio {
namespace {

// A gap that would leave this much or more unused is not chosen.
constexpr std::uint32_t kNeverChosenLeftover = 0x0FFFFFFF;
constexpr std::uint32_t kUnplacedMarker = 0xFFFFFFFF;

void unlinkFromParent(AudioBlock& block) {
    AudioBlock* parent = block.parent;
    if (parent == nullptr) return;
    for (AudioBlock** at = &parent->firstChild[1]; *at != nullptr; at = &(*at)->nextSibling[1]) {
        if (*at == &block) {
            *at = block.nextSibling[1];
            break;
        }
    }
    block.nextSibling[1] = nullptr;
    block.parent = nullptr;
}

}  // namespace

int allocAudioBlock(AudioHeap& heap, AudioBlock& block, std::uint32_t size) {
    if (heap.base == 0 || (block.address != 0 && block.address != kUnplacedMarker)) return 0;
    // Rounding in 64 bits keeps a size near 4 GB from wrapping to a tiny one; it is refused on the
    // next line instead.
    const std::uint64_t rounded = (static_cast<std::uint64_t>(size) + kAudioBlockAlign - 1) & ~std::uint64_t{31};
    if (rounded > 0xFFFFFFFFu) return 0;
    size = static_cast<std::uint32_t>(rounded);
    if (heap.limit >= heap.used && heap.limit - heap.used >= size) {
        block.address = heap.base + heap.used;
        heap.used += size;
        block.next = nullptr;
        AudioBlock** at = &heap.head;
        while (*at != nullptr) at = &(*at)->next;
        *at = &block;
    } else {
        std::uint32_t prevEnd = heap.base;
        AudioBlock** best = nullptr;
        std::uint32_t bestStart = 0;
        std::uint32_t bestLeftover = kNeverChosenLeftover;
        // With 64 bytes placed at 0x1000 and the next block at 0x1080, the gap starts at 0x1040
        // and holds 64 bytes; a request for 32 leaves 32. Inserting before the block that ends the
        // gap keeps the list sorted.
        for (AudioBlock** at = &heap.head; *at != nullptr; at = &(*at)->next) {
            const AudioBlock* b = *at;
            if (b->address >= prevEnd) {
                const std::uint32_t gap = b->address - prevEnd;
                if (gap >= size && gap - size < bestLeftover) {
                    bestLeftover = gap - size;
                    best = at;
                    bestStart = prevEnd;
                }
            }
            prevEnd = b->address + b->size;
        }
        if (best == nullptr) return 0;
        block.address = bestStart;
        block.next = *best;
        *best = &block;
    }
    block.size = size;
    block.state = 0;
    block.tag = heap.tag;
    block.flags = 0;
    block.firstChild[0] = block.firstChild[1] = nullptr;
    block.heap = &heap;
    ++heap.count;
    return 1;
}

void freeAudioBlock(AudioBlock& block) {
    if (block.address == 0) return;
    for (int list = 0; list < 2; ++list) {
        while (AudioBlock* child = block.firstChild[list]) {
            // Each child is unlinked before its own free, and clearing its parent makes
            // unlinkFromParent return at once there.
            block.firstChild[list] = child->nextSibling[list];
            child->nextSibling[list] = nullptr;
            if (list == 1) child->parent = nullptr;
            freeAudioBlock(*child);
        }
    }
    if (AudioHeap* heap = block.heap) {
        AudioBlock* previous = nullptr;
        for (AudioBlock** at = &heap->head; *at != nullptr; at = &(*at)->next) {
            if (*at != &block) {
                previous = *at;
                continue;
            }
            *at = block.next;
            if (heap->head == nullptr) {
                heap->used = 0;
            } else if (block.next == nullptr) {
                // Freeing the last block pulls the bump area back to the end of the one before,
                // taking in gaps between them. Freeing a middle block leaves a gap for the
                // best-fit search.
                heap->used = previous->address + previous->size - heap->base;
            }
            --heap->count;
            break;
        }
    }
    unlinkFromParent(block);
    block.next = nullptr;
    block.heap = nullptr;
    block.address = 0;
}

void attachAudioBlock(AudioBlock& parent, AudioBlock& child, int list) {
    child.nextSibling[list] = parent.firstChild[list];
    parent.firstChild[list] = &child;
    if (list == 1) child.parent = &parent;
}

}  // namespace vaudio
