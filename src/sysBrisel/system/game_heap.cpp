// The game heaps of the system object: System::alloc takes blocks from the current heap,
// stack heaps from below and top-down heaps from above; memory comes back only by resetting
// a heap's top-down side as a whole.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/gx/gl/gl_resources.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/heap_allocator.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/fast_grid.h"
#include "src/sysBrisel/world/motion_records.h"

namespace {

constexpr std::size_t kBlockHeader = 8;  // size word (top-down) or running-total slot (stack)
constexpr int kWordAlign = 4;
constexpr int kBlockAlign = 8;
constexpr int kEmptyRequest = 8;  // a zero-byte request still takes a smallest block
constexpr int kHeapFlags = 256;   // every game heap is made with these flags
// Heap sizes are 32-bit: the largest request whose rounding to 8 still fits one. A larger one
// could never be served, and narrowing it to 32 bits would hand out a far smaller block.
constexpr std::size_t kLargestRequest = std::size_t(INT_MAX) - (kBlockAlign - 1);

constexpr const ambrel::ModuleLog kLog{"sysNew"};

std::int32_t readWord(const std::uint8_t* at) {
    std::int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void writeWord(std::uint8_t* at, std::int32_t value) { std::memcpy(at, &value, sizeof value); }

void unlink(GfxobjInfo* entry) {
    entry->prev->next = entry->next;
    entry->next->prev = entry->prev;
    entry->prev = entry->next = nullptr;
}

}  // namespace

void* StdSystem::alloc(std::size_t requested) {
    if (gsys == nullptr) {
        std::fprintf(stderr, "[PC Port Fatal] System::alloc(%zu) called without an active System instance\n",
                     requested);
        std::abort();
    }
    const bool representable = requested <= kLargestRequest;
    const int size = representable ? int((requested + kWordAlign - 1) & ~std::size_t(kWordAlign - 1)) : INT_MAX;
    if (currentHeap < 0) kLog.error("new[] %d failed", size);
    if (!representable) kLog.error("new[] %d failed in heap '%s'", size, heaps[currentHeap].name);

    int request;
    if (size == 0) {
        kLog.print("trying to allocate %d bytes on heap\n", 0);
        request = kEmptyRequest;
    } else {
        request = (size + kBlockAlign - 1) & ~(kBlockAlign - 1);
    }
    const std::size_t space = std::size_t(request) + kBlockHeader;

    Heap& heap = heaps[currentHeap];
    std::uint8_t* block = nullptr;
    if (heap.type == Heap::Stack) {
        if (std::size_t(heap.high - heap.low) >= space) {
            const bool empty = heap.low == heap.base;
            const std::int32_t previousTotal = empty ? 0 : readWord(heap.low - kBlockHeader);
            block = empty ? heap.base : heap.low - kBlockHeader;
            heap.low += space;
            heap.used += int(space);
            writeWord(heap.low - kBlockHeader, previousTotal + std::int32_t(space));
            // The running total must always reach back exactly to the base.
            if (heap.base < heap.low - readWord(heap.low - kBlockHeader)) {
                kLog.error("trashed memory stack (%s)\n", heap.name);
            }
        }
    } else if (std::size_t(heap.high - heap.low) >= space) {
        heap.high -= space;
        writeWord(heap.high, std::int32_t(space));
        block = heap.high + kBlockHeader;
        heap.used += int(space);
    }
    if (block == nullptr) kLog.error("new[] %d failed in heap '%s'", size, heap.name);

    for (CoreNode* node = memStatNode; node != nullptr; node = node->parent) {
        static_cast<MemInfo*>(node)->bytes += size;
    }
    if ((reinterpret_cast<std::uintptr_t>(block) & (kWordAlign - 1)) != 0) {
        kLog.error("acquired memory not long aligned %08x!!\n", unsigned(reinterpret_cast<std::uintptr_t>(block)));
    }
    std::memset(block, 0, std::size_t(size));
    return block;
}

void StdSystem::forgetObjectsIn(const std::uint8_t* begin, const std::uint8_t* end) {
    FastGrid::forgetAIGridIn(begin, end);
    ambrel::forgetMotionRecordsIn(begin, end);
}

void* ambrel::allocFromCurrentHeap(std::size_t bytes) {
    if (gsys == nullptr || gsys->currentHeap < 0) return nullptr;
    return gsys->alloc(bytes);
}

void ambrel::registerHeapDestructor(void* object, void (*destroy)(void*)) {
    gsys->registerHeapDestructor(object, destroy);
}

void* ambrel::heapBlock(std::size_t bytes, std::size_t alignment) {
    if (alignment <= std::size_t(kBlockAlign)) {
        if (void* place = allocFromCurrentHeap(bytes)) return place;
    }
    return ::operator new(bytes);
}

void ambrel::releaseHeapBlock(void* block) noexcept {
    if (block == nullptr) return;
    if (gsys != nullptr) {
        const auto* at = static_cast<const std::uint8_t*>(block);
        for (const Heap& heap : gsys->heaps) {
            if (at >= heap.base && at < heap.end) return;  // it goes with the heap's reset
        }
    }
    ::operator delete(block);
}

int StdSystem::selectHeap(int index) {
    const int previous = currentHeap;
    currentHeap = index;
    return previous;
}

void StdSystem::resetHeap(int index) { resetHeapSide(index, kTopDownSide); }

void StdSystem::resetHeapSide(int index, int side) {
    Heap& heap = heaps[index];
    const bool bottomUp = side == kBottomUpSide;
    std::uint8_t* const from = bottomUp ? heap.base : heap.high;
    std::uint8_t* const to = bottomUp ? heap.low : heap.end;
    const auto inFreedRange = [&](const void* p) {
        const auto* at = static_cast<const std::uint8_t*>(p);
        return at >= from && at < to;
    };

    // The objects that asked for it are destroyed before their memory goes, newest first; their
    // destructors may still use the heap's resources.
    for (HeapDestructor** link = &heap.destructors; *link != nullptr;) {
        HeapDestructor* const record = *link;
        if (inFreedRange(record->object) || inFreedRange(record)) {
            *link = record->next;
            record->destroy(record->object);
        } else {
            link = &record->next;
        }
    }

    ambrel::gl::resetMeshCache();
    GfxobjInfo* const sentinel = &resourceList;
    for (GfxobjInfo* entry = sentinel->next; entry != sentinel;) {
        GfxobjInfo* const next = entry->next;
        if (entry->heapIndex == index) {
            if (entry->kind[0] == GfxobjInfo::kTexture && entry->object != nullptr) {
                auto* texture = static_cast<Texture*>(entry->object);
                if (texture->rendererTexture != 0) {
                    ambrel::gl::releaseTexture(texture->rendererTexture);
                    // A texture that outlives the reset (one kept on the stack side, say) must
                    // not go on using the released object: it is made again at its next use.
                    texture->rendererTexture = 0;
                    texture->uploadState = Texture::kUploadNeeded;
                }
            }
            unlink(entry);
        }
        entry = next;
    }

    // Entries that themselves live in the blocks about to go.
    for (GfxobjInfo* entry = sentinel->next; entry != sentinel;) {
        GfxobjInfo* const next = entry->next;
        if (inFreedRange(entry)) unlink(entry);
        entry = next;
    }

    forgetObjectsIn(from, to);
    if (bottomUp) {
        if (heap.low != heap.base) heap.used -= readWord(heap.low - kBlockHeader);
        heap.low = heap.base;
        return;
    }
    while (heap.high != heap.end) {
        const std::int32_t blockSize = readWord(heap.high);
        heap.used -= blockSize;
        heap.high += blockSize;
    }
}

void StdSystem::makeHeap(int index, const char* name, void* block, int size, int type) {
    Heap& heap = heaps[index];
    heap = Heap{};
    heap.type = type;
    heap.name = name;
    heap.size = size;
    heap.used = 0;
    heap.flags = kHeapFlags;
    heap.base = heap.low = static_cast<std::uint8_t*>(block);
    heap.end = heap.high = heap.base + size;
}

void StdSystem::registerHeapDestructor(void* object, void (*destroy)(void*)) {
    auto* record = static_cast<HeapDestructor*>(alloc(sizeof(HeapDestructor)));
    record->object = object;
    record->destroy = destroy;
    Heap& heap = heaps[currentHeap];
    record->next = heap.destructors;
    heap.destructors = record;
}
