#pragma once
// Standard containers whose memory comes from the current game heap, as the loaders' other data
// does: what a load builds into them takes no general memory in the middle of a day. A block given
// back to such a container's allocator stays where it is until its heap is reset (the heap frees
// only as a whole); without a current heap, blocks come from the general allocator and go back to
// it. The owner runs the destructors as usual, and must not outlive the heap its data came from.
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace ambrel {

// `bytes` of the current game heap (zero-filled) when there is one and `alignment` fits its
// blocks, else of the general allocator (up to its own alignment).
void* heapBlock(std::size_t bytes, std::size_t alignment);
// A block of heapBlock: one inside a game heap waits for the heap's reset, any other is freed.
void releaseHeapBlock(void* block) noexcept;

template <typename T>
struct HeapAllocator {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the general allocator's blocks must fit it");
    using value_type = T;

    HeapAllocator() noexcept = default;
    template <typename U>
    HeapAllocator(const HeapAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(heapBlock(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t) noexcept { releaseHeapBlock(p); }

    template <typename U>
    bool operator==(const HeapAllocator<U>&) const noexcept {
        return true;
    }
};

template <typename T>
using HeapVector = std::vector<T, HeapAllocator<T>>;
using HeapString = std::basic_string<char, std::char_traits<char>, HeapAllocator<char>>;

template <typename T>
struct HeapDelete {
    void operator()(T* object) const noexcept {
        object->~T();
        releaseHeapBlock(object);
    }
};

template <typename T>
using HeapUnique = std::unique_ptr<T, HeapDelete<T>>;

template <typename T, typename... Args>
HeapUnique<T> makeHeapUnique(Args&&... args) {
    void* place = heapBlock(sizeof(T), alignof(T));
    return HeapUnique<T>(new (place) T(std::forward<Args>(args)...));
}

}  // namespace ambrel
